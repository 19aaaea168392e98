// The rows the list screen shows this frame, as Server cards: the public
// list as the service ordered it, or the favourites, recent or local
// servers that pass the search box and the filters, in the table's sort
// order. Pure: built from the state each frame, nothing kept.
#pragma once

#include <vector>

#include "gui/state/app_state.hpp"
#include "gui/state/list_tab.hpp"
#include "gui/state/sort_column.hpp"
#include "gui/lista/common/server_card.hpp"

namespace kalv {

std::vector<ServerCard> visible_rows(const AppState& state);

// The order of the Favourites, Recent and Local tabs: stable sorts by the
// table's columns, Recent by last access first.
void sort_saved_rows(std::vector<ServerCard>& cards, ListTab tab, SortColumn sort_column,
                     bool sort_descending);

}  // namespace kalv
