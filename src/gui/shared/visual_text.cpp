// The drawing form of a text through ICU (composition, grapheme breaks) and
// GNU FriBidi (bidi levels, Arabic joining and shaping, line reordering);
// see visual_text.hpp.
#include "gui/shared/visual_text.hpp"

#include <fribidi/fribidi.h>
#include <unicode/ubrk.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

#include "util/text.hpp"

namespace kalv {

namespace {

// Characters the bidi step uses and then leaves out of the drawn text: the
// direction marks, embeddings, overrides and isolates, and the filler a
// two-letter ligature (lam with alef) leaves behind.
bool dropped_after_reorder(char32_t c) {
    return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
           c == FRIBIDI_CHAR_FILL;
}

// Counts more than right-to-left letters: Arabic digits, embeddings and isolates can change the
// order or leave controls to drop even where no such letter stands, so needs_visual_step must send
// those texts through visual_line too.
bool right_to_left_type(FriBidiCharType type) {
    return FRIBIDI_IS_RTL(type) || FRIBIDI_IS_EXPLICIT(type) || FRIBIDI_IS_ISOLATE(type) || type == FRIBIDI_TYPE_AN;
}

// The text composed (NFC); the text itself when ICU cannot do it.
std::u32string composed(std::u32string_view text) {
    // The status is tested after each ICU step, and on a failure the caller's code points come
    // back uncomposed rather than cut short or empty.
    if (text.empty()) return {};
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
    if (U_FAILURE(status)) return std::u32string(text);
    // UTF-32 to UTF-16, compose, back.
    std::u16string wide(text.size() * 2, u'\0');
    std::int32_t wide_length = 0;
    // The buffer holds two units per code point, the most UTF-16 needs, so the conversion cannot
    // run out of room. The real length comes back in wide_length and the buffer is trimmed to it.
    u_strFromUTF32(wide.data(), static_cast<std::int32_t>(wide.size()), &wide_length,
                   reinterpret_cast<const UChar32*>(text.data()), static_cast<std::int32_t>(text.size()), &status);
    if (U_FAILURE(status)) return std::u32string(text);
    wide.resize(static_cast<std::size_t>(wide_length));
    // Text that is already composed skips the second buffer and the way back. The status is
    // cleared below because a failed check only means that the answer is unknown; normalizing is
    // still tried.
    if (unorm2_isNormalized(nfc, wide.data(), wide_length, &status) && U_SUCCESS(status)) return std::u32string(text);
    status = U_ZERO_ERROR;
    // NFC can lengthen a text, up to three times in UTF-16 units, so the room is taken beforehand
    // instead of asking ICU for the length first.
    std::u16string out(wide.size() * 3 + 8, u'\0');
    const std::int32_t out_length = unorm2_normalize(nfc, wide.data(), wide_length, out.data(),
                                                     static_cast<std::int32_t>(out.size()), &status);
    if (U_FAILURE(status)) return std::u32string(text);
    // A text never has more code points than UTF-16 units, so out_length is room enough; the
    // result is trimmed to the length ICU reports.
    std::u32string result(static_cast<std::size_t>(out_length), U'\0');
    std::int32_t result_length = 0;
    u_strToUTF32(reinterpret_cast<UChar32*>(result.data()), static_cast<std::int32_t>(result.size()), &result_length,
                 out.data(), out_length, &status);
    if (U_FAILURE(status)) return std::u32string(text);
    result.resize(static_cast<std::size_t>(result_length));
    return result;
}

// Broken bytes are replaced before decoding, so one bad byte does not cost the whole text. Should
// decoding still give nothing, the result is empty and the callers treat it as an empty text.
std::u32string decoded(std::string_view text) {
    auto points = text::decode_utf8(text::lossy_utf8(text));
    return points ? std::move(*points) : std::u32string();
}

FriBidiParType fribidi_base(TextDirection base) {
    switch (base) {
        case TextDirection::LeftToRight:
            return FRIBIDI_PAR_LTR;
        case TextDirection::RightToLeft:
            return FRIBIDI_PAR_RTL;
        case TextDirection::Auto:
            break;
    }
    // Auto becomes the neutral type, which lets FriBidi take the direction from the first strong
    // character.
    return FRIBIDI_PAR_ON;
}

// The grapheme ends of a text found by ICU over its UTF-8 bytes; none when
// ICU cannot open the text.
std::vector<std::size_t> ends_by_icu(std::string_view text) {
    // ICU reports boundaries as native offsets of the UText, which for UTF-8 are byte offsets, so
    // they can be used on the string directly. The start, 0, is not among them because the loop
    // begins with ubrk_next. A failure leaves the list empty, which grapheme_ends takes as the
    // sign to do its own split.
    std::vector<std::size_t> ends;
    UErrorCode status = U_ZERO_ERROR;
    UText* ut = utext_openUTF8(nullptr, text.data(), static_cast<std::int64_t>(text.size()), &status);
    if (U_FAILURE(status)) return ends;
    UBreakIterator* it = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
    if (U_SUCCESS(status)) ubrk_setUText(it, ut, &status);
    if (U_SUCCESS(status)) {
        for (std::int32_t at = ubrk_next(it); at != UBRK_DONE; at = ubrk_next(it))
            ends.push_back(static_cast<std::size_t>(at));
    }
    // The iterator may be null when opening it failed; the UText is open on every path that gets
    // here and is closed after the iterator that reads it.
    if (it) ubrk_close(it);
    utext_close(ut);
    return ends;
}

}  // namespace

bool needs_visual_step(std::string_view text) {
    // Bytes below 0x80 are ASCII, which is composed and runs left to right, so the common case is
    // settled without decoding or allocating.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return false;
    const std::u32string points = decoded(text);
    for (char32_t c : points)
        if (right_to_left_type(fribidi_get_bidi_type(static_cast<FriBidiChar>(c)))) return true;
    // Left-to-right text still needs the step when composing changes it: "e" followed by U+0301
    // becomes the single U+00E9, so the two strings differ.
    return composed(points) != points;
}

TextDirection paragraph_direction(std::string_view text) {
    const std::u32string points = decoded(text);
    if (points.empty()) return TextDirection::LeftToRight;
    std::vector<FriBidiCharType> types(points.size());
    fribidi_get_bidi_types(reinterpret_cast<const FriBidiChar*>(points.data()),
                           static_cast<FriBidiStrIndex>(points.size()), types.data());
    // FriBidi answers with a neutral type when no character is strong, as in "123"; only a
    // definite right-to-left answer counts, so such texts go left to right.
    const FriBidiParType base = fribidi_get_par_direction(types.data(), static_cast<FriBidiStrIndex>(points.size()));
    return base == FRIBIDI_PAR_RTL ? TextDirection::RightToLeft : TextDirection::LeftToRight;
}

std::string visual_line(std::string_view logical, TextDirection base) {
    // The order of steps matters: compose first, so the per-character arrays match the final code
    // points; then find levels, join and shape while neighbours are still in logical order;
    // reorder next; and drop the controls last, since the levels depend on them.
    std::u32string points = composed(decoded(logical));
    // FriBidi counts in int, so a text too long for that is returned composed but in logical
    // order, and the cast to its index type below stays in range.
    if (points.empty() || points.size() > static_cast<std::size_t>(INT_MAX / 4)) return text::encode_utf8(points);
    // FriBidi works on the code points in place: shaping and reordering below rewrite points
    // itself through this pointer, so points must not be resized while str is in use.
    auto* str = reinterpret_cast<FriBidiChar*>(points.data());
    const auto n = static_cast<FriBidiStrIndex>(points.size());
    std::vector<FriBidiCharType> types(points.size());
    std::vector<FriBidiBracketType> brackets(points.size());
    std::vector<FriBidiLevel> levels(points.size());
    std::vector<FriBidiArabicProp> joining(points.size());
    fribidi_get_bidi_types(str, n, types.data());
    fribidi_get_bracket_types(str, n, types.data(), brackets.data());
    // Passed by address: FriBidi replaces a neutral base with the direction it found, and the
    // reordering below needs that resolved value.
    FriBidiParType par = fribidi_base(base);
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &par, levels.data()) == 0)
        return text::encode_utf8(points);
    fribidi_get_joining_types(str, n, joining.data());
    // Joining looks at the neighbours and their levels to choose each letter's initial, medial,
    // final or isolated form, and fribidi_shape then puts in the characters for those forms.
    fribidi_join_arabic(types.data(), n, levels.data(), joining.data());
    // REORDER_NSM keeps combining marks after their base letter when a right-to-left run is turned
    // around; without it a mark would come before its letter and be drawn on the wrong one.
    const FriBidiFlags flags = FRIBIDI_FLAG_SHAPE_MIRRORING | FRIBIDI_FLAG_REORDER_NSM | FRIBIDI_FLAG_SHAPE_ARAB_PRES |
                               FRIBIDI_FLAG_SHAPE_ARAB_LIGA;
    fribidi_shape(flags, levels.data(), n, joining.data(), str);
    // The whole text is one line, from offset 0. No position map is asked for, so offsets in the
    // result cannot be traced back to the logical text; cutting and wrapping therefore measure
    // logical pieces.
    if (fribidi_reorder_line(flags, types.data(), n, 0, par, levels.data(), str, nullptr) == 0)
        return text::encode_utf8(points);
    std::u32string kept;
    kept.reserve(points.size());
    for (char32_t c : points)
        if (!dropped_after_reorder(c)) kept.push_back(c);
    return text::encode_utf8(kept);
}

