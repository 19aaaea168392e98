// The frame's input as events and back; see input_gate.hpp.
#include "gui/shell/input_gate.hpp"

#include <GLFW/glfw3.h>

#include <cfloat>

namespace kalv {

namespace {

// Reports the toolkit's input as events and then writes back what the caller kept of them.
// gather() compares the io state with keys_, buttons_ and pointer_, which hold what was last let
// through. apply() must follow with the same io: it advances that state for kept events and puts
// the io back to it for dropped keys, buttons and moves. swallowed_ carries a dropped button press
// over to later frames.
bool pointer_known(ImVec2 p) { return p.x > -FLT_MAX && p.y > -FLT_MAX; }

void set_modifiers(ImGuiIO& io) {
    io.KeyCtrl = io.KeysDown[GLFW_KEY_LEFT_CONTROL] || io.KeysDown[GLFW_KEY_RIGHT_CONTROL];
    io.KeyShift = io.KeysDown[GLFW_KEY_LEFT_SHIFT] || io.KeysDown[GLFW_KEY_RIGHT_SHIFT];
    io.KeyAlt = io.KeysDown[GLFW_KEY_LEFT_ALT] || io.KeysDown[GLFW_KEY_RIGHT_ALT];
    io.KeySuper = io.KeysDown[GLFW_KEY_LEFT_SUPER] || io.KeysDown[GLFW_KEY_RIGHT_SUPER];
}

}  // namespace

RawInput InputGate::gather(ImGuiIO& io) {
    RawInput input;
    for (std::size_t k = 0; k < keys_.size(); ++k)
        if (io.KeysDown[k] != keys_[k]) input.events.push_back({InputKind::Key, io.KeysDown[k], static_cast<int>(k)});
    for (std::size_t b = 0; b < buttons_.size(); ++b) {
        // A button whose press was dropped reads as up while it is held. The first frame that
        // finds it up ends this, and no release event appears because buttons_ never saw the
        // press.
        if (swallowed_[b]) {
            if (io.MouseDown[b]) io.MouseDown[b] = false;
            else swallowed_[b] = false;
        }
        if (io.MouseDown[b] != buttons_[b])
            input.events.push_back({InputKind::PointerButton, io.MouseDown[b], static_cast<int>(b)});
    }
    for (ImWchar c : io.InputQueueCharacters) input.events.push_back({InputKind::Text, false, static_cast<int>(c)});
    if (io.MouseWheel != 0 || io.MouseWheelH != 0) input.events.push_back({InputKind::Scroll});
    const ImVec2 pos = io.MousePos;
    if (!pointer_known(pos)) {
        // Raised on the change from a known to an unknown position, not again while the pointer
        // stays away.
        if (pointer_known(pointer_)) input.events.push_back({InputKind::PointerGone});
    } else if (pos.x != pointer_.x || pos.y != pointer_.y) {
        input.events.push_back({InputKind::PointerMove});
    }
    return input;
}

void InputGate::apply(ImGuiIO& io, const RawInput& gathered, const RawInput& kept) {
    // `kept` is `gathered` with some events taken out (same order) and
    // perhaps some appended.
    std::size_t next = 0;
    // The character queue is rebuilt from kept events, so with none kept it ends up empty.
    ImVector<ImWchar> text;
    bool scroll = false;
    auto take = [&](const InputEvent& e, bool keep) {
        // A hook may append events; codes out of range are passed over.
        const bool key_code = e.code >= 0 && e.code < static_cast<int>(keys_.size());
        const bool button_code = e.code >= 0 && e.code < static_cast<int>(buttons_.size());
        if ((e.kind == InputKind::Key && !key_code) || (e.kind == InputKind::PointerButton && !button_code)) return;
        const auto at = static_cast<std::size_t>(e.code);  // in range for its kind (checked above)
        switch (e.kind) {
            case InputKind::Key:
                if (keep) keys_[at] = io.KeysDown[at] = e.pressed;
                else io.KeysDown[at] = keys_[at];
                break;
            case InputKind::PointerButton:
                if (keep) buttons_[at] = io.MouseDown[at] = e.pressed;
                else {
                    io.MouseDown[at] = buttons_[at];
                    // Without this mark, a button still held would look like a new press to the
                    // next gather().
                    if (e.pressed) swallowed_[at] = true;
                }
                break;
            case InputKind::Text:
                if (keep) text.push_back(static_cast<ImWchar>(e.code));
                break;
            case InputKind::Scroll:
                scroll = scroll || keep;
                break;
            case InputKind::PointerMove:
                if (keep) pointer_ = io.MousePos;
                else io.MousePos = pointer_;
                break;
            case InputKind::PointerGone:
                if (keep) pointer_ = io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
                break;
            case InputKind::Gamepad:
            case InputKind::WindowFocus:
                break;
        }
    };
    for (const InputEvent& e : gathered.events) {
        // Walks both lists in step: for gathered A, B, C and kept A, C, A matches, B differs from
        // C and is dropped, then C matches.
        const bool keep = next < kept.events.size() && kept.events[next] == e;
        if (keep) ++next;
        take(e, keep);
    }
    // Whatever is left was appended by the caller and is applied as kept.
    for (; next < kept.events.size(); ++next) take(kept.events[next], true);
    io.InputQueueCharacters.swap(text);
    // One event stands for both wheel axes, so they pass or are cleared together.
    if (!scroll) io.MouseWheel = io.MouseWheelH = 0;
    // Must come after the key states are settled: a dropped Ctrl press then leaves KeyCtrl off as
    // well.
    set_modifiers(io);
}

}  // namespace kalv
