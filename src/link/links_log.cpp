// The links log: size check, folder, one appended line. Every error is
// dropped on purpose; the log only helps a person find out what happened.
#include "link/links_log.hpp"

#include <chrono>
#include <string>
#include <system_error>

#include "platform/append_file.hpp"

namespace kalv {

std::string links_log_line(std::int64_t unix_seconds, std::string_view message) {
    std::string line = std::to_string(unix_seconds < 0 ? 0 : unix_seconds);
    line += ' ';
    line += message;
    line += '\n';
    return line;
}

void log_link(const std::filesystem::path& app_folder, std::string_view message) {
    namespace fs = std::filesystem;
    const fs::path path = app_folder / links_log_name;
    std::error_code ec;
    std::uintmax_t size = fs::file_size(path, ec);
    if (!ec && size > links_log_cap) fs::remove(path, ec);
    fs::create_directories(app_folder, ec);
    const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    (void)platform::append_to_file(path, links_log_line(now, message));
}

}  // namespace kalv
