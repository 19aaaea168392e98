// Rules of the floating layers; see popup_layout.hpp.
#include "gui/theme/popup_layout.hpp"

#include <algorithm>

namespace kalv {

float dialog_width(float available) { return std::clamp(available - 80, 200.0f, 560.0f); }

Box language_menu_row(const Box& menu, std::size_t index, float row_height) {
    const float x0 = menu.min.x + 4, width = menu.width() - 8;
    const float y0 = menu.min.y + 4 + static_cast<float>(index) * row_height;
    return {{x0, y0}, {x0 + width, y0 + row_height}};
}

std::size_t language_menu_highlight(std::size_t highlighted, std::optional<std::size_t> hovered) {
    return hovered ? *hovered : highlighted;
}

LanguageRowLook language_row_look(const LanguageMenuRow& row, bool highlighted, std::string_view current_code) {
    LanguageRowLook look;
    look.lit = highlighted;
    look.text = highlighted ? palette::dark_text : palette::text;
    look.check = row.code == current_code;
    look.flag = !row.code.empty();
    look.strong_name = look.check;
    look.count = highlighted ? rgb(0x4D4260) : palette::hint;
    return look;
}

}  // namespace kalv
