// The update's start with the window: clear what an earlier update left
// beside the program (the old and the download file), and, when updates are
// on, make the status channel and have the one update worker of this start
// started (by the starter the window gives: the update job), then hand the
// window its handle. The check itself is update_check's.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "update/install.hpp"
#include "update/status.hpp"

namespace kalv {

struct UpdateHandle {
    std::optional<UpdateReceiver> status;           // absent when updates are off
    std::shared_ptr<std::atomic<bool>> cancel;      // set by the window to stop the download
    std::optional<std::string> manual_download;     // the whole release, for a download by hand
    std::optional<std::filesystem::path> program;   // the running program file, for relaunch_app
};

// Everything the update worker is given.
struct UpdateWork {
    UpdateSource source;
    std::filesystem::path program;
    std::shared_ptr<std::atomic<bool>> cancel;
    std::filesystem::path log_folder;
    UpdateSink sink;
};

// Starts the worker on a thread of its own and returns at once.
using UpdateWorkerStart = std::function<void(UpdateWork)>;

// The program's start: its own file and the build's update source.
// `repaint` runs after each status is queued (the window's repaint
// request), so an idle window shows the status at once.
UpdateHandle start_update(const std::filesystem::path& app_folder, const UpdateWorkerStart& start_worker,
                          std::function<void()> repaint);

// The same with everything named: no program path or no source means
// updates are off for this start (leftovers are removed only when the
// program path is known).
UpdateHandle start_update_with(const std::filesystem::path& app_folder,
                               const std::optional<std::filesystem::path>& program,
                               const std::optional<UpdateSource>& source, const UpdateWorkerStart& start_worker,
                               std::function<void()> repaint);

}  // namespace kalv
