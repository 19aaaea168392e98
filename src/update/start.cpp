// start_update and the update worker's thread body.
#include "update/start.hpp"

#include <exception>
#include <system_error>
#include <thread>

#include "platform/files.hpp"
#include "update/update_log.hpp"

namespace kalv {

namespace fs = std::filesystem;

namespace {

void remove_leftovers(const fs::path& app_folder, const fs::path& program) {
    std::vector<std::string> notes;
    for (const char* suffix : {"old", "download"}) {
        const fs::path side = sibling_path(program, suffix);
        std::error_code ec;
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
                               const std::optional<UpdateSource>& source, UpdateNet net,
                               std::function<void()> repaint) {
    UpdateHandle handle;
    handle.cancel = std::make_shared<std::atomic<bool>>(false);
    if (program) remove_leftovers(app_folder, *program);
    if (!source || !program) return handle;

    UpdateChannel channel = make_update_channel(std::move(repaint));
    handle.manual_download = manual_download_url(source->base);
    handle.program = *program;
    try {
        std::thread([source = *source, program = *program, cancel = handle.cancel, app_folder,
                     sink = std::move(channel.sender), net = std::move(net)] {
            // The worker always ends with one final status, whatever happens.
            try {
                update_check(source, program, unix_seconds_now(), *cancel, app_folder, sink, net);
            } catch (const std::exception& e) {
                fail_update(app_folder, UpdateFailure::failed(std::string("the update stopped: ") + e.what()), sink);
            } catch (...) {
                fail_update(app_folder, UpdateFailure::failed("the update stopped"), sink);
            }
        }).detach();
    } catch (const std::system_error& e) {
        // No worker, no check: this start goes on without updates.
        write_update_log(app_folder, std::string("update failed: the update worker could not start: ") + e.what() +
                                         "; staying on v" + std::string(running_version));
        handle.manual_download.reset();
        handle.program.reset();
        return handle;
    }
    handle.status = std::move(channel.receiver);
    return handle;
}

UpdateHandle start_update(const fs::path& app_folder) {
    auto own = platform::own_program_path();
    std::optional<fs::path> program;
    if (own) program = *own;
    return start_update_with(app_folder, program, update_source(), https_update_net(), {});
}

}  // namespace kalv
