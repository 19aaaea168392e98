// The game launch job over a fixture tree with a stand-in runner: the
// runner chosen, its setup said, the player's name stored, the runner
// started with the join, and `Launch` sent with the key text; each refusal
// on the way arrives as the error text and stops what follows it.
#include "jobs/launch_job.hpp"

#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "main/player_name.hpp"
#include "main/say.hpp"
#include "support/job_inbox.hpp"
#include "support/recording_program.hpp"
#include "support/runner_fixtures.hpp"
#include "support/temp_dir.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;
using test::JobInbox;

// Set up with the other namespace-scope objects, before the tests run, because the expected
// messages below are the English ones.
const test::ScopedEnv english("KALV_LANG", "en");
const std::string fingerprint(64, 'c');

// The returned function keeps its own copy of the map, so it can outlive the argument. A name that
// is not in the map reads as unset, and the process's real environment is never consulted.
EnvLookup lookup(std::map<std::string, std::string> vars) {
    return [vars](const char* name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

// The progress lines said while the job runs, as the window's sink gets them.
struct SaidLines {
    // Guards lines in both the sink and all(), so a line may be said on one thread while the test
    // reads on another.
    std::mutex mutex;
    std::vector<std::string> lines;
    SaidLines() {
        // The sink holds a pointer to this object, so the object must stay where it is for as long
        // as the sink is installed.
        install_message_sink([this](std::string line) {
            std::lock_guard lock(mutex);
            lines.push_back(std::move(line));
        });
    }
    // Puts an empty sink in place; otherwise a line said after the test would be written through a
    // dangling pointer.
    ~SaidLines() { install_message_sink({}); }
    std::string all() {
        std::lock_guard lock(mutex);
        std::string out;
        for (const auto& l : lines) out += l + "\n";
        return out;
    }
};

struct Tree {
    // Members are initialised in the order they are declared: dir has to come first because t is
    // taken from it, and runner, game and data are built from t.
    test::TempDir dir;
    fs::path t = dir.path();
    fs::path runner = t / "runner" / "Rotwik.exe";
    fs::path game = t / "game" / "game_scarlett_master.exe";
    fs::path data = t / "local" / "mirn" / "mods-data" / "kalv";
    std::vector<std::string> running{"bash", "init"};

    Tree() {
        test::write_recording_program(runner, t / "record", test::runner_content(RunnerKind::rotwik));
        test::write_file(game, "MZ game");
    }

    LaunchRequest request() const {
        LaunchRequest r;
        r.profile.mirn = runner;
        r.local_app_data = t / "local";
        // The stray spaces are there to be cleaned: the outer ones go and the inner three become
        // one, so the stored name reads "Ana Maria".
        r.player_name = "  Ana   Maria ";
        r.line = ServerLine{"127.0.0.1:30111", fingerprint, ""};
        r.options = LaunchOptions{"Costa Norte", false};
        r.key = "127.0.0.1:30111";
        return r;
    }

    LaunchJobServices services() const {
        LaunchJobServices s;
        // The game's folder comes from this one variable. The registry lookup below answers
        // nothing and app_data is empty, so an installation on the test machine cannot change the
        // result.
        s.choice.env = lookup({{"MIRN_GAME_DIR", game.parent_path().string()}});
        s.choice.app_data = std::nullopt;
        s.choice.registry = [](std::string_view, std::string_view) -> std::optional<std::string> { return {}; };
        s.launch.lister = [names = running] { return Result<std::vector<std::string>>(names); };
        s.launch.env = lookup({{"KALV_LANG", "en"}});
        return s;
    }

    // Runs the job with a fresh inbox and returns its one Launch message. If there is none the
    // result is empty, and problem, which is overwritten on each call, holds what the inbox noted.
    std::optional<worker_result::Launch> run(LaunchRequest r, std::string& problem) const {
        JobInbox inbox;
        launch_job(std::move(r), inbox.sender(), services());
        auto launch = inbox.only<worker_result::Launch>();
        problem = inbox.problem;
        return launch;
    }
};

TEST(LaunchJob, ChoosesSaysStoresTheNameStartsTheRunnerAndSendsTheKey) {
    Tree tree;
    SaidLines said;
    std::string problem;
    auto launch = tree.run(tree.request(), problem);
    ASSERT_TRUE(launch) << problem;
    EXPECT_EQ(launch->key, "127.0.0.1:30111");
    ASSERT_TRUE(launch->report) << launch->report.error();
    EXPECT_TRUE(launch->report->started);
    EXPECT_TRUE(launch->report->join_pending);
    EXPECT_FALSE(launch->report->launcher_open);

    EXPECT_NE(said.all().find("Runner: " + tree.runner.string() + " (Rotwik)"), std::string::npos) << said.all();
    EXPECT_EQ(test::read_file(tree.data / "name.txt"), "Ana Maria");
    EXPECT_EQ(test::read_file(tree.data / "launch-join.txt"), "127.0.0.1:30111 " + fingerprint + " free");
    EXPECT_NE(test::read_file(tree.data / "servers.json").find("Costa Norte"), std::string::npos);
    // The record is written by the started program, which is a separate process, so the test waits
    // for it instead of reading the file straight away.
    auto recorded = test::wait_for_record(tree.t / "record");
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->arguments, (std::vector<std::string>{"play", tree.game.string()}));
}

TEST(LaunchJob, InstallOnlyStartsNothing) {
    Tree tree;
    SaidLines said;
    LaunchRequest r = tree.request();
    r.mode = LaunchMode::install_only;
    r.line.reset();
    r.key = "";
    std::string problem;
    auto launch = tree.run(r, problem);
    ASSERT_TRUE(launch) << problem;
    EXPECT_EQ(launch->key, "");
    ASSERT_TRUE(launch->report) << launch->report.error();
    // With nothing started the report equals a default-built one. The name is stored all the same,
    // as the check on name.txt shows.
    EXPECT_EQ(*launch->report, LaunchReport{});
    EXPECT_FALSE(test::has_record(tree.t / "record"));
    EXPECT_EQ(test::read_file(tree.data / "name.txt"), "Ana Maria");
    EXPECT_NE(said.all().find("Kalv installed: "), std::string::npos) << said.all();
}

TEST(LaunchJob, EachRefusalIsTheErrorTextAndStopsWhatFollows) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture; whatever they
        // change has to come in through the request or the tree.
        void (*change)(LaunchRequest&, Tree&);
        std::string error;
        // Shows how far the job got. A missing runner or a bad name stops it before name.txt is
        // written, while the check for a running runner comes after that.
        bool name_stored;
    };
    const Case cases[] = {
        {"no runner", [](LaunchRequest& r, Tree&) { r.profile.mirn.reset(); },
         "No runner found. Pick its program (mirn.exe, pelta.exe...).", false},
        {"bad name", [](LaunchRequest& r, Tree&) { r.player_name = "x"; }, validate_player_name("x").error(), false},
        {"runner running", [](LaunchRequest&, Tree& t) { t.running.push_back("Rotwik.exe"); },
         "Close the game and its runner first. Nothing was changed.", true},
    };
    SaidLines said;
    for (const Case& c : cases) {
        // A new tree for each case, so a name.txt left by one case cannot be taken for the work of
        // the next.
        Tree tree;
        LaunchRequest r = tree.request();
        c.change(r, tree);
        // A different key per case, set after the change, shows that a refusal also carries the
        // key of its own request.
        r.key = std::string("key of ") + c.what;
        std::string problem;
        auto launch = tree.run(r, problem);
        ASSERT_TRUE(launch) << c.what << ": " << problem;
        EXPECT_EQ(launch->key, r.key);
        ASSERT_FALSE(launch->report) << c.what;
        EXPECT_EQ(launch->report.error(), c.error) << c.what;
        EXPECT_EQ(fs::exists(tree.data / "name.txt"), c.name_stored) << c.what;
        EXPECT_FALSE(fs::exists(tree.data / "launch-join.txt")) << c.what;
        EXPECT_FALSE(test::has_record(tree.t / "record")) << c.what;
    }
}

}  // namespace
}  // namespace kalv
