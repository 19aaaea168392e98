// The launcher's own controls, painted in the theme: the pill button, the
// pink action button with its glow, the drop-down trigger, the on/off chip
// and the slanted list tab, plus the rules they share (ids made of a
// "kalv-" prefix and a caller's key, sensing, focus ring). Each takes its
// exact rectangle from the caller, registers it with the toolkit, paints
// itself and returns what the pointer and keyboard did; none keeps state of
// its own but the glow's animation value, kept by the toolkit under the id.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <optional>
#include <string>
#include <string_view>

#include "gui/pill_kind.hpp"

namespace kalv {

// Seconds the pointer rests on a control before its tooltip shows.
inline constexpr float tooltip_delay = 0.5f;

struct Response {
    ImGuiID id = 0;
    ImRect rect;
    bool hovered = false;  // under the pointer (enabled or not)
    bool held = false;     // the pointer button is down on it
    bool clicked = false;  // a primary click or a keyboard activation
    bool focused = false;  // has keyboard focus
    bool drag_started = false;
    bool changed = false;     // a text field's text was edited this frame
    bool lost_focus = false;  // a text field stopped being edited this frame
};

// The id of a control: its prefix and the caller's key, the same on every
// frame.
ImGuiID widget_id(std::string_view prefix, std::string_view key);
ImGuiID widget_id(std::string_view prefix, int index);

// Registers the rectangle under the id. Enabled: senses clicks (or, with
// `drag`, the start of a drag) and takes keyboard focus unless not
// `focusable` (rows of a menu the caller moves through with its own keys);
// while it shows the keyboard focus, Space, Enter and the keypad's Enter
// click it too. Disabled: senses hover only. The text field does not come
// through here: Enter is its own.
Response interact(const ImRect& rect, ImGuiID id, bool enabled, bool drag = false, bool focusable = true);
// Which arrow keys a screen keeps for itself this frame.
enum class OwnArrows {
    UpDown,  // the list's rows; Left and Right still move the keyboard's focus
    All,     // a menu's rows
};

// For a screen that moves its own highlight with the arrows: the move of
// the toolkit's keyboard focus that this frame's arrows began is dropped
// before it lands (the toolkit moves its focus with the same keys, and a
// widget that shows the focus takes Enter), and no widget shows the
// keyboard's focus after such a key. Tab still moves the focus. Call after
// the frame has begun, before the screen reads its keys; true when an
// arrow of `own` was pressed.
bool keep_arrows_from_toolkit(OwnArrows own);

// Enter or the keypad's Enter went down this frame (not a repeat). The
// toolkit's keys are asked by the window's key numbers, never by the
// toolkit's own key names.
bool enter_pressed();

// A widget drawn this frame shows the keyboard's focus (and so takes Enter
// itself).
bool keyboard_focus_shown();

// The hover look: hovered and the pointer button not held on it.
inline bool hover_look(const Response& r) { return r.hovered && !r.held; }

// The boolean animation of a value under an id: moves towards 1 or 0 by
// the frame's time over `seconds`.
float animate_bool(ImGuiID id, bool target, float seconds);

// The action button's glow for this frame (0..1), and its painting.
float go_glow_amount(const Response& r, bool enabled);
void paint_glow(ImDrawList* dl, const ImRect& rect, float amount);

Response pill_button(const ImRect& rect, std::string_view key, std::string_view label, bool enabled, PillKind kind,
                     float font_size);
Response go_button(const ImRect& rect, std::string_view key, std::string_view label, bool enabled, float font_size);
Response pick_button(const ImRect& rect, std::string_view key, bool highlighted, bool open);
Response toggle_chip(const ImRect& rect, std::string_view key, std::string_view label, bool on, float font_size);
Response list_tab_button(const ImRect& rect, std::string_view key, std::string_view label,
                         const std::optional<std::string>& count, bool selected, float scale);
float list_tab_button_width(std::string_view label, const std::optional<std::string>& count, float scale);

}  // namespace kalv
