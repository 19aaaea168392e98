// The server page and the page over the list on their own, without the
// rest of the list screen; see detail_views.hpp.
#include "gui/lista/page/detail_views.hpp"
#include "gui/lista/window_detail_services.hpp"
#include "gui/shell/paint.hpp"

namespace kalv {

void detail_pages_frame(AppState& state, const ImRect& window, float top_height) {
    const DetailServices services = window_detail_services(state);

    if (const auto* page = std::get_if<screen::ServerPage>(&state.screen)) {
        const std::string key = page->key;
        const ImRect area(ImVec2(window.Min.x, window.Min.y + top_height), window.Max);
        ImGui::BeginDisabled(state.overlay_page != overlay_none);
        server_page(state, area, key, services);
        ImGui::EndDisabled();
    }

    ImDrawList* dl = ImGui::GetWindowDrawList();
    switch (state.overlay_page) {
        case overlay_join:
            fill_rect(dl, window, palette::veil, 0);
            draw_join_progress(state, window, services);
            break;
        case overlay_name_entry: name_entry_popup(state, window, services, false); break;
        case overlay_report:
            fill_rect(dl, window, palette::veil, 0);
            report_form(state, window, services);
            break;
        default: break;
    }
}

}  // namespace kalv
