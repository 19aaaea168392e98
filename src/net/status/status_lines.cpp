// Splitting and reading status answers; see the header.
#include "net/status/status_lines.hpp"

#include "util/text.hpp"

namespace kalv {

Result<std::vector<std::string>> answer_lines(std::string_view answer) {
    if (!text::is_valid_utf8(answer)) return fail("the server's answer is not valid UTF-8");
    std::vector<std::string> lines;
    while (!answer.empty()) {
        std::size_t end = answer.find('\n');
        std::string_view line = answer.substr(0, end);
        answer.remove_prefix(end == std::string_view::npos ? answer.size() : end + 1);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        if (!line.empty()) lines.emplace_back(line);
    }
    return lines;
}

std::vector<Listed> parse_status_lines(const std::vector<std::string>& lines, std::string_view address) {
    std::vector<Listed> out;
    for (const std::string& line : lines) {
        if (!line.starts_with(status_tag)) continue;
        auto record = decode_listed(std::string_view(line).substr(status_tag.size()));
        if (!record) continue;
        record->join = std::string(address);
        out.push_back(std::move(*record));
    }
    return out;
}

}  // namespace kalv
