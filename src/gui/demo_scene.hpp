// The demo pictures of KALV_SHOW: the value names a scene (a screen, a tab,
// a page or a join at a given stage) that is set up in the state once, when
// the first runner list arrives. Values that name no scene do nothing.
// Scenes take their servers from the offline list; the fixture routines
// that find them are here too.
#pragma once

#include <string_view>

#include "gui/app_state.hpp"

namespace kalv {

// Sets up the scene the value names; true when it named one.
bool apply_show_scene(AppState& state, std::string_view value);

}  // namespace kalv
