// Building, folding and sorting the local rows; see the header.
#include "server_list/local_rows.hpp"

#include <algorithm>
#include <limits>

#include "util/ip_address.hpp"
#include "net/nearby/local_address.hpp"
#include "util/text.hpp"

namespace kalv {

namespace {

// The leading blank belongs to the suffix, so that cutting it off leaves no blank at the end of
// the name.
constexpr std::string_view free_roam_suffix = " (free roam)";
constexpr std::string_view story_suffix = " (story mode)";

// Upper-case digits fail here, so local_rows lowers the fingerprint before asking.
bool is_fingerprint(std::string_view s) {
    return s.size() == 64 && s.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

std::uint32_t clamp_u32(std::uint64_t n) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(n, std::numeric_limits<std::uint32_t>::max()));
}

// The two game modes of one server answer separately; the row stands for
// the server, so it loses the mode in its name and tags.
void merge_mode(LocalRow& row, LocalRow&& other) {
    // One side is widened first so that the sum is made in 64 bits. In 32 bits it could wrap to a
    // small number before clamp_u32 saw it.
    row.shown = clamp_u32(std::uint64_t{row.shown} + other.shown);
    // Each answer's names were cut to 64 on their own, so a merged row can hold more than that.
    for (std::string& p : other.players) row.players.push_back(std::move(p));
    // Only the kept row's name is used: "Harbour (free roam)" becomes "Harbour", whatever the
    // other answer was called.
    if (row.name.ends_with(free_roam_suffix))
        row.name.resize(row.name.size() - free_roam_suffix.size());
    else if (row.name.ends_with(story_suffix))
        row.name.resize(row.name.size() - story_suffix.size());
    std::erase_if(row.tags, [](const std::string& t) { return t == "story" || t == "freeroam"; });
}

}  // namespace

std::vector<std::string> clean_list(const std::vector<std::string>& entries, std::size_t n) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < entries.size() && i < n; ++i) out.push_back(text::clean_text(entries[i], 32));
    return out;
}

// The fingerprint is stored unchecked, so the caller must have lowered and tested it, as
// local_rows does.
LocalRow local_row(const Listed& answer, std::string_view fingerprint, bool loopback) {
    const Listing& l = answer.listing;
    LocalRow row;
    row.code = std::string(local_row_prefix) + answer.join;
    row.address = answer.join;
    row.fingerprint = std::string(fingerprint);
    row.name = text::clean_text(l.name, 64);
    row.description = text::clean_text(l.description, 300);
    row.tags = clean_list(l.tags, 8);
    row.players = clean_list(l.players, 64);
    row.shown = clamp_u32(shown_players(l));
    row.max_players = l.max_players;
    row.version = l.version;
    row.loopback = loopback;
    return row;
}

std::vector<LocalRow> local_rows(const std::vector<Listed>& answers) {
    std::vector<LocalRow> rows;
    for (const Listed& answer : answers) {
        auto source = parse_socket_address(answer.join);
        if (!source) continue;
        IpAddress ip = source->ip;
        // An IPv4 address wrapped in IPv6 form is unwrapped first, so that the local and loopback
        // tests below see it as IPv4.
        if (auto v4 = ip.mapped_v4()) ip = IpAddress::from_v4(*v4);
        if (!is_local_address(ip)) continue;
        std::string fp = text::ascii_lower(answer.listing.fingerprint);
        if (!is_fingerprint(fp)) continue;
        const bool loopback = ip.v6 ? ip == *parse_ip_address("::1") : ip.bytes[0] == 127;

        auto found = std::find_if(rows.begin(), rows.end(), [&](const LocalRow& r) { return r.fingerprint == fp; });
        // The fingerprint identifies the server. The same address again means its other game mode,
        // so the two are merged. Another address means the same server reached another way: the
        // loopback copy replaces the row, and any other copy is dropped so that players are not
        // counted twice. After a replacement, the second loopback answer is merged into the new
        // row.
        if (found == rows.end()) {
            rows.push_back(local_row(answer, fp, loopback));
        } else if (found->address == answer.join) {
            merge_mode(*found, local_row(answer, fp, loopback));
        } else if (loopback && !found->loopback) {
            *found = local_row(answer, fp, true);
        }
    }
    // Loopback rows come first, then names compared without case, and the address settles equal
    // names, so the order does not hang on which answer arrived first.
    std::stable_sort(rows.begin(), rows.end(), [](const LocalRow& a, const LocalRow& b) {
        if (a.loopback != b.loopback) return a.loopback;
        std::string an = text::unicode_lower(a.name), bn = text::unicode_lower(b.name);
        if (an != bn) return an < bn;
        return a.address < b.address;
    });
    return rows;
}

// The bare prefix, with no address after it, passes too.
bool is_local_row_code(std::string_view code) { return code.size() >= 6 && code.starts_with(local_row_prefix); }

std::vector<LocalRow> find_local_servers() { return local_rows(lan_search("*")); }

std::vector<LocalRow> find_local_servers(const DiscoveryPlan& plan) { return local_rows(lan_search("*", plan)); }

}  // namespace kalv
