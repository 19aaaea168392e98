// The discovery exchange without the socket: the query text, reading one
// reply datagram into a `Listed` record, and folding a record into the
// results gathered so far (one result per server, the sighting through
// this PC's loopback preferred). Pure, so every rule is tested with made-up
// sources; the search loop that sends and receives is in lan_search.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/ip_address.hpp"
#include "net/status/listed.hpp"

namespace kalv {

inline constexpr std::string_view discovery_query_tag = "tovy-near?1 ";
// A reply must fit in this many bytes.
inline constexpr std::size_t discovery_reply_room = 2048;

// "tovy-near?1 " and the filter unchanged ("*" asks for every server).
std::string discovery_query(std::string_view filter);

// The record of a reply from `from`, with `join` set to the source address
// text; nullopt (ignore it) unless the datagram is UTF-8, starts with
// "tovy-near!1 ", carries a valid record, and the source is a local address.
std::optional<Listed> read_reply(std::string_view datagram, const SocketAddress& from);

// A source on this PC: 127.0.0.0/8 or ::1.
bool is_this_pc(const IpAddress& ip);

enum class Folded {
    appended,  // a server not seen before
    replaced,  // the same server (fingerprint and key), now seen through this PC: in the first sighting's place
    dropped,   // the same server seen again, not through this PC
};

Folded fold_reply(std::vector<Listed>& results, Listed record, bool from_this_pc);

}  // namespace kalv
