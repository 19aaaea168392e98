// Copying the runner settings' variables; see runner_env.hpp.
#include "gui/shared/runner_env.hpp"

#include <array>
#include <string_view>

#include "platform/env.hpp"

namespace kalv {

namespace {

constexpr std::array<std::string_view, 4> launch_owned = {"MIRN_MODS", "MIRN_MODS_DIR", "MIRN_DATA_DIR",
                                                          "MIRN_CACHE_DIR"};

// A name or value that no environment can hold would make the whole start
// fail; such an entry is left out instead.
bool can_be_entry(const std::string& name, const std::string& value) {
    return !name.empty() && name.find_first_of(std::string_view("=\0", 2)) == std::string::npos &&
           value.find('\0') == std::string::npos;
}

}  // namespace

void copy_runner_env(platform::Command& command, const std::map<std::string, std::string>& variables) {
    for (const auto& [name, value] : variables) {
        bool owned = false;
        for (std::string_view own : launch_owned) owned = owned || name == own;
        if (owned || !can_be_entry(name, value)) continue;
        if (platform::get_env(name.c_str())) continue;
        command.set_env(name, value);
    }
}

}  // namespace kalv
