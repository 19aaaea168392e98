// Toolkit windows of their own in front of the screen: a page shown over
// the list, a pop-up menu, the name pop-up. The screen's own scroll areas
// are child windows, which the toolkit draws (and lets take the pointer)
// above anything drawn on the window they belong to, so whatever must lie
// over them, veil included, is drawn in a window brought to the front each
// frame. Each takes the pointer only inside its own rectangle. How the
// layer's content looks is the caller's.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

namespace kalv {

enum class LayerFocus {
    Keep,  // the keyboard stays where it is (a menu under its button)
    Take,  // the layer takes the keyboard when it appears (a page over the list)
};

// Opens the window `id` over `rect` (no padding, no border, no background,
// not movable), brought to the front of every other window. Always pair
// with end_front_layer, whatever this returns; draw only when it returns
// true.
bool begin_front_layer(const char* id, const ImRect& rect, LayerFocus focus);
void end_front_layer();

}  // namespace kalv
