// Relaunch, the wait for the previous process, and opening links.
#include "update/relaunch.hpp"

#include "platform/desktop_open.hpp"
#include "platform/env.hpp"
#include "platform/process_start.hpp"
#include "platform/process_wait.hpp"

namespace kalv {

Result<void> relaunch_app(const std::filesystem::path& program_path, const std::vector<std::string>& arguments) {
    platform::Command command;
    command.program = program_path;
    command.arguments = arguments;
    command.set_env("KALV_UPDATED_FROM", std::to_string(platform::current_process_id()));
    auto started = platform::start_process(command);
    if (!started) return fail(std::move(started.error()));
    started->detach();
    return {};
}

std::optional<std::uint32_t> parse_updated_from(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
        if (n > 0xFFFFFFFFu) return std::nullopt;
    }
    return static_cast<std::uint32_t>(n);
}

void wait_for_previous_app() {
    auto value = platform::get_env("KALV_UPDATED_FROM");
    if (!value) return;
    // The variable is for this program only: the runner, the game and the
    // file manager it starts must not see it (nor would a later relaunch
    // want the old one).
    platform::unset_env("KALV_UPDATED_FROM");
    auto pid = parse_updated_from(*value);
    if (!pid) return;
    (void)platform::wait_for_process_end(*pid, previous_app_wait);
}

void open_in_explorer(std::string_view text) {
    if (auto started = platform::open_on_desktop(text)) started->detach();
}

}  // namespace kalv
