// The demo pictures of KALV_SHOW: the value names a scene (a screen, a tab,
// a page, a report form or a join at a given stage) that is set up in the
// state once, when the first runner list arrives. Values that name no scene
// do nothing. Scenes take their servers from the offline list's rows; the
// fixture routines that find them are here too. Starting the list's
// requests and choosing a runner family go through the state's services.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gui/state/app_state.hpp"

namespace kalv {

// Sets up the scene the value names with the offline list's rows; true
// when it named one (`scene_on` is then set).
bool apply_show_scene(AppState& state, std::string_view value, std::span<const Row> fixture_rows);

// The same with the rows of the process's offline list, when one is loaded.
bool apply_show_scene(AppState& state, std::string_view value);

// The page of the fixture row of that exact name: its row known by its
// code, `open_code` and the server page set; false when no row has the name.
bool open_fixture_server(AppState& state, std::span<const Row> fixture_rows, std::string_view name);

// The same page with a join of that row at the given stage shown over it.
bool open_fixture_join(AppState& state, std::span<const Row> fixture_rows, std::string_view name, JoinStage stage);

// One server of the local network for the demo: described as "Rol y
// carreras en casa", tagged "roleplay" and "carreras", the fingerprint the
// two-character pattern 32 times, 32 places.
LocalRow fixture_local_server(std::string name, std::string_view pattern, std::string address,
                              std::vector<std::string> players);

// The two local servers of the demo.
std::vector<LocalRow> fixture_local_servers();

}  // namespace kalv
