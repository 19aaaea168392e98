// The application object the shell runs: the Application state with what
// only the window's own thread holds beside it (the single-instance lock,
// the update handle, the link inbox, the icon texture), and the per-frame
// update. For now a frame applies second-start messages and the window size
// and draws the frame of the current screen (backdrop, title bar, caption
// buttons, resize edges); the screens' pages, worker results and update
// notices are not drawn yet.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include <imgui.h>
#include <imgui_internal.h>

#include "gui/app_state.hpp"
#include "gui/shell/shell.hpp"
#include "link/link_text.hpp"
#include "platform/instance_lock.hpp"
#include "update/start.hpp"

namespace kalv {

// Messages of second starts, from the link listener's thread to the window.
struct LinkInbox {
    std::mutex lock;
    std::deque<LinkMessage> messages;
    bool window_gone = false;
};

class WindowApp final : public ShellApp {
public:
    WindowApp(AppState state, std::optional<platform::InstanceLock> lock, UpdateHandle update,
              std::shared_ptr<LinkInbox> inbox);
    ~WindowApp() override;

    void created() override;
    void update() override;
    void raw_input_hook(RawInput& input) override;

    AppState& state() { return state_; }

private:
    void take_link_messages();
    void apply_window_size();
    void draw_start_frame(const ImRect& window);
    void draw_list_frame(const ImRect& window);

    AppState state_;
    std::optional<platform::InstanceLock> instance_lock_;  // held while the window lives
    UpdateHandle update_;
    std::shared_ptr<LinkInbox> inbox_;
    unsigned icon_texture_ = 0;  // loaded on first use
};

}  // namespace kalv
