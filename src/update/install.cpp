// Download, checks and swap of a release, and the full update check.
#include "update/install.hpp"

#include <nettle/sha2.h>

#include <memory>

#include "util/hex.hpp"
#include "platform/file_errors.hpp"
#include "platform/output_file.hpp"
#include "platform/program_image.hpp"
#include "update/update_log.hpp"

namespace kalv {

namespace fs = std::filesystem;

namespace {

// A file that is already gone is no error, and a failed removal is ignored so that it cannot hide
// the failure being reported.
void remove_quietly(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

std::string count_of(std::uint64_t received, std::uint64_t size) {
    return std::to_string(received) + " of " + std::to_string(size) + " bytes";
}

// The download proper; the caller deletes the file on any failure.
InstallResult stream_download(const BodyReader& body, const Manifest& manifest, platform::OutputFile& file,
                              const std::atomic<bool>& cancel, std::uint64_t& progress_mark, const UpdateSink& sink,
                              const ProgramTarget& target) {
    sha256_ctx digest;
    sha256_init(&digest);
    auto buffer = std::make_unique<char[]>(download_buffer_size);  // zeroed
    // For a manifest size of 1000 the limit is 1001. After 1000 bytes one more is asked for: an
    // empty read confirms the end, and a byte that arrives makes the file too long.
    const std::uint64_t limit = manifest.size + 1;  // one byte more reveals a longer file
    std::uint64_t received = 0;
    std::string head;  // the file's first bytes, for the image check

    while (true) {
        // Looked at once per read, so a cancel takes effect when the current read returns. Relaxed
        // order is enough because the flag guards no other data.
        if (cancel.load(std::memory_order_relaxed)) return std::unexpected(UpdateFailure::cancelled());
        const std::uint64_t room = limit - received;
        std::size_t n = 0;
        if (room > 0) {
            auto got = body(buffer.get(), static_cast<std::size_t>(std::min<std::uint64_t>(room, download_buffer_size)));
            if (!got)
                return std::unexpected(UpdateFailure::failed("download cut at " + count_of(received, manifest.size) +
                                                             ": " + got.error()));
            n = *got;
        }
        // An empty read is the end of the body, and it counts as success only at exactly the
        // manifest's size.
        if (n == 0) {
            if (received != manifest.size)
                return std::unexpected(UpdateFailure::failed("download cut at " + count_of(received, manifest.size)));
            break;
        }
        // The head may be filled over several reads, as one read can give fewer bytes than the
        // image check wants.
        if (head.size() < platform::program_head_size)
            head.append(buffer.get(), std::min<std::size_t>(n, platform::program_head_size - head.size()));
        received += n;
        // Tested before hashing and writing, so the block that goes over the size never reaches
        // the file.
        if (received > manifest.size)
            return std::unexpected(UpdateFailure::failed("download is longer than the manifest's " +
                                                         std::to_string(manifest.size) + " bytes"));
        sha256_update(&digest, n, reinterpret_cast<const std::uint8_t*>(buffer.get()));
        if (auto w = file.write(std::string_view(buffer.get(), n)); !w)
            return std::unexpected(io_failure("cannot write the download", w.error()));
        // Reports about once per hundredth: for 1,000,000 bytes, after at least 10,000 more since
        // the last mark. Below 100 bytes the step is 0 and each read reports. The first condition
        // makes sure the full size is reported.
        if (received == manifest.size || received - progress_mark >= manifest.size / 100) {
            progress_mark = received;
            send_update_status(sink, update_status::Progress{received, manifest.size});
        }
    }

    std::uint8_t sum[SHA256_DIGEST_SIZE];
    sha256_digest(&digest, sizeof sum, sum);
    // Compared as text, so the manifest's sha256 has to be in lower case to match.
    if (hex_lower(std::string_view(reinterpret_cast<const char*>(sum), sizeof sum)) != manifest.sha256)
        return std::unexpected(UpdateFailure::failed("the download's sha256 is not the manifest's"));
    // A target without an image check refuses the download rather than skipping the test.
    if (!target.runs_here || !target.runs_here(head))
        return std::unexpected(UpdateFailure::failed("the download is not a " + target.system_name + " program"));
    // The data has to be on disk before the later rename, or a power cut could leave the program's
    // name on an incomplete file.
    if (auto f = file.flush_to_disk(); !f) return std::unexpected(io_failure("cannot write the download", f.error()));
    return {};
}

}  // namespace

// The suffix is added to the full name instead of replacing the extension: "kalv.exe" gives
// "kalv.exe.old". Staying in the same folder lets the swap work by renaming alone.
fs::path sibling_path(const fs::path& program, std::string_view suffix) {
    fs::path out = program;
    out += ".";
    out += std::string(suffix);
    return out;
}

// Keeps a refusal for lack of permission apart from other errors, so the sink can tell a folder
// that cannot be written from a failed update.
UpdateFailure io_failure(std::string_view message, const std::error_code& error) {
    std::string text = std::string(message) + ": " + platform::describe(error);
    return platform::is_permission_refusal(error) ? UpdateFailure::cannot_write(std::move(text))
                                                  : UpdateFailure::failed(std::move(text));
}

InstallResult download_update(const BodyReader& body, const Manifest& manifest, const fs::path& download_path,
                              const std::atomic<bool>& cancel, std::uint64_t& progress_mark, const UpdateSink& sink,
                              const ProgramTarget& target) {
    remove_quietly(download_path);
    auto file = platform::OutputFile::create(download_path, true);
    if (!file) return std::unexpected(io_failure("cannot write in the app's folder", file.error()));
    InstallResult result = stream_download(body, manifest, *file, cancel, progress_mark, sink, target);
    // Closed on success and failure alike, before the run bit is set or the file removed. A close
    // error counts only if nothing failed earlier, so the first cause is the one reported.
    auto closed = file->close();
    if (result && !closed) result = std::unexpected(io_failure("cannot write the download", closed.error()));
    // The run bit goes on before the file can take the program's name.
    if (result && target.make_runnable) {
        if (auto runnable = target.make_runnable(download_path); !runnable)
            result = std::unexpected(io_failure("cannot write the download", runnable.error()));
    }
    if (!result) remove_quietly(download_path);
    return result;
}

SwapFiles platform_swap_files() {
    return SwapFiles{
        [](const fs::path& p) -> platform::IoResult<void> {
            // fs::remove sets no error for a missing file, so removing one that is not there
            // succeeds.
            std::error_code ec;
            fs::remove(p, ec);
            if (ec) return std::unexpected(ec);
            return {};
        },
        [](const fs::path& from, const fs::path& to) { return platform::rename_noreplace(from, to); },
        [](const fs::path& p) {
            // symlink_status does not follow links, so a dangling link under the name still counts
            // as existing. A status that cannot be read counts as absent.
            std::error_code ec;
            return fs::exists(fs::symlink_status(p, ec));
        },
    };
}

// Works by renames because Windows lets a running program be renamed but not overwritten. The old
// copy is cleared first to free its name, then the program moves to it, and the download takes the
// program's name last. Between the two renames no file has the program's name.
InstallResult swap_in_update(const fs::path& program_path, const fs::path& download_path, const SwapFiles& files) {
    const fs::path old_path = sibling_path(program_path, "old");
    if (files.exists(old_path)) {
        if (auto r = files.remove(old_path); !r)
            return std::unexpected(io_failure("cannot remove the previous kalv.exe.old", r.error()));
    }
    if (auto r = files.rename(program_path, old_path); !r)
        return std::unexpected(io_failure("cannot set the running app aside", r.error()));
    auto placed = files.rename(download_path, program_path);
    if (placed) return {};

    const std::error_code a = placed.error();
    // Undoes the first rename so that the app can still be started under its own name. The
    // download is dropped whether or not this works.
    auto back = files.rename(old_path, program_path);
    (void)files.remove(download_path);
    if (!back)
        return std::unexpected(UpdateFailure::failed("cannot put the new app in place (" + platform::describe(a) +
                                                     ") nor the old one back (" + platform::describe(back.error()) +
                                                     "): kalv.exe.old is the app"));
    return std::unexpected(io_failure("cannot put the new app in place", a));
}

void update_check(const UpdateSource& source, const fs::path& app_path, std::uint64_t now,
                  const std::atomic<bool>& cancel, const fs::path& log_folder, const UpdateSink& sink) {
    update_check(source, app_path, now, cancel, log_folder, sink, https_update_net());
}

void update_check(const UpdateSource& source, const fs::path& app_path, std::uint64_t now,
                  const std::atomic<bool>& cancel, const fs::path& log_folder, const UpdateSink& sink,
                  const UpdateNet& net, const ProgramTarget& target) {
    // Without an accepted release this function adds no status of its own.
    auto accepted = accept_release(source, now, log_folder, sink, net, target);
    if (!accepted) return;
    const Manifest& manifest = *accepted;
    const fs::path download_path = sibling_path(app_path, "download");
    auto failed = [&](UpdateFailure failure) { fail_update(log_folder, failure, sink); };

    write_update_log(log_folder, "updating v" + std::string(running_version()) + " -> v" + manifest.version + " (" +
                                     std::to_string(manifest.size) + " bytes)");
    {
        // Finds out whether the folder can be written before anything is downloaded. The block
        // closes the file again so download_update can recreate it; the empty file left behind is
        // why the failures below remove it.
        auto probe = platform::OutputFile::create(download_path, true);
        if (!probe) return failed(io_failure("cannot write in the app's folder", probe.error()));
    }
    send_update_status(sink, update_status::Downloading{manifest.version});

    auto answer = net.get_download(release_file_url(source.base, manifest.version, manifest.asset));
    if (!answer) {
        remove_quietly(download_path);
        return failed(UpdateFailure::failed("cannot download " + manifest.asset + ": " + answer.error()));
    }
    // Any other status is refused before the body is read, so an error page is never taken for the
    // program.
    if (answer->status() != 200) {
        remove_quietly(download_path);
        return failed(UpdateFailure::failed("the update host said HTTP " + std::to_string(answer->status()) +
                                            " for " + manifest.asset));
    }
    std::uint64_t progress_mark = 0;
    auto body = [&](char* buffer, std::size_t n) { return answer->read(buffer, n); };
    if (auto done = download_update(body, manifest, download_path, cancel, progress_mark, sink, target); !done)
        return failed(done.error());
    // Last look at the flag: a cancel that came after the final read still stops here, but once
    // the swap begins it runs to its end.
    if (cancel.load(std::memory_order_relaxed)) {
        remove_quietly(download_path);
        return failed(UpdateFailure::cancelled());
    }
    if (auto swapped = swap_in_update(app_path, download_path); !swapped) return failed(swapped.error());
    write_update_log(log_folder, "v" + manifest.version + " in place; starting it");
    send_update_status(sink, update_status::Installed{manifest.version});
}

}  // namespace kalv
