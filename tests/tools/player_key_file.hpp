// The player's identity key file as the developer programs find it: the
// data folder under LOCALAPPDATA, derived as the launcher derives it. Only
// the path; loading or making the key is identity_key's.
#pragma once

#include <filesystem>

#include "main/data_folder.hpp"
#include "net/identity.hpp"
#include "platform/env.hpp"
#include "util/result.hpp"

namespace kalv::tools {

inline Result<std::filesystem::path> player_key_file() {
    auto local = platform::local_app_data();
    if (!local || !local->is_absolute()) return fail("LOCALAPPDATA is not set to an absolute path");
    return identity_key_path(mods_data_folder(*local));
}

}  // namespace kalv::tools
