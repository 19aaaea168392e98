// Classification of pasted server references: recognises the link forms,
// then tries the short and long code, the direct server line and a long code
// in progress, in that order. See pasted.hpp for the contract; nothing here
// reaches the network or keeps state.
#include "server_list/pasted.hpp"

#include <cstdint>
#include <optional>
#include <vector>

#include "build_constants.hpp"
#include "net/kalv_list/codes.hpp"
#include "util/text.hpp"

namespace kalv {

namespace {

std::string_view drop_trailing_slashes(std::string_view s) {
    while (s.ends_with('/')) s.remove_suffix(1);
    return s;
}

// After an optional "https://" or "http://" and an optional "www.", the
// share path "<host>/s/" of either list host; gives what follows it.
std::optional<std::string_view> share_link_rest(std::string_view low) {
    std::string_view u = low;
    if (u.starts_with("https://"))
        u.remove_prefix(8);
    else if (u.starts_with("http://"))
        u.remove_prefix(7);
    if (u.starts_with("www.")) u.remove_prefix(4);
    for (std::string_view host : {build::list_web_host, build::list_short_host}) {
        std::string prefix = text::ascii_lower(host) + "/s/";
        if (u.starts_with(prefix)) return drop_trailing_slashes(u.substr(prefix.size()));
    }
    return std::nullopt;
}

// Words separated by runs of Unicode white space, each as written.
std::vector<std::string> split_words(std::string_view valid_utf8) {
    std::vector<std::string> words;
    std::u32string word;
    const std::u32string points = text::decode_utf8(valid_utf8).value_or(U"");
    for (char32_t c : points) {
        if (!text::is_unicode_space(c)) {
            word.push_back(c);
        } else if (!word.empty()) {
            words.push_back(text::encode_utf8(word));
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(text::encode_utf8(word));
    return words;
}

// A port: an optional "+", then decimal digits (leading zeros allowed), a
// value from 1 to 65535.
bool is_port(std::string_view s) {
    if (s.starts_with('+')) s.remove_prefix(1);
    if (s.empty()) return false;
    std::uint32_t value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        if (value > 65535) return false;
    }
    return value != 0;
}

bool is_hex64(std::string_view s) {
    if (s.size() != 64) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::optional<pasted::ServerLine> server_line(std::string_view t) {
    std::vector<std::string> words = split_words(t);
    if (words.size() != 2) return std::nullopt;
    const std::string& address = words[0];
    std::size_t colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == address.size())
        return std::nullopt;
    if (!is_port(std::string_view(address).substr(colon + 1))) return std::nullopt;
    std::string fingerprint = text::ascii_lower(words[1]);
    if (!is_hex64(fingerprint)) return std::nullopt;
    return pasted::ServerLine{address, std::move(fingerprint)};
}

bool is_ascii_alnum(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A long code still being typed, when the text looks like the start of one:
// marked by "kalv" or by a link, or at least holding a digit.
PastedInput partial_code(std::string_view t, std::string_view rest, bool link) {
    std::string_view c = rest;
    bool marked;
    if (c.starts_with("kalv")) {
        c.remove_prefix(4);
        // "kalv 12" typed in the box is more likely words than a code.
        if (!link && t.find(' ') != std::string_view::npos) return pasted::Text{};
        marked = link;
    } else if (link) {
        marked = true;
    } else {
        return pasted::Text{};
    }
    std::u32string symbols = code_symbols(c);
    bool digit = false;
    for (char32_t s : symbols) {
        if (!is_ascii_alnum(s)) return pasted::Text{};
        if (s >= '0' && s <= '9') digit = true;
    }
    if (!marked && !c.starts_with('-') && (symbols.empty() || !digit)) return pasted::Text{};
    if (symbols.size() >= long_code_symbols) return pasted::Text{};
    return pasted::PartialCode{static_cast<std::uint32_t>(symbols.size()),
                               static_cast<std::uint32_t>(long_code_symbols)};
}

}  // namespace

PastedInput classify_input(std::string_view text) {
    // The text is meant to be UTF-8. Reading a stray invalid byte as U+FFFD
    // cannot make a code of it: every code symbol is ASCII.
    const std::string valid = text::lossy_utf8(text);
    const std::string_view t = text::trim(valid);
    const std::string low = text::ascii_lower(t);

    bool recognised = false;
    std::string_view rest = low;
    if (low.size() > 6 && low.starts_with("kalv://")) {
        rest = std::string_view(low).substr(7);
        if (rest.starts_with("join/")) rest.remove_prefix(5);
        rest = drop_trailing_slashes(rest);
        recognised = true;
    } else if (auto shared = share_link_rest(low)) {
        rest = *shared;
        recognised = true;
    }

    bool link = false;
    if (recognised) {
        if (auto code = parse_short_code(rest)) return pasted::Code{*code};
        link = true;
    }
    if (auto code = parse_long_code(rest)) return pasted::Code{*code};
    // A link may leave out the "kalv" of a long code.
    if (link) {
        if (auto code = parse_long_code("kalv-" + std::string(rest))) return pasted::Code{*code};
    }
    if (auto line = server_line(t)) return *line;
    return partial_code(t, rest, link);
}

PastedInput classify_code_input(std::string_view text) {
    if (auto code = parse_short_code(text)) return pasted::Code{*code};
    return classify_input(text);
}

std::u32string code_symbols(std::string_view text) {
    const std::u32string points = text::decode_utf8(text::lossy_utf8(text)).value_or(U"");
    std::u32string out;
    for (char32_t c : points)
        if (c != U' ' && c != U'-' && c != U'_') out.push_back(c);
    return out;
}

}  // namespace kalv
