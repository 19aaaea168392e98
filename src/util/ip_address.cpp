// Reading and writing address texts; see the header. The reader works on a
// cursor that every step either advances or leaves where it was.
#include "util/ip_address.hpp"

#include <cstdio>

namespace kalv {

// Converts IPv4 and IPv6 addresses, with or without a port, between text and bytes. Both parse
// functions run a Cursor over the text: v4() and v6() read the address, number() the digits inside
// them, and a parse succeeds only if the cursor ends at the end of the text. A Cursor read that
// fails puts the position back, so a caller can try another form from the same place. The two
// writers go the other way, and ip_text asks mapped_v4() first so that mapped addresses keep their
// dotted tail.
IpAddress IpAddress::from_v4(Ipv4 a) {
    IpAddress ip;
    // The other twelve bytes must stay zero: the defaulted operator== compares all sixteen.
    for (std::size_t i = 0; i < 4; ++i) ip.bytes[i] = a[i];
    return ip;
}

IpAddress IpAddress::from_v6(const Ipv6& a) {
    IpAddress ip;
    ip.v6 = true;
    ip.bytes = a;
    return ip;
}

std::optional<Ipv4> IpAddress::mapped_v4() const {
    if (!v6) return std::nullopt;
    for (std::size_t i = 0; i < 10; ++i)
        if (bytes[i] != 0) return std::nullopt;
    if (bytes[10] != 0xFF || bytes[11] != 0xFF) return std::nullopt;
    return Ipv4{bytes[12], bytes[13], bytes[14], bytes[15]};
}

namespace {

// Holds only a view, so the text must outlive the cursor. A successful read says nothing about
// what follows it; callers check done() or take the next character.
class Cursor {
public:
    explicit Cursor(std::string_view s) : s_(s) {}
    bool done() const { return i_ == s_.size(); }
    std::size_t mark() const { return i_; }
    void reset(std::size_t m) { i_ = m; }

    bool take(char c) {
        if (i_ < s_.size() && s_[i_] == c) return ++i_, true;
        return false;
    }

    // Digits of the base, at most max_digits (0: no limit), the value at
    // most max; a leading zero followed by more digits only when allowed.
    std::optional<std::uint64_t> number(unsigned base, std::size_t max_digits, std::uint64_t max, bool zero_prefix) {
        std::size_t start = i_;
        std::uint64_t value = 0;
        std::size_t digits = 0;
        while (i_ < s_.size()) {
            int d = digit(s_[i_], base);
            if (d < 0) break;
            // A digit beyond the limit stays unread for the caller to trip over: in "1234.0.0.1"
            // the octet reads 123, then v4() finds '4' where it needs a dot.
            if (max_digits && digits == max_digits) break;
            value = value * base + static_cast<unsigned>(d);
            ++digits;
            ++i_;
            // Checking after each digit keeps the value from wrapping, since no further digit is
            // added once max is passed.
            if (value > max) return reset(start), std::nullopt;
        }
        if (digits == 0 || (!zero_prefix && digits > 1 && s_[start] == '0')) return reset(start), std::nullopt;
        return value;
    }

    std::optional<Ipv4> v4() {
        std::size_t start = i_;
        Ipv4 out{};
        for (std::size_t k = 0; k < 4; ++k) {
            if (k > 0 && !take('.')) return reset(start), std::nullopt;
            auto n = number(10, 3, 255, false);
            if (!n) return reset(start), std::nullopt;
            out[k] = static_cast<std::uint8_t>(*n);
        }
        return out;
    }

    // Up to `limit` 16-bit groups separated by ':'; the last two may be a
    // dotted IPv4 address. Returns how many were read and whether the IPv4
    // form ended them.
    std::pair<std::size_t, bool> groups(std::array<std::uint16_t, 8>& out, std::size_t limit) {
        for (std::size_t k = 0; k < limit; ++k) {
            std::size_t before = i_;
            // A dotted tail fills two groups, so it is tried only while two slots are left.
            if (k + 1 < limit) {
                if (k == 0 || take(':')) {
                    if (auto a = v4()) {
                        out[k] = static_cast<std::uint16_t>(a->at(0) << 8 | a->at(1));
                        out[k + 1] = static_cast<std::uint16_t>(a->at(2) << 8 | a->at(3));
                        return {k + 2, true};
                    }
                }
                // Gives back the ':' as well, because the hex attempt below takes it again.
                reset(before);
            }
            // In "1::2" the first ':' is taken here, no digit follows, and the reset below returns
            // it, so v6() still sees both colons.
            if (k > 0 && !take(':')) return reset(before), std::pair{k, false};
            auto g = number(16, 4, 0xFFFF, true);
            if (!g) return reset(before), std::pair{k, false};
            out[k] = static_cast<std::uint16_t>(*g);
        }
        return {limit, false};
    }

