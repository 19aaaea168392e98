// The update's start with the window: clear what an earlier update left
// beside the program (the old and the download file), and, when updates are
// on, start the one update worker of this start and hand the window its
// handle. The check itself is update_check's.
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

// The program's start: its own file, the build's update source, HTTPS.
UpdateHandle start_update(const std::filesystem::path& app_folder);

// The same with everything named: no program path or no source means
// updates are off for this start (leftovers are removed only when the
// program path is known). `repaint` runs after each status is queued.
UpdateHandle start_update_with(const std::filesystem::path& app_folder,
                               const std::optional<std::filesystem::path>& program,
                               const std::optional<UpdateSource>& source, UpdateNet net,
                               std::function<void()> repaint);

}  // namespace kalv
