// The changes the window makes to the saved-server list: remembering a
// server by its line or by its code (merging the address-keyed entries of
// the same certificate into the code-keyed one), trimming to the limit, and
// removing entries. Pure list operations: saving the profile afterwards is
// the caller's job, and nothing here reads or writes a file.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "servers/saved.hpp"
#include "util/bilingual.hpp"
#include "util/result.hpp"

namespace kalv {

// The refusal of remember_line when the list already holds the limit.
extern const Bilingual too_many_servers;

// Adds or updates the entry of a server line ("address:port fingerprint")
// and gives its index. A server already remembered by a code is given back
// unchanged. Errors (the line's parse error, or too_many_servers in the
// player's language) leave the list unchanged.
Result<std::size_t> remember_line(std::vector<Saved>& list, std::string_view line, std::string_view name);

// Adds or updates the code-keyed entry of a resolved code and gives its
// index. Address-keyed entries with the same fingerprint are merged into it
// (favourite, latest launch, a name) and removed. An empty name keeps the
// entry's own. Never refuses; the list may then exceed the limit until
// trim_saved.
std::size_t remember_code(std::vector<Saved>& list, std::string_view code, std::string_view fingerprint,
                          std::string_view name);

// Removes the non-favourite entries launched longest ago (the earliest of
// equals first) until at most saved_limit remain or only favourites are left.
void trim_saved(std::vector<Saved>& list);
// The same, never removing the entry with this key (code, else address):
// the server the player just acted on stays.
void trim_saved_sparing(std::vector<Saved>& list, std::string_view key);

// Removes every entry whose address equals the text byte for byte.
void drop_saved_server_by_address(std::vector<Saved>& list, std::string_view address);

// Removes every entry without a code whose fingerprint equals the given one
// (ASCII case ignored), and moves `index` down by one for each removed entry
// before it. An empty fingerprint matches only entries with an empty one.
void drop_codeless_duplicates(std::vector<Saved>& list, std::string_view fingerprint, std::size_t& index);

}  // namespace kalv
