// Language tag rules; see language_tags.hpp.
#include "server_list/language_tags.hpp"

#include <vector>

#include "util/text.hpp"

namespace kalv {

namespace {

// Only ASCII letters count, whatever the locale. An empty text passes, so the callers check the
// length as well.
bool all_letters(std::string_view s) {
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

bool all_digits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

// Without a separator the search gives npos and substr takes the whole tag. Nothing is validated:
// a text that is no tag still yields its first part.
std::string primary_language(std::string_view tag) {
    return text::ascii_lower(text::trim(tag.substr(0, tag.find_first_of("_-"))));
}

std::optional<std::string> normalise_language_tag(std::string_view tag) {
    std::string t(text::trim(tag));
    for (char& c : t)
        if (c == '_') c = '-';
    std::vector<std::string_view> parts;
    // The loop pushes at least one part even for an empty text, so parts[0] below always exists.
    // The parts are views into t, which must not change from here on. "es-" gives "es" and an
    // empty part, which the region step rejects.
    for (std::string_view rest = t;;) {
        std::size_t dash = rest.find('-');
        parts.push_back(rest.substr(0, dash));
        if (dash == std::string_view::npos) break;
        rest.remove_prefix(dash + 1);
    }
    if (parts[0].size() < 2 || parts[0].size() > 3 || !all_letters(parts[0])) return std::nullopt;
    std::string out = text::ascii_lower(parts[0]);
    std::size_t next = 1;
    if (parts.size() > 1 && parts[1].size() == 4 && all_letters(parts[1])) {
        std::string script = text::ascii_lower(parts[1]);
        // This arithmetic relies on script[0] being a lower-case ASCII letter, which the
        // all_letters test and ascii_lower ensure.
        script[0] = static_cast<char>(script[0] - 'a' + 'A');
        out += "-" + script;
        next = 2;
    }
    // next is 1 without a script and 2 after one, so "es-MX" and "zh-Hant-TW" both find their
    // region here.
    if (next < parts.size()) {
        std::string_view region = parts[next];
        if (region.size() == 2 && all_letters(region))
            out += "-" + text::ascii_upper(region);
        else if (region.size() == 3 && all_digits(region))
            out += "-" + std::string(region);
        else
            return std::nullopt;
        ++next;
    }
    // Anything left after the region, as in "es-MX-x", makes the whole text no tag.
    if (next < parts.size()) return std::nullopt;
    return out;
}

}  // namespace kalv
