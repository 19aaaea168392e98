// The small text files runners leave on the PC: telling their encoding
// (UTF-16 or UTF-8 with a byte order mark, plain UTF-8, the ANSI code page)
// and reading the game folder out of "game-dir.txt". See details.hpp.
#include <algorithm>
#include <limits>
#include <system_error>

#include "details/details.hpp"
#include "platform/codepage.hpp"
#include "platform/files.hpp"
#include "util/text.hpp"

namespace kalv {

namespace fs = std::filesystem;

namespace {

bool is_ascii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string_view trim_quotes(std::string_view s) {
    while (!s.empty() && s.front() == '"') s.remove_prefix(1);
    while (!s.empty() && s.back() == '"') s.remove_suffix(1);
    return s;
}

// The first line of the reading that still holds something once white
// space and the quotes around it are gone.
std::optional<std::string_view> first_filled_line(std::string_view reading) {
    while (true) {
        const std::size_t end = reading.find('\n');
        std::string_view line = text::trim(trim_quotes(text::trim(reading.substr(0, end))));
        if (!line.empty()) return line;
        if (end == std::string_view::npos) return std::nullopt;
        reading.remove_prefix(end + 1);
    }
}

}  // namespace

std::string ansi_to_text(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return {};
    std::string converted = platform::ansi_to_utf8(bytes);
    if (converted.empty()) return text::lossy_utf8(bytes);
    return converted;
}

std::vector<std::string> decode_text_file(std::string_view bytes) {
    if (bytes.size() >= 2 && bytes.starts_with("\xFF\xFE"))
        return {platform::utf16le_to_utf8(bytes.substr(2))};
    if (bytes.size() >= 3 && bytes.starts_with("\xEF\xBB\xBF")) return {text::lossy_utf8(bytes.substr(3))};
    if (!text::is_valid_utf8(bytes)) return {ansi_to_text(bytes)};
    if (is_ascii(bytes)) return {std::string(bytes)};
    return {std::string(bytes), ansi_to_text(bytes)};
}

std::optional<fs::path> read_game_dir_file(const fs::path& folder) {
    auto bytes = platform::read_file_limited(folder / "game-dir.txt", small_text_file_cap);
    if (!bytes) return std::nullopt;

    for (const std::string& reading : decode_text_file(*bytes)) {
        auto line = first_filled_line(reading);
        if (!line) continue;
        // A drive root such as C:\ keeps its separator.
        if (line->size() > 3)
            while (!line->empty() && (line->back() == '\\' || line->back() == '/')) line->remove_suffix(1);
        const fs::path named(std::string{*line});
        if (!named.is_absolute()) continue;
        const bool is_program = text::equals_ascii_ci(named.extension().string(), ".exe");
        fs::path candidate = is_program ? named : named / game_program_name;
        if (platform::is_file(candidate)) return candidate;
    }
    return std::nullopt;
}

}  // namespace kalv
