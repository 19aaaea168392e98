// The player name rules over Unicode properties (ICU): a letter is an
// alphabetic character, a digit any numeric one (general categories Nd, Nl
// and No).
#include "main/player_name.hpp"

#include <unicode/uchar.h>

#include "util/text.hpp"

namespace kalv {

namespace {

bool letter_or_digit(char32_t c) {
    auto point = static_cast<UChar32>(c);
    return u_hasBinaryProperty(point, UCHAR_ALPHABETIC) || (U_GET_GC_MASK(point) & U_GC_N_MASK) != 0;
}

// Splits at white space and joins the pieces with one space.
std::u32string normalise(const std::u32string& points) {
    std::u32string out;
    bool pending_space = false;
    for (char32_t c : points) {
        if (text::is_unicode_space(c)) {
            pending_space = !out.empty();
            continue;
        }
        if (pending_space) out.push_back(U' ');
        pending_space = false;
        out.push_back(c);
    }
    return out;
}

}  // namespace

std::expected<std::string, Bilingual> check_player_name(std::string_view text) {
    std::u32string name = normalise(*text::decode_utf8(text::lossy_utf8(text)));
    if (name.size() < 3 || name.size() > 24)
        return std::unexpected(Bilingual{"El nombre lleva de 3 a 24 letras.", "The name needs 3 to 24 characters."});
    for (char32_t c : name) {
        if (!letter_or_digit(c) && c != U' ' && c != U'_' && c != U'-' && c != U'.')
            return std::unexpected(
                Bilingual{"Usa letras, números, espacios, _, - o .", "Use letters, digits, spaces, _, - or ."});
    }
    if (!letter_or_digit(name.front()))
        return std::unexpected(Bilingual{"Empieza por una letra o un número.", "Start with a letter or a digit."});
    std::string out = text::encode_utf8(name);
    std::string lower = text::unicode_lower(out);
    if (lower == "unnamed" || lower == "player")
        return std::unexpected(Bilingual{"Elige otro nombre.", "Choose another name."});
    return out;
}

Result<std::string> validate_player_name(std::string_view text) {
    auto name = check_player_name(text);
    if (!name) return fail(pick_text(name.error()));
    return std::move(*name);
}

}  // namespace kalv
