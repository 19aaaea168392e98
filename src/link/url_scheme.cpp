// The kalv:// registration decision and its log line. The decision reads
// only the registered command and whether the program it names exists, so it
// is tested as a table without touching the user's settings.
#include "link/url_scheme.hpp"

#include "platform/env.hpp"
#include "platform/files.hpp"
#include "platform/url_scheme.hpp"
#include "util/text.hpp"

namespace kalv {

bool is_url_scheme_name(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
                  c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

namespace {

std::string not_a_scheme(std::string_view name) { return std::string("`").append(name).append("` is no URL scheme"); }

}  // namespace

Result<std::optional<std::string>> read_scheme_command(std::string_view scheme) {
    if (!is_url_scheme_name(scheme)) return fail(not_a_scheme(scheme));
    return platform::read_scheme_handler(scheme);
}

std::optional<std::string> command_program(std::string_view command) {
    return platform::scheme_command_program(command);
}

bool should_register(const std::optional<std::string>& registered, const std::filesystem::path& program,
                     const std::function<bool(const std::string&)>& exists) {
    if (!registered) return true;
    std::string_view command = text::trim(*registered);
    if (command.empty()) return true;
    if (command == platform::scheme_handler_command(program)) return false;
    std::optional<std::string> other = command_program(command);
    if (!other) return true;
    std::filesystem::path other_path(*other);
    if (text::equals_ascii_ci(other_path.stem().string(), "kalv")) return true;
    return exists ? !exists(*other) : !platform::is_existing_program(*other);
}

Result<void> write_scheme_registration(std::string_view scheme, const std::filesystem::path& program,
                                       std::string_view display_name) {
    if (!is_url_scheme_name(scheme)) return fail(not_a_scheme(scheme));
    const std::string path = program.string();
    if (!text::is_valid_utf8(path)) return fail("the program's path is not Unicode");
    if (path.find('"') != std::string::npos || !program.is_absolute())
        return fail("the program's path must be absolute and without quotes");
    return platform::write_scheme_handler(scheme, program, display_name);
}

std::string register_url_scheme() {
    auto own = platform::own_program_path();
    return register_url_scheme_for(own ? std::optional(*own) : std::nullopt);
}

std::string register_url_scheme_for(const std::optional<std::filesystem::path>& program) {
    if (platform::get_env("KALV_NO_PROTOCOL") == "1") return "kalv:// not registered (debug build or KALV_NO_PROTOCOL)";
    if (!program) return "kalv:// not registered: no path for this program";
    auto registered = read_scheme_command(url_scheme_name);
    if (!registered) return "kalv:// not registered: " + registered.error();
    if (!should_register(*registered, *program)) return "kalv:// left as it is (already this app, or Dorrel's launcher)";
    auto written = write_scheme_registration(url_scheme_name, *program, url_scheme_display_name);
    if (!written) return "kalv:// not registered: " + written.error();
    return "kalv:// registered for this app";
}

}  // namespace kalv
