// Signal meter and avatar initial; see small_painters.hpp.
#include "gui/theme/small_painters.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

#include "gui/shared/text_cuts.hpp"

namespace kalv {

int signal_bars_lit(std::uint64_t ping_ms) {
    if (ping_ms < 80) return 4;
    if (ping_ms < 150) return 3;
    if (ping_ms < 250) return 2;
    return 1;
}

std::array<SignalBar, 4> signal_bars(float x, float y, std::uint64_t ping_ms) {
    const int lit = signal_bars_lit(ping_ms);
    const Colour on = ping_ms < 150 ? rgb(0x62C79A) : rgb(0xE0B060), off = rgb(0x3A3C4D);
    std::array<SignalBar, 4> bars;
    for (int i = 0; i < 4; ++i) {
        const float left = x + 4.0f * i;
        bars[i] = {{{left, y - 3.0f * (i + 1)}, {left + 2.5f, y}}, i < lit ? on : off};
    }
    return bars;
}

namespace {

bool letter_or_digit(UChar32 c) {
    if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
    switch (u_charType(c)) {
        case U_DECIMAL_DIGIT_NUMBER:
        case U_LETTER_NUMBER:
        case U_OTHER_NUMBER:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::string name_initial(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
    for (std::int32_t at = 0; at < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        if (c >= 0 && letter_or_digit(c)) return upper_text(static_cast<char32_t>(c));
    }
    return "?";
}

}  // namespace kalv
