// The frame's input as a list of events, as the window shell gathers it
// before the toolkit sees it, so that hooks (the intro, the frozen demo
// picture) can drop events and the screens beneath never react to them.
// Data only: gathering the events from the native window and handing the
// rest to the toolkit is the shell's.
#pragma once

#include <algorithm>
#include <vector>

namespace kalv {

enum class InputKind {
    Key,            // a key went down or up
    PointerButton,  // a pointer button went down or up
    Text,           // a typed character
    Scroll,         // the wheel or the touchpad turned
    PointerMove,    // the pointer moved (the toolkit's hover follows it)
    Gamepad,        // a game controller's navigation input
    PointerGone,    // the pointer left the window
    WindowFocus,    // the window gained or lost the keyboard focus
};

struct InputEvent {
    InputKind kind = InputKind::Key;
    bool pressed = false;  // Key and PointerButton: went down (false: went up)
    int code = 0;          // key number, button number or character
    bool operator==(const InputEvent&) const = default;
};

// The kinds a person makes: while the intro shows, none of them reaches the
// screens. The window's own focus and the pointer leaving are not among
// them.
constexpr bool is_user_input(InputKind kind) {
    switch (kind) {
        case InputKind::Key:
        case InputKind::PointerButton:
        case InputKind::Text:
        case InputKind::Scroll:
        case InputKind::PointerMove:
        case InputKind::Gamepad:
            return true;
        case InputKind::PointerGone:
        case InputKind::WindowFocus:
            return false;
    }
    return false;
}

struct RawInput {
    std::vector<InputEvent> events;

    bool has_press() const {
        return std::any_of(events.begin(), events.end(), [](const InputEvent& e) {
            return e.pressed && (e.kind == InputKind::Key || e.kind == InputKind::PointerButton);
        });
    }
    void remove_user_input() {
        std::erase_if(events, [](const InputEvent& e) { return is_user_input(e.kind); });
    }
};

}  // namespace kalv
