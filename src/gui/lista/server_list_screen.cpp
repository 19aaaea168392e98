// The Servers screen's values; see server_list_screen.hpp.
#include "gui/lista/server_list_screen.hpp"

#include <algorithm>

#include "gui/shared/language_label.hpp"
#include "util/text.hpp"

namespace kalv {

namespace list_texts {
// Turns the window state into what the Servers screen shows: its texts, its counts, the choice of
// what fills the list area, and the positions in the filter bar. The functions only read the state
// and return fresh values, so they can be called in any order. A pasted code, partial code or
// server line in search_kind goes ahead of the tabs in choose_list_area and hides the count text.
// The totals of the All tab are given only while list_status is 2.
const Bilingual title{"Servidores", "Servers"};
const Bilingual on_the_list{"En la lista: {}", "On the list: {}"};
const Bilingual playing_now{"Jugando ahora: {}", "Playing now: {}"};
const Bilingual make_server{"Crea tu servidor", "Create your own server"};
const Bilingual search_hint{"Buscar o pegar código o enlace", "Search or paste a code or link"};
const Bilingual clear_search_hover{"Borrar la búsqueda", "Clear the search"};
const Bilingual tab_all{"Todos", "All"};
const Bilingual tab_favourites{"Favoritos", "Favourites"};
const Bilingual tab_recent{"Recientes", "Recent"};
const Bilingual tab_local{"Local", "Local"};
const Bilingual local_dot_hover{"Hay un servidor en este PC o en tu red", "There's a server on this PC or your network"};
const Bilingual all_tags{"Todas las etiquetas", "All tags"};
const Bilingual free_places{"Con sitio libre", "Free places"};
const Bilingual with_players{"Con gente", "With players"};
const Bilingual looking_local{"Buscando en este PC y en tu red…", "Looking on this PC and your network…"};
const Bilingual loading_servers{"Cargando servidores…", "Loading servers…"};
const Bilingual not_answering_title{"La lista no responde", "The server list isn't responding"};
const Bilingual not_answering_body{"Prueba más tarde o entra desde Favoritos.",
                                   "Try again later or join from Favourites."};
const Bilingual retry{"Reintentar", "Retry"};
const Bilingual see_favourites{"Ver favoritos", "See favourites"};
const Bilingual no_servers_title{"No hay servidores", "No servers found"};
const Bilingual clear_filters{"Quitar filtros", "Clear filters"};
const Bilingual local_empty_title{"No hay ningún servidor encendido", "No server is switched on"};
const Bilingual local_empty_body{
    "No hay ningún servidor encendido en este PC ni en tu red. Abre Kalv Server y aparecerá aquí.",
    "No server is switched on on this PC or your network. Open Kalv Server and it shows up here."};
const Bilingual search_again{"Buscar otra vez", "Search again"};
const Bilingual how_to_create{"Cómo crear tu servidor", "How to create your server"};
const Bilingual favourites_empty_title{"Aún no tienes favoritos", "No favourites yet"};
const Bilingual favourites_empty_body{"Marca un servidor con la estrella para tenerlo aquí.",
                                      "Star a server to keep it here."};
const Bilingual recent_empty_title{"Aún no has entrado en ningún servidor", "You haven't joined a server yet"};
const Bilingual recent_empty_body{"Aquí verás los servidores en los que entres.", "Servers you join show up here."};
const Bilingual incomplete_title{"Código incompleto", "Incomplete code"};
const Bilingual incomplete_body{
    "Un código tiene la forma kalv-xxxx-xxxx-xxxx-xxxx-xxxx. Llevas {} de 20 caracteres.",
    "Codes look like kalv-xxxx-xxxx-xxxx-xxxx-xxxx. You have {} of 20 characters."};
const Bilingual clear_search{"Borrar la búsqueda", "Clear search"};
const Bilingual private_server{"Servidor privado", "Private server"};
const Bilingual code_not_found_title{"Código no encontrado", "Code not found"};
const Bilingual code_not_found_body{"Revisa que esté bien copiado o pide uno nuevo.",
                                    "Check that it's copied correctly or ask for a new one."};
const Bilingual looking_up_code{"Buscando el código…", "Looking up the code…"};
const Bilingual search_again_note{"Se busca solo cada pocos segundos mientras miras esta pestaña.",
                                  "It searches by itself every few seconds while you look at this tab."};
}  // namespace list_texts

namespace {

// Any other kind of search is about one particular server, so a count of rows would not fit it.
bool plain(const AppState& state) { return std::holds_alternative<pasted::Text>(state.search_kind); }

}  // namespace

// Favourites and recent servers are both counted from the same saved list, so one server can be in
// both counts.
std::size_t favourites_count(const AppState& state) {
    return static_cast<std::size_t>(std::count_if(state.profile.servers.begin(), state.profile.servers.end(),
                                                  [](const Saved& s) { return s.favorite; }));
}

// A last_access of 0 marks a saved server that has not been joined.
std::size_t recent_count(const AppState& state) {
    return static_cast<std::size_t>(std::count_if(state.profile.servers.begin(), state.profile.servers.end(),
                                                  [](const Saved& s) { return s.last_access != 0; }));
}

std::array<std::optional<std::string>, 4> tab_counts(const AppState& state) {
    // The entries follow the order All, Favourites, Recent, Local. All shows "…" until its list is
    // there, while Local has no value at all until a search was made, so a local "0" really means
    // none was found.
    return {state.list_status == 2 ? std::to_string(state.largest_total) : std::string("…"),
            std::to_string(favourites_count(state)), std::to_string(recent_count(state)),
            state.local_searched ? std::optional<std::string>(std::to_string(state.local_servers.size()))
                                 : std::nullopt};
}

std::vector<std::string> live_totals(const AppState& state, std::uint64_t visible_players, bool spanish) {
    // The other tabs show one figure, which the caller has summed over its visible rows; the All
    // tab ignores that argument and sums list_rows itself.
    if (state.list_tab != ListTab::All)
        return {fill_in(pick_text(list_texts::playing_now, spanish), std::to_string(visible_players))};
    // Without an answered list there are no lines at all, rather than zeros.
    if (state.list_status != 2) return {};
    std::uint64_t players = 0;
    for (const Row& row : state.list_rows) players += row.players;
    return {fill_in(pick_text(list_texts::on_the_list, spanish), std::to_string(state.largest_total)),
            fill_in(pick_text(list_texts::playing_now, spanish), std::to_string(players))};
}

std::optional<std::string> count_text(const AppState& state, std::size_t visible, bool spanish) {
    if (!plain(state)) return std::nullopt;
    std::size_t shown = visible, of = 0;
    switch (state.list_tab) {
    case ListTab::All:
        if (state.list_status != 2) return std::nullopt;
        // The All tab replaces the caller's count with the rows held in the state: 50 rows with a
        // list_total of 120 give "50 of 120".
        shown = state.list_rows.size();
        of = state.list_total;
        break;
    case ListTab::Favourites: of = favourites_count(state); break;
    case ListTab::Recent: of = recent_count(state); break;
    case ListTab::Local: of = state.local_servers.size(); break;
    }
    // An empty tab has its own message in the list area; only All may show a count that starts
    // with 0.
    if (state.list_tab != ListTab::All && visible == 0) return std::nullopt;
    const std::string pattern = spanish ? "{} de {}" : "{} of {}";
    // Relies on fill_in replacing one "{}" per call: for 3 of 12, the inner call gives "3 of {}"
    // and the outer one "3 of 12".
    return fill_in(fill_in(pattern, std::to_string(shown)), std::to_string(of));
}

bool filter_in_force(const AppState& state) {
    // The search is trimmed first, so spaces alone do not count as a filter.
    return !text::trim(state.search_text).empty() || !state.language_filter.empty() || !state.tag_filter.empty() ||
           state.free_only || state.people_only;
}

std::string no_results_body(const AppState& state, bool spanish) {
    std::vector<std::string> pieces;
    // With the search " pvp ", the tag "rol" and free_only set, the English result is "Looking for
    // «pvp», tag rol, with free places. Try fewer filters."
    if (auto words = text::trim(state.search_text); !words.empty()) pieces.push_back("«" + std::string(words) + "»");
    if (!state.language_filter.empty()) pieces.push_back(language_label(state.language_filter, spanish).name);
    if (!state.tag_filter.empty()) pieces.push_back((spanish ? "etiqueta " : "tag ") + state.tag_filter);
    if (state.free_only) pieces.push_back(spanish ? "con sitio libre" : "with free places");
    if (state.people_only) pieces.push_back(spanish ? "con gente" : "with players");
    // Reached when the All tab is empty with no filter set, since choose_list_area picks NoServers
    // for that too.
    if (pieces.empty()) return spanish ? "Prueba con menos filtros." : "Try fewer filters.";
    return fill_in(spanish ? "Buscando {}. Prueba con menos filtros." : "Looking for {}. Try fewer filters.",
                      text::join(pieces, ", "));
}

ListArea choose_list_area(const AppState& state, bool has_visible_rows, bool code_card_shown) {
    // The first match wins, so the order of these tests is the rule. Searches for a single server
    // come first and give the same area on every tab.
    if (std::holds_alternative<pasted::PartialCode>(state.search_kind)) return ListArea::CodeIncomplete;
    if (std::holds_alternative<pasted::ServerLine>(state.search_kind)) return ListArea::CodeLine;
    if (const auto* code = std::get_if<pasted::Code>(&state.search_kind)) {
        const auto found = state.lookups.find(code->code);
        // No entry means the look-up has not been answered yet; an entry without a row means it
        // was answered and the code is unknown.
        if (found == state.lookups.end()) return ListArea::CodeWaiting;
        return found->second ? ListArea::CodeRow : ListArea::CodeNotFound;
    }
    if (state.list_tab == ListTab::Local && !state.local_searched) return ListArea::LocalWaiting;
    // Status 0 and 1 are tested before the rows, so the All tab shows loading or the failure even
    // when has_visible_rows is true.
    if (state.list_tab == ListTab::All && state.list_status == 0) return ListArea::Loading;
    if (state.list_tab == ListTab::All && state.list_status == 1) return ListArea::NotAnswering;
    if (has_visible_rows) return ListArea::Table;
    // With no rows but a code card on screen, an empty-list message would contradict the card.
    if (code_card_shown) return ListArea::Nothing;
    // A filter that hides everything is told apart from a tab that is really empty: Favourites
    // with an unmatched tag gives NoServers, and without filters FavouritesEmpty. All has no empty
    // message of its own and ends here either way.
    if (filter_in_force(state) || state.list_tab == ListTab::All) return ListArea::NoServers;
    if (state.list_tab == ListTab::Local) return ListArea::LocalEmpty;
    if (state.list_tab == ListTab::Favourites) return ListArea::FavouritesEmpty;
    return ListArea::RecentEmpty;
}

FilterBarLayout lay_out_filter_bar(float page_width, float left, float content_width, float top, float scale,
                                   const FilterBarWidths& w) {
    const float s = scale, gap = 10 * s, height = 36 * s;
    FilterBarLayout out;
    // A page exactly 860 wide still gets one row.
    out.two_rows = page_width < 860;
    out.search_left = left;
    out.search_top = top;
    float x = 0;
    if (out.two_rows) {
        // On two rows the search takes the whole content width and the filters start again at the
        // left edge below it.
        out.search_right = left + content_width;
        out.row_top = top + height + gap;
        x = left;
    } else {
        // The search takes what the filters leave. At scale 1 with left 20, content 860 and widths
        // 120, 120, 100, 100 and 80, it ends at 880 - 520 - 50 = 310. The five gaps lie between
        // the six pieces, so the filters start at 320, 450, 580 and 690, and the count slot runs
        // from 800 to 880, the right edge.
        out.search_right = left + content_width - (w.language + w.tag + w.free_chip + w.people_chip + w.count_slot) -
                           5 * gap;
        out.row_top = top;
        x = out.search_right + gap;
    }
    out.language_left = x;
    x += w.language + gap;
    out.tag_left = x;
    x += w.tag + gap;
    out.free_left = x;
    x += w.free_chip + gap;
    out.people_left = x;
    // At scale 1 this is top + 36 on one row and top + 82 on two, so whatever goes below must
    // start from here and not from a fixed height.
    out.bottom = out.row_top + height;
    return out;
}

float chip_width(float label_width, bool on, float scale) {
    // A chip that is on is wider: at scale 1 a label of 60 gives 60 + 10.5 + 4 = 74.5. Switching a
    // chip therefore changes the widths that the filter bar is laid out with.
    return label_width + (on ? 0.75f * 14 * scale + 4 : 0);
}

}  // namespace kalv
