// libFuzzer target for the readers of what game servers send: a status
// answer (split into lines, then the status lines read as records, and the
// input itself as the record of one status line) and a discovery reply
// datagram, plus the address texts that discovery and the
// local rows read back. The results are checked for the promises the
// callers rely on; crashes, sanitizer reports and hangs are the findings.
// fuzz-sources: src/net/status/listed.cpp src/net/status/status_lines.cpp src/net/nearby/reply.cpp src/net/nearby/local_address.cpp src/net/ip_address.cpp src/util/json.cpp src/util/text.cpp
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "util/ip_address.hpp"
#include "net/nearby/local_address.hpp"
#include "net/nearby/reply.hpp"
#include "net/status/status_lines.hpp"
#include "util/text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    using namespace kalv;

    if (auto lines = answer_lines(bytes)) {
        std::size_t tagged = 0;
        for (const std::string& line : *lines) {
            if (line.empty() || line.find('\n') != std::string::npos) std::abort();
            if (line.starts_with(status_tag)) ++tagged;
        }
        const std::vector<Listed> listings = parse_status_lines(*lines, "caller:1");
        if (listings.size() > tagged) std::abort();
        for (const Listed& l : listings)
            if (l.join != "caller:1") std::abort();
    } else if (text::is_valid_utf8(bytes)) {
        std::abort();
    }

    // The same bytes as the record of one status line: one listing exactly
    // when they decode, whatever the server put in `join`.
    const std::vector<Listed> one = parse_status_lines({std::string(status_tag) + std::string(bytes)}, "");
    auto decoded = decode_listed(bytes);
    if (one.size() != (decoded ? 1u : 0u)) std::abort();
    if (decoded) {
        decoded->join.clear();
        if (!(one[0] == *decoded)) std::abort();
    }

    const SocketAddress source{IpAddress::from_v4({192, 168, 1, 5}), 30111};
    if (auto r = read_reply(bytes, source)) {
        if (r->join != "192.168.1.5:30111") std::abort();
        if (!bytes.starts_with("tovy-near!1 ")) std::abort();
    }

    if (auto ip = parse_ip_address(bytes)) {
        auto again = parse_ip_address(ip_text(*ip));
        if (!again || !(*again == *ip)) std::abort();
        (void)is_local_address(*ip);
    }
    if (auto sa = parse_socket_address(bytes)) {
        auto again = parse_socket_address(socket_address_text(*sa));
        if (!again || again->port != sa->port || !(again->ip == sa->ip)) std::abort();
    }
    return 0;
}
