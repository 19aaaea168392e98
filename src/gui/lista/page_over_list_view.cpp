// The page over the list in its front window, behind it the veil; see
// detail_views.hpp.
#include "gui/lista/detail_views.hpp"
#include "gui/shell/front_layer.hpp"
#include "gui/shell/paint.hpp"

namespace kalv {

namespace {

// The veil over the whole window, drawn by the page's own window (which
// starts under the top strip) before the page.
void paint_veil(const ImRect& window) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->PushClipRect(window.Min, window.Max, false);
    fill_rect(dl, window, palette::veil, 0);
    dl->PopClipRect();
}

// The page's window below the top strip; the card inside may still reach
// into the strip on a short window, so its drawing is clipped to the
// whole window only.
template <typename Draw>
void veiled_page(const char* id, const ImRect& window, float top_height, Draw&& draw) {
    const ImRect below(ImVec2(window.Min.x, window.Min.y + top_height), window.Max);
    if (begin_front_layer(id, below, LayerFocus::Take)) {
        paint_veil(window);
        ImDrawList* dl = ImGui::GetWindowDrawList();
        dl->PushClipRect(window.Min, window.Max, false);
        draw();
        dl->PopClipRect();
    }
    end_front_layer();
}

}  // namespace

void page_over_list(AppState& state, const ImRect& window, float top_height, const DetailServices& services) {
    switch (state.overlay_page) {
        case overlay_join:
            veiled_page("##kalv-join-page", window, top_height,
                        [&] { draw_join_progress(state, window, services); });
            break;
        case overlay_name_entry: name_entry_popup(state, window, services, false); break;
        case overlay_report:
            if (!state.report_form) {
                state.overlay_page = overlay_none;
                break;
            }
            veiled_page("##kalv-report-page", window, top_height, [&] { report_form(state, window, services); });
            break;
        default: break;
    }
}

}  // namespace kalv
