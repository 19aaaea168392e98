// The start screen's services as the running window has them: the runner
// choice and the launch settings of the window's state, app.json saved
// through the state's services, the saved servers' statuses, and the
// system's file and folder pickers with the checks of what the player
// picked. The detection job is started by the window shell's own service.
// The rules themselves are in start_screen.hpp and setup_card.hpp.
#pragma once

#include "gui/start/start_screen.hpp"

namespace kalv {

// Every service but start_detection_worker (the shell fills that in).
StartServices window_start_services();

}  // namespace kalv
