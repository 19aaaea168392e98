// Link and pipe-message text rules of the single-window hand-over. Only
// pure logic lives here; see link_text.hpp for the contract.
#include "link/link_text.hpp"

#include <cstdio>

#include "net/kalv_list/codes.hpp"
#include "server_list/pasted.hpp"
#include "util/text.hpp"

namespace kalv {

namespace {

// Removes every double quote at either end.
std::string_view strip_quotes(std::string_view s) {
    while (s.starts_with('"')) s.remove_prefix(1);
    while (s.ends_with('"')) s.remove_suffix(1);
    return s;
}

// Blank, control or white space: never part of a link.
bool breaks_link(char32_t c) { return c <= 0x20 || text::is_control(c) || text::is_unicode_space(c); }

}  // namespace

bool wants_window(const std::vector<std::string>& args) {
    if (args.empty()) return true;
    if (args.size() > 1) return false;
    // White space first, then the quotes, then the case: a shell that quoted
    // a link with blanks around it still opens the window.
    std::string low = text::ascii_lower(strip_quotes(text::trim(args[0])));
    if (low.starts_with("kalv://") || low.starts_with("http://") || low.starts_with("https://"))
        return true;
    return parse_link(args[0]).has_value();
}

std::optional<std::string> parse_link(std::string_view text) {
    std::string_view t = strip_quotes(text::trim(text));
    if (t.empty() || t.size() > 200) return std::nullopt;
    std::optional<std::u32string> points = text::decode_utf8(t);
    if (!points) return std::nullopt;
    for (char32_t c : *points)
        if (breaks_link(c)) return std::nullopt;

    std::string low = text::ascii_lower(t);
    std::size_t colon = low.find(':');
    if (colon != std::string::npos) {
        std::string_view scheme = std::string_view(low).substr(0, colon);
        if (scheme != "kalv" && scheme != "http" && scheme != "https") return std::nullopt;
    }

    PastedInput input = classify_input(t);
    if (auto* code = std::get_if<pasted::Code>(&input)) return code->code;
    return std::nullopt;
}

LinkArgument link_argument(const std::optional<std::string>& argument) {
    LinkArgument result;
    if (!argument) return result;
    if (auto code = parse_link(*argument)) {
        result.link = std::move(code);
        return result;
    }
    std::string low = text::ascii_lower(text::trim(*argument));
    if (low.find("://") != std::string::npos || low.starts_with("kalv")) {
        std::string shown = printable_prefix(*argument, link_log_chars);
        if (text::char_count(*argument) > link_log_chars) shown += "\u2026";
        result.ignored.push_back(std::move(shown));
    }
    return result;
}

std::string printable_prefix(std::string_view text, std::size_t n) {
    std::string out;
    std::size_t kept = 0;
    const std::u32string points = text::decode_utf8(text::lossy_utf8(text)).value_or(U"");
    for (char32_t c : points) {
        if (kept == n) break;
        text::append_utf8(out, text::is_control(c) ? U'?' : c);
        ++kept;
    }
    return out;
}

std::optional<LinkMessage> parse_pipe_message(std::string_view bytes) {
    if (bytes.size() > pipe_message_max || !text::is_valid_utf8(bytes)) return std::nullopt;
    // Only line feeds end a message; a carriage return is part of it.
    while (bytes.ends_with('\n')) bytes.remove_suffix(1);
    if (bytes.empty()) return std::nullopt;
    if (bytes == "focus") return link_message::Focus{};
    if (!bytes.starts_with("open ")) return std::nullopt;
    std::string_view rest = bytes.substr(5);
    if (auto code = parse_link(rest)) return link_message::Open{*code};
    // A second start sends codes as parse_link gave them, so a short code
    // arrives bare and already in lower case.
    if (auto code = parse_short_code(rest); code && *code == rest) return link_message::Open{*code};
    return std::nullopt;
}

std::string hand_over_message(const std::optional<std::string>& link) {
    return link ? "open " + *link + "\n" : std::string("focus\n");
}

std::uint64_t fnv1a_64(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::string link_pipe_name_from(std::string_view userdomain, std::string_view username,
                                std::string_view localappdata) {
    auto usable = [](std::string_view v) { return text::is_valid_utf8(v) ? v : std::string_view(); };
    std::string key;
    key += usable(userdomain);
    key += '\\';
    key += usable(username);
    key += '|';
    key += usable(localappdata);
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(fnv1a_64(key)));
    return std::string("\\\\.\\pipe\\Kalv-app-") + digits;
}

}  // namespace kalv
