// The demo scenes; see demo_scene.hpp.
#include "gui/demo_scene.hpp"

namespace kalv {

bool apply_show_scene(AppState& state, std::string_view value) {
    (void)state;
    (void)value;
    return false;
}

}  // namespace kalv
