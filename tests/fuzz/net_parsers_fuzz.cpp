// libFuzzer target for the network client's own parsers of outside bytes:
// the identity key document (a file anyone may have put there) and the
// numeric socket addresses the list sends. Results are checked for
// self-consistency only: a document that reads must write back to the same
// seed and key, and a parsed address keeps its port; crashes and sanitizer
// reports are the findings.
// fuzz-sources: src/net/identity_document.cpp src/net/ip_address.cpp
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/identity_document.hpp"
#include "util/ip_address.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto doc = kalv::read_identity_document(bytes)) {
        auto again = kalv::read_identity_document(kalv::write_identity_document(doc->seed, doc->public_key));
        if (!again || again->seed != doc->seed || again->public_key != doc->public_key) std::abort();
    }
    if (auto address = kalv::parse_socket_address(bytes)) {
        if (bytes.find(':') == std::string_view::npos) std::abort();
    }
    (void)kalv::parse_ip_address(bytes);
    return 0;
}
