// The application object the shell runs: the Application state with the
// single-instance lock held beside it for the life of the window, and the
// per-frame update (app_update): worker results, a second start's focus
// request and link, the window size, the update statuses, then the current
// screen (the update screen during a download, the start screen or the
// list screen frame), the update notice over it, and when the next frame
// is needed. The screens draw themselves from the calls marked below.
#pragma once

#include <memory>
#include <optional>

#include <imgui.h>
#include <imgui_internal.h>

#include "gui/state/app_state.hpp"
#include "gui/shell/shell.hpp"
#include "platform/instance_lock.hpp"

namespace kalv {

class WindowApp final : public ShellApp {
public:
    WindowApp(AppState state, std::optional<platform::InstanceLock> lock);

    void created() override;
    void update() override;
    void raw_input_hook(RawInput& input) override;
    void presented() override;

    AppState& state() { return state_; }

private:
    void apply_window_size();
    void draw_start_frame(const ImRect& window);
    void draw_list_frame(const ImRect& window);

    AppState state_;
    std::optional<platform::InstanceLock> instance_lock_;  // held while the window lives
    bool first_frame_ = true;
};

}  // namespace kalv
