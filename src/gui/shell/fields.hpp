// The framed text field ("kalv-field") and the progress bar, in the theme.
// Both take their exact rectangle from the caller and keep no state of
// their own: the field edits the caller's text through the toolkit's text
// edit (which holds the cursor and selection while it is active), the bar
// paints a fraction or a sweep from the toolkit's clock.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "gui/shell/widgets.hpp"

namespace kalv {

// A single-line edit of `text` inside `rect` (11 points clear of each side
// edge) under the id ("kalv-field", key), at most `char_limit` characters,
// showing `hint` while empty, in the text face at `font_size`. The response
// is hovered over the whole box, focused while the edit is active, changed
// when the text was edited this frame and lost_focus when editing ended.
Response text_field(const ImRect& rect, std::string_view key, std::string_view hint, std::string& text,
                    std::size_t char_limit, float font_size = 14);

// The characters typed during this frame, from the toolkit's input queue,
// in order (see typed_text).
std::string frame_typed_text();

// Determinate with a fraction, sweeping without; `still` holds the sweep
// at one place (the demo's still picture). Square corners.
void progress_bar(ImDrawList* dl, const ImRect& rect, std::optional<float> fraction, bool still);

}  // namespace kalv
