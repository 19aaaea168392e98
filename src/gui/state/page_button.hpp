// A button of a page over the list: the id its click is handled by, its
// label in both languages and its look. A description only; drawing and
// the click's effect belong to the page.
#pragma once

#include <string>

#include "gui/theme/pill_kind.hpp"
#include "util/bilingual.hpp"

namespace kalv {

struct PageButton {
    std::string id;  // "back", "retry", "report", "accept", ...
    Bilingual label;
    PillKind kind = PillKind::Standard;
    bool operator==(const PageButton&) const = default;
};

}  // namespace kalv
