// A short, single-line, ASCII-only rendering of a test input, for the names
// of table-driven test cases (CTest shows them) and their failure messages.
// Bytes outside printable ASCII are written as \xNN; long inputs are cut.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace kalv::test {

inline std::string case_name(std::string_view bytes, std::size_t max_bytes = 40) {
    std::string out = "[";
    for (std::size_t i = 0; i < bytes.size() && i < max_bytes; ++i) {
        auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x20 && b < 0x7f && b != '\\') {
            out += static_cast<char>(b);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        }
    }
    if (bytes.size() > max_bytes) out += "...(" + std::to_string(bytes.size()) + " bytes)";
    return out + "]";
}

}  // namespace kalv::test
