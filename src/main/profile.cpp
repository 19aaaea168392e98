// Profile's reading, writing and the window's loading rule. The encoder
// builds an ordered JSON object by hand because which keys appear depends on
// the field (some always, some only when set).
#include "main/profile.hpp"

#include <system_error>

#include "platform/json_file.hpp"
#include "platform/files.hpp"
#include "util/text.hpp"

namespace kalv {

// The 14 equals the number of field lines below. A member added to Profile needs a line here and
// another in encode_profile, which names its keys one by one; otherwise the choice is lost at the
// next save.
Result<void> decode(const json::Value& v, Profile& out) {
    return json::Record(v, "struct Profile", 14, json::RecordForm::object_only)
        .field("mirn", out.mirn)
        .field("game", out.game)
        .field("local_app_data", out.local_app_data)
        .field("mods", out.mods)
        .field("data", out.data)
        .field("cache", out.cache)
        .field("shader_replace", out.shader_replace)
        .field("skip_pipeline_replay", out.skip_pipeline_replay)
        .field("console", out.console)
        .field("start", out.start)
        .field("server", out.server)
        .field("servers", out.servers)
        .field("list", out.list)
        .field("aside", out.aside)
        .finish();
}

Result<Profile> decode_profile(std::string_view text) { return json::read_as<Profile>(text); }

Result<Profile> read_profile(const std::filesystem::path& path) {
    auto value = read_json_file(path);
    // The reader's error is passed on as it came. Only a decoding error gets the path put in
    // front, below, because decode_as sees just the JSON value and not which file it came from.
    if (!value) return fail(std::move(value.error()));
    auto profile = json::decode_as<Profile>(*value);
    if (!profile) return fail(path_text(path) + ": " + profile.error());
    return profile;
}

namespace {

Result<json::Value> path_value(const std::optional<std::filesystem::path>& p) {
    if (!p) return json::Value(nullptr);
    std::u8string bytes = p->u8string();
    std::string s(bytes.begin(), bytes.end());
    // JSON text is UTF-8, so a path with other bytes becomes an error here, before encode_profile
    // has produced any text.
    if (!text::is_valid_utf8(s)) return fail("path contains invalid UTF-8 characters");
    return json::Value(std::move(s));
}

// Keeps the key in the file with null when unset, so an unset skip_pipeline_replay is written as
// null and stays distinct from a chosen false.
template <class T>
json::Value or_null(const std::optional<T>& v) {
    return v ? json::Value(*v) : json::Value(nullptr);
}

}  // namespace

Result<std::string> encode_profile(const Profile& p) {
    json::Value out = json::Value::object();
    // The table points at the members of `p`, so no path is copied. Its order is the order of the
    // keys in the file.
    const std::pair<const char*, const std::optional<std::filesystem::path>*> paths[] = {
        {"mirn", &p.mirn}, {"game", &p.game},   {"local_app_data", &p.local_app_data},
        {"mods", &p.mods}, {"data", &p.data},   {"cache", &p.cache},
        {"shader_replace", &p.shader_replace},
    };
    for (const auto& [key, path] : paths) {
        auto v = path_value(*path);
        // The first path that cannot be written ends the whole encoding; no partial text is
        // returned.
        if (!v) return fail(std::move(v.error()));
        out[key] = std::move(*v);
    }
    out["skip_pipeline_replay"] = or_null(p.skip_pipeline_replay);
    // Leaving these keys out loses nothing, since a missing key reads back as unset.
    if (p.console) out["console"] = *p.console;
    if (p.start) out["start"] = *p.start;
    out["server"] = or_null(p.server);
    json::Value servers = json::Value::array();
    for (const Saved& s : p.servers) servers.push_back(encode_saved(s));
    out["servers"] = std::move(servers);
    if (!p.list.empty()) out["list"] = p.list;
    if (p.aside) out["aside"] = *p.aside;
    return json::dump(out, 2);
}

Result<void> write_profile(const Profile& profile, const std::filesystem::path& path) {
    auto text = encode_profile(profile);
    if (!text) return fail(std::move(text.error()));
    // A bare file name such as "app.json" has no parent, and there is then no folder to create.
    if (path.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        // The error code is tested and not the returned bool, which is also false when the folder
        // already exists.
        if (ec) return fail(platform::describe(ec));
    }
    return platform::write_file_replacing(path, *text);
}

namespace {

// Moves the unreadable file to the first free "<name>.bad", "<name>.bad-2",
// ... so neither the next save nor a later failure can replace it.
Result<std::filesystem::path> move_aside(const std::filesystem::path& path) {
    constexpr int tries = 20;
    // Tries ".bad" for n = 1, then ".bad-2" up to ".bad-20".
    for (int n = 1; n <= tries; ++n) {
        std::filesystem::path target = path;
        target += n == 1 ? std::string(".bad") : ".bad-" + std::to_string(n);
        // The rename itself finds out whether the name is free, so no other program can take the
        // name between a check and the move.
        auto moved = platform::rename_noreplace(path, target);
        if (moved) return target;
        // Only a taken name leads to the next try. Another error ends the loop at once and is
        // reported as it is.
        if (moved.error() != std::errc::file_exists) return fail(platform::describe(moved.error()));
    }
    return fail("every name up to .bad-" + std::to_string(tries) + " is taken");
}

}  // namespace

LoadedProfile load_profile_for_window(const std::filesystem::path& path) {
    const std::string where = path_text(path);
    auto bytes = platform::read_file_limited(path, json_file_cap);
    if (!bytes && platform::is_not_found(bytes.error())) return {};
    // "Too large" is the one read error that goes on to the move below, like text that does not
    // decode. The others return here with a note and leave the file where it is.
    if (!bytes && bytes.error() != platform::file_too_large())
        return {Profile{}, "Could not read the app's choices: " + where + ": " + platform::describe(bytes.error())};

    std::string reason;
    if (bytes) {
        auto profile = decode_profile(*bytes);
        if (profile) return {std::move(*profile), std::nullopt};
        reason = profile.error();
    } else {
        reason = platform::describe(bytes.error());
    }
    std::string note = "Could not read the app's choices: " + where + ": " + reason;
    // The result of the move changes only the wording of the note; the empty profile is returned
    // either way.
    auto aside = move_aside(path);
    if (aside)
        note += "; the file was kept as " + path_text(*aside) + " and the app starts with empty choices";
    else
        note += "; the file could not be moved aside: " + aside.error();
    return {Profile{}, std::move(note)};
}

}  // namespace kalv