std::string composed_text(std::string_view text) { return text::encode_utf8(composed(decoded(text))); }

std::vector<std::size_t> grapheme_ends(std::string_view text) {
    if (text.empty()) return {};
    std::vector<std::size_t> ends = ends_by_icu(text);
    // The last end must be the size of the text, because callers cut with these offsets and expect
    // them to cover every byte.
    if (ends.empty() || ends.back() != text.size()) {
        // Without ICU's answer, each code point is a character.
        ends.clear();
        for (std::size_t at = 0; at < text.size();) {
            const auto lead = static_cast<unsigned char>(text[at]);
            std::size_t next = at + 1;
            // A lead byte takes the continuation bytes after it: for 61 C3 A9 the ends are 1 and
            // 3. A stray continuation byte stands alone, so the loop always moves on by at least
            // one byte.
            if (lead >= 0xC0)
                while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
            at = next;
            ends.push_back(at);
        }
    }
    return ends;
}

std::string cut_to_width(std::string_view logical, float max_width, const VisualWidth& width) {
    // The direction is taken once from the whole text and given to each shortened piece, so a cut
    // cannot change the base direction when it removes the deciding character.
    const TextDirection base = paragraph_direction(logical);
    std::string whole = visual_line(logical, base);
    if (width(whole) <= max_width) return whole;
    const std::vector<std::size_t> ends = grapheme_ends(logical);
    auto with_ellipsis = [&](std::size_t count) {
        std::string start(logical.substr(0, count == 0 ? 0 : ends[count - 1]));
        start += "\u2026";
        return visual_line(start, base);
    };
    // The most whole characters (fewer than all) that fit with "…".
    std::size_t low = 0, high = ends.empty() ? 0 : ends.size() - 1;
    // Binary search over the count of kept characters, relying on a longer start not being
    // narrower. With five characters high is 4: mid 2 fits, so low is 2; mid 3 does not, so high
    // is 2 and two characters stay. Zero is never measured, as it is the last resort.
    while (low < high) {
        // Rounded up, since with low 2 and high 3 a mid of 2 that fits would leave low unchanged
        // and the loop would never end.
        const std::size_t mid = (low + high + 1) / 2;
        if (width(with_ellipsis(mid)) <= max_width) low = mid;
        else high = mid - 1;
    }
    return with_ellipsis(low);
}

