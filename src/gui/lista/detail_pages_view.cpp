// The server page and the page over the list on their own, without the
// rest of the list screen; see detail_views.hpp.
#include "gui/lista/detail_views.hpp"
#include "gui/lista/window_detail_services.hpp"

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

    page_over_list(state, window, top_height, services);
}

}  // namespace kalv
