// The runner in use, chosen from the detected runners and the profile's
// choice, and which runners can be launched at all. Pure state changes:
// detecting runners and drawing their cards belong to others.
#pragma once

#include "gui/state/app_state.hpp"

namespace kalv {

// The runner in use: the usable runner of the profile's `mirn` path, else
// the first usable one whose own mod loading is on, else the first usable
// one, else none. A choice clears `runner_note` and copies the runner's
// launch settings into `runner_launch`; no choice clears both.
void pick_selected_runner(AppState& state);

// A runner that can be launched: classified, and of a kind that loads mods.
bool runner_usable(const RunnerRow& row);

}  // namespace kalv
