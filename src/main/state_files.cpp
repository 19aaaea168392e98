// The data folder's state files. The pure halves (the ticket rule, the join
// text, merging and writing the game's list) sit apart from the reads and
// writes so they can be checked byte for byte.
#include "main/state_files.hpp"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/json_file.hpp"
#include "main/player_name.hpp"
#include "main/say.hpp"
#include "platform/files.hpp"
#include "util/text.hpp"

namespace kalv {

namespace fs = std::filesystem;

namespace {

// An empty run fails, which is why valid_ticket can rely on this for both halves without testing
// their lengths itself.
bool all_hex(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

// symlink_status looks at the name itself and does not follow a link, so a dangling link still
// counts as present. A lookup that fails for another reason than absence counts as not there.
bool exists_at_all(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Keeps the unusable game list under the first free name
// "servers.json.bad-{n}". A hard link keeps the old bytes while the list is
// replaced, so the game never finds the file missing; where links are not
// available the file is moved instead. Never replaces anything.
Result<std::string> keep_unusable_list(const fs::path& file) {
    for (int n = 1; n <= 1000; ++n) {
        std::string name = file.filename().string() + ".bad-" + std::to_string(n);
        fs::path kept = file.parent_path() / name;
        std::error_code ec;
        // Creating the link fails when the name is taken, so the attempt is test and claim in one
        // and nothing can slip in between.
        fs::create_hard_link(file, kept, ec);
        if (!ec) return name;
        // A file system without links may report that instead of the taken name, so the name is
        // also looked up. With ".bad-1" present, n moves on to 2 and the move below is not tried
        // on it.
        if (ec == std::errc::file_exists || exists_at_all(kept)) continue;
        auto moved = platform::rename_noreplace(file, kept);
        if (moved) return name;
        // The name was free a moment ago but has been taken since, so the next number is tried.
        if (moved.error() == std::errc::file_exists) continue;
        return fail(platform::describe(moved.error()));
    }
    // Reached only when all 1000 names are taken; the caller then leaves the list where it is.
    return fail(platform::describe(std::make_error_code(std::errc::file_exists)));
}

// Works down through the whole value: objects are rebuilt with sorted names, arrays keep the order
// of their elements, anything else is copied. {"b":1,"a":[{"d":2,"c":3}]} becomes
// {"a":[{"c":3,"d":2}],"b":1}.
json::Value sorted_members(const json::Value& value) {
    if (value.is_array()) {
        json::Value out = json::Value::array();
        for (const auto& element : value) out.push_back(sorted_members(element));
        return out;
    }
    if (!value.is_object()) return value;
    std::vector<std::string> names;
    for (auto it = value.begin(); it != value.end(); ++it) names.push_back(it.key());
    std::sort(names.begin(), names.end());  // std::string compares bytes as unsigned char
    json::Value out = json::Value::object();
    for (const auto& name : names) out[name] = sorted_members(value.at(name));
    return out;
}

}  // namespace

Result<void> write_state_file(const fs::path& folder, std::string_view file_name, std::string_view bytes) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // A folder that is already there sets no error, so only a real failure ends here.
    if (ec) return fail(platform::describe(ec));
    return platform::write_file_replacing(folder / file_name, bytes);
}

Result<std::string> save_player_name(const fs::path& data_folder, std::string_view text) {
    auto name = validate_player_name(text);
    if (!name) return name;
    // What is written is the normalised name and not the typed text, so the file and the returned
    // value agree.
    if (auto written = write_state_file(data_folder, "name.txt", *name); !written) return fail(written.error());
    return name;
}

std::optional<std::string> read_player_name(const fs::path& data_folder) {
    auto bytes = platform::read_file_limited(data_folder / "name.txt", name_file_cap);
    // Missing, too long, unreadable and not UTF-8 all end as "no name"; the caller cannot tell
    // them apart. The encoding is checked before the name rules look at the text.
    if (!bytes || !text::is_valid_utf8(*bytes)) return std::nullopt;
    auto name = check_player_name(text::trim(*bytes));
    if (!name) return std::nullopt;
    return std::move(*name);
}

Result<void> write_last_server(const fs::path& data_folder, const ServerLine& line) {
    // These are two separate replacements: when the second fails, the error is returned although
    // the new address is already stored.
    if (auto r = write_state_file(data_folder, "last-server.txt", line.address + " " + line.fingerprint); !r) return r;
    return write_state_file(data_folder, "last-server-mode.txt", "free");
}

bool valid_ticket(std::string_view ticket) {
    if (ticket.size() > 2048) return false;
    auto dot = ticket.find('.');
    // The split is at the first dot, and a further dot is no hex digit, so "a1.FF" passes while
    // "a1", ".FF", "a1." and "a.b.c" fail. The npos test has to come first, as dot + 1 would
    // otherwise wrap round to 0.
    return dot != std::string_view::npos && all_hex(ticket.substr(0, dot)) && all_hex(ticket.substr(dot + 1));
}

std::string launch_join_text(const ServerLine& line) {
    std::string out = line.address + " " + line.fingerprint + " free";
    // An empty ticket is not valid either, so a typed or pasted line ends in "free" with no
    // trailing space.
    if (valid_ticket(line.ticket)) out += " " + line.ticket;
    return out;
}

Result<void> write_launch_join(const fs::path& data_folder, const ServerLine& line) {
    return write_state_file(data_folder, "launch-join.txt", launch_join_text(line));
}

// With old entries A, B, C and a line for B, the result is the new B, then A, then C.
json::Value merged_game_server_list(json::Value old, const ServerLine& line, std::string_view server_name) {
    if (!old.is_object()) old = json::Value::object();
    json::Value entry = json::Value::object();
    entry["address"] = line.address;
    entry["fingerprint"] = line.fingerprint;
    entry["name"] = text::keep_printable(server_name, game_server_name_max);

    json::Value servers = json::Value::array();
    // The new entry goes in before the old ones, so the limit cuts from the end of the old list
    // and never the new entry. Of 40 old entries without a match, the last is dropped.
    servers.push_back(std::move(entry));
    if (auto found = old.find("servers"); found != old.end() && found->is_array()) {
        for (auto& item : *found) {
            if (servers.size() >= game_server_list_max) break;
            if (item.is_object()) {
                auto address = item.find("address");
                // Every entry with this address is skipped, not just the first. Only the stored
                // address is trimmed; the line's is compared as it stands.
                if (address != item.end() && address->is_string() &&
                    text::equals_ascii_ci(text::trim(address->get_ref<const std::string&>()), line.address))
                    continue;
            }
            servers.push_back(std::move(item));
        }
    }
    // The items were moved out of the old array, so it must be replaced before `old` is used
    // again. This also overwrites a "servers" member that was no array.
    old["servers"] = std::move(servers);
    return old;
}

Result<std::string> game_list_json(const json::Value& value) { return json::dump(sorted_members(value), -1); }

Result<void> update_game_server_list(const fs::path& data_folder, const ServerLine& line, std::string_view server_name) {
    // One lock for all data folders, held from the read until the write has returned.
    static std::mutex updating;
    std::lock_guard hold(updating);

    const fs::path file = data_folder / "servers.json";
    json::Value old = json::Value::object();
    std::optional<std::string> unusable;  // why the file read cannot be used
    auto bytes = platform::read_file_limited(file, game_server_list_cap);
    if (bytes) {
        // The game's own writer decides this file's form; a key it repeated
        // is not worth replacing the player's list for.
        auto value = json::parse(*bytes, {.repeated_keys = json::RepeatedKeys::last_wins});
        if (!value)
            unusable = value.error();
        else if (!value->is_object())
            unusable = "not a JSON object";
        else
            old = std::move(*value);
    } else if (bytes.error() == platform::file_too_large()) {
        // The content was never read, but the file exists, so it is set aside like one that does
        // not parse.
        unusable = platform::describe(bytes.error());
    } else if (!platform::is_not_found(bytes.error())) {
        // A missing file matches none of these branches and goes on with the empty list. Other
        // errors tell nothing about the content, so the list must not be replaced on their
        // account.
        return fail(path_text(file) + ": " + platform::describe(bytes.error()));
    }

    // The new text is made before the old file is touched: if it cannot be written as JSON, an
    // unusable list still has its own name.
    auto written = game_list_json(merged_game_server_list(std::move(old), line, server_name));
    if (!written) return fail(written.error());
    if (unusable) {
        // This has to succeed before the write below, which would otherwise destroy the only copy
        // of the player's list.
        auto kept = keep_unusable_list(file);
        if (!kept) return fail(path_text(file) + ": " + *unusable + "; it could not be kept aside: " + kept.error());
        say("The game's server list " + path_text(file) + " could not be used (" + *unusable + "); it was kept as " +
            *kept + ".");
    }
    return write_state_file(data_folder, "servers.json", *written);
}

// Only the name counts: an empty file, a folder or a dangling link switches joining off as well.
bool autojoin_disabled(const fs::path& data_folder) { return exists_at_all(data_folder / "no-autojoin.txt"); }

}  // namespace kalv
