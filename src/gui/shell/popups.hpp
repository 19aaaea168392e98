// The insides of the window's floating layers and a row paint: the list of
// choices of a drop-down, the shadowed panel that hosts a pop-up's
// content, the language menu, the notice dialog, and the highlight behind
// a selected row. The caller opens the toolkit pop-up or area and places
// it; these paint and handle what is inside. They keep no state: the
// language menu's highlighted row is the caller's.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gui/colour.hpp"
#include "gui/notice.hpp"
#include "gui/popup_layout.hpp"
#include "gui/shell/icons.hpp"

namespace kalv {

// One choice of a drop-down: its value and its label.
template <typename T>
struct Choice {
    T value;
    std::string label;
};

// Inside an open pop-up: a 28-point row per label, as wide as the trigger
// `reference` less 8; the label equal to `current_label` in the strong
// face. Returns the index of a clicked row, after closing the pop-up.
std::optional<std::size_t> choice_rows(const ImRect& reference, std::span<const std::string> labels,
                                       std::string_view current_label);

// The same over choices: a click stores the choice's value in `selected`
// and returns true.
template <typename T>
bool choice_list(const ImRect& reference, const std::vector<Choice<T>>& choices, std::string_view current_label,
                 T& selected) {
    std::vector<std::string> labels;
    labels.reserve(choices.size());
    for (const Choice<T>& c : choices) labels.push_back(c.label);
    auto clicked = choice_rows(reference, labels, current_label);
    if (!clicked) return false;
    selected = choices[*clicked].value;
    return true;
}

// The pop-up shadow, the panel and its border, then `content` in a child
// area 4 points inside `rect`.
void floating_panel(const ImRect& rect, const std::function<void()>& content);

// Paints a region's flag (or the globe for an unknown one) into a
// rectangle: region, on a light row, the colour of the text beside it.
using FlagPainter = std::function<void(ImDrawList*, const ImRect&, std::string_view region, bool on_light,
                                       Colour fallback)>;

// The language menu in `rect`: one row per entry under the ids
// ("kalv-lang-opt", i); a hovered row takes `highlighted`. Returns the code
// of a clicked row, for the caller to queue as its language filter. Flags
// are painted by `flag` (region_flag unless another is given). With more
// rows than fit, the rows are moved up by `scroll` points and only those
// inside the menu's inner edge are shown and take the pointer.
std::optional<std::string> language_menu(const ImRect& rect, std::span<const LanguageMenuRow> rows, float row_height,
                                         float scale, std::string_view current_code, std::size_t& highlighted,
                                         const FlagPainter& flag = region_flag, float scroll = 0);

// The notice dialog at the layout cursor of the current window: its
// message and, when the notice has a download address, "Descargar" /
// "Download" (which opens it on the desktop), then "Cerrar" / "Close",
// which calls `on_close`. Returns the dialog's size.
ImVec2 dialog_frame(const Notice& notice, const std::function<void()>& on_close);

// Its parts, at the layout cursor: the message wrapped at the screen x
// `wrap_right` in the text face at 13, the row of buttons, and the two
// stacked as one group.
void dialog_message(const std::string& message, float wrap_right);
void dialog_buttons(const Notice& notice, const std::function<void()>& on_close);
void dialog_body(const Notice& notice, float wrap_right, const std::function<void()>& on_close);

// A white band behind a selected row that fades towards its right end.
void row_highlight(ImDrawList* dl, const ImRect& rect);

}  // namespace kalv
