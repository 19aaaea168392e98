// The player's lasting choices (`Profile`) and their file, app.json: the
// record, its strict reading, its exact written form (two-space indent, keys
// in field order) and the whole-file write. Where app.json lives, and when
// the window or the console saves it, is decided by the callers.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "servers/saved.hpp"
#include "util/json.hpp"
#include "util/result.hpp"

namespace kalv {

struct Profile {
    std::optional<std::filesystem::path> mirn;            // the runner program chosen
    std::optional<std::filesystem::path> game;            // the game program chosen
    std::optional<std::filesystem::path> local_app_data;  // given to the game instead of the usual folder
    std::optional<std::filesystem::path> mods;            // mods folder override
    std::optional<std::filesystem::path> data;            // save-data folder override (MIRN_DATA_DIR)
    std::optional<std::filesystem::path> cache;           // shader-cache folder override (MIRN_CACHE_DIR)
    std::optional<std::filesystem::path> shader_replace;  // value of MIRN_SHADER_REPLACE
    std::optional<bool> skip_pipeline_replay;             // true: MIRN_PIPELINES_LISTED=0
    std::optional<std::string> console;                   // "series-x" or "series-s"
    std::optional<std::string> start;                     // kept for the window's start screen
    std::optional<std::string> server;                    // older single saved server line, read for migration
    std::vector<Saved> servers;                           // the saved servers
    std::string list;                                     // list service base address; empty: built-in
    std::optional<bool> aside;                            // kept for the window's set-aside prompt
    bool operator==(const Profile&) const = default;
};

// The record from its JSON value: an object (no array form), every key
// optional, null meaning unset for the optional ones, unknown keys skipped.
Result<void> decode(const json::Value& value, Profile& out);

// One whole app.json text: the strict reader (a repeated key anywhere fails
// with "duplicate field `{key}`"), then the record.
Result<Profile> decode_profile(std::string_view text);

// app.json read with read_json_file's steps; failures are "{path}: {reason}".
Result<Profile> read_profile(const std::filesystem::path& path);

// The exact file text: two-space indent, keys in field order, no final line
// break. Always written: the seven paths, skip_pipeline_replay and server
// (null when unset) and servers; console, start and aside only when set;
// list only when not empty. A path that is not UTF-8 cannot be written:
// "path contains invalid UTF-8 characters".
Result<std::string> encode_profile(const Profile& profile);

// Encodes (nothing is touched when that fails), creates the parent folders,
// then replaces the file atomically.
Result<void> write_profile(const Profile& profile, const std::filesystem::path& path);

struct LoadedProfile {
    Profile profile;
    // A line for the app log when the file was there but not used.
    std::optional<std::string> note;
};

// The window's loading rule. A missing file gives the empty profile. A file
// that is there but does not read as a profile (bad JSON, wrong types, over
// the size cap) is moved aside to "app.json.bad" (or "app.json.bad-2" ...
// when that name is taken; an earlier copy is never replaced) so the next
// save cannot destroy it, and the empty profile is used. Any other read
// failure gives the empty profile and moves nothing.
LoadedProfile load_profile_for_window(const std::filesystem::path& path);

}  // namespace kalv
