// The list screen's one-line text painter; see list_views.hpp.
#include "gui/lista/list_views.hpp"
#include "gui/shell/paint.hpp"
#include "gui/shell/painters.hpp"

namespace kalv {

ImVec2 paint_one_line(ImDrawList* dl, ImVec2 pos, std::string_view text, FontFamily family, float size, Colour colour,
                      float max_width) {
    const Galley g = one_line_text(text, family, size, colour, max_width);
    paint_galley(dl, pos, g);
    return g.extent;
}

}  // namespace kalv
