// Environment variables and the user's folders. Values are native strings
// (bytes as the system gave them, possibly not valid UTF-8). When the
// Windows folder variables are unset, the XDG folders stand in for them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kalv::platform {

std::optional<std::string> get_env(const char* name);

// The variable as text: unset or not valid UTF-8 gives nullopt.
std::optional<std::string> get_env_text(const char* name);

// Removes the variable from this process's environment, so no program it
// starts later inherits it. Only while no other thread reads the
// environment (at the program's start).
void unset_env(const char* name);

// LOCALAPPDATA, else $XDG_DATA_HOME, else $HOME/.local/share. Not checked for
// being absolute: callers apply their own rule.
std::optional<std::filesystem::path> local_app_data();
// APPDATA, else $XDG_CONFIG_HOME, else $HOME/.config.
std::optional<std::filesystem::path> roaming_app_data();

// Whether the user's interface language is Spanish (LC_ALL, LC_MESSAGES,
// LANG, the first one set decides).
bool ui_language_is_spanish();

}  // namespace kalv::platform
