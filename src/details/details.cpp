// Choosing the family reader for a runner kind, the folder comparison the
// PELTA settings rely on, and the PELTA version test. See details.hpp.
#include "details/details.hpp"

#include <algorithm>
#include <charconv>

#include "platform/json_file.hpp"
#include "util/text.hpp"

namespace kalv {

namespace fs = std::filesystem;

namespace {

// The run of ASCII digits at the start of the text as a 32-bit number; none
// without digits or when it does not fit.
std::optional<std::uint32_t> leading_number(std::string_view piece) {
    std::uint32_t number = 0;
    auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), number);
    if (error != std::errc() || end == piece.data()) return std::nullopt;
    return number;
}

}  // namespace

RunnerDetails runner_details(const fs::path& program, RunnerKind kind, const std::optional<fs::path>& appdata,
                             const platform::RegistryReader& reader) {
    switch (kind) {
        case RunnerKind::pelta: return pelta_details(program, appdata, reader);
        case RunnerKind::mirn: return mirncity_details(program);
        default: return RunnerDetails{};
    }
}

std::string folder_key(const fs::path& path) {
    std::string key = path_text(path);
    std::replace(key.begin(), key.end(), '/', '\\');
    while (!key.empty() && key.back() == '\\') key.pop_back();
    return text::unicode_lower(key);
}

bool same_path_text(const fs::path& a, const fs::path& b) { return folder_key(a) == folder_key(b); }

bool pelta_version_0_8_or_later(const RunnerDetails& details) {
    if (details.family != RunnerFamily::pelta || !details.launcher || !details.version) return false;
    std::string_view version = *details.version;
    while (!version.empty() && (version.front() == 'v' || version.front() == 'V')) version.remove_prefix(1);

    const std::size_t first_dot = version.find('.');
    const auto major = leading_number(version.substr(0, first_dot));
    if (!major) return false;
    if (*major > 0) return true;
    if (first_dot == std::string_view::npos) return false;
    std::string_view second = version.substr(first_dot + 1);
    second = second.substr(0, second.find('.'));
    const auto minor = leading_number(second);
    return minor && *minor >= 8;
}

}  // namespace kalv
