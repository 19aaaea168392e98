// Key changes handed on one a frame; see key_taps.hpp.
#include "gui/key_taps.hpp"

#include <algorithm>

namespace kalv {

namespace {

// A key held down by a stuck program cannot grow the list without end.
constexpr std::size_t waiting_max = 256;

}  // namespace

void KeyTaps::note_key(int key, bool down) {
    if (key < 0 || static_cast<std::size_t>(key) >= key_count || waiting_.size() >= waiting_max) return;
    waiting_.push_back({static_cast<std::size_t>(key), down});
}

bool KeyTaps::before_frame(std::span<bool> down) {
    std::array<bool, key_count> changed{};
    std::vector<Change> later;
    // Once one change waits, all after it wait too: keys tapped one after
    // the other (Down, then Enter) reach the toolkit in that order.
    bool held_back = false;
    for (const Change& c : waiting_) {
        if (held_back || changed[c.key]) {
            later.push_back(c);
            held_back = true;
        } else if (c.down != shown_[c.key]) {
            shown_[c.key] = c.down;
            changed[c.key] = true;
        }
    }
    waiting_ = std::move(later);
    const std::size_t n = std::min(down.size(), key_count);
    for (std::size_t k = 0; k < n; ++k) down[k] = shown_[k];
    return !waiting_.empty();
}

}  // namespace kalv
