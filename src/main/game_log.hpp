// The game log "kalv-app.log": the file that receives the runner's output,
// opened for appending in a folder the caller names. Not here: what is
// written to it (the runner commands write their header lines, the runner
// writes the rest).
#pragma once

#include <filesystem>

#include "platform/process_start.hpp"
#include "util/result.hpp"

namespace kalv {

// An open descriptor of the game log (close-on-exec), owned by its holder.
using LogFile = platform::FileHandle;

inline constexpr const char* game_log_name = "kalv-app.log";

// Creates the folder with its parents ("Could not prepare the game log: {}")
// and opens "kalv-app.log" in it for appending, creating it when missing
// ("Could not open the game log: {}").
Result<LogFile> open_app_log(const std::filesystem::path& folder);

}  // namespace kalv
