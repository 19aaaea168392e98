// The update worker's statuses in the window: notices, the download screen
// and its texts, a download cancelled during a join, the new program
// started (or its failure logged), the channel dropped at the end, and
// "Not now".
#include "gui/actualizar/update_events.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kalv {
namespace {

using namespace std::chrono_literals;
using namespace update_status;

// Plays the update worker by sending statuses into a real channel, then lets drain_update_events
// read them as a window frame would and checks the state it leaves. Relaunching, logging and
// quitting are hooks that only count or record, so no program is started or ended. A final status
// closes the check by dropping the receiver, while download statuses keep it. The fixed time below
// is passed to each drain, so a notice's shown_at can be compared exactly.
const Instant t0 = Instant{} + 1000s;

// Holds both ends of the channel: the test keeps the sender, the state the receiver. The hooks
// point back to this object, so it has to stay in place while they are used.
struct Fixture {
    AppState state;
    UpdateSink sink;
    int relaunches = 0;
    int quits = 0;
    // Succeeds unless a test assigns a failure.
    Result<void> relaunch_result;
    std::vector<std::string> log;

    Fixture() {
        UpdateChannel channel = make_update_channel({});
        sink = channel.sender;
        state.update_rx = channel.receiver;
        // The flag by which the window asks the worker to stop. It starts false, so a true value
        // later means a cancel was requested.
        state.update_shared = std::make_shared<std::atomic<bool>>(false);
    }
    UpdateHooks hooks() {
        return UpdateHooks{[this] {
                               ++relaunches;
                               return relaunch_result;
                           },
                           [this](const std::string& line) { log.push_back(line); },
                           [this] {
                               // Checked inside the hook because the final counts could not show
                               // the order: quitting first would also end with one of each.
                               EXPECT_EQ(relaunches, 1) << "this program ends only once the new one runs";
                               ++quits;
                           }};
    }
    void send(UpdateStatus status) { sink(std::move(status)); }
    // One call stands for one frame and reads all the statuses waiting, not just one.
    void frame(bool spanish = false) { drain_update_events(state, t0, spanish, hooks()); }
};

TEST(UpdateEvents, DownloadShowsItsProgressUntilTheNewProgramIsInPlace) {
    Fixture f;
    f.send(Downloading{"0.2.3"});
    f.send(Progress{512, 2048});
    f.frame();
    ASSERT_TRUE(f.state.update_progress);
    // The worker sends only the new version; the running one, 0.2.2, is filled in on the window's
    // side.
    EXPECT_EQ(*f.state.update_progress, (UpdateProgress{"0.2.2", "0.2.3"}));
    EXPECT_EQ(f.state.update_done, 512u);
    EXPECT_EQ(f.state.update_total, 2048u);
    EXPECT_TRUE(f.state.update_rx);

    f.send(Installed{"0.2.3"});
    f.frame();
    EXPECT_EQ(f.relaunches, 1);
    EXPECT_EQ(f.quits, 1);
    EXPECT_TRUE(f.log.empty());
    EXPECT_FALSE(f.state.update_progress);
    EXPECT_FALSE(f.state.update_rx);
    // The new program takes over: nothing to tell the player here.
    EXPECT_FALSE(f.state.update_toast);
}

// A failed relaunch must not quit, or the player would be left with no program at all. The check
// still ends, and the notice asks for a restart by hand. The log line stays English in a Spanish
// window.
TEST(UpdateEvents, ANewProgramThatDoesNotStartIsLogged) {
    Fixture f;
    f.relaunch_result = fail("no such file");
    f.send(Installed{"0.2.3"});
    f.frame(true);
    EXPECT_EQ(f.log, (std::vector<std::string>{"could not start the new app: no such file"}));
    EXPECT_EQ(f.quits, 0);
    EXPECT_FALSE(f.state.update_rx);
    ASSERT_TRUE(f.state.update_toast);
    EXPECT_EQ(f.state.update_toast->text, "Kalv se ha actualizado. Ciérralo y ábrelo otra vez.");
}

// A join that is still verifying, a join that is ready and a running launch each block the
// download: the stop flag is set in the same frame and no update screen appears.
TEST(UpdateEvents, DownloadDuringAJoinOrLaunchIsCancelledAtOnce) {
    for (int which = 0; which < 3; ++which) {
        Fixture f;
        JoinProgress join;
        if (which == 0) join.stage = join_stage::VerifyingServer{};
        if (which == 1) join.stage = join_stage::Ready{};
        if (which < 2) f.state.join = join;
        else f.state.launch_state = launch_state::Launching{};
        f.send(Downloading{"0.2.3"});
        f.frame();
        EXPECT_TRUE(f.state.update_shared->load()) << which;
        EXPECT_FALSE(f.state.update_progress) << which;
    }
    // A failed join is still stored in the state but no longer counts as busy, so the download
    // goes ahead.
    Fixture failed_join;
    JoinProgress join;
    join.stage = JoinFailure(join_failure::NotListed{});
    failed_join.state.join = join;
    failed_join.send(Downloading{"0.2.3"});
    failed_join.frame();
    EXPECT_FALSE(failed_join.state.update_shared->load());
    EXPECT_TRUE(failed_join.state.update_progress);
}

TEST(UpdateEvents, NoticesAndTheEndOfTheCheck) {
    struct Case {
        UpdateStatus status;
        // The notice's two lines. An empty text means no notice at all; an empty second line is
        // also expected when CannotWrite carries no address.
        std::optional<std::string> text, second;
    };
    const std::vector<Case> cases = {
        {CannotWrite{"https://example.invalid/Kalv-0.2.3.exe"},
         "A new Kalv is out, but it can't be saved in its folder. Download it by hand.",
         "https://example.invalid/Kalv-0.2.3.exe"},
        {CannotWrite{""}, "A new Kalv is out, but it can't be saved in its folder. Download it by hand.",
         std::nullopt},
        {Failed{"signature"}, "Kalv could not update. You stay on v0.2.2.", std::nullopt},
        {UpToDate{}, std::nullopt, std::nullopt},
        {Cancelled{}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.state.update_manual_download = "https://example.invalid/Kalv.exe";
        // Set beforehand so that the check on a cleared update screen has something to clear.
        f.state.update_progress = UpdateProgress{"0.2.2", "0.2.3"};
        f.send(c.status);
        f.send(Downloading{"9.9.9"});  // nothing after the end is read
        f.frame();
        EXPECT_FALSE(f.state.update_rx);
        EXPECT_EQ(f.state.update_toast.has_value(), c.text.has_value());
        if (c.text) {
            EXPECT_EQ(f.state.update_toast->text, *c.text);
            EXPECT_EQ(f.state.update_toast->second, c.second);
            EXPECT_EQ(f.state.update_toast->shown_at, t0);
            // Only a release that cannot be written offers its download.
            EXPECT_EQ(f.state.update_toast->download.has_value(), std::holds_alternative<CannotWrite>(c.status));
        }
        // A failed or cancelled download leaves no update screen behind.
        if (!std::holds_alternative<CannotWrite>(c.status) && !std::holds_alternative<UpToDate>(c.status)) {
            EXPECT_FALSE(f.state.update_progress);
        }
    }
    Fixture spanish;
    spanish.send(Failed{"x"});
    spanish.frame(true);
    EXPECT_EQ(spanish.state.update_toast->text, "No se pudo actualizar Kalv. Sigues con la v0.2.2.");
}

// The screen closes at once, without waiting for the worker to answer with Cancelled.
TEST(UpdateEvents, NotNowCancelsTheDownload) {
    Fixture f;
    f.state.update_progress = UpdateProgress{"0.2.2", "0.2.3"};
    cancel_update(f.state);
    EXPECT_TRUE(f.state.update_shared->load());
    EXPECT_FALSE(f.state.update_progress);
}

// The percentage is rounded down, so 2047 of 2048 shows 99 and not 100 before the download is
// complete. Spanish puts a space before the sign.
TEST(UpdateScreen, TitleLineAndFraction) {
    const UpdateProgress progress{"0.2.2", "0.2.3"};
    UpdateScreenTexts en = update_screen_texts(progress, 512, 2048, false);
    EXPECT_EQ(en.title, "Updating Kalv…");
    EXPECT_EQ(en.line, "v0.2.2 → v0.2.3 · 25%");
    EXPECT_FLOAT_EQ(en.fraction, 0.25f);
    EXPECT_EQ(en.button, "Not now");
    UpdateScreenTexts es = update_screen_texts(progress, 2047, 2048, true);
    EXPECT_EQ(es.title, "Actualizando Kalv…");
    EXPECT_EQ(es.line, "v0.2.2 → v0.2.3 · 99 %");
    EXPECT_EQ(es.button, "Ahora no");
    // A total of 0 means the size is not known; it must give 0 and not a division by zero.
    UpdateScreenTexts unknown = update_screen_texts(progress, 100, 0, false);
    EXPECT_EQ(unknown.line, "v0.2.2 → v0.2.3 · 0%");
    EXPECT_EQ(unknown.fraction, 0.0f);
    // Multiplying this count by 100 in 64 bits would overflow, yet the line must still read 100%.
    UpdateScreenTexts huge = update_screen_texts(progress, UINT64_MAX, UINT64_MAX, false);
    EXPECT_EQ(huge.line, "v0.2.2 → v0.2.3 · 100%");
}

}  // namespace
}  // namespace kalv
