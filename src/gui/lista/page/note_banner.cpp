// The note banner's rules; see note_banner.hpp.
#include "gui/lista/page/note_banner.hpp"

#include <algorithm>

namespace kalv {

PageAction note_button_action(const PageAction& action) {
    using namespace page_action;
    if (std::holds_alternative<Refresh>(action) || std::holds_alternative<ShowFavourites>(action) ||
        std::holds_alternative<ClearSearch>(action) || std::holds_alternative<SearchLocal>(action) ||
        std::holds_alternative<OpenCreateServerPage>(action))
        return action;
    return ClearSearch{};
}

NoteLayout note_layout(float width, float s, float block, bool has_buttons, float title_height, float body_height) {
    NoteLayout out;
    // At s = 1 with a 200 block, width 800 leaves 800 - 20 - 212 = 568 for the text and the
    // buttons fit beside it. Width 400 would leave 168, which is raised to 320, and 400 < 200 +
    // 320 + 32 then stacks them.
    out.text_width = std::min(std::max(width - 20 * s - (has_buttons ? 12 * s + block : 0), 320 * s), width - 20 * s);
    const float u = title_height + body_height + 2;
    if (has_buttons && width < block + out.text_width + 32 * s) {
        out.stacked = true;
        out.content = u + 12 * s + 34 * s;
    } else {
        out.content = std::max(u, 34 * s);
    }
    out.height = 44 * s + out.content;
    out.text_top = 22 * s;
    // Text shorter than the 34s buttons is centred on them: u = 20 at s = 1 moves it down by 7.
    if (has_buttons && !out.stacked && u < 34 * s) out.text_top += (34 * s - u) / 2;
    return out;
}

}  // namespace kalv
