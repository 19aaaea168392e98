// The per-frame decisions: when the next frame is needed for what shows,
// when a link from a second start opens its page, when the saved statuses
// are asked again, when an update notice goes, and the frozen demo's input.
#include "gui/state/frame_steps.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kalv {
namespace {

using namespace std::chrono_literals;

// Lies away from a default-constructed Instant, so a time field left at its default can't pass for
// one set to t0.
const Instant t0 = Instant{} + 1000s;

// The quiet base the table cases start from: a loaded list with nothing moving on it. A case
// changes only what it names, so a different result comes from that change.
AppState idle_list() {
    AppState state;
    state.screen = screen::List{};
    state.list_status = list_loaded_status;
    state.list_generation = 1;
    return state;
}

// Replaces any join already in the state. The stage is taken by value so that callers can pass a
// single stage, or a JoinFailure, and let it convert.
void joining(AppState& state, JoinStage stage) {
    JoinProgress join;
    join.code = "kalv-aaaa";
    join.stage = std::move(stage);
    state.join = join;
}

// An empty delay means the frame asks for no timed successor, which is different from a delay of
// 0. The later cases set two causes at once to fix which of them decides.
TEST(RepaintDelay, ByWhatTheFrameShows) {
    struct Case {
        const char* what;
        std::function<void(AppState&)> set_up;
        std::optional<double> delay;
    };
    const std::vector<Case> cases = {
        {"idle list", [](AppState&) {}, repaint_list_idle},
        {"idle server page", [](AppState& s) { s.screen = screen::ServerPage{"kalv-x"}; }, repaint_list_idle},
        {"list loading", [](AppState& s) { s.list_status = list_loading_status; }, repaint_moving},
        {"list failed", [](AppState& s) { s.list_status = list_failed_status; }, repaint_list_idle},
        {"next page", [](AppState& s) { s.more_loading = true; }, repaint_moving},
        {"launch", [](AppState& s) { s.launch_state = launch_state::Launching{}; }, repaint_moving},
        {"launch done", [](AppState& s) { s.launch_state = launch_state::Failed{"x"}; }, repaint_list_idle},
        {"status query", [](AppState& s) { s.status_answers["a:1"] = std::nullopt; }, repaint_moving},
        {"status answered", [](AppState& s) { s.status_answers["a:1"] = Result<ServerStatus>(fail("no")); },
         repaint_list_idle},
        {"join asking", [](AppState& s) { joining(s, join_stage::RequestingAccess{}); }, repaint_moving},
        {"join getting ready", [](AppState& s) { joining(s, join_stage::GettingReady{}); }, repaint_moving},
        {"join ready", [](AppState& s) { joining(s, join_stage::Ready{}); }, repaint_list_idle},
        {"join failed", [](AppState& s) { joining(s, JoinFailure(join_failure::NotListed{})); }, repaint_list_idle},
        {"detecting on the list", [](AppState& s) { s.detecting_runners = true; }, repaint_moving},
        {"idle start", [](AppState& s) { s.screen = screen::Start{}; }, std::nullopt},
        {"idle start, list loading",
         [](AppState& s) {
             // The same loading status that asks for moving frames on the list asks for none here,
             // because the start screen does not show the list.
             s.screen = screen::Start{1, false};
             s.list_status = list_loading_status;
         },
         std::nullopt},
        {"start detecting",
         [](AppState& s) {
             // Here the screen's second value is set along with detecting_runners; the list case
             // above gets the moving delay from detecting_runners alone.
             s.screen = screen::Start{1, true};
             s.detecting_runners = true;
         },
         repaint_moving},
        {"download", [](AppState& s) { s.update_progress = UpdateProgress{"0.2.2", "0.2.3"}; }, repaint_download},
        {"download on the start screen",
         [](AppState& s) {
             // Unlike a loading list, a download keeps its own delay on the start screen too.
             s.screen = screen::Start{};
             s.update_progress = UpdateProgress{"0.2.2", "0.2.3"};
         },
         repaint_download},
        {"toast on the idle start",
         [](AppState& s) {
             // The idle start has no delay of its own, so the toast's delay comes through. On the
             // idle list, in the next case, the same toast leaves the list's delay in force.
             s.screen = screen::Start{};
             s.update_toast = UpdateToast{"x", std::nullopt, t0, std::nullopt};
         },
         repaint_toast},
        {"toast on the idle list", [](AppState& s) { s.update_toast = UpdateToast{"x", std::nullopt, t0, std::nullopt}; },
         repaint_list_idle},
        {"toast while loading",
         [](AppState& s) {
             // With a toast and a loading list together, the loading list decides.
             s.update_toast = UpdateToast{"x", std::nullopt, t0, std::nullopt};
             s.list_status = list_loading_status;
         },
         repaint_moving},
    };
    for (const Case& c : cases) {
        AppState state = idle_list();
        c.set_up(state);
        // Compares optional with optional, so a case that expects no delay fails on any number,
        // even 0.
        EXPECT_EQ(repaint_delay(state), c.delay) << c.what;
    }
}

// The return value tells whether the page was opened. A start screen, a launch on its way or a
// join still in progress holds the link back; a join that is ready or has failed does not.
TEST(PendingLink, OpensItsPageOnceTheListIsFree) {
    struct Case {
        const char* what;
        std::function<void(AppState&)> set_up;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"list", [](AppState&) {}, true},
        {"server page", [](AppState& s) { s.screen = screen::ServerPage{"kalv-old"}; }, true},
        {"start screen", [](AppState& s) { s.screen = screen::Start{}; }, false},
        {"launch on its way", [](AppState& s) { s.launch_state = launch_state::Launching{}; }, false},
        {"join verifying", [](AppState& s) { joining(s, join_stage::VerifyingServer{}); }, false},
        {"join asking", [](AppState& s) { joining(s, join_stage::RequestingAccess{}); }, false},
        {"join getting ready", [](AppState& s) { joining(s, join_stage::GettingReady{}); }, false},
        {"join failed", [](AppState& s) { joining(s, JoinFailure(join_failure::ListError{"x"})); }, true},
        {"join ready", [](AppState& s) { joining(s, join_stage::Ready{}); }, true},
    };
    for (const Case& c : cases) {
        AppState state = idle_list();
        c.set_up(state);
        state.pending_link = "kalv://join/kalv-link";
        // An open report and its form are set up in every case, so that opening the link can be
        // seen to clear them and a refusal to leave the overlay alone.
        state.overlay_page = overlay_report;
        state.report_form = ReportForm{};
        const Screen before = state.screen;
        EXPECT_EQ(take_pending_link(state, false), c.opens) << c.what;
        if (c.opens) {
            // The server page receives the whole link, not just the part after the last slash.
            EXPECT_EQ(state.screen, Screen(screen::ServerPage{"kalv://join/kalv-link"})) << c.what;
            EXPECT_FALSE(state.pending_link);
            EXPECT_EQ(state.overlay_page, overlay_none);
            EXPECT_FALSE(state.report_form);
            EXPECT_EQ(state.notice_text, "Opened from a link.");
        } else {
            // A refusal must leave the link in place, since a later call can then still open it
            // once the state is free.
            EXPECT_EQ(state.screen, before) << c.what;
            EXPECT_TRUE(state.pending_link);
            EXPECT_EQ(state.overlay_page, overlay_report);
        }
    }
    // Without a link the answer is false even on a free list. The second argument picks the
    // language of the notice: true gives Spanish.
    AppState none = idle_list();
    EXPECT_FALSE(take_pending_link(none, true));
    AppState spanish = idle_list();
    spanish.pending_link = "x";
    take_pending_link(spanish, true);
    EXPECT_EQ(spanish.notice_text, "Abierto desde un enlace.");
}