    std::optional<Ipv6> v6() {
        std::size_t start = i_;
        std::array<std::uint16_t, 8> head{}, tail{};
        auto [head_size, head_v4] = groups(head, 8);
        std::array<std::uint16_t, 8> all{};
        if (head_size == 8) {
            all = head;
        } else {
            if (head_v4 || !take(':') || !take(':')) return reset(start), std::nullopt;
            // The one subtracted makes "::" stand for at least one zero group.
            auto [tail_size, tail_v4] = groups(tail, 8 - (head_size + 1));
            (void)tail_v4;
            for (std::size_t k = 0; k < head_size; ++k) all[k] = head[k];
            // The tail is aligned to the end: for "1::2:3" it lands in groups 6 and 7, and groups
            // 1 to 5 stay zero.
            for (std::size_t k = 0; k < tail_size; ++k) all[8 - tail_size + k] = tail[k];
        }
        Ipv6 out{};
        for (std::size_t k = 0; k < 8; ++k) {
            out[2 * k] = static_cast<std::uint8_t>(all[k] >> 8);
            out[2 * k + 1] = static_cast<std::uint8_t>(all[k] & 0xFF);
        }
        return out;
    }

private:
    static int digit(char c, unsigned base) {
        if (c >= '0' && c <= '9') return c - '0';
        if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

}  // namespace

std::optional<IpAddress> parse_ip_address(std::string_view text) {
    {
        Cursor c(text);
        if (auto a = c.v4(); a && c.done()) return IpAddress::from_v4(*a);
    }
    // A fresh cursor is needed because v4() may have succeeded and moved on with text left over.
    Cursor c(text);
    if (auto a = c.v6(); a && c.done()) return IpAddress::from_v6(*a);
    return std::nullopt;
}

std::optional<SocketAddress> parse_socket_address(std::string_view text) {
    Cursor c(text);
    SocketAddress out;
    if (auto a = c.v4()) {
        out.ip = IpAddress::from_v4(*a);
    } else {
        if (!c.take('[')) return std::nullopt;
        auto b = c.v6();
        if (!b) return std::nullopt;
        // The zone must be a decimal number that fits 32 bits, so "%eth0" fails the whole address.
        if (c.take('%') && !c.number(10, 0, 0xFFFFFFFFu, true)) return std::nullopt;
        if (!c.take(']')) return std::nullopt;
        out.ip = IpAddress::from_v6(*b);
    }
    if (!c.take(':')) return std::nullopt;
    // Leading zeros are allowed here, unlike in an octet: "00080" is port 80. An empty port or
    // 65536 is refused.
    auto port = c.number(10, 0, 0xFFFF, true);
    if (!port || !c.done()) return std::nullopt;
    out.port = static_cast<std::uint16_t>(*port);
    return out;
}

std::string ip_text(const IpAddress& ip) {
    char buf[64];
    if (!ip.v6) {
        std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", ip.bytes[0], ip.bytes[1], ip.bytes[2], ip.bytes[3]);
        return buf;
    }
    // The recursion is one level deep, since from_v4 yields an address with v6 false.
    if (auto m = ip.mapped_v4()) return "::ffff:" + ip_text(IpAddress::from_v4(*m));
    std::array<unsigned, 8> g{};
    for (std::size_t k = 0; k < 8; ++k) g[k] = static_cast<unsigned>(ip.bytes[2 * k] << 8 | ip.bytes[2 * k + 1]);
    // The longest run of two or more zero groups (the first of equals) is "::".
    std::size_t best = 8, best_len = 0;
    for (std::size_t k = 0; k < 8;) {
        if (g[k] != 0) {
            ++k;
            continue;
        }
        std::size_t j = k;
        while (j < 8 && g[j] == 0) ++j;
        // Strictly greater keeps the first of equal runs: 2001:db8:0:0:1:0:0:1 becomes
        // "2001:db8::1:0:0:1".
        if (j - k > best_len) best = k, best_len = j - k;
        k = j;
    }
    // A lone zero group is written as "0"; best = 8 matches no index in the loop below.
    if (best_len < 2) best = 8, best_len = 0;
    std::string out;
    for (std::size_t k = 0; k < 8; ++k) {
        if (k == best) {
            out += "::";
            // One less than the run, because the loop's own ++k adds the last step.
            k += best_len - 1;
            continue;
        }
        if (!out.empty() && !out.ends_with(':')) out += ':';
        std::snprintf(buf, sizeof buf, "%x", g[k]);
        out += buf;
    }
    return out;
}

std::string socket_address_text(const SocketAddress& address) {
    std::string port = std::to_string(address.port);
    // The brackets keep the address's own colons apart from the one before the port.
    if (address.ip.v6) return "[" + ip_text(address.ip) + "]:" + port;
    return ip_text(address.ip) + ":" + port;
}

}  // namespace kalv
