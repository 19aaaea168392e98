// The list screen's rule and one-line text painters; see list_views.hpp.
#include "gui/lista/common/list_views.hpp"
#include "gui/shell/paint.hpp"
#include "gui/shell/painters.hpp"

namespace kalv {

void paint_rule(ImDrawList* dl, float x0, float x1, float y) {
    dl->AddLine(ImVec2(x0, y + 0.5f), ImVec2(x1, y + 0.5f), im(white_alpha(33)), 1);
}

ImVec2 paint_one_line(ImDrawList* dl, ImVec2 pos, std::string_view text, FontFamily family, float size, Colour colour,
                      float max_width) {
    const Galley g = one_line_text(text, family, size, colour, max_width);
    paint_galley(dl, pos, g);
    return g.extent;
}

}  // namespace kalv
