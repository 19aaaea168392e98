// The demo scenes; see demo_scene.hpp.
#include "gui/app/demo_scene.hpp"

#include <algorithm>
#include <functional>
#include <map>

#include "gui/lista/filters/search_box.hpp"
#include "gui/app/poll_results.hpp"
#include "gui/lista/local/local_servers.hpp"
#include "jobs/list_jobs.hpp"

namespace kalv {

namespace {

constexpr std::string_view vice = "Vice Drift Club";
constexpr std::string_view costa = "Costa Norte RP";
constexpr std::string_view costa_lookalike = "Costa N\xD0\xBErte RP";  // its "о" is Cyrillic
constexpr std::uint32_t scene_page_size = 50;

Instant now_of(const AppState& state) { return state.services.now ? state.services.now() : Instant{}; }

const Row* find_row(std::span<const Row> rows, std::string_view name) {
    for (const Row& row : rows)
        if (row.name == name) return &row;
    return nullptr;
}

void refresh(AppState& state) {
    if (state.services.refresh_list) state.services.refresh_list(state);
}

// The list as the fixture answers a query without filters, pages 1 and 2.
void load_two_pages(AppState& state, std::span<const Row> rows) {
    state.list_generation += 1;
    state.list_status = list_loading_status;
    state.last_query = PageQuery{};
    Fixture fixture;
    fixture.servers.assign(rows.begin(), rows.end());
    auto shared = std::make_shared<const std::optional<Fixture>>(fixture);
    for (std::uint32_t page = 1; page <= 2; ++page) {
        PageQuery query;
        query.page = page;
        query.per = scene_page_size;
        apply_worker_result(state, list_page_result("", query, state.list_generation, page, shared), false);
    }
}

void new_generation(AppState& state, std::uint8_t status) {
    state.list_generation += 1;
    state.list_rows.clear();
    state.list_total = 0;
    state.list_page = 0;
    state.more_loading = false;
    state.list_status = status;
}

bool report_scene(AppState& state, std::span<const Row> rows, bool sent) {
    const Row* row = find_row(rows, costa_lookalike);
    if (!row) return false;
    ReportForm form;
    form.code = row->code;
    form.name = row->name;
    form.lookalike = row->lookalike;
    if (sent) {
        form.sent = true;
        form.already_reported = true;
        state.reported_codes.insert(row->code);
    }
    state.lookups.insert_or_assign(row->code, Result<Row>(*row));
    state.report_form = std::move(form);
    state.overlay_page = overlay_report;
    return true;
}

// The list scenes, by the name after "lista" and its dashes.
bool list_scene(AppState& state, std::string_view sub, std::span<const Row> rows) {
    state.screen = screen::List{};
    const std::string fp(64, 'e');
    if (sub == "local" || sub == "local-vacio") {
        state.list_tab = ListTab::Local;
        set_local_servers(state, sub == "local" ? fixture_local_servers() : std::vector<LocalRow>{}, true);
    } else if (sub == "local-punto") {
        set_local_servers(state, fixture_local_servers(), false);
    } else if (sub == "filtros") {
        state.language_filter = "es";
        state.tag_filter = "carreras";
        state.free_only = true;
        refresh(state);
    } else if (sub == "favoritos" || sub == "recientes") {
        state.list_tab = sub == "favoritos" ? ListTab::Favourites : ListTab::Recent;
        refresh(state);
    } else if (sub == "mas") {
        load_two_pages(state, rows);
    } else if (sub == "cargando") {
        new_generation(state, list_loading_status);
    } else if (sub == "no-responde") {
        new_generation(state, list_failed_status);
    } else if (sub == "idioma-menu") {
        state.language_menu_open = true;
    } else if (sub == "teclado") {
        // The keyboard's focus on the third row of the sorted list is the
        // table's own demo; the list itself is all this needs.
    } else if (sub == "sin-resultados") {
        set_search_text(state, "submarino", now_of(state));
    } else if (sub == "buscar-codigo") {
        const Row* row = find_row(rows, costa);
        if (!row) return false;
        set_search_text(state, row->code, now_of(state));
    } else if (sub == "caido") {
        return open_fixture_join(state, rows, "Sunset Pier",
                                 JoinFailure(join_failure::ListError{"the list did not answer in 15 s"}));
    } else if (sub == "denunciar" || sub == "denunciado") {
        return report_scene(state, rows, sub == "denunciado");
    } else if (sub == "aprobacion") {
        return open_fixture_join(state, rows, costa, join_stage::Ready{});
    } else if (sub == "huella-distinta") {
        return open_fixture_join(state, rows, vice, JoinFailure(join_failure::FingerprintMismatch{}));
    } else if (sub == "huella-cambiada") {
        return open_fixture_join(state, rows, vice, JoinFailure(join_failure::FingerprintChanged{fp}));
    } else {
        static const std::map<std::string_view, std::string_view> pages = {
            {"ficha", vice},
            {"ficha-reposo", vice},
            {"ficha-lleno", "Leonida Life"},
            {"ficha-oficial", "Dorrel City"},
            {"ficha-version", "Estrella Beta"},
            {"ficha-declarada", "Puerto \xC3\x81mbar"},
            {"ficha-parecido", costa_lookalike},
            {"ficha-aprobacion", costa},
        };
        if (auto page = pages.find(sub); page != pages.end()) return open_fixture_server(state, rows, page->second);
        static const std::map<std::string_view, JoinStage> joins = {
            {"entrar-lista", join_stage::RequestingAccess{}},
            {"entrar-trabajo", join_stage::PreparingFirstJoin{}},
            {"entrar-huella", join_stage::VerifyingServer{}},
            {"entrar-servidor", join_stage::GettingReady{}},
            {"entrar-juego", join_stage::Ready{true, true, false}},
        };
        if (auto join = joins.find(sub); join != joins.end()) return open_fixture_join(state, rows, vice, join->second);
        return false;
    }
    return true;
}

}  // namespace

LocalRow fixture_local_server(std::string name, std::string_view pattern, std::string address,
                              std::vector<std::string> players) {
    LocalRow row;
    row.code = std::string(local_row_prefix) + address;
    row.address = std::move(address);
    for (int i = 0; i < 32; ++i) row.fingerprint += pattern;
    row.name = std::move(name);
    row.description = "Rol y carreras en casa";
    row.tags = {"roleplay", "carreras"};
    row.shown = static_cast<std::uint32_t>(players.size());
    row.players = std::move(players);
    row.max_players = 32;
    return row;
}

std::vector<LocalRow> fixture_local_servers() {
    return {fixture_local_server("Garaje de Nadia", "a1", "192.168.1.20:30120", {"Nadia", "Teo", "Iris"}),
            fixture_local_server("Mesa del salón", "b2", "192.168.1.34:30120", {"Bruno"})};
}

bool open_fixture_server(AppState& state, std::span<const Row> fixture_rows, std::string_view name) {
    const Row* row = find_row(fixture_rows, name);
    if (!row) return false;
    state.lookups.insert_or_assign(row->code, Result<Row>(*row));
    state.open_code = row->code;
    state.server_from_list = state.overlay_page == overlay_none;
    state.screen = screen::ServerPage{row->code};
    return true;
}

bool open_fixture_join(AppState& state, std::span<const Row> fixture_rows, std::string_view name, JoinStage stage) {
    if (!open_fixture_server(state, fixture_rows, name)) return false;
    const Row& row = *find_row(fixture_rows, name);
    JoinProgress join;
    join.stage = std::move(stage);
    join.key = row.code;
    join.code = row.code;  // a join from the list
    join.name = row.name;
    if (row.entry == "approval" || row.entry == "staff" || row.entry == "discord") join.access = row.entry;
    join.discord = row.discord;
    join.official = row.official;
    join.started_at = now_of(state);
    state.join = std::move(join);
    state.overlay_page = overlay_join;
    return true;
}

bool apply_show_scene(AppState& state, std::string_view value, std::span<const Row> fixture_rows) {
    bool applied = true;
    if (value == "name") {
        state.screen = screen::List{};
        state.name_input = state.player_name;
        state.overlay_page = overlay_name_entry;
    } else if (value == "inicio" || value == "inicio-teclado") {
        state.screen = screen::Start{};
        // The first family card, as if the keyboard had moved onto it.
        if (value == "inicio-teclado") state.keyboard_focus = KeyboardFocus::card(0);
    } else if (value == "buscando-mirncity" || value == "buscando-pelta") {
        state.screen = screen::Start{1, value.ends_with("pelta")};
        state.scene_searching = true;
    } else if (value == "comprobar-mirncity" || value == "comprobar-pelta") {
        if (state.services.choose_runner_kind) state.services.choose_runner_kind(state, value.ends_with("pelta"));
    } else if (value.starts_with("lista")) {
        std::string_view sub = value.substr(5);
        while (sub.starts_with('-')) sub.remove_prefix(1);
        const Screen before = state.screen;
        applied = list_scene(state, sub, fixture_rows);
        if (!applied) state.screen = before;
    } else {
        applied = false;
    }
    if (applied) state.scene_on = true;
    return applied;
}

bool apply_show_scene(AppState& state, std::string_view value) {
    ListFixture fixture = process_list_fixture();
    std::span<const Row> rows;
    if (fixture && *fixture) rows = (*fixture)->servers;
    return apply_show_scene(state, value, rows);
}

}  // namespace kalv