std::string wrap_visual(std::string_view logical, float wrap_width, const VisualWidth& width) {
    std::string out;
    std::size_t paragraph_start = 0;
    while (true) {
        const std::size_t feed = logical.find('\n', paragraph_start);
        const std::string_view paragraph =
            logical.substr(paragraph_start, feed == std::string_view::npos ? std::string_view::npos : feed - paragraph_start);
        // Direction and character ends belong to one paragraph, so an Arabic paragraph does not
        // turn the next one, and offsets below count from the paragraph's start.
        const TextDirection base = paragraph_direction(paragraph);
        const std::vector<std::size_t> ends = grapheme_ends(paragraph);
        auto line_of = [&](std::size_t from, std::size_t to) {
            // Spaces at the line's end are left out of both the measuring and the drawing, so a
            // space never makes a line too wide.
            std::string_view line = paragraph.substr(from, to - from);
            while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
            return visual_line(line, base);
        };
        std::size_t line_start = 0, last_break = 0, previous_end = 0;
        bool first_line = true;
        auto emit = [&](std::size_t to) {
            // A feed goes before each line but the very first. The test on paragraph_start covers
            // an empty first paragraph, where out is still empty although a line has been given
            // out.
            if (!first_line || !out.empty() || paragraph_start > 0) out += '\n';
            out += line_of(line_start, to);
            first_line = false;
            line_start = to;
            last_break = 0;
        };
        // With one unit per character and a width of 5, "ab cd ef" takes "ab cd" and its space,
        // then "e" overflows; the line ends at offset 6, "e" is tried again on the next line, and
        // the result is "ab cd" and "ef".
        for (std::size_t i = 0; i < ends.size();) {
            const std::size_t end = ends[i];
            // A line takes its first character even if that alone is too wide; otherwise i would
            // never advance. Each try measures the whole line again, because joining and
            // reordering make its width differ from the sum of its characters.
            if (end - line_start == 0 || width(line_of(line_start, end)) <= wrap_width || previous_end <= line_start) {
                if (paragraph[end - 1] == ' ') last_break = end;
                previous_end = end;
                ++i;
                continue;
            }
            // The line is full: break at its last space, else before this character.
            emit(last_break > line_start ? last_break : previous_end);
            // After a break at a space, the characters between that space and the current one are
            // already on the new line, so the accepted end is moved past them; i stays, and the
            // current character is measured again.
            previous_end = std::max(line_start, i > 0 ? ends[i - 1] : std::size_t{0});
        }
        // Gives out what is left, and one empty line for an empty paragraph, so blank lines in the
        // text survive.
        if (line_start < paragraph.size() || first_line) emit(paragraph.size());
        if (feed == std::string_view::npos) break;
        paragraph_start = feed + 1;
    }
    return out;
}

}  // namespace kalv
