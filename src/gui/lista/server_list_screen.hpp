// The Servers screen as values: the tab counts, the live totals beside the
// title, the count on the filter bar, which state the list area shows
// (table, waiting, a banner, the code look-up's feedback), the "nothing
// found" text naming the filters, and the filter bar's arrangement. Pure;
// server_list_view.cpp draws from these.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gui/state/app_state.hpp"
#include "util/bilingual.hpp"

namespace kalv {

// Saved servers counted by the Favourites and Recent tabs.
std::size_t favourites_count(const AppState& state);
std::size_t recent_count(const AppState& state);

// The four tabs' count texts: "…" for All until the list is loaded, none
// for Local until a search finished.
std::array<std::optional<std::string>, 4> tab_counts(const AppState& state);

// The pieces beside the title; `visible_players`: the players of the
// visible rows.
std::vector<std::string> live_totals(const AppState& state, std::uint64_t visible_players, bool spanish);

// "{} de {}" / "{} of {}" on the filter bar, or none.
std::optional<std::string> count_text(const AppState& state, std::size_t visible, bool spanish);

// Search words, a language, a tag or a chip narrow the rows.
bool filter_in_force(const AppState& state);

// The body of the "No servers found" banner.
std::string no_results_body(const AppState& state, bool spanish);

// What the list area shows.
enum class ListArea : std::uint8_t {
    CodeIncomplete,    // a long code still being typed
    CodeLine,          // a server line: its result card
    CodeRow,           // a long code found: its row card
    CodeNotFound,      // a long code the list does not know
    CodeWaiting,       // a long code being looked up
    LocalWaiting,      // Local, no search finished yet
    Loading,           // All, the first page on its way
    NotAnswering,      // All, the list failed
    Table,
    NoServers,         // nothing matches (or All is empty)
    LocalEmpty,
    FavouritesEmpty,
    RecentEmpty,
    Nothing,           // only the code match card stands
};
ListArea choose_list_area(const AppState& state, bool has_visible_rows, bool code_card_shown);

// The filter bar's items, left to right after the search box.
struct FilterBarWidths {
    float language = 0, tag = 0, free_chip = 0, people_chip = 0, count_slot = 0;
};
struct FilterBarLayout {
    bool two_rows = false;   // the search box has the first row to itself
    float search_left = 0, search_right = 0, search_top = 0;
    float row_top = 0;       // top of the row holding the buttons
    float language_left = 0, tag_left = 0, free_left = 0, people_left = 0;
    float bottom = 0;        // bottom of the bar
};
// `page_width`: the whole list page (two rows below 860 points).
FilterBarLayout lay_out_filter_bar(float page_width, float left, float content_width, float top, float scale,
                                   const FilterBarWidths& widths);

// Chip width: its label's strong width, plus room for the check mark while
// on.
float chip_width(float label_width, bool on, float scale);

// The banners' and waiting blocks' texts.
namespace list_texts {
extern const Bilingual title, on_the_list, playing_now, make_server, search_hint, clear_search_hover;
extern const Bilingual tab_all, tab_favourites, tab_recent, tab_local, local_dot_hover;
extern const Bilingual all_tags, free_places, with_players;
extern const Bilingual looking_local, loading_servers, not_answering_title, not_answering_body, retry,
    see_favourites;
extern const Bilingual no_servers_title, clear_filters, local_empty_title, local_empty_body, search_again,
    how_to_create, favourites_empty_title, favourites_empty_body, recent_empty_title, recent_empty_body;
extern const Bilingual incomplete_title, incomplete_body, clear_search, private_server, code_not_found_title,
    code_not_found_body, looking_up_code, search_again_note;
}  // namespace list_texts

}  // namespace kalv
