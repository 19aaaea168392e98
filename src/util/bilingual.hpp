// A player-facing text in both languages, Spanish first. Neither half can be
// left out; the half that is shown is picked at the edge with pick_text.
#pragma once

#include <string>

namespace kalv {

struct Bilingual {
    std::string es;
    std::string en;
    bool operator==(const Bilingual&) const = default;
};

// The half of the current language (the process-wide language flag).
std::string pick_text(const Bilingual& text);
std::string pick_text(std::string spanish, std::string english);

}  // namespace kalv
