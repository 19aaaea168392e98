// The drawing entries of the server page and of the pages over the list,
// which the list screen frame calls: the server page in the page area, the
// join card and the report form over the window (after the veil), and the
// name pop-up. Each draws one frame from the window state and applies what
// was clicked. Drawing code: include only from *_view.cpp files and the
// list screen frame.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

#include "gui/app_state.hpp"
#include "gui/lista/note_banner.hpp"
#include "gui/lista/page_action.hpp"
#include "gui/lista/page_services.hpp"

namespace kalv {

// The server page of `key` in `rect`: the waiting sentence, or the card's
// detail panel in a scroll area of its own, then the report form if asked
// for and the queued page actions.
void server_page(AppState& state, const ImRect& rect, const std::string& key, const DetailServices& services);

// The join card (overlay 1), in the window rect.
void draw_join_progress(AppState& state, const ImRect& rect, const DetailServices& services);
// A key cap centred on y_centre from x; returns its width.
float draw_keycap(float x, float y_centre, std::string_view text);

// The report form (overlay 2), in the window rect.
void report_form(AppState& state, const ImRect& window, const DetailServices& services);

// The name pop-up (overlay 0). `title_click` is true on a frame when the
// title area handles the pointer press (which then does not close it).
void name_entry_popup(AppState& state, const ImRect& window, const DetailServices& services, bool title_click);

// The one page shown over the list (`overlay_page`), each in a window of
// its own in front of the list and the server page, so that it lies above
// them and takes its own clicks: the join card and the report form over
// the veil, which covers the whole window; the name pop-up at the top
// right. The join card's and the report form's window leaves the top strip
// of `top_height` to the window's title area and buttons. With no report
// form, overlay 2 closes.
void page_over_list(AppState& state, const ImRect& window, float top_height, const DetailServices& services);

// A note banner at (x, y) across `width`; queues a clicked button's action.
// Returns its height.
float note_banner(std::vector<PageAction>& actions, float x, float y, float width, float s, std::string_view title,
                  std::string_view body, const std::vector<NoteButton>& buttons);

// The single result row of the search box; `card` none: the link icon and
// `caption`. Returns its height (60s).
float result_card(std::vector<PageAction>& actions, float x, float y, float width, float s, ImTextureID badge_texture,
                  std::string_view title, std::string_view caption, const ServerCard* card);
// The result row of a list row found by code.
float row_result_card(AppState& state, std::vector<PageAction>& actions, float x, float y, float width, float s,
                      const Row& row);

// These pages hosted on their own, without the list screen around them (the
// page gallery draws them so): the set-aside mods watch, the server page below the top strip of
// `top_height` while the screen is a server page (Escape goes back to the
// list), then the page over the list with its veil.
void detail_pages_frame(AppState& state, const ImRect& window, float top_height);

}  // namespace kalv
