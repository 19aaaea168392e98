// What the join card's buttons do, and the hand-over of a resolved server
// to the launch. Changes the window state it is given; starting a join, the
// launch, the saved-server store, bringing mods back, the clipboard and
// closing the window are the caller's services, passed in.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/state/app_state.hpp"
#include "gui/state/join_progress.hpp"
#include "util/bilingual.hpp"

namespace kalv {

struct JoinServices {
    std::function<void(AppState& state, const std::string& key)> start_join;
    std::function<void(AppState& state, const std::string& code, const std::string& name, const LaunchTarget& target)>
        launch_from_window;
    // Finds the saved server of the code (or a codeless one of the
    // fingerprint) or appends one; it takes the fingerprint, and the name
    // when not empty.
    std::function<void(std::vector<Saved>& saved, std::string_view code, std::string_view fingerprint,
                       std::string_view name)>
        upsert_saved_server;
    std::function<void(const std::vector<Saved>& saved)> save_saved_servers;  // the game's servers.json
    std::function<void(const AppState& state)> save_app_choices;             // app.json
    std::function<void(AppState& state)> bring_mods_back;
    std::function<void(const std::string& text)> copy_to_clipboard;
    std::function<void()> close_window;
};

// "Enlace de Discord copiado." / "Discord link copied."
extern const Bilingual discord_link_copied;

// The start of a frame of the join card: with no join the overlay closes
// and nothing is drawn; otherwise the first-join promotion is applied to
// the state, and the copy the frame draws from is returned.
std::optional<JoinProgress> join_frame(AppState& state, Instant now);

// Hands a resolved server to the launch: the saved server of the code takes
// the target's fingerprint (and the join's name unless it has one), both
// files are written, the join moves to GettingReady and the launch starts.
void launch_for_join(AppState& state, const std::string& code, const LaunchTarget& target,
                     const JoinServices& services);

// The effect of the card's button `id`; false for an id the card does not
// have or a button that does nothing now ("accept" without a changed
// identity and a stored target).
bool apply_join_button(AppState& state, std::string_view id, const JoinServices& services, bool spanish);
bool apply_join_button(AppState& state, std::string_view id, const JoinServices& services);

}  // namespace kalv
