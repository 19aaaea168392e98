// The page frame rule and the page actions; see page_actions.hpp.
#include "gui/lista/page/page_actions.hpp"

#include "gui/lista/filters/search_box.hpp"

#include <algorithm>

#include "build_constants.hpp"
#include "gui/shared/language_label.hpp"
#include "main/switches.hpp"
#include "servers/saved_list.hpp"

namespace kalv {

namespace page_texts {
const Bilingual removed_favourite{"Quitado de favoritos: {}", "Removed from favourites: {}"};
const Bilingual added_favourite{"Añadido a favoritos: {}", "Added to favourites: {}"};
const Bilingual language_set{"Idioma: {}.", "Language: {}."};
const Bilingual all_languages{"Todos los idiomas.", "All languages."};
const Bilingual looking_local{"Buscando en este PC y en tu red…", "Looking on this PC and your network…"};
}  // namespace page_texts

namespace {

// Calling an empty std::function throws bad_function_call, so each optional service that returns
// nothing goes through this check.
template <typename F, typename... A>
void call(const F& f, A&&... args) {
    if (f) f(std::forward<A>(args)...);
}

// Flips the star of the saved entry that matches the card, adding an entry first when there is
// none. Then it trims the list, hands list and state to the saving services and sets the notice.
void toggle_favourite(AppState& state, const ServerCard& card, const PageServices& services, bool spanish) {
    std::vector<Saved>& saved = state.profile.servers;
    // An entry is known by its code, or by its address when it has no code. card.key has to follow
    // the same choice, or a second entry would be added for the same server.
    auto it = std::find_if(saved.begin(), saved.end(),
                           [&](const Saved& s) { return (s.code.empty() ? s.address : s.code) == card.key; });
    if (it == saved.end()) {
        Saved fresh;
        fresh.name = card.name;
        fresh.code = card.code;
        saved.push_back(std::move(fresh));
        // push_back may move the vector's storage, so the iterator has to be taken again.
        it = saved.end() - 1;
    }
    // Kept for the notice, because the entry may be erased below and the iterator can't be read
    // after that.
    const bool was_favourite = it->favorite;
    it->favorite = !it->favorite;
    // An entry with a code and no last access was held only by its star, so it goes when the star
    // does. Entries with just an address, or with a last access, stay in the list unstarred.
    if (!it->favorite && !it->code.empty() && it->last_access == 0) saved.erase(it);
    // A new star may take the list past its limit: the oldest others go.
    trim_saved_sparing(saved, card.key);
    call(services.save_saved_servers, state.profile.servers);
    call(services.save_app_choices, state);
    state.notice_text =
        fill_in(pick_text(was_favourite ? page_texts::removed_favourite : page_texts::added_favourite, spanish),
                card.name);
}

// A new column starts in the direction given and the same column again flips it. Players pass
// true, so the first click sorts descending and the second ascending; name and latency start
// ascending.
void sort_by(AppState& state, std::uint8_t column, bool descending_first) {
    if (state.sort_column == column) {
        state.sort_descending = !state.sort_descending;
    } else {
        state.sort_column = column;
        state.sort_descending = descending_first;
    }
}

}  // namespace

float page_scale(float width) { return width >= 700 ? 1.07f : 1.0f; }

// Leaves 24 scaled points on each side, up to a fixed maximum. At width 1400 and scale 1.07 the
// choice is between 1348.64 and 1211.24, so the column is 1211.24 wide and content_left puts it
// 94.38 from the page's edge.
float content_width(float width, float scale) { return std::min(width - 48 * scale, 1180 * scale - 48 * scale); }

float content_left(float page_left, float width, float scale) {
    return page_left + width / 2 - content_width(width, scale) / 2;
}

std::string create_server_page_address() { return std::string("https://") + build::list_web_host + "/servidor.html"; }

void apply_page_action(AppState& state, const PageAction& action, const PageServices& services) {
    apply_page_action(state, action, services, spanish_texts());
}

// The action holds exactly one alternative, so one branch runs at most. Filter branches don't ask
// for the list themselves: they set refresh_after, and the last line decides once for all of them.
void apply_page_action(AppState& state, const PageAction& action, const PageServices& services, bool spanish) {
    using namespace page_action;
    const std::uint8_t tab = state.list_tab;
    bool refresh_after = false;
    if (const auto* a = std::get_if<OpenPage>(&action)) {
        state.open_code = a->key;
        // The server page reads this flag once and clears it, to give its Join button the focus
        // when it is first drawn after coming from the list.
        state.server_from_list = true;
        state.screen = screen::ServerPage{a->key};
    } else if (const auto* join = std::get_if<Join>(&action)) {
        call(services.start_join, state, join->key);
    } else if (const auto* favourite = std::get_if<ToggleFavourite>(&action)) {
        toggle_favourite(state, favourite->card, services, spanish);
    } else if (const auto* chosen = std::get_if<Select>(&action)) {
        state.open_code = chosen->key;
    } else if (const auto* shown_tab = std::get_if<ShowTab>(&action)) {
        state.list_tab = shown_tab->tab;
        // The selected key belongs to the rows of the tab being left, so it doesn't carry over to
        // the new one.
        state.open_code.reset();
        if (shown_tab->tab == 1 || shown_tab->tab == 2) {
            call(services.refresh_saved_statuses, state);
        } else if (shown_tab->tab == 3) {
            state.local_new_marker = false;
            call(services.start_local_search, state);
        }
    } else if (std::holds_alternative<SortByName>(action)) {
        // Tabs 1 and 2 are sorted through sort_column. Tab 0 has its order in sort_by_name and
        // needs a new list request, made only when the order really changes, so a second click
        // there does nothing. Tab 3 ignores the click.
        if (tab == 1 || tab == 2) {
            sort_by(state, 0, false);
        } else if (tab == 0 && !state.sort_by_name) {
            state.sort_by_name = true;
            call(services.refresh_list, state);
        }
    } else if (std::holds_alternative<SortByPlayers>(action)) {
        if (tab == 1 || tab == 2) {
            sort_by(state, 2, true);
        } else if (tab == 0 && state.sort_by_name) {
            state.sort_by_name = false;
            call(services.refresh_list, state);
        }
    } else if (std::holds_alternative<SortByLatency>(action)) {
        // On tab 0 as well, latency only changes the sort column and direction; no list request is
        // made.
        if (tab != 3) sort_by(state, 1, false);
    } else if (std::holds_alternative<LoadMore>(action)) {
        call(services.load_more, state);
    } else if (std::holds_alternative<Refresh>(action)) {
        call(services.refresh_list, state);
    } else if (std::holds_alternative<ShowFavourites>(action)) {
        state.list_tab = 1;
        call(services.refresh_saved_statuses, state);
    } else if (std::holds_alternative<ClearSearch>(action)) {
        state.search_text.clear();
        state.search_kind = pasted::Text{};
        state.language_filter.clear();
        state.tag_filter.clear();
        state.free_only = false;
        state.people_only = false;
        state.focus_search = true;
        // Unlike the single filters, this asks for the list again whichever tab is showing.
        call(services.refresh_list, state);
    } else if (std::holds_alternative<OpenSearchText>(action)) {
        if (services.open_pasted_text) {
            // A copy, because the service gets the whole state to modify and a reference to
            // search_text would change under it.
            const std::string text = state.search_text;
            const Result<void> opened = services.open_pasted_text(state, text);
            if (!opened) {
                state.notice_text = opened.error();
            } else if (clear_opened_search(state)) {
                call(services.refresh_list, state);
            }
        }
    } else if (std::holds_alternative<ToggleFreeSlots>(action)) {
        state.free_only = !state.free_only;
        refresh_after = true;
    } else if (std::holds_alternative<TogglePeople>(action)) {
        state.people_only = !state.people_only;
        refresh_after = true;
    } else if (const auto* language_choice = std::get_if<SetLanguage>(&action)) {
        // A choice without a tag is stored as an empty filter, which means all languages and also
        // selects the notice below.
        state.language_filter = language_choice->tag.value_or("");
        state.language_menu_open = false;
        state.notice_text = state.language_filter.empty()
                                ? pick_text(page_texts::all_languages, spanish)
                                : fill_in(pick_text(page_texts::language_set, spanish),
                                          language_label(state.language_filter, spanish).name);
        refresh_after = true;
    } else if (const auto* tag_choice = std::get_if<SetTag>(&action)) {
        state.tag_filter = tag_choice->tag.value_or("");
        state.tag_menu_open = false;
        refresh_after = true;
    } else if (std::holds_alternative<SearchLocal>(action)) {
        call(services.start_local_search, state);
        state.notice_text = pick_text(page_texts::looking_local, spanish);
    } else if (std::holds_alternative<OpenCreateServerPage>(action)) {
        call(services.open_with_explorer, create_server_page_address());
    }
    // On other tabs a changed filter is only stored; no list request is made for it. The current
    // list_tab is read here.
    if (refresh_after && state.list_tab == 0) call(services.refresh_list, state);
}

void apply_page_actions(AppState& state, std::vector<PageAction>& actions, const PageServices& services) {
    // The queue is emptied before the first action runs, so anything pushed to it meanwhile waits
    // for the next call and can't disturb this loop.
    std::vector<PageAction> queued;
    queued.swap(actions);
    for (const PageAction& action : queued) apply_page_action(state, action, services);
}

}  // namespace kalv
