// The list status bar's texts and layout; see status_bar.hpp.
#include "gui/lista/table/status_bar.hpp"

#include <algorithm>

#include "update/source.hpp"

namespace kalv {

std::string status_version_text() {
    // The running version, as the update check and "--version" read it.
    return "Kalv v" + std::string(running_version()) + " · build " + std::to_string(launcher_build);
}

std::span<const KeyHint> status_key_hints() {
    // Static, so the returned span stays valid after the call.
    static const KeyHint hints[] = {
        {{"Esc", "Esc"}, {"Volver", "Back"}},
        {{"Intro", "Enter"}, {"Abrir", "Open"}},
        {{std::string(arrows_key), std::string(arrows_key)}, {"Elegir", "Choose"}},
    };
    return hints;
}

StatusBarLayout lay_out_status_bar(float left, float right, float version_width, std::span<const HintWidths> hints) {
    StatusBarLayout out;
    out.version_left = right - 16 - version_width;
    // `x` is the right limit for the next piece and moves left as pieces are placed. For a strip
    // from 0 to 1000 and a version 100 wide it starts at 868; a label of 40 and a key of 20 put
    // the label at 828, the cap at 792 to 822, and `x` at 778.
    float x = out.version_left - 16;
    if (right - left > 600) {
        for (const HintWidths& w : hints) {
            PlacedHint placed;
            placed.label_left = x - w.label;
            x = placed.label_left;
            placed.cap_right = x - 6;
            placed.cap_left = placed.cap_right - std::max(w.key + 10, 18.0f);
            x = placed.cap_left - 14;
            out.hints.push_back(placed);
        }
    }
    out.notice_left = left + 16;
    // Kept at 40 or more, so a crowded strip never gives a zero or negative wrap width.
    out.notice_wrap = std::max(x - left - 32, 40.0f);
    return out;
}

}  // namespace kalv
