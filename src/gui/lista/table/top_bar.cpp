// The top bar's texts and effects; see top_bar.hpp.
#include "gui/lista/table/top_bar.hpp"

#include "gui/state/join_progress.hpp"

namespace kalv {

std::optional<std::string> top_bar_runner_name(const AppState& state) {
    // An index past the end counts as no choice: with two runners, index 2 gives none.
    if (!state.selected_runner || *state.selected_runner >= state.runners.size()) return std::nullopt;
    return join_runner_name(state.runners, state.selected_runner);
}

std::string name_chip_text(const AppState& state, bool spanish) {
    if (!state.player_name.empty()) return state.player_name;
    return spanish ? "Elige un nombre" : "Choose a name";
}

std::string breadcrumb_text(const std::string& server_name, bool spanish) {
    return std::string(spanish ? "Servidores" : "Servers") + " / " + server_name;
}

void top_bar_back(AppState& state) {
    // The key is copied before the screen is replaced, since that assignment destroys the
    // ServerPage `page` points to. From another screen the highlight stays as it was.
    if (const auto* page = std::get_if<screen::ServerPage>(&state.screen)) state.open_code = page->key;
    state.screen = screen::List{};
}

void top_bar_name_chip(AppState& state) {
    // Starting from the saved name drops any text left from an earlier edit.
    state.name_input = state.player_name;
    state.name_message.reset();
    state.overlay_page = overlay_name_entry;
}

void top_bar_launcher_chip(AppState& state) {
    state.runner_note.reset();
    state.screen = screen::Start{};
}

}  // namespace kalv
