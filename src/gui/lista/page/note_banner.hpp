// The note banner's rules without drawing: its buttons (a label and an
// action without payload), the action a button queues, and the layout
// arithmetic (text width, buttons beside or under the text, height, the
// text's offset). Lengths in points with the page scale `s` applied here.
#pragma once

#include <string>
#include <vector>

#include "gui/lista/common/page_action.hpp"

namespace kalv {

struct NoteButton {
    std::string label;  // in the interface language
    PageAction action;
    bool operator==(const NoteButton&) const = default;
};

// Refresh, ShowFavourites, ClearSearch, SearchLocal and
// OpenCreateServerPage stay as they are; any other action becomes
// ClearSearch.
PageAction note_button_action(const PageAction& action);

struct NoteLayout {
    float text_width = 0;   // the wrap width of title and body
    bool stacked = false;   // the buttons go under the text
    float content = 0;      // B: the height between the padding
    float height = 0;       // 44s + B
    float text_top = 0;     // from y
    bool operator==(const NoteLayout&) const = default;
};

// `block` is the buttons' widths plus 6s between neighbours (0 without
// buttons); `title_height` and `body_height` come from the laid-out texts.
NoteLayout note_layout(float width, float s, float block, bool has_buttons, float title_height, float body_height);

}  // namespace kalv
