// The current user's handler for a URL scheme, as this system keeps it (the
// HKCU class key on Windows; on freedesktop systems a desktop entry in the
// user's applications folder declaring x-scheme-handler/<scheme>, chosen as
// the default in the user's mimeapps.list). Only the user's own settings are
// read or written, never the machine's. Names and paths are taken as given:
// checking them is the caller's.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace kalv::platform {

// The command a registration of this program holds, in this system's
// syntax: "\"<program>\" %u" with the Exec quoting on freedesktop systems.
std::string scheme_handler_command(const std::filesystem::path& program);

// The program a registered command starts, or nothing (see exec_program:
// a quoted first argument or the first run of non-white space).
std::optional<std::string> scheme_command_program(std::string_view command);

// Whether that program is an existing regular file. A bare name is looked up
// in PATH as the desktop does; links are followed, so a dangling one counts
// as missing.
bool is_existing_program(const std::string& program);

// The command of the user's default handler of the scheme: nothing when no
// default is set or none of the entries it names exists; an entry without an
// Exec key gives the empty text. A file that exists but cannot be read is an
// error (its path and the system's text).
Result<std::optional<std::string>> read_scheme_handler(std::string_view scheme);

// Writes the entry "<scheme>.desktop" for the program into the user's
// applications folder and makes it the user's default for the scheme,
// keeping every other line of mimeapps.list. The first failure ends it.
Result<void> write_scheme_handler(std::string_view scheme, const std::filesystem::path& program,
                                  std::string_view display_name);

}  // namespace kalv::platform
