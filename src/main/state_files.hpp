// The launcher's files in the data folder that hand the player and the join
// to the game: "name.txt", "last-server.txt", "last-server-mode.txt",
// "launch-join.txt", the game's own list "servers.json", and the player's
// "no-autojoin.txt". Every file is replaced whole through a temporary file,
// so the game never reads half of one. The launcher's text files have no
// byte order mark and no final line feed. Finding the data folder is in
// data_folder.hpp; the name rules are in player_name.hpp.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "servers/server_line.hpp"
#include "util/json.hpp"
#include "util/result.hpp"

namespace kalv {

// Longest "name.txt" that is read; a longer one counts as no name.
inline constexpr std::uint64_t name_file_cap = 4096;
// Longest "servers.json" that is read; a longer one is set aside.
inline constexpr std::uint64_t game_server_list_cap = 262144;
// Most entries the game's list keeps, the new one included.
inline constexpr std::size_t game_server_list_max = 40;
// Most characters of a server name in the game's list.
inline constexpr std::size_t game_server_name_max = 64;

// Creates the folder with its missing parents and replaces the file there
// with the bytes. The error is the system's text.
Result<void> write_state_file(const std::filesystem::path& folder, std::string_view file_name,
                              std::string_view bytes);

// Validates the name and writes it, normalised, to "name.txt"; returns the
// normalised name, or the name rule's message (nothing written), or the
// system's text.
Result<std::string> save_player_name(const std::filesystem::path& data_folder, std::string_view text);

// The name in "name.txt" when it can be read (at most name_file_cap bytes,
// valid UTF-8) and passes the name rules; normalised.
std::optional<std::string> read_player_name(const std::filesystem::path& data_folder);

// "last-server.txt" = address, space, fingerprint; then, only when that
// worked, "last-server-mode.txt" = "free".
Result<void> write_last_server(const std::filesystem::path& data_folder, const ServerLine& line);

// Whether the list's resolve ticket may be handed to the game: at most 2048
// bytes, two non-empty runs of hexadecimal digits joined by one ".".
bool valid_ticket(std::string_view ticket);
// address, space, fingerprint, space, "free", and a space and the ticket
// when it is valid (an invalid one is left out).
std::string launch_join_text(const ServerLine& line);
// Writes launch_join_text to "launch-join.txt".
Result<void> write_launch_join(const std::filesystem::path& data_folder, const ServerLine& line);

// The game's list with the line's server put first: `old` is the list read
// (anything but an object counts as an empty one; other members are kept),
// the old "servers" entries with the same address (trimmed, ASCII case
// ignored) are dropped, entries that are not objects with a text "address"
// are kept, and at most game_server_list_max entries remain. The server name
// loses its control characters (nothing else, not even outer blanks) and is
// cut to game_server_name_max characters.
json::Value merged_game_server_list(json::Value old, const ServerLine& line, std::string_view server_name);
// A JSON value as the game's list is stored: compact, the members of every
// object in ascending byte order of their names. Fails on a text that is not
// UTF-8.
Result<std::string> game_list_json(const json::Value& value);

// Reads "servers.json", merges the line's server in and writes it back. A
// missing file starts an empty list. A file that cannot be used (over the
// size cap, not JSON, not an object) is kept beside it under a new name
// ("servers.json.bad-1", "-2", ... never replacing an earlier one) before a
// fresh list replaces it; when it cannot be kept it is not replaced. Any
// other read failure is returned and the file is left as it is. Calls in one
// process are serialised so that no entry is lost between a read and a
// write.
Result<void> update_game_server_list(const std::filesystem::path& data_folder, const ServerLine& line,
                                     std::string_view server_name);

// True when anything named "no-autojoin.txt" exists in the data folder.
bool autojoin_disabled(const std::filesystem::path& data_folder);

}  // namespace kalv
