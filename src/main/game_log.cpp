// Opening the game log.
#include "main/game_log.hpp"

#include <system_error>

#include "platform/files.hpp"

namespace kalv {

Result<LogFile> open_app_log(const std::filesystem::path& folder) {
    std::error_code ec;
    // A folder that already exists leaves ec clear, so repeated launches pass here; the two
    // failure texts tell a folder problem from a problem with the file itself.
    std::filesystem::create_directories(folder, ec);
    if (ec) return fail("Could not prepare the game log: " + platform::describe(ec));
    auto log = platform::open_for_appending(folder / game_log_name);
    if (!log) return fail("Could not open the game log: " + platform::describe(log.error()));
    return std::move(*log);
}

}  // namespace kalv
