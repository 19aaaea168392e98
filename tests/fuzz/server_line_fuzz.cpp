// libFuzzer target for what a player pastes or types: the console's and the
// window's server line ("address:port fingerprint", with comment and blank
// lines) and the search box's classification of pasted references (codes,
// links, server lines, words). A line that parses must give a port-bearing
// address and 64 lower-case hex digits, and must parse to itself when
// written back; a reference classified as a server line has a port and a
// fingerprint. Crashes, sanitizer reports and hangs are the other findings.
// fuzz-sources: src/servers/server_line.cpp src/server_list/pasted.cpp src/net/kalv_list/codes.cpp src/util/hex.cpp src/util/bilingual.cpp src/util/text.cpp
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "servers/server_line.hpp"
#include "net/kalv_list/codes.hpp"
#include "server_list/pasted.hpp"

namespace {

bool lower_hex64(std::string_view text) {
    if (text.size() != 64) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kalv;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto line = parse_server_line(text)) {
        if (!lower_hex64(line->fingerprint) || !line->ticket.empty()) std::abort();
        if (line->address.find(':') == std::string::npos) std::abort();
        auto again = parse_server_line(line->address + " " + line->fingerprint);
        if (!again || *again != *line) std::abort();
    }

    for (const PastedInput& input : {classify_input(text), classify_code_input(text)}) {
        if (const auto* server = std::get_if<pasted::ServerLine>(&input)) {
            // The search box is looser about the host than the server line
            // (saving the line checks it again); the port and the
            // fingerprint it must have.
            if (!lower_hex64(server->fingerprint)) std::abort();
            const std::size_t colon = server->address.rfind(':');
            if (colon == std::string::npos || colon == 0 || colon + 1 == server->address.size()) std::abort();
        } else if (const auto* code = std::get_if<pasted::Code>(&input)) {
            if (code->code.empty()) std::abort();
            if (!parse_long_code(code->code) && !parse_short_code(code->code)) std::abort();
        } else if (const auto* partial = std::get_if<pasted::PartialCode>(&input)) {
            if (partial->typed > partial->needed) std::abort();
        }
    }
    return 0;
}
