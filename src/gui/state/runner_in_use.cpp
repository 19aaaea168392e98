// The runner in use; see runner_in_use.hpp.
#include "gui/state/runner_in_use.hpp"

#include <cstddef>
#include <optional>

namespace kalv {

bool runner_usable(const RunnerRow& row) { return row.kind && *row.kind != RunnerKind::mirn_no_mods; }

void pick_selected_runner(AppState& state) {
    std::optional<std::size_t> chosen;
    if (state.profile.mirn)
        for (std::size_t i = 0; i < state.runners.size() && !chosen; ++i)
            if (runner_usable(state.runners[i]) && state.runners[i].record.program == *state.profile.mirn) chosen = i;
    for (std::size_t i = 0; i < state.runners.size() && !chosen; ++i)
        if (runner_usable(state.runners[i]) && !state.runners[i].details.native_mods_off) chosen = i;
    for (std::size_t i = 0; i < state.runners.size() && !chosen; ++i)
        if (runner_usable(state.runners[i])) chosen = i;
    state.selected_runner = chosen;
    if (!chosen) {
        // Settings of a runner that is no longer there would mislead the
        // screens that read them.
        state.runner_launch.reset();
        return;
    }
    state.runner_note.reset();
    state.runner_launch = state.runners[*chosen].launch_settings;
}

}  // namespace kalv
