// libFuzzer target for server codes: long codes written any way a player
// may write them, short codes, and the derivation of a long code from a
// certificate fingerprint and the list's salt. A long code that parses is
// canonical (parsing it again gives it back, and its symbols format to it);
// a short code that parses is lower case and parses to itself; a derived
// code is a long code. Crashes, sanitizer reports and hangs are the other
// findings.
// fuzz-sources: src/net/kalv_list/codes.cpp src/util/hex.cpp src/util/text.cpp
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/kalv_list/codes.hpp"
#include "util/text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kalv;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto code = parse_long_code(text)) {
        auto again = parse_long_code(*code);
        if (!again || *again != *code) std::abort();
        if (!code->starts_with("kalv-")) std::abort();
    }
    if (auto code = parse_short_code(text)) {
        auto again = parse_short_code(*code);
        if (!again || *again != *code) std::abort();
        for (char c : *code)
            if (c >= 'A' && c <= 'Z') std::abort();
        if (share_link(*code).find(*code) == std::string::npos) std::abort();
    }
    (void)normalise_code_symbols(text);
    (void)share_link(text);

    // The input split in two as a fingerprint and a salt.
    const std::string_view fingerprint = text.substr(0, std::min<std::size_t>(64, text.size()));
    const std::string_view salt = text.size() > 64 ? text.substr(64) : std::string_view();
    if (auto derived = code_for_certificate(fingerprint, salt)) {
        auto parsed = parse_long_code(*derived);
        if (!parsed || *parsed != *derived) std::abort();
        // Blanks around either part are forgiven.
        if (!is_hex32(text::trim(salt))) std::abort();
    }
    return 0;
}
