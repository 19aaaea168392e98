// The visible rows; see visible_rows.hpp.
#include "gui/lista/table/visible_rows.hpp"

#include <algorithm>

#include "gui/lista/filters/search_box.hpp"
#include "gui/lista/common/server_cards.hpp"
#include "util/text.hpp"

namespace kalv {

namespace {

// Turns the open tab's source in the state into cards, drops those the search box or filters
// reject, and sorts what is left in place. visible_rows picks the source and calls sort_saved_rows
// last, so only cards that passed are compared. Latencies compare through a key that turns a
// missing ping into the largest value, so servers without one come after those with one.
std::uint64_t latency_key(const ServerCard& c) { return c.ping_ms ? *c.ping_ms : UINT64_MAX; }

}  // namespace

// Recent is first put in last-access order; the stable column sort then keeps that order among
// equal keys.
void sort_saved_rows(std::vector<ServerCard>& cards, ListTab tab, SortColumn sort_column,
                     bool sort_descending) {
    // std::stable_sort: insertion sort on short runs, merge sort above.
    if (tab == ListTab::Recent)
        std::stable_sort(cards.begin(), cards.end(),
                         [](const ServerCard& a, const ServerCard& b) { return a.last_access > b.last_access; });
    switch (sort_column) {
    case SortColumn::Name:
        std::stable_sort(cards.begin(), cards.end(), [](const ServerCard& a, const ServerCard& b) {
            return text::unicode_lower(a.name) < text::unicode_lower(b.name);
        });
        if (sort_descending) std::reverse(cards.begin(), cards.end());
        break;
    case SortColumn::Latency:
        std::stable_sort(cards.begin(), cards.end(),
                         [](const ServerCard& a, const ServerCard& b) { return latency_key(a) < latency_key(b); });
        break;
    case SortColumn::Players:
        if (tab == ListTab::Recent && sort_descending) break;  // most recent first stays
        std::stable_sort(cards.begin(), cards.end(),
                         [](const ServerCard& a, const ServerCard& b) { return a.players < b.players; });
        if (sort_descending) std::reverse(cards.begin(), cards.end());
        break;
    }
}

std::vector<ServerCard> visible_rows(const AppState& state) {
    std::vector<ServerCard> out;
    const std::string needle = search_needle(state.search_text);
    switch (state.list_tab) {
    case ListTab::All:
        // The public list leaves here with neither the needle nor the sort applied.
        for (const Row& row : state.list_rows) out.push_back(card_from_row(state, row));
        return out;
    case ListTab::Local:
        for (const LocalRow& local : state.local_servers) {
            ServerCard card = card_from_local(local);
            if (row_matches_filter(state, needle, card)) out.push_back(std::move(card));
        }
        break;
    case ListTab::Favourites:
    case ListTab::Recent:
        for (const Saved& saved : state.profile.servers) {
            // Favourites skips entries not marked favourite; Recent skips those whose last_access
            // is 0, even if they are favourites.
            if (state.list_tab == ListTab::Favourites ? !saved.favorite : saved.last_access == 0) continue;
            ServerCard card = card_from_saved(state, saved);
            if (row_matches_filter(state, needle, card)) out.push_back(std::move(card));
        }
        break;
    }
    sort_saved_rows(out, state.list_tab, state.sort_column, state.sort_descending);
    return out;
}

}  // namespace kalv
