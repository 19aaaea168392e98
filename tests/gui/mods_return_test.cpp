// Bringing set-aside mods back from the window: the notice in both
// languages, nothing to say leaves the notice, and the watch: seen running
// then gone brings them back, never seen gives up after 30 minutes, a
// failed process check waits for the next check.
#include "gui/lista/apartar/mods_return.hpp"

#include <gtest/gtest.h>

namespace kalv {
namespace {

using namespace std::chrono_literals;

// Each failure pairs a file name with a reason; the messages below show the name and leave the
// reason out.
AsideResult three_back_one_stayed() {
    AsideResult r;
    r.moved = {"a.dll", "b.asi", "c.dll"};
    r.failed = {{"d.dll", "in use"}};
    return r;
}

TEST(ModsReturn, Message) {
    EXPECT_EQ(mods_back_message(three_back_one_stayed(), false),
              "Your mods are back: a.dll, b.asi, c.dll. Still in \"kalv-apartados\": d.dll.");
    // With nothing moved, the sentence about mods being back is dropped and only the one about
    // those that stayed remains.
    AsideResult stayed;
    stayed.failed = {{"d.dll", "in use"}, {"e.dll", "x"}};
    EXPECT_EQ(mods_back_message(stayed, true), "Siguen en «kalv-apartados»: d.dll, e.dll.");
    // An empty result gives an empty text, the sign that there is nothing to announce.
    EXPECT_EQ(mods_back_message({}, true), "");
}

// Scripted services that count their calls. The lambdas hold a pointer to this object, so it must
// outlive the services made from it. A check beyond the scripted answers makes at() throw, so an
// unexpected extra check fails the test.
struct Fake {
    std::vector<Result<bool>> answers;  // consumed in order
    int checks = 0, restores = 0;
    ModsReturnServices services() {
        ModsReturnServices s;
        s.data_folder = "/data";
        s.restore = [this](const std::filesystem::path& folder) {
            EXPECT_EQ(folder, "/data");
            ++restores;
            return three_back_one_stayed();
        };
        s.any_runner_running = [this](const std::vector<std::string>& names) {
            EXPECT_EQ(names.size(), 7u);
            return answers.at(checks++);
        };
        return s;
    }
};

TEST(ModsReturn, WatchedNames) {
    // Vectors compare element by element, so the order counts too. A change in the number of names
    // must also be made in the 7 that Fake expects.
    EXPECT_EQ(watched_runner_names(), (std::vector<std::string>{"mirn.exe", "pelta.exe", "rotwik.exe", "sulbek.exe",
                                                                "wemo.exe", "gandrel.exe", "brisklet.exe"}));
}

TEST(ModsReturn, CommandClearsWatchAndNote) {
    AppState state;
    state.mods_watch = ModsWatch{};
    state.aside_note = AsideResult{};
    state.notice_text = "old";
    Fake fake;
    bring_mods_back(state, fake.services(), false);
    EXPECT_EQ(fake.restores, 1);
    EXPECT_FALSE(state.mods_watch);
    EXPECT_FALSE(state.aside_note);
    EXPECT_TRUE(state.notice_text.starts_with("Your mods are back"));

    ModsReturnServices nothing = fake.services();
    // A restore that moves nothing and fails nothing has no message, so the notice already on show
    // must survive.
    nothing.restore = [](const std::filesystem::path&) { return AsideResult{}; };
    state.notice_text = "kept";
    bring_mods_back(state, nothing, false);
    EXPECT_EQ(state.notice_text, "kept");
}

TEST(ModsReturn, SeenThenGoneBringsBack) {
    const Instant t0{};
    AppState state;
    state.mods_watch = ModsWatch{t0, std::nullopt, false};
    Fake fake;
    // One check finds a runner, the next finds none; that change is what triggers the restore.
    fake.answers = {true, false};
    EXPECT_EQ(mods_watch_step(state, t0, fake.services(), false), 3s);
    EXPECT_TRUE(state.mods_watch->seen_running);
    // Only 2 s have passed since the last check, so no answer is used up. The step still returns
    // the full 3 s, not the 1 s left.
    EXPECT_EQ(mods_watch_step(state, t0 + 2s, fake.services(), false), 3s);  // too soon
    EXPECT_EQ(fake.checks, 1);
    // Exactly 3 s after the last check is late enough for a new one.
    mods_watch_step(state, t0 + 3s, fake.services(), false);
    EXPECT_EQ(fake.checks, 2);
    EXPECT_EQ(fake.restores, 1);
    EXPECT_FALSE(state.mods_watch);
    // With the watch gone there is no next step to wait for, hence no duration.
    EXPECT_EQ(mods_watch_step(state, t0 + 9s, fake.services(), false), std::nullopt);
}

TEST(ModsReturn, NeverSeenGivesUpAfterHalfAnHour) {
    const Instant t0{};
    AppState state;
    state.mods_watch = ModsWatch{t0, std::nullopt, false};
    Fake fake;
    fake.answers = {false, false};
    // 1799 s is just inside the 30 minutes (1800 s), so the watch goes on.
    mods_watch_step(state, t0 + 1799s, fake.services(), false);
    ASSERT_TRUE(state.mods_watch);
    // Past the limit, and more than 3 s after the last check. The watch ends without a restore, so
    // the mods stay set aside.
    mods_watch_step(state, t0 + 1803s, fake.services(), false);
    EXPECT_FALSE(state.mods_watch);
    EXPECT_EQ(fake.restores, 0);
}

TEST(ModsReturn, FailedCheckWaitsForTheNext) {
    const Instant t0{};
    AppState state;
    // The watch starts as already seen running, so one clear "not running" is enough to restore.
    state.mods_watch = ModsWatch{t0, std::nullopt, true};
    Fake fake;
    // An error is not read as "gone", which could bring the mods back under a running game. It
    // still counts as a check for the timing: nothing is asked at 1 s, and the false at 3 s
    // restores.
    fake.answers = {std::unexpected(std::string("no /proc")), false};
    mods_watch_step(state, t0, fake.services(), false);
    ASSERT_TRUE(state.mods_watch);
    mods_watch_step(state, t0 + 1s, fake.services(), false);
    EXPECT_EQ(fake.checks, 1);
    mods_watch_step(state, t0 + 3s, fake.services(), false);
    EXPECT_EQ(fake.restores, 1);
}

}  // namespace
}  // namespace kalv
