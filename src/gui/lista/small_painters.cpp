// Signal meter and avatar initial; see small_painters.hpp.
#include "gui/lista/small_painters.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

#include "gui/shared/text_cuts.hpp"
#include "gui/shared/visual_text.hpp"
#include "util/text.hpp"

namespace kalv {

// The limits are exclusive: 79 ms lights four bars and 80 ms three. Even the slowest ping keeps
// one bar lit.
int signal_bars_lit(std::uint64_t ping_ms) {
    if (ping_ms < 80) return 4;
    if (ping_ms < 150) return 3;
    if (ping_ms < 250) return 2;
    return 1;
}

std::array<SignalBar, 4> signal_bars(float x, float y, std::uint64_t ping_ms) {
    const int lit = signal_bars_lit(ping_ms);
    // One colour serves all lit bars: three or four lit are green, one or two amber, as both rules
    // split at 150 ms.
    const Colour on = ping_ms < 150 ? rgb(0x62C79A) : rgb(0xE0B060), off = rgb(0x3A3C4D);
    std::array<SignalBar, 4> bars;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const float step = static_cast<float>(i);
        const float left = x + 4.0f * step;
        // `y` grows downwards, so the bars rise by subtraction. With x = 0, the third bar spans 8
        // to 10.5 across and starts 9 above `y`.
        bars[i] = {{{left, y - 3.0f * (step + 1)}, {left + 2.5f, y}}, static_cast<int>(i) < lit ? on : off};
    }
    return bars;
}

namespace {

// Wider than ASCII: letter numbers such as "Ⅳ" and other numbers such as "½" count too.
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

std::string name_initial(std::string_view raw) {
    const std::string text = text::lossy_utf8(raw);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    // ICU's `U8_NEXT` works with 32-bit offsets, so longer text is cut at that limit.
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
    for (std::int32_t at = 0; at < length;) {
        const std::int32_t start = at;
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        if (c < 0 || !letter_or_digit(c)) continue;
        // The whole character the letter begins: with its accents or vowel
        // marks, not the bare first code point.
        std::size_t end = static_cast<std::size_t>(at);
        // Takes the first boundary past the start. For "e" followed by a combining acute, the
        // letter ends at byte 1 but the character at byte 3.
        for (std::size_t e : grapheme_ends(text))
            if (e > static_cast<std::size_t>(start)) {
                end = std::max(e, end);
                break;
            }
        std::string upper;
        for (std::int32_t in = start; in < static_cast<std::int32_t>(end);) {
            UChar32 part = 0;
            U8_NEXT(bytes, in, length, part);
            upper += upper_text(static_cast<char32_t>(part < 0 ? 0xFFFD : part));
        }
        return composed_text(upper);
    }
    // Reached when the text is empty or has no letter or digit.
    return "?";
}

}  // namespace kalv
