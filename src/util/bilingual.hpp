// A player-facing text in both languages, Spanish first. Neither half can be
// left out; the half that is shown is picked at the edge with pick_text. A
// text may hold a "{}" where a value goes, filled in with fill_in.
#pragma once

#include <string>
#include <string_view>

namespace kalv {

struct Bilingual {
    std::string es;
    std::string en;
    bool operator==(const Bilingual&) const = default;
};

// The language of the process's texts. The program's entry hands over how
// it is decided before any text is picked; the first pick asks it once and
// keeps the answer for the life of the process (later hand-overs change
// nothing). A program that hands over nothing, such as a test, shows English.
void hand_over_language(bool (*decide_spanish)());
// true: show the Spanish half of each text pair.
bool spanish_texts();

// The half of the process's language.
std::string pick_text(const Bilingual& text);
std::string pick_text(std::string spanish, std::string english);
// The half of the language named by `spanish`.
inline const std::string& pick_text(const Bilingual& text, bool spanish) { return spanish ? text.es : text.en; }

// The text with its first "{}" replaced by `value` (as it is when it has none).
std::string fill_in(std::string form, std::string_view value);
// Both halves filled in so.
Bilingual fill_in(const Bilingual& form, std::string_view value);

}  // namespace kalv
