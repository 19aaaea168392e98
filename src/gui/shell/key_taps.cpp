// Key changes handed on one a frame; see key_taps.hpp.
#include "gui/shell/key_taps.hpp"

#include <algorithm>

namespace kalv {

namespace {

// A key held down by a stuck program cannot grow the list without end.
constexpr std::size_t waiting_max = 256;

}  // namespace

KeyTaps::KeyTaps(std::span<const int> modifier_keys) {
    for (int key : modifier_keys)
        if (key >= 0 && static_cast<std::size_t>(key) < key_count) modifier_[static_cast<std::size_t>(key)] = true;
}

void KeyTaps::note_key(int key, bool down) {
    if (key < 0 || static_cast<std::size_t>(key) >= key_count || waiting_.size() >= waiting_max) return;
    waiting_.push_back({static_cast<std::size_t>(key), down});
}

bool KeyTaps::before_frame(std::span<bool> down) {
    std::array<bool, key_count> changed{};
    std::vector<Change> later;
    // Once one change waits, all after it wait too: keys tapped one after
    // the other (Down, then Enter) reach the toolkit in that order.
    // A modifier's change after another waits too, so the keys before it
    // are seen with the modifiers they came with.
    bool held_back = false, taken = false;
    for (const Change& c : waiting_) {
        if (held_back || changed[c.key] || (taken && modifier_[c.key])) {
            later.push_back(c);
            held_back = true;
        } else if (c.down != shown_[c.key]) {
            shown_[c.key] = c.down;
            changed[c.key] = true;
            taken = true;
        }
    }
    waiting_ = std::move(later);
    const std::size_t n = std::min(down.size(), key_count);
    for (std::size_t k = 0; k < n; ++k) down[k] = shown_[k];
    return !waiting_.empty();
}

}  // namespace kalv
