// POSIX environment and folders. The Windows folder variables win when set
// (tests and Wine-like setups set them); otherwise the XDG folders stand in.
#include <cctype>
#include <cstdlib>

#include "platform/env.hpp"
#include "util/text.hpp"

namespace kalv::platform {

void unset_env(const char* name) { ::unsetenv(name); }

std::optional<std::string> get_env(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

std::optional<std::string> get_env_text(const char* name) {
    auto value = get_env(name);
    if (!value || !text::is_valid_utf8(*value)) return std::nullopt;
    return value;
}

namespace {

std::optional<std::filesystem::path> folder_from(const char* windows_name, const char* xdg_name,
                                                 const char* home_relative) {
    if (auto v = get_env(windows_name)) return std::filesystem::path(*v);
    // XDG base directories must be absolute; a relative value is ignored.
    if (auto v = get_env(xdg_name); v && !v->empty() && v->front() == '/') return std::filesystem::path(*v);
    if (auto home = get_env("HOME"); home && !home->empty() && home->front() == '/')
        return std::filesystem::path(*home) / home_relative;
    return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> local_app_data() {
    return folder_from("LOCALAPPDATA", "XDG_DATA_HOME", ".local/share");
}

std::optional<std::filesystem::path> roaming_app_data() {
    return folder_from("APPDATA", "XDG_CONFIG_HOME", ".config");
}

bool ui_language_is_spanish() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        auto value = get_env(name);
        if (!value || value->empty()) continue;
        return value->starts_with("es") && (value->size() == 2 || !std::isalpha(static_cast<unsigned char>((*value)[2])));
    }
    return false;
}

}  // namespace kalv::platform
