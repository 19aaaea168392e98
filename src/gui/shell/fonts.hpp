// The window's fonts in the toolkit: each family baked at every size a
// widget has asked for, with DejaVu Sans (when installed) merged in for the
// glyphs the carried fonts lack, and the toolkit's own font kept as the
// default of its stock widgets. A size asked for the first time is drawn
// with the nearest baked size for that frame and baked before the next one.
// Call only from the window thread, between frames for rebuild().
#pragma once

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "gui/shell/carried_fonts.hpp"

struct ImFont;

namespace kalv {

class FontBook {
public:
    FontBook();

    // The family at the size (points, rounded to half a point).
    ImFont* font(FontFamily family, float size);

    // Sizes were asked for that are not baked yet.
    bool rebuild_needed() const { return !missing_.empty(); }

    // Bakes every size asked for so far into the toolkit's atlas and
    // uploads it. Before the renderer exists, `upload` is false.
    void rebuild(bool upload);

private:
    using Key = std::pair<FontFamily, int>;  // size in half points
    std::map<Key, ImFont*> baked_;
    std::set<Key> missing_;
    std::vector<unsigned char> fallback_;  // DejaVu Sans, or empty
};

// The process's font book, made by register_fonts.
FontBook& fonts();

// Installs the fonts (the proportional family at 14 points as the default)
// and the toolkit's dark visuals in the launcher's colours. Once, after the
// toolkit's context exists and before its first frame.
void register_fonts();

}  // namespace kalv
