// The rows of the servers found on this PC and the local network, as the
// server list shows them: discovery answers cleaned and cut to fixed
// lengths, only local sources with a well-formed fingerprint, the two
// answers of one server running two game modes folded into one row, the
// copy reached through the loopback preferred, and the rows sorted. Nothing
// here fails: answers that do not qualify are left out. How the window
// draws the rows is the window's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/nearby/lan_search.hpp"
#include "net/status/listed.hpp"

namespace kalv {

struct LocalRow {
    std::string code;         // "local " and the address: how a local row is told from a list row
    std::string address;      // the answer's `join`, as given
    std::string fingerprint;  // 64 lower-case hexadecimal digits
    std::string name;         // cleaned, at most 64 characters
    std::string description;  // cleaned, at most 300 characters
    std::vector<std::string> tags;     // the first 8, each cleaned to 32 characters
    std::vector<std::string> players;  // the first 64 names, each cleaned to 32 characters
    std::uint32_t shown = 0;           // players to show; a merged row's sum stops at the top
    std::uint32_t max_players = 0;
    std::uint32_t version = 0;
    bool loopback = false;             // the address is 127.x.x.x or ::1
    bool operator==(const LocalRow&) const = default;
};

inline constexpr std::string_view local_row_prefix = "local ";

// The first n entries, each text::clean_text(entry, 32).
std::vector<std::string> clean_list(const std::vector<std::string>& entries, std::size_t n);

// One row from one answer, with its fingerprint already lowered.
LocalRow local_row(const Listed& answer, std::string_view fingerprint, bool loopback);

// The rows of the answers, in the order described in the header comment.
std::vector<LocalRow> local_rows(const std::vector<Listed>& answers);

// At least 6 bytes and starting with "local " (case matters).
bool is_local_row_code(std::string_view code);

// Discovery with the filter "*", then local_rows. Takes about 300 ms.
std::vector<LocalRow> find_local_servers();
// The same over another plan (tests point it at loopback responders).
std::vector<LocalRow> find_local_servers(const DiscoveryPlan& plan);

}  // namespace kalv
