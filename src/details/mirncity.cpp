// The MirnCity runner's details: the installation folder above "bin", its
// console scripts, the build note "BUILD.txt" with the version in it, and
// the game folder of "game-dir.txt". See details.hpp.
#include <system_error>

#include "details/details.hpp"
#include "platform/files.hpp"
#include "util/text.hpp"

namespace kalv {

namespace fs = std::filesystem;

namespace {

// The first line of the build note's likelier reading; empty when the note
// cannot be read.
std::string build_note_line(const fs::path& root) {
    auto bytes = platform::read_file_limited(root / "BUILD.txt", small_text_file_cap);
    if (!bytes) return {};
    std::string line = decode_text_file(*bytes).front();
    line.resize(std::min(line.size(), line.find('\n')));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// A word such as "v0.9.1" or "1.2": after any leading "v" or "V", an ASCII
// digit with a "." somewhere after it.
bool looks_like_version(std::u32string_view word) {
    while (!word.empty() && (word.front() == U'v' || word.front() == U'V')) word.remove_prefix(1);
    return !word.empty() && word.front() >= U'0' && word.front() <= U'9' &&
           word.find(U'.', 1) != std::u32string_view::npos;
}

std::optional<std::string> version_word(std::string_view line) {
    const std::u32string points = text::decode_utf8(line).value_or(std::u32string{});
    std::size_t at = 0;
    while (at < points.size()) {
        while (at < points.size() && text::is_unicode_space(points[at])) ++at;
        std::size_t end = at;
        while (end < points.size() && !text::is_unicode_space(points[end])) ++end;
        std::u32string_view word(points.data() + at, end - at);
        if (looks_like_version(word)) return text::encode_utf8(word);
        at = end;
    }
    return std::nullopt;
}

}  // namespace

RunnerDetails mirncity_details(const fs::path& program) {
    const fs::path bin = program.parent_path();
    const fs::path root = bin.parent_path();
    std::error_code ec;
    if (!text::equals_ascii_ci(bin.filename().string(), "bin") || root.empty() || !fs::exists(root, ec))
        return RunnerDetails{};

    RunnerDetails details;
    for (const char* script : {"series-x.cmd", "series-s.cmd"})
        if (fs::path path = root / script; platform::is_file(path)) details.consoles.push_back(std::move(path));

    const std::string line = build_note_line(root);
    // Only the white space in front is dropped: the note is about MirnCity
    // when its first word starts with the name.
    const std::string_view trimmed = text::trim(line);
    const std::string_view from_first = std::string_view(line).substr(static_cast<std::size_t>(trimmed.data() - line.data()));
    if (text::starts_with_ascii_ci(from_first, "mirncity")) {
        details.version = version_word(line);
    } else if (details.consoles.empty() && !platform::is_file(root / "configure.cmd")) {
        return RunnerDetails{};
    }

    details.family = RunnerFamily::mirncity;
    details.root = root;
    details.game = read_game_dir_file(root);
    details.game_from = details.game ? GameFrom::game_dir_file : GameFrom::not_found;
    return details;
}

}  // namespace kalv
