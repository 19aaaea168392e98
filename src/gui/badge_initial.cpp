// Badge initials; see badge_initial.hpp.
#include "gui/badge_initial.hpp"

#include <unicode/uchar.h>

#include "gui/shared/text_cuts.hpp"
#include "util/text.hpp"

namespace kalv {

namespace {

// The alphabetic property covers letters; the three number categories add characters such as "½",
// which is a number but not a decimal digit.
bool letter_or_digit(char32_t c) {
    if (u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC)) return true;
    switch (u_charType(static_cast<UChar32>(c))) {
        case U_DECIMAL_DIGIT_NUMBER:
        case U_LETTER_NUMBER:
        case U_OTHER_NUMBER:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Searches by code point, not byte: "-- 7 days" gives "7", while "***" or an empty name falls
// through to "?".
std::string badge_initial(std::string_view name) {
    const auto points = text::decode_utf8(text::lossy_utf8(name));
    if (points)
        for (char32_t c : *points)
            if (letter_or_digit(c)) return upper_text(c);
    return "?";
}

}  // namespace kalv
