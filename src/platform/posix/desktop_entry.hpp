// The text rules of freedesktop files that the URL-scheme registration reads
// and writes: key-file value escapes, the Exec key's quoting and field codes,
// and reading or setting one key of one group of a key file (a desktop entry
// or mimeapps.list) while keeping every other line as it was. Pure functions;
// finding and writing the files is url_scheme.cpp's.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kalv::platform::posix {

// A string value as written in a key file: "\\", "\n", "\t", "\r" escaped.
std::string keyfile_escape(std::string_view value);
// The inverse; an unknown escape is kept as it stands.
std::string keyfile_unescape(std::string_view raw);

// One Exec argument in double quotes: "\", "\"", "`" and "$" escaped with a
// backslash, and "%" doubled so it is not read as a field code.
std::string exec_quote(std::string_view argument);

// The program an Exec command line starts (after key-file unescaping): the
// text of a leading quoted argument, unescaped, or else the first run of
// non-white-space characters; "%%" reads as "%". Nothing for an empty quoted
// argument, an unclosed quote, or a line of only white space.
std::optional<std::string> exec_program(std::string_view command);

// The raw value of the key in the group ("Desktop Entry"), or nothing. Blanks
// around "=" are allowed; comments and other groups are skipped.
std::optional<std::string> keyfile_value(std::string_view text, std::string_view group, std::string_view key);

// The text with the key of the group set to the raw value: an existing line
// of that key replaced, else a line added at the top of the group, else the
// group added at the end. Every other line is kept byte for byte.
std::string keyfile_set(std::string_view text, std::string_view group, std::string_view key,
                        std::string_view raw_value);

}  // namespace kalv::platform::posix
