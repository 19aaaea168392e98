// The strip across the top of the list and server pages, as values and
// effects: the breadcrumb and chip texts, the chips' widths, and what Back,
// the name chip and the launcher chip do to the state. Pure;
// top_bar_view.cpp paints it and senses the clicks.
#pragma once

#include <optional>
#include <string>

#include "gui/state/app_state.hpp"

namespace kalv {

// The runner the player plays with, for the launcher chip; none when no
// runner is chosen.
std::optional<std::string> top_bar_runner_name(const AppState& state);

// The name chip's text: the player's name or "Elige un nombre" / "Choose
// a name".
std::string name_chip_text(const AppState& state, bool spanish);

// The chip widths from their measured text widths.
inline float name_chip_width(float text_width) { return text_width + 46; }
inline float launcher_chip_width(float lead_width, float name_width) { return 5 + lead_width + name_width + 22; }

// "Servidores / {name}" / "Servers / {name}".
std::string breadcrumb_text(const std::string& server_name, bool spanish);

// Back: the list again, with the server highlighted.
void top_bar_back(AppState& state);
// The name chip: the name editor opens with the saved name.
void top_bar_name_chip(AppState& state);
// The launcher chip: the start screen at its first step, without the
// runner note.
void top_bar_launcher_chip(AppState& state);

}  // namespace kalv