// The limit itself is not yet due: at exactly 19 s the answer is no, and one millisecond more
// makes it yes. A state that has never refreshed is due at once.
TEST(StatusRefresh, DueWhenNeverRunOrOlderThanNineteenSeconds) {
    AppState state;
    EXPECT_TRUE(status_refresh_due(state, t0));
    state.last_status_refresh = t0;
    EXPECT_FALSE(status_refresh_due(state, t0 + 19s));
    EXPECT_TRUE(status_refresh_due(state, t0 + 19s + 1ms));
}

// The call both answers and cleans up: when it returns false for an expired toast, it has also
// removed it from the state. At exactly 11 s the toast is still kept.
TEST(UpdateToast, OneWithoutSecondLineGoesAfterElevenSeconds) {
    AppState state;
    EXPECT_FALSE(keep_update_toast(state, t0));
    state.update_toast = UpdateToast{"Kalv could not update. You stay on v0.2.2.", std::nullopt, t0, std::nullopt};
    EXPECT_TRUE(keep_update_toast(state, t0 + 11s));
    EXPECT_FALSE(keep_update_toast(state, t0 + 11s + 1ms));
    EXPECT_FALSE(state.update_toast);
    // With its second value filled in, the toast has no such limit and is still there after an
    // hour.
    state.update_toast = UpdateToast{"A new Kalv is out", "https://example.invalid/kalv.exe", t0, std::nullopt};
    EXPECT_TRUE(keep_update_toast(state, t0 + 1h));
    EXPECT_TRUE(state.update_toast);
}

}  // namespace
}  // namespace kalv

namespace kalv {
namespace {

// The move, the button and the scroll are removed, while key, text and focus events keep their
// order. A single PointerGone is added at the end, after the kept events, so the pointer does not
// stay where it last was.
TEST(FreezeInput, PointerEventsGoAndThePointerLeavesKeysStay) {
    RawInput input;
    input.events = {{InputKind::PointerMove}, {InputKind::PointerButton, true, 0}, {InputKind::Key, true, 65},
                    {InputKind::Scroll}, {InputKind::Text, false, 'a'}, {InputKind::WindowFocus}};
    freeze_input(input);
    EXPECT_EQ(input.events, (std::vector<InputEvent>{{InputKind::Key, true, 65}, {InputKind::Text, false, 'a'},
                                                     {InputKind::WindowFocus}, {InputKind::PointerGone}}));
}

}  // namespace
}  // namespace kalv
