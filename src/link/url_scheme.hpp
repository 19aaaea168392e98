// Registering this program as the current user's handler of kalv:// links:
// the decision (write, or leave a registration that is already ours or
// belongs to another installed program) and the one log line that tells the
// outcome. Only the user's own settings are touched. Where and in which
// syntax the registration lives is the platform's (platform/url_scheme.hpp).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace kalv {

inline constexpr std::string_view url_scheme_name = "kalv";
inline constexpr std::string_view url_scheme_display_name = "Kalv";

// Non-empty, only ASCII letters, digits, "+", "-" and ".".
bool is_url_scheme_name(std::string_view name);

// The command registered for the scheme, nothing when none is, or an error
// ("`<name>` is no URL scheme" for a bad name, else the system's text).
Result<std::optional<std::string>> read_scheme_command(std::string_view scheme);

// The program part of a registered command, or nothing.
std::optional<std::string> command_program(std::string_view command);

// Whether to write this program's registration over what is registered:
// yes when nothing (or only white space) is, when the program it names is
// missing or is another copy of this program (file stem "kalv" in any
// case), or when no program can be read from it; no when it is exactly this
// program's command or names another existing program. `exists` tells
// whether a program exists (the platform's test by default).
bool should_register(const std::optional<std::string>& registered, const std::filesystem::path& program,
                     const std::function<bool(const std::string&)>& exists = {});

// Writes the registration. The scheme name is checked; the program's path
// must be valid Unicode ("the program's path is not Unicode"), absolute and
// without double quotes ("the program's path must be absolute and without
// quotes"); then the platform's write, whose first failure is the error.
Result<void> write_scheme_registration(std::string_view scheme, const std::filesystem::path& program,
                                       std::string_view display_name);

// The whole registration for the running program, giving the line to log:
// skipped when KALV_NO_PROTOCOL is exactly "1". Never fails otherwise.
std::string register_url_scheme();

// The same for a given program path (nothing: the system gave none).
std::string register_url_scheme_for(const std::optional<std::filesystem::path>& program);

}  // namespace kalv
