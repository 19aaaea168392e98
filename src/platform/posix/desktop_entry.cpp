// Key-file and Exec text rules (Desktop Entry and MIME Applications
// Associations specifications). The general string escapes apply first, then
// the Exec quoting: a literal backslash in a quoted Exec argument is four
// backslashes in the file.
#include "platform/posix/desktop_entry.hpp"

#include <vector>

#include "util/text.hpp"

namespace kalv::platform::posix {

namespace {

struct Line {
    std::string_view text;  // without its line break
    std::string_view with_break;
};

std::vector<Line> lines_of(std::string_view text) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        std::string_view body = text.substr(start, (end == std::string_view::npos ? text.size() : end) - start);
        if (body.ends_with('\r')) body.remove_suffix(1);
        lines.push_back({body, text.substr(start, next - start)});
        start = next;
    }
    return lines;
}

std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The group a header line opens, or nothing for another line.
std::optional<std::string_view> group_of(std::string_view line) {
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') return line.substr(1, line.size() - 2);
    return std::nullopt;
}

// The key of a "key=value" line and where its value starts.
std::optional<std::pair<std::string_view, std::string_view>> entry_of(std::string_view line) {
    if (line.empty() || line.front() == '#') return std::nullopt;
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return std::pair{trim_blanks(line.substr(0, eq)), trim_blanks(line.substr(eq + 1))};
}

}  // namespace

std::string keyfile_escape(std::string_view value) {
    std::string out;
    for (char c : value) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

std::string keyfile_unescape(std::string_view raw) {
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            out += raw[i];
            continue;
        }
        char n = raw[++i];
        switch (n) {
            case 's': out += ' '; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '\\': out += '\\'; break;
            default:
                out += '\\';
                out += n;
        }
    }
    return out;
}

std::string exec_quote(std::string_view argument) {
    std::string out = "\"";
    for (char c : argument) {
        if (c == '\\' || c == '"' || c == '`' || c == '$') out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    out += '"';
    return out;
}

std::optional<std::string> exec_program(std::string_view command) {
    std::string_view t = text::trim(command);
    if (t.empty()) return std::nullopt;
    std::string program;
    if (t.front() == '"') {
        std::size_t i = 1;
        bool closed = false;
        for (; i < t.size(); ++i) {
            char c = t[i];
            if (c == '"') {
                closed = true;
                break;
            }
            if (c == '\\' && i + 1 < t.size()) {
                char n = t[i + 1];
                if (n == '\\' || n == '"' || n == '`' || n == '$') {
                    program += n;
                    ++i;
                    continue;
                }
            }
            program += c;
        }
        if (!closed || program.empty()) return std::nullopt;
    } else {
        // The first run of characters that are not white space, ASCII or not.
        std::u32string points = text::decode_utf8(text::lossy_utf8(t)).value_or(U"");
        std::u32string run;
        for (char32_t c : points) {
            if (text::is_unicode_space(c)) break;
            run += c;
        }
        program = text::encode_utf8(run);
    }
    std::string plain;
    for (std::size_t i = 0; i < program.size(); ++i) {
        plain += program[i];
        if (program[i] == '%' && i + 1 < program.size() && program[i + 1] == '%') ++i;
    }
    return plain;
}

std::optional<std::string> keyfile_value(std::string_view text, std::string_view group, std::string_view key) {
    bool inside = false;
    for (const Line& line : lines_of(text)) {
        if (auto g = group_of(line.text)) {
            inside = *g == group;
            continue;
        }
        if (!inside) continue;
        if (auto e = entry_of(line.text); e && e->first == key) return std::string(e->second);
    }
    return std::nullopt;
}

std::string keyfile_set(std::string_view text, std::string_view group, std::string_view key,
                        std::string_view raw_value) {
    const std::string entry = std::string(key) + "=" + std::string(raw_value) + "\n";
    std::vector<Line> lines = lines_of(text);
    // The line that holds the key, else the group's first header.
    std::optional<std::size_t> key_line, header_line;
    bool inside = false;
    for (std::size_t i = 0; i < lines.size() && !key_line; ++i) {
        if (auto g = group_of(lines[i].text)) {
            inside = *g == group;
            if (inside && !header_line) header_line = i;
        } else if (inside) {
            if (auto e = entry_of(lines[i].text); e && e->first == key) key_line = i;
        }
    }
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (key_line == i) {
            out += entry;
            continue;
        }
        out += lines[i].with_break;
        if (!key_line && header_line == i) {
            if (!out.ends_with('\n')) out += '\n';
            out += entry;
        }
    }
    if (!key_line && !header_line) {
        if (!out.empty() && !out.ends_with('\n')) out += '\n';
        out += "[" + std::string(group) + "]\n" + entry;
    }
    return out;
}

}  // namespace kalv::platform::posix
