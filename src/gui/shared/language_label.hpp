// How the screens name a server's language: from a language tag (es, es-MX,
// pt_BR, mul ...) a short code, the language's own name, a longer name with
// the region, and the flag to draw. Pure: the tag and the interface language
// decide everything; no state, no drawing (the flag itself is painted
// elsewhere from `flag_region`).
#pragma once

#include <string>
#include <string_view>

#include "util/bilingual.hpp"

namespace kalv {

struct LanguageLabel {
    std::string code;         // primary subtag in lower case; "mul"; "?" when not given
    std::string name;         // the language's own name, or the subtag itself
    std::string long_name;    // name plus "(region)" when the tag names a region
    std::string flag_region;  // two capitals naming a flag we draw, or empty
    bool operator==(const LanguageLabel&) const = default;
};

// The label in the current interface language.
LanguageLabel language_label(std::string_view tag);
// The label in the given language (true: Spanish).
LanguageLabel language_label(std::string_view tag, bool spanish);

// The language's own name for a two-letter subtag in our table, else empty.
std::string_view language_own_name(std::string_view subtag);
// The region's name (both languages) for "419" or a two-letter region in our
// table; nothing otherwise.
const Bilingual* region_name(std::string_view region);
// Whether we draw a flag for this two-letter region.
bool has_flag(std::string_view region);

}  // namespace kalv
