// The text rules of the one-window-per-user hand-over: whether the program's
// arguments ask for the window or the console tool, which server code a link
// names, what the window's start does with its argument, the pipe messages a
// second start sends, and the per-user pipe name. Pure functions of their
// inputs; the lock, the pipe, the listener thread and the links log are
// elsewhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kalv {

namespace link_message {

// Show the server with this code: a long code in canonical form or a short
// code in lower case.
struct Open {
    std::string code;
    bool operator==(const Open&) const = default;
};

// Bring the running window to the front.
struct Focus {
    bool operator==(const Focus&) const = default;
};

}  // namespace link_message

using LinkMessage = std::variant<link_message::Open, link_message::Focus>;

// What the window's start makes of its first argument: the code of a link it
// accepts, and the shortened arguments that looked like links but were not,
// for the links log.
struct LinkArgument {
    std::optional<std::string> link;
    std::vector<std::string> ignored;
    bool operator==(const LinkArgument&) const = default;
};

// A pipe message is at most this many bytes, line feeds included.
inline constexpr std::size_t pipe_message_max = 256;
// Characters of an argument kept in a links-log line.
inline constexpr std::size_t link_log_chars = 80;

// The arguments after the program name (UTF-8). true: open the window (no
// argument, or one that begins with kalv://, http:// or https:// once
// blanks, quotes and case are set aside, or one parse_link accepts); false:
// run the console tool.
bool wants_window(const std::vector<std::string>& args);

// The server code a link or a long code names, or nothing. Surrounding
// blanks and quotes are forgiven; the rest must be 1 to 200 bytes with no
// blank or control character. A bare short code is not taken (it could be
// any word), and schemes other than kalv, http and https are refused.
std::optional<std::string> parse_link(std::string_view text);

// The window's start with its first argument, or none.
LinkArgument link_argument(const std::optional<std::string>& argument);

// The first n characters, each control character (U+0000..U+001F,
// U+007F..U+009F) shown as "?". Safe for a log line.
std::string printable_prefix(std::string_view text, std::size_t n);

// The bytes read from the pipe, or nothing when they are not a message.
std::optional<LinkMessage> parse_pipe_message(std::string_view bytes);

// The message a second start hands over: "open <code>\n", or "focus\n"
// without a link.
std::string hand_over_message(const std::optional<std::string>& link);

// 64-bit FNV-1a of the bytes.
std::uint64_t fnv1a_64(std::string_view bytes);

// "\\.\pipe\Kalv-app-" and 16 lower-case hex digits of the FNV-1a hash of
// "<domain>\<user>|<local app data>": one name per user and data folder. A
// value that is missing should be passed empty; one that is not valid UTF-8
// counts as empty too.
std::string link_pipe_name_from(std::string_view userdomain, std::string_view username,
                                std::string_view localappdata);

}  // namespace kalv
