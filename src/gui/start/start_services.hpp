// The start screen's services as the running window has them: the runner
// detection on a worker thread with its answer taken at the start of a
// frame, the choice of the runner in use and the launch settings of every
// runner, app.json saved, and the system's file and folder pickers with the
// checks of what the player picked. Touches the disk, the environment and
// threads; the rules themselves are in start_screen.hpp and setup_card.hpp.
#pragma once

#include "gui/app_state.hpp"
#include "gui/start/start_screen.hpp"

namespace kalv {

StartServices window_start_services();

// Takes the detection's answer when it has come (never waits) and applies
// it with runners_detected.
void take_detection_answer(AppState& state, const StartServices& services);

// The runner in use: the usable runner of the profile's `mirn` path, else
// the first usable one whose mods are on, else the first usable one, else
// none; its launch settings are copied into `runner_launch`. A runner is
// usable when its classification gave a kind that can load mods.
void choose_selected_runner(AppState& state);

// Every runner's launch settings worked out again for the profile with that
// runner's program (none for an unusable runner).
void work_out_launch_settings(AppState& state);

// Writes the profile to app.json; a failure is logged and the window goes on.
void save_start_choices(const AppState& state);

}  // namespace kalv
