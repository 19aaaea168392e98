// Strict parsers for numeric addresses; see ip_address.hpp.
#include "net/ip_address.hpp"

#include <vector>

namespace kalv {

namespace {

// Gives 0 to 15 for a hex digit of either case, or -1, which groups_of takes as a reason to refuse
// the whole text.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Groups of a run separated by ':' ("" gives no groups); an IPv4 tail
// counts two groups and is allowed only at the end when `tail_allowed`.
std::optional<std::vector<std::uint16_t>> groups_of(std::string_view s, bool tail_allowed) {
    std::vector<std::uint16_t> out;
    // An empty run is valid because either side of "::" may be empty; a wholly empty address still
    // fails in parse_ipv6, which wants eight groups when there is no "::".
    if (s.empty()) return out;
    while (true) {
        std::size_t colon = s.find(':');
        std::string_view part = s.substr(0, colon);
        if (colon == std::string_view::npos && tail_allowed && part.find('.') != std::string_view::npos) {
            auto v4 = parse_ipv4(part);
            if (!v4) return std::nullopt;
            out.push_back(static_cast<std::uint16_t>((*v4)[0] << 8 | (*v4)[1]));
            out.push_back(static_cast<std::uint16_t>((*v4)[2] << 8 | (*v4)[3]));
            return out;
        }
        // An empty part comes from a stray colon, as in "1:" or ":1". At most four digits keep the
        // value within 16 bits.
        if (part.empty() || part.size() > 4) return std::nullopt;
        unsigned value = 0;
        for (char c : part) {
            int h = hex_value(c);
            if (h < 0) return std::nullopt;
            value = value << 4 | static_cast<unsigned>(h);
        }
        out.push_back(static_cast<std::uint16_t>(value));
        if (colon == std::string_view::npos) return out;
        s.remove_prefix(colon + 1);
    }
}

}  // namespace

std::optional<std::array<std::uint8_t, 4>> parse_ipv4(std::string_view text) {
    std::array<std::uint8_t, 4> out{};
    for (int i = 0; i < 4; ++i) {
        std::size_t dot = text.find('.');
        // The first three rounds need a dot and the last must have none, so "1.2.3" and
        // "1.2.3.4.5" both fail here.
        if ((i < 3) != (dot != std::string_view::npos)) return std::nullopt;
        std::string_view part = text.substr(0, dot);
        // At most three digits keep the value below 1000, so it cannot overflow before the check
        // against 255.
        if (part.empty() || part.size() > 3 || (part.size() > 1 && part[0] == '0')) return std::nullopt;
        unsigned value = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        if (value > 255) return std::nullopt;
        out[i] = static_cast<std::uint8_t>(value);
        if (i < 3) text.remove_prefix(dot + 1);
    }
    return out;
}

std::optional<std::array<std::uint8_t, 16>> parse_ipv6(std::string_view text) {
    std::vector<std::uint16_t> groups;
    std::size_t gap = text.find("::");
    if (gap == std::string_view::npos) {
        auto all = groups_of(text, true);
        if (!all || all->size() != 8) return std::nullopt;
        groups = *all;
    } else {
        // Searching from gap + 1 also finds an overlapping second "::", so ":::" is refused.
        if (text.find("::", gap + 1) != std::string_view::npos) return std::nullopt;
        auto head = groups_of(text.substr(0, gap), false);
        auto tail = groups_of(text.substr(gap + 2), true);
        // Seven written groups at most, so that "::" stands for at least one zero group.
        if (!head || !tail || head->size() + tail->size() > 7) return std::nullopt;
        groups = *head;
        // For "fe80::1" head and tail hold one group each: the head grows to 7 with zeros, and the
        // tail then brings it to 8.
        groups.resize(8 - tail->size(), 0);
        groups.insert(groups.end(), tail->begin(), tail->end());
    }
    std::array<std::uint8_t, 16> out{};
    for (int i = 0; i < 8; ++i) {
        out[2 * i] = static_cast<std::uint8_t>(groups[i] >> 8);
        out[2 * i + 1] = static_cast<std::uint8_t>(groups[i] & 0xFF);
    }
    return out;
}

std::optional<SocketAddress> parse_socket_address(std::string_view text) {
    // The last colon is the one before the port, since an IPv6 host has colons of its own:
    // "[::1]:80" splits into "[::1]" and "80".
    std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view host = text.substr(0, colon), port = text.substr(colon + 1);
    if (port.empty() || port.size() > 5) return std::nullopt;
    unsigned value = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 65535) return std::nullopt;
    SocketAddress out;
    out.port = static_cast<std::uint16_t>(value);
    if (host.starts_with('[') && host.ends_with(']') && host.size() >= 2) {
        auto v6 = parse_ipv6(host.substr(1, host.size() - 2));
        if (!v6) return std::nullopt;
        out.v6 = true;
        out.bytes = *v6;
        return out;
    }
    // An IPv6 host without brackets also ends up here and is refused, so "::1:80" is never read as
    // an address with a port.
    auto v4 = parse_ipv4(host);
    if (!v4) return std::nullopt;
    std::copy(v4->begin(), v4->end(), out.bytes.begin());
    return out;
}

}  // namespace kalv
