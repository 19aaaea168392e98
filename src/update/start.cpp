// start_update: the leftovers, the channel, the worker's start.
#include "update/start.hpp"

#include "platform/files.hpp"
#include "platform/program_image.hpp"
#include "update/update_log.hpp"

namespace kalv {

namespace fs = std::filesystem;

namespace {

// Prepares one start's update: it deletes the files an earlier update left beside the program,
// then splits a new status channel between the worker, which gets the sender, and the returned
// handle, which keeps the receiver. Both share one cancel flag. Cleanup comes before the worker
// starts, since a new download uses the same file name and would otherwise be deleted.
void remove_leftovers(const fs::path& app_folder, const fs::path& program) {
    std::vector<std::string> notes;
    for (const char* suffix : {"old", "download"}) {
        const fs::path side = sibling_path(program, suffix);
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link is still found and removed
        // itself. A status that cannot be read counts as absent and is skipped without a note.
        if (!fs::exists(fs::symlink_status(side, ec))) continue;
        if (fs::remove(side, ec); ec)
            notes.push_back("could not remove kalv.exe." + std::string(suffix) + ": " + platform::describe(ec));
        else
            notes.push_back("removed kalv.exe." + std::string(suffix));
    }
    for (const auto& note : notes) write_update_log(app_folder, note);
}

}  // namespace

UpdateHandle start_update_with(const fs::path& app_folder, const std::optional<fs::path>& program,
                               const std::optional<UpdateSource>& source, const UpdateWorkerStart& start_worker,
                               std::function<void()> repaint) {
    UpdateHandle handle;
    handle.cancel = std::make_shared<std::atomic<bool>>(false);
    if (program) remove_leftovers(app_folder, *program);
    // The handle returned here has a cancel flag but no status, so the caller may set the flag but
    // must test status before reading it.
    if (!source || !program || !start_worker) return handle;

    UpdateChannel channel = make_update_channel(std::move(repaint));
    handle.manual_download = manual_download_url(source->base, platform::program_asset().manual_download);
    handle.program = *program;
    start_worker(UpdateWork{*source, *program, handle.cancel, app_folder, std::move(channel.sender)});
    handle.status = std::move(channel.receiver);
    return handle;
}

UpdateHandle start_update(const fs::path& app_folder, const UpdateWorkerStart& start_worker,
                          std::function<void()> repaint) {
    auto own = platform::own_program_path();
    std::optional<fs::path> program;
    // When the lookup fails, program stays empty, which skips the cleanup and leaves updates off.
    if (own) program = *own;
    return start_update_with(app_folder, program, update_source(), start_worker, std::move(repaint));
}

}  // namespace kalv
