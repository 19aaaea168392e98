// The KALV_SHOW scenes set up from the offline list's rows: pages, joins at
// each stage, the Local tab with and without its dot, the report form, two
// loaded pages, the start screen's steps, the dashes after "lista", and
// values that name no scene.
#include "gui/app/demo_scene.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kalv {
namespace {

// Builds a list row with just the fields the scenes are checked against; the others keep their
// defaults. An entry of "approval" marks a server that must approve the player, and it comes back
// as the join's access.
Row row(std::string code, std::string name, std::string entry = "open") {
    Row r;
    r.code = std::move(code);
    r.name = std::move(name);
    r.entry = std::move(entry);
    r.version = 11;
    return r;
}

// Five named rows that the scenes are expected to pick, then 60 fillers, 65 in all. The third name
// has a Cyrillic letter in place of the "o" of "Norte", so it looks like the second but differs in
// bytes. The lookalike flag is set by index, so kalv-look has to stay third.
std::vector<Row> fixture_rows() {
    std::vector<Row> rows = {row("kalv-vice", "Vice Drift Club"), row("kalv-costa", "Costa Norte RP", "approval"),
                             row("kalv-look", "Costa N\xD0\xBErte RP"), row("kalv-sun", "Sunset Pier"),
                             row("kalv-leo", "Leonida Life")};
    rows[2].lookalike = true;
    for (int i = 0; i < 60; ++i) rows.push_back(row("kalv-x" + std::to_string(i), "Extra " + std::to_string(i)));
    return rows;
}

// Each value is tied to the row it must open and, for a join, to the number of its stage: 6 to 10
// for the steps under way, 0 to 2 for the failures. "lista---ficha" and "listaficha" must open the
// same page as "lista-ficha", since the number of dashes after "lista" does not matter.
TEST(DemoScene, ServerPagesAndJoinsOfTheFixtureRows) {
    const std::vector<Row> rows = fixture_rows();
    struct Case {
        std::string value;
        std::string code;
        std::optional<std::uint8_t> stage;  // none: no join
    };
    for (const Case& c : {Case{"lista-ficha", "kalv-vice", std::nullopt},
                          Case{"lista-ficha-lleno", "kalv-leo", std::nullopt},
                          Case{"lista-ficha-parecido", "kalv-look", std::nullopt},
                          Case{"lista---ficha", "kalv-vice", std::nullopt}, Case{"listaficha", "kalv-vice", std::nullopt},
                          Case{"lista-entrar-lista", "kalv-vice", 6}, Case{"lista-entrar-trabajo", "kalv-vice", 7},
                          Case{"lista-entrar-huella", "kalv-vice", 8}, Case{"lista-entrar-servidor", "kalv-vice", 9},
                          Case{"lista-entrar-juego", "kalv-vice", 10}, Case{"lista-huella-distinta", "kalv-vice", 0},
                          Case{"lista-huella-cambiada", "kalv-vice", 1}, Case{"lista-caido", "kalv-sun", 2},
                          Case{"lista-aprobacion", "kalv-costa", 10}}) {
        // A fresh state for each value, so a join or lookup left by one scene cannot satisfy the
        // checks of the next.
        AppState state;
        EXPECT_TRUE(apply_show_scene(state, c.value, rows)) << c.value;
        EXPECT_TRUE(state.scene_on);
        EXPECT_EQ(state.screen, Screen(screen::ServerPage{c.code})) << c.value;
        EXPECT_EQ(state.open_code, std::optional<std::string>(c.code));
        EXPECT_TRUE(state.lookups.contains(c.code));
        EXPECT_TRUE(state.server_from_list);
        // Also guards the dereferences below: a mismatch ends the whole test here, so a case with
        // a stage goes on only when a join exists.
        ASSERT_EQ(state.join.has_value(), c.stage.has_value()) << c.value;
        if (c.stage) {
            EXPECT_EQ(join_stage_value(state.join->stage), *c.stage) << c.value;
            EXPECT_EQ(state.join->code, c.code);
            EXPECT_EQ(state.overlay_page, overlay_join);
        }
    }
    // The loop has already asserted that both of these scenes set a join, so it is read here
    // without another check.
    AppState approval;
    apply_show_scene(approval, "lista-aprobacion", rows);
    EXPECT_EQ(approval.join->access, "approval");
    AppState down;
    apply_show_scene(down, "lista-caido", rows);
    // The stage number 2 tells only the kind of failure; comparing the whole stage also pins the
    // message it carries.
    EXPECT_EQ(down.join->stage, JoinStage(JoinFailure(join_failure::ListError{"the list did not answer in 15 s"})));
}

// These scenes bring their own servers, so they work with no list rows at all. The dot is a matter
// of the marker alone: "lista-local" and "lista-local-punto" both hold two servers, and just the
// second sets it.
TEST(DemoScene, LocalTab) {
    AppState viewed;
    ASSERT_TRUE(apply_show_scene(viewed, "lista-local", {}));
    EXPECT_EQ(viewed.list_tab, ListTab::Local);
    EXPECT_EQ(viewed.local_servers.size(), 2u);
    EXPECT_FALSE(viewed.local_new_marker);
    AppState empty;
    ASSERT_TRUE(apply_show_scene(empty, "lista-local-vacio", {}));
    EXPECT_TRUE(empty.local_servers.empty());
    // An empty tab must count as searched, which tells "nothing found" apart from "not looked
    // yet".
    EXPECT_TRUE(empty.local_searched);
    AppState unseen;
    ASSERT_TRUE(apply_show_scene(unseen, "lista-local-punto", {}));
    EXPECT_EQ(unseen.local_servers.size(), 2u);
    EXPECT_TRUE(unseen.local_new_marker);
    const LocalRow& first = unseen.local_servers[0];
    EXPECT_EQ(first.description, "Rol y carreras en casa");
    EXPECT_EQ(first.tags, (std::vector<std::string>{"roleplay", "carreras"}));
    EXPECT_EQ(first.fingerprint.size(), 64u);
    EXPECT_EQ(first.max_players, 32u);
    EXPECT_EQ(first.shown, first.players.size());
    EXPECT_TRUE(first.code.starts_with("local "));
}

// Both values open the same form on the lookalike row. Once sent, the form stays open with its
// sent flag on, and the code also joins the reported ones; before that the code must not be there.
TEST(DemoScene, ReportFormNotYetSentAndAlreadySent) {
    const std::vector<Row> rows = fixture_rows();
    for (bool sent : {false, true}) {
        AppState state;
        ASSERT_TRUE(apply_show_scene(state, sent ? "lista-denunciado" : "lista-denunciar", rows));
        ASSERT_TRUE(state.report_form);
        EXPECT_EQ(state.report_form->code, "kalv-look");
        EXPECT_TRUE(state.report_form->lookalike);
        EXPECT_EQ(state.report_form->sent, sent);
        EXPECT_EQ(state.reported_codes.contains("kalv-look"), sent);
        EXPECT_EQ(state.overlay_page, overlay_report);
    }
}

// For "lista-mas" the whole fixture counts as loaded: 65 rows, a total of 65, and page 2 as the
// last one fetched.
TEST(DemoScene, TwoPagesLoadedAndTheListsStates) {
    const std::vector<Row> rows = fixture_rows();
    AppState more;
    ASSERT_TRUE(apply_show_scene(more, "lista-mas", rows));
    EXPECT_EQ(more.list_status, list_loaded_status);
    EXPECT_EQ(more.list_rows.size(), rows.size());
    EXPECT_EQ(more.list_total, rows.size());
    EXPECT_EQ(more.list_page, 2u);

    AppState loading;
    // Starting from 4 and a loaded list shows that the scene adds one to the generation instead of
    // setting a fixed number, and that it replaces the old status.
    loading.list_generation = 4;
    loading.list_status = list_loaded_status;
    ASSERT_TRUE(apply_show_scene(loading, "lista-cargando", rows));
    EXPECT_EQ(loading.list_generation, 5u);
    EXPECT_EQ(loading.list_status, list_loading_status);
    AppState down;
    ASSERT_TRUE(apply_show_scene(down, "lista-no-responde", rows));
    EXPECT_EQ(down.list_generation, 1u);
    EXPECT_EQ(down.list_status, list_failed_status);
}

TEST(DemoScene, FiltersAndTabsRefreshTheList) {
    int refreshes = 0;
    AppState state;
    // The refresh is a hook on the state, so counting its calls stands in for loading a list. Both
    // scenes run on this one state and each is to ask once, which gives 2.
    state.services.refresh_list = [&](AppState&) { ++refreshes; };
    ASSERT_TRUE(apply_show_scene(state, "lista-filtros", {}));
    EXPECT_EQ(state.language_filter, "es");
    EXPECT_EQ(state.tag_filter, "carreras");
    EXPECT_TRUE(state.free_only);
    ASSERT_TRUE(apply_show_scene(state, "lista-recientes", {}));
    EXPECT_EQ(state.list_tab, ListTab::Recent);
    EXPECT_EQ(refreshes, 2);
}

// Besides the screen itself, a scene sets whether a search is shown running and which card has the
// keyboard focus. The flag in the start screen's second step is true for PELTA and false for
// MirnCity.
TEST(DemoScene, StartScreenScenesAndTheNameEntry) {
    struct Case {
        std::string value;
        Screen screen;
        bool searching;
        KeyboardFocus focus;
    };
    for (const Case& c : {Case{"inicio", screen::Start{}, false, KeyboardFocus::none()},
                          Case{"inicio-teclado", screen::Start{}, false, KeyboardFocus::card(0)},
                          Case{"buscando-pelta", screen::Start{1, true}, true, KeyboardFocus::none()},
                          Case{"buscando-mirncity", screen::Start{1, false}, true, KeyboardFocus::none()}}) {
        AppState state;
        // Begins on the list so that reaching the start screen has to be the scene's doing.
        state.screen = screen::List{};
        ASSERT_TRUE(apply_show_scene(state, c.value, {})) << c.value;
        EXPECT_TRUE(state.scene_on);
        EXPECT_EQ(state.screen, c.screen) << c.value;
        EXPECT_EQ(state.scene_searching, c.searching) << c.value;
        EXPECT_EQ(state.keyboard_focus, c.focus) << c.value;
    }
    // Optional, because the expected answer is false: an empty value means the hook was never
    // called, which a plain bool could not tell from a call with false.
    std::optional<bool> chosen;
    AppState check;
    check.services.choose_runner_kind = [&](AppState&, bool pelta) { chosen = pelta; };
    ASSERT_TRUE(apply_show_scene(check, "comprobar-mirncity", {}));
    EXPECT_EQ(chosen, std::optional<bool>(false));
    AppState name;
    // The entry box must open with the current name already in it.
    name.player_name = "Nadia";
    ASSERT_TRUE(apply_show_scene(name, "name", {}));
    EXPECT_EQ(name.overlay_page, overlay_name_entry);
    EXPECT_EQ(name.name_input, "Nadia");
}

// The rows are supplied, so a refusal is due to the value and not to a missing server. Matching is
// exact: an unknown ending after a known scene, a capital first letter and a dash left at the end
// of "inicio" are all refused, and the state keeps its screen, join and lookups.
TEST(DemoScene, ValuesThatNameNoSceneChangeNothing) {
    const std::vector<Row> rows = fixture_rows();
    for (const char* value : {"", "nada", "lista-nada", "lista-ficha-nadie", "Lista-ficha", "inicio-"}) {
        AppState state;
        state.screen = screen::Start{};
        EXPECT_FALSE(apply_show_scene(state, value, rows)) << value;
        EXPECT_FALSE(state.scene_on);
        EXPECT_EQ(state.screen, Screen(screen::Start{})) << value;
        EXPECT_FALSE(state.join);
        EXPECT_TRUE(state.lookups.empty());
    }
    // A page scene without its row in the list shows nothing.
    AppState missing;
    EXPECT_FALSE(apply_show_scene(missing, "lista-ficha", {}));
    EXPECT_FALSE(missing.scene_on);
}

}  // namespace
}  // namespace kalv
