// The server line parser: pure text rules, no look-ups (the host is not
// resolved and the fingerprint is not checked against any server here).
#include "servers/server_line.hpp"

#include <vector>

#include "util/bilingual.hpp"
#include "util/text.hpp"

namespace kalv {

namespace {

// Narrower than the Unicode trimming of the whole line: a no-break space between address and
// fingerprint does not separate them, and the line is then refused for its word count.
bool ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// The words are views into the given text and must not outlive it; check_server_line copies what
// it returns.
std::vector<std::string_view> ascii_words(std::string_view s) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && ascii_space(s[i])) ++i;
        std::size_t start = i;
        while (i < s.size() && !ascii_space(s[i])) ++i;
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

bool valid_port(std::string_view port) {
    if (port.starts_with('+')) port.remove_prefix(1);
    if (port.empty()) return false;
    unsigned long value = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned long>(c - '0');
        // Checked after each digit, so value never exceeds 655359 and cannot overflow however long
        // the text is. "65536" passes 6553 and is refused at its last digit, while "00080" is
        // accepted as 80.
        if (value > 65535) return false;
    }
    return value >= 1;
}

bool valid_address(std::string_view address) {
    // The last colon separates the port, since an IPv6 host has colons of its own: "[::1]:443"
    // splits into "[::1]" and "443".
    auto colon = address.rfind(':');
    if (colon == std::string_view::npos) return false;
    std::string_view host = address.substr(0, colon);
    if (host.empty()) return false;
    // The size test keeps a lone "[" from being cut. "[]" becomes empty and is refused by the next
    // check; a bracket left anywhere else fails the character test.
    if (host.size() > 1 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host.empty() || host.size() > 253) return false;
    for (char c : host) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '-' || c == ':';
        if (!ok) return false;
    }
    return valid_port(address.substr(colon + 1));
}

bool hex64(std::string_view s) {
    if (s.size() != 64) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

}  // namespace

std::expected<ServerLine, Bilingual> check_server_line(std::string_view input) {
    std::string_view first;
    bool found = false;
    std::size_t pos = 0;
    // With <=, a text ending in a line break gets one more, empty line, which is skipped. The last
    // step sets pos to size + 1 and ends the loop.
    while (pos <= input.size() && !found) {
        std::size_t end = input.find('\n', pos);
        if (end == std::string_view::npos) end = input.size();
        std::string_view line = input.substr(pos, end - pos);
        if (line.ends_with('\r') && end < input.size()) line.remove_suffix(1);
        line = text::trim(line);
        if (!line.empty() && !line.starts_with('#')) {
            first = line;
            found = true;
        }
        pos = end + 1;
    }
    // Once a line is found, the lines after it are not looked at, even if the found one is refused
    // below.
    if (!found) return std::unexpected(Bilingual{"Pega la línea del servidor.", "Paste the server line."});

    auto words = ascii_words(first);
    if (words.size() != 2)
        return std::unexpected(
            Bilingual{"La línea es «dirección:puerto huella».", "The line is \"address:port fingerprint\"."});
    if (!valid_address(words[0]))
        return std::unexpected(Bilingual{"La dirección no es válida (falta el puerto).",
                                         "The address is not valid (the port is missing)."});
    if (!hex64(words[1]))
        return std::unexpected(Bilingual{"La huella no es válida: son 64 letras y números.",
                                         "The fingerprint is not valid: it is 64 letters and digits."});
    // The address keeps its case here; remember_line lower-cases it for its key. The ticket stays
    // empty because a line has no place for one.
    return ServerLine{std::string(words[0]), text::ascii_lower(words[1]), {}};
}

Result<ServerLine> parse_server_line(std::string_view input) {
    auto line = check_server_line(input);
    if (!line) return fail(pick_text(line.error()));
    return std::move(*line);
}

}  // namespace kalv
