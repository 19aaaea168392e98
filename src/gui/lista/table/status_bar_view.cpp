// Painting the list status bar: the notice, the key hints and the version;
// see status_bar.hpp for where each piece goes. Reacts to no input.
#include <vector>

#include "gui/lista/common/list_views.hpp"
#include "gui/lista/table/status_bar.hpp"
#include "gui/shell/paint.hpp"
#include "main/switches.hpp"

namespace kalv {

namespace {

// An arrow 7 points long centred on (x, c), its tip up or down, with a
// filled head 4.4 wide and 2.2 deep.
void arrow(ImDrawList* dl, float x, float c, bool up, Colour colour) {
    // Screen y grows downwards, so an upward tip has the smaller value: with c = 100 the tip is at
    // 96.5, the head's base at 98.7 and the tail at 103.5. The shaft stops at the base to keep the
    // tip sharp.
    const float tip = up ? c - 3.5f : c + 3.5f, tail = up ? c + 3.5f : c - 3.5f;
    const float base = up ? tip + 2.2f : tip - 2.2f;
    dl->AddLine(ImVec2(x, tail), ImVec2(x, base), im(colour), 1.2f);
    fill_convex(dl, {ImVec2(x, tip), ImVec2(x + 2.2f, base), ImVec2(x - 2.2f, base)}, colour);
}

}  // namespace

// Texts are measured first, then placed, then painted. `labels`, `keys`, `widths` and the placed
// hints share the index order of status_key_hints.
void draw_status_bar(const AppState& state, const ImRect& rect) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const bool spanish = spanish_texts();
    fill_rect(dl, rect, rgb(0x170F22), 0);
    paint_rule(dl, rect.Min.x, rect.Max.x, rect.Min.y);
    const float c = rect.GetCenter().y;

    Galley version = lay_out(status_version_text(), FontFamily::Text, 12.5f, palette::secondary);
    std::vector<Galley> labels, keys;
    std::vector<HintWidths> widths;
    for (const KeyHint& hint : status_key_hints()) {
        labels.push_back(lay_out(pick_text(hint.label, spanish), FontFamily::Text, 12.5f,
                                 palette::secondary));
        keys.push_back(lay_out(pick_text(hint.key, spanish), FontFamily::Bold, 11, palette::dark_text));
        // The arrows are drawn as shapes, so their key counts as 8 wide instead of the measured
        // width of its text.
        widths.push_back({labels.back().extent.x, hint.key.en == arrows_key ? 8.0f : keys.back().extent.x});
    }
    const StatusBarLayout layout = lay_out_status_bar(rect.Min.x, rect.Max.x, version.extent.x, widths);
    paint_galley(dl, ImVec2(layout.version_left, c - version.extent.y / 2), version);
    // Runs over the placed hints, not the labels, because a narrow strip places none.
    for (std::size_t i = 0; i < layout.hints.size(); ++i) {
        const PlacedHint& p = layout.hints[i];
        paint_galley(dl, ImVec2(p.label_left, c - labels[i].extent.y / 2), labels[i]);
        const ImRect cap(ImVec2(p.cap_left, c - 8.5f), ImVec2(p.cap_right, c + 8.5f));
        // The cap is two overlapping rectangles with different corner radii, 4 at the top and 7 at
        // the bottom. It is 17 high: the upper part covers 0 to 10 and the lower 4 to 17, so no
        // seam shows.
        dl->AddRectFilled(cap.Min, ImVec2(cap.Max.x, cap.Max.y - 7), im(palette::white), 4,
                          ImDrawFlags_RoundCornersTop);
        dl->AddRectFilled(ImVec2(cap.Min.x, cap.Min.y + 4), cap.Max, im(palette::white), 7,
                          ImDrawFlags_RoundCornersBottom);
        if (status_key_hints()[i].key.en == arrows_key) {
            const float mid = cap.GetCenter().x;
            arrow(dl, mid - 3.5f, c, true, palette::dark_text);
            arrow(dl, mid + 3.5f, c, false, palette::dark_text);
        } else {
            paint_galley(dl, cap.GetCenter() - keys[i].extent * 0.5f, keys[i]);
        }
    }
    if (!state.notice_text.empty()) {
        // A long notice wraps before it reaches the hints, and centring by its full height makes
        // extra lines grow both up and down.
        Galley notice = lay_out(state.notice_text, FontFamily::Text, 12.5f, palette::secondary, 0, layout.notice_wrap);
        paint_galley(dl, ImVec2(layout.notice_left, c - notice.extent.y / 2), notice);
    }
}

}  // namespace kalv
