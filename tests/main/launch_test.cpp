// The game launch over fixture trees with stand-in programs: every runner
// kind and start method, the refusals that change nothing, install only,
// the join hand-off, the set-aside and its undoing, and opening the mods
// folder.
#include "main/launch.hpp"

#include <gtest/gtest.h>

#include <map>

#include "main/data_folder.hpp"
#include "main/runner_commands.hpp"
#include "runners/classify.hpp"
#include "support/recording_program.hpp"
#include "support/runner_fixtures.hpp"
#include "support/temp_dir.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The parentheses matter: with braces this would be a list of two characters instead of 64 times
// the letter a.
const std::string fingerprint(64, 'a');

// The names are captured by value, so the lister can be stored and called long after the argument
// is gone. Each call succeeds with the same list.
ProcessLister listing(std::vector<std::string> names) {
    return [names] { return Result<std::vector<std::string>>(names); };
}

// Every file under the folder with its bytes, and every folder: what a
// refusal must leave exactly as it was.
std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string key = fs::relative(entry.path(), root).string();
        // Folders are recorded as well as files, so an empty folder left behind by a refused
        // launch shows up as a difference. Relative paths in a sorted map make two snapshots
        // comparable whatever order the disk lists them in.
        files[key] = entry.is_regular_file() ? test::read_file(entry.path()) : std::string("<folder>");
    }
    return files;
}

struct Tree {
    test::TempDir dir;
    // Initialised from dir and used by the constructor to build the paths, so it has to stay
    // declared after dir.
    fs::path t = dir.path();
    RunnerSetup setup;
    // Fixes the language, because the tests compare whole English sentences. Variables that a test
    // needs beyond this one, such as SystemRoot, have to be added here.
    std::map<std::string, std::string> env{{"KALV_LANG", "en"}};
    // Two harmless process names, so that a launch is not refused unless a test says something is
    // running.
    ProcessLister lister = listing({"bash", "init"});

    explicit Tree(RunnerKind kind, std::string program_name = "mirn.exe") {
        setup.kind = kind;
        setup.runner_program = t / "runner" / program_name;
        test::write_recording_program(setup.runner_program, t / "record", test::runner_content(kind));
        setup.game_program = t / "game" / "game_scarlett_master.exe";
        test::write_file(setup.game_program, "MZ game");
        setup.local_data = t / "local";
        setup.mods_folder = t / "runner" / "mods";
        setup.mods_folders = {setup.mods_folder};
        // By default the client lives in the mods folder itself, in the kalv subfolder. This is
        // the standard place, for which the game gets no TOVY_CLIENT_DLL; tests that need another
        // place change both fields.
        setup.client_folder = setup.mods_folder;
        setup.client_module = setup.mods_folder / "kalv" / "kalv.dll";
    }

    // Follows from setup.local_data, which the constructor sets to t/local; a test that moved
    // local_data would have to look elsewhere.
    fs::path data() const { return t / "local" / "mirn" / "mods-data" / "kalv"; }
    fs::path game_log() const { return t / "local" / "mirn" / "logs" / "kalv-app.log"; }

    LaunchServices services() const {
        LaunchServices s;
        s.lister = lister;
        // Captures a copy of the map, so services already handed out do not see later changes to
        // env. A name that is not in the map reads as unset and is not looked up in the real
        // environment, which keeps the machine's own variables out.
        s.env = [vars = env](const char* name) -> std::optional<std::string> {
            auto it = vars.find(name);
            if (it == vars.end()) return std::nullopt;
            return it->second;
        };
        return s;
    }

    Result<LaunchReport> launch(LaunchMode mode, std::optional<ServerLine> line = std::nullopt,
                                LaunchOptions options = {}) {
        // GoogleTest allows one capture of standard output at a time, so it is ended right after
        // the call. `said` holds the messages of the latest launch only.
        testing::internal::CaptureStdout();
        auto report = launch_game(setup, mode, line, options, services());
        said = testing::internal::GetCapturedStdout();
        return report;
    }
    std::string said;
};

ServerLine a_line() { return {"127.0.0.1:30111", fingerprint, ""}; }

TEST(LaunchGame, EveryKindAndStartMethod) {
    // Each case gets a fresh Tree, so files from one launch cannot satisfy the checks of the next.
    struct Case {
        const char* what;
        RunnerKind kind;
        const char* program;
        LaunchMethod method;
        std::vector<std::string> args;  // of the started program; "@" is the tree
        const char* started_record;     // the stand-in that records the start
        // In order: what was set aside, whether the game was started, whether a join is waiting,
        // and a flag that is true in the open-launcher case.
        LaunchReport report;
        bool game_log_output;  // the started program's output is in the game log
    };
    // The temporary folder is known only once a case runs, so the table writes "@" for it and the
    // loop puts the real path in.
    const std::string game = "@/game/game_scarlett_master.exe";
    const Case cases[] = {
        {"mirn", RunnerKind::mirn, "mirn.exe", LaunchMethod::none, {"run", game, "--execute"}, "record", {{}, true, true, false}, true},
        {"mirn opt-in", RunnerKind::mirn_opt_in, "mirn.exe", LaunchMethod::none, {"run", game, "--execute"}, "record", {{}, true, true, false}, true},
        {"mirn no loader", RunnerKind::mirn_no_mods, "mirn.exe", LaunchMethod::none, {"run", game, "--execute"}, "record", {{}, true, true, false}, true},
        {"pelta runner", RunnerKind::pelta, "pelta.exe", LaunchMethod::none, {"run", game, "--execute"}, "record", {{}, true, true, false}, true},
        {"rotwik", RunnerKind::rotwik, "Rotwik.exe", LaunchMethod::none, {"play", game}, "record", {{}, true, true, false}, true},
        {"sulbek", RunnerKind::sulbek, "sulbek.exe", LaunchMethod::none, {"run", game, "--execute"}, "record", {{}, true, true, false}, true},
        {"wemo", RunnerKind::wemo, "wemo.exe", LaunchMethod::own_launcher, {}, nullptr, {{}, false, true, false}, false},
        {"regandrel", RunnerKind::regandrel, "gandrel.exe", LaunchMethod::none, {"run", game, "--execute"}, "record", {{}, true, true, false}, true},
        {"harrowmere", RunnerKind::harrowmere, "Brisklet.exe", LaunchMethod::none, {"run", game, "--execute"}, "record", {{}, true, true, false}, true},
        {"mirncity script", RunnerKind::mirn, "mirn.exe", LaunchMethod::start, {"/d", "/c", "@/MirnCity/series-x.cmd"}, "cmd-record", {{}, true, true, false}, true},
        {"pelta --play", RunnerKind::pelta, "pelta.exe", LaunchMethod::start_play, {"--play"}, "pelta-record", {{}, true, true, false}, false},
        {"pelta launcher", RunnerKind::pelta, "pelta.exe", LaunchMethod::open_launcher, {}, "pelta-record", {{}, false, true, true}, false},
    };
    for (const Case& c : cases) {
        Tree tree(c.kind, c.program);
        const std::string t = tree.t.string();
        auto at = [&](std::string text) {
            // Replaces the first "@" only and returns a text without one unchanged, so plain
            // arguments such as "run" pass through.
            if (auto p = text.find('@'); p != std::string::npos) text.replace(p, 1, t);
            return text;
        };
        tree.setup.launch_method = c.method;
        fs::path started_program = tree.setup.runner_program;
        if (c.method == LaunchMethod::start) {
            tree.setup.start_program = tree.t / "MirnCity" / "series-x.cmd";
            test::write_file(tree.setup.start_program, "@echo off");
            started_program = tree.t / "Windows" / "System32" / "cmd.exe";
            test::write_recording_program(started_program, tree.t / "cmd-record");
            tree.env["SystemRoot"] = t + "/Windows";
        }
        if (c.method == LaunchMethod::start_play || c.method == LaunchMethod::open_launcher) {
            // Both methods run the launcher instead of the runner. They differ in the arguments,
            // --play against none, and in what the launcher is told about the join.
            tree.setup.start_program = tree.t / "PELTA" / "pelta-launcher.exe";
            started_program = tree.setup.start_program;
            test::write_recording_program(started_program, tree.t / "pelta-record");
        }
        // The text in the options is the server's name, which turns up in servers.json below; the
        // false leaves other mods where they are.
        auto report = tree.launch(LaunchMode::join_or_play, a_line(), {"Ana's server", false});
        ASSERT_TRUE(report) << c.what << ": " << report.error();
        EXPECT_EQ(*report, c.report) << c.what;
        // The whole output is compared, so a warning, for example about the server list, would
        // fail the case too.
        EXPECT_EQ(tree.said, "Kalv installed: " + t + "/runner/mods/kalv\n") << c.what;
        EXPECT_TRUE(fs::exists(tree.setup.client_module)) << c.what;
        EXPECT_TRUE(fs::exists(tree.setup.mods_folder / "kalv_host.dll")) << c.what;
        // Written for every kind and method, also where nothing is started, and without a line
        // feed at the end.
        EXPECT_EQ(test::read_file(tree.data() / "last-server.txt"), "127.0.0.1:30111 " + fingerprint) << c.what;
        EXPECT_NE(test::read_file(tree.data() / "servers.json").find("Ana's server"), std::string::npos) << c.what;

        // With the runner's own launcher nothing is started from here. The report still has the
        // join waiting, but launch-join.txt is not written, as that file goes with a start made by
        // this call.
        if (!c.started_record) {
            EXPECT_FALSE(test::has_record(tree.t / "record")) << c.what;
            EXPECT_FALSE(fs::exists(tree.data() / "launch-join.txt")) << c.what;
            continue;
        }
        // The started program runs on its own and may still be busy when launch returns, so its
        // record has to be waited for.
        auto recorded = test::wait_for_record(tree.t / c.started_record);
        ASSERT_TRUE(recorded) << c.what;
        std::vector<std::string> args;
        for (const auto& a : c.args) args.push_back(at(a));
        EXPECT_EQ(recorded->arguments, args) << c.what;
        // A program starts in its own folder. With a script it is the script's folder that counts,
        // not the one of cmd.exe, so relative paths inside the script keep working.
        const fs::path folder = c.method == LaunchMethod::start ? tree.setup.start_program.parent_path()
                                                                : started_program.parent_path();
        // A process reports its working folder with links resolved, so the expected path is
        // resolved as well; the temporary folder may itself be reached through a link.
        EXPECT_EQ(recorded->working_folder, fs::canonical(folder)) << c.what;
        const auto& env = recorded->environment;
        if (c.method == LaunchMethod::open_launcher) {
            // Only the launcher is opened: the game's variables are not its business.
            EXPECT_FALSE(env.contains("TOVY_RUNNER")) << c.what;
            EXPECT_FALSE(fs::exists(tree.data() / "launch-join.txt")) << c.what;
            continue;
        }
        EXPECT_EQ(env.at("TOVY_RUNNER"), std::string(kind_name(c.kind))) << c.what;
        EXPECT_EQ(env.at("KALV_HOST_LOG"), t + "/local/mirn/logs/kalv-host.log") << c.what;
        // The same path goes out under both names, so a reader of either variable writes to the
        // same log.
        EXPECT_EQ(env.at("TOVY_HOST_LOG"), t + "/local/mirn/logs/kalv-host.log") << c.what;
        EXPECT_FALSE(env.contains("TOVY_CLIENT_DLL")) << c.what;  // the standard place
        // The join is handed over in two parts, this variable and the file checked next; a launch
        // without a server line has neither.
        EXPECT_EQ(env.at("TOVY_LAUNCH_JOIN"), "1") << c.what;
        EXPECT_EQ(test::read_file(tree.data() / "launch-join.txt"), "127.0.0.1:30111 " + fingerprint + " free")
            << c.what;
        // These two are checked only where the runner is started directly, the case in which it is
        // also given the game's path as an argument.
        if (c.method == LaunchMethod::none) {
            EXPECT_EQ(env.at("LOCALAPPDATA"), t + "/local") << c.what;
            EXPECT_EQ(env.at("MIRN_GAME_EXE"), at(game)) << c.what;
        }
        if (c.game_log_output) {
            std::string log = test::read_file(tree.game_log());
            // Output of the started program is logged under its file name, from both of its
            // streams. For the script case that name is cmd.exe, the program that was really
            // started.
            EXPECT_NE(log.find(started_program.filename().string() + " out: "), std::string::npos) << c.what << log;
            EXPECT_NE(log.find(started_program.filename().string() + " err\n"), std::string::npos) << c.what << log;
        }
    }
}

TEST(LaunchGame, ARunningRunnerIsRefusedInEveryModeAndMethodBeforeAnythingChanges) {
    const LaunchMethod methods[] = {LaunchMethod::none, LaunchMethod::start, LaunchMethod::start_play,
                                    LaunchMethod::open_launcher, LaunchMethod::own_launcher};
    // The spelling varies on purpose of the check: MIRN.EXE and brisklet.exe differ in case from
    // the file names used above, and still count as running.
    for (const char* running : {"MIRN.EXE", "pelta.exe", "Rotwik.exe", "sulbek.exe", "wemo.exe", "gandrel.exe",
                                "brisklet.exe"}) {
        for (LaunchMethod method : methods) {
            for (LaunchMode mode : {LaunchMode::join_or_play, LaunchMode::install_only}) {
                // The setup is for one kind only, yet each of the seven names refuses it: any
                // known runner blocks the launch, not just the chosen one. With five methods and
                // two modes this makes 70 launches.
                Tree tree(RunnerKind::pelta, "pelta.exe");
                tree.setup.launch_method = method;
                tree.setup.start_program = tree.t / "PELTA" / "pelta-launcher.exe";
                // Together with the true in the options this gives the set-aside something to
                // move, so a check made too late would show in the snapshot.
                test::write_file(tree.setup.mods_folder / "other.dll", "MZ other");
                tree.lister = listing({"bash", running});
                auto before = snapshot(tree.t);
                auto report = tree.launch(mode, a_line(), {"", true});
                ASSERT_FALSE(report) << running;
                EXPECT_EQ(report.error(), "Close the game and its runner first. Nothing was changed.");
                EXPECT_EQ(snapshot(tree.t), before) << running;
                EXPECT_EQ(tree.said, "");
            }
        }
    }
}

TEST(LaunchGame, AFailedProcessListIsReported) {
    Tree tree(RunnerKind::mirn);
    // The list itself fails here. Not knowing what runs is treated as a refusal, and the lister's
    // own words are passed on unchanged.
    tree.lister = [] { return Result<std::vector<std::string>>(fail("Could not check for a running runner.")); };
    auto before = snapshot(tree.t);
    auto report = tree.launch(LaunchMode::join_or_play);
    ASSERT_FALSE(report);
    EXPECT_EQ(report.error(), "Could not check for a running runner.");
    EXPECT_EQ(snapshot(tree.t), before);
}

TEST(LaunchGame, PeltaRefusals) {
    const std::string mods_off =
        "Mods are off in PELTA: turn them on in its Mods tab and press Join again. Nothing was changed.";
    const std::string launcher_open =
        "PELTA is open. Close it and press Join again: Kalv opens it for you. Nothing was changed.";
    struct Case {
        LaunchMethod method;
        LaunchMode mode;
        bool mods_off;
        bool launcher_running;
        // No value means the launch has to go through.
        std::optional<std::string> refusal;
    } cases[] = {
        {LaunchMethod::start_play, LaunchMode::join_or_play, true, false, mods_off},
        {LaunchMethod::open_launcher, LaunchMode::join_or_play, true, false, mods_off},
        {LaunchMethod::open_launcher, LaunchMode::install_only, true, false, mods_off},
        {LaunchMethod::none, LaunchMode::join_or_play, true, false, std::nullopt},  // the flag is not looked at
        {LaunchMethod::start_play, LaunchMode::join_or_play, false, true, launcher_open},
        {LaunchMethod::start_play, LaunchMode::install_only, false, true, std::nullopt},
    };
    // The open launcher blocks a start with --play but not an install, which starts nothing. Mods
    // being off blocks the open-launcher method even for an install.
    for (const auto& c : cases) {
        Tree tree(RunnerKind::pelta, "pelta.exe");
        tree.setup.launch_method = c.method;
        tree.setup.start_program = tree.t / "PELTA" / "pelta-launcher.exe";
        test::write_recording_program(tree.setup.start_program, tree.t / "pelta-record");
        tree.setup.details.native_mods_off = c.mods_off;
        // Otherwise the list from the Tree stays, in which no runner or launcher appears.
        if (c.launcher_running) tree.lister = listing({"pelta-launcher.exe"});
        auto before = snapshot(tree.t);
        auto report = tree.launch(c.mode);
        if (c.refusal) {
            ASSERT_FALSE(report);
            EXPECT_EQ(report.error(), *c.refusal);
            EXPECT_EQ(snapshot(tree.t), before);
        } else {
            EXPECT_TRUE(report) << report.error();
        }
    }
}

TEST(LaunchGame, OpenLauncherWithTheLauncherOpenStartsNothing) {
    Tree tree(RunnerKind::pelta, "pelta.exe");
    tree.setup.launch_method = LaunchMethod::open_launcher;
    tree.setup.start_program = tree.t / "PELTA" / "pelta-launcher.exe";
    test::write_recording_program(tree.setup.start_program, tree.t / "pelta-record");
    // The same running launcher that refuses start_play is accepted here, since having it open is
    // all this method wants.
    tree.lister = listing({"pelta-launcher.exe"});
    auto report = tree.launch(LaunchMode::join_or_play);
    ASSERT_TRUE(report) << report.error();
    // The last flag is true although nothing was started: it reports the launcher as the place to
    // go on, whether or not this call opened it.
    EXPECT_EQ(*report, (LaunchReport{{}, false, false, true}));
    // That something does not start can only be seen by waiting a while; the call comes back empty
    // once the 200 ms are over.
    EXPECT_FALSE(test::wait_for_record(tree.t / "pelta-record", 200ms));
}

TEST(LaunchGame, InstallOnlyStartsNothingAndJoinPendingFollowsNoAutojoin) {
    for (bool no_autojoin : {false, true}) {
        Tree tree(RunnerKind::mirn);
        // The file is empty: its presence alone switches the automatic join off.
        if (no_autojoin) test::write_file(tree.data() / "no-autojoin.txt", "");
        auto report = tree.launch(LaunchMode::install_only, a_line());
        ASSERT_TRUE(report) << report.error();
        // Third is the waiting join: true when the server was stored and the switch file is
        // absent, false when it is there.
        EXPECT_EQ(*report, (LaunchReport{{}, false, !no_autojoin, false}));
        EXPECT_TRUE(fs::exists(tree.setup.client_module));
        // The server is remembered for a later start, whereas launch-join.txt and the game log
        // belong to a start and must not appear.
        EXPECT_TRUE(fs::exists(tree.data() / "last-server.txt"));
        EXPECT_FALSE(fs::exists(tree.data() / "launch-join.txt"));
        EXPECT_FALSE(fs::exists(tree.game_log()));
        EXPECT_FALSE(test::wait_for_record(tree.t / "record", 100ms));

        // Again: everything is in place and nothing is written.
        auto before = snapshot(tree.t);
        ASSERT_TRUE(tree.launch(LaunchMode::install_only, a_line()));
        // `said` was replaced by the second launch, so this sentence stands alone and the
        // "installed" one of the first launch is gone.
        EXPECT_EQ(tree.said, "Kalv already in place: " + tree.setup.mods_folder.string() + "/kalv\n");
        EXPECT_EQ(snapshot(tree.t), before);
    }
}

TEST(LaunchGame, WithoutAServerLineNoJoinIsHandedOver) {
    Tree tree(RunnerKind::sulbek, "sulbek.exe");
    auto report = tree.launch(LaunchMode::join_or_play);
    ASSERT_TRUE(report) << report.error();
    // Started, but no join waits: without a server line the flag, the hand-off file and
    // last-server.txt are all left out.
    EXPECT_EQ(*report, (LaunchReport{{}, true, false, false}));
    auto recorded = test::wait_for_record(tree.t / "record");
    ASSERT_TRUE(recorded);
    EXPECT_FALSE(recorded->environment.contains("TOVY_LAUNCH_JOIN"));
    EXPECT_FALSE(fs::exists(tree.data() / "launch-join.txt"));
    EXPECT_FALSE(fs::exists(tree.data() / "last-server.txt"));
}

TEST(LaunchGame, AClientModuleOutsideTheStandardPlaceIsNamedToTheGame) {
    Tree tree(RunnerKind::mirn_opt_in);
    tree.setup.client_folder = tree.t / "client mods";
    // Now outside the mods folder, where the game would not find it unaided; the module and its
    // folder are therefore both named in the environment.
    tree.setup.client_module = tree.setup.client_folder / "kalv.dll";
    auto report = tree.launch(LaunchMode::join_or_play);
    ASSERT_TRUE(report) << report.error();
    auto recorded = test::wait_for_record(tree.t / "record");
    ASSERT_TRUE(recorded);
    // operator[] gives an empty text for a missing name, so a variable that was not set shows as a
    // mismatch instead of an exception.
    EXPECT_EQ(recorded->environment["TOVY_CLIENT_DLL"], tree.setup.client_module.string());
    EXPECT_EQ(recorded->environment["MIRN_MODS"], tree.setup.client_folder.string());
}

TEST(LaunchGame, TheClientFolderIsTheModsFolderHoweverItIsSpelt) {
    Tree tree(RunnerKind::mirn_opt_in);
    fs::create_directories(tree.setup.mods_folder);
    // A second name for the same folder. Comparing the paths as text would take the two for
    // different folders.
    fs::create_directory_symlink(tree.setup.mods_folder, tree.t / "same mods");
    tree.setup.client_folder = tree.t / "same mods";
    tree.setup.client_module = tree.t / "same mods" / "kalv.dll";
    auto report = tree.launch(LaunchMode::install_only);
    ASSERT_TRUE(report) << report.error();
    EXPECT_TRUE(fs::exists(tree.setup.mods_folder / "kalv.dll"));
    // A kalv.dll in a mods folder other than the client's would look like an old copy. Here it is
    // the module just installed, seen under its other name, and it must not be renamed.
    EXPECT_FALSE(fs::exists(tree.setup.mods_folder / "kalv.dll.antes-de-kalv.bak"));
}

TEST(LaunchGame, OldCopiesInLaterFoldersAreSetAside) {
    Tree tree(RunnerKind::mirn);
    fs::path later = tree.t / "later mods";
    tree.setup.mods_folders = {tree.setup.mods_folder, later};
    // The old copy keeps its folder and its bytes and only gets a longer name, so it no longer
    // ends in .dll. This happens in an install too, without the option to set mods aside.
    test::write_file(later / "tovy.dll", "MZ old");
    auto report = tree.launch(LaunchMode::install_only);
    ASSERT_TRUE(report) << report.error();
    EXPECT_FALSE(fs::exists(later / "tovy.dll"));
    EXPECT_EQ(test::read_file(later / "tovy.dll.antes-de-kalv.bak"), "MZ old");
}

TEST(LaunchGame, SetAsideForTheJoinStaysAfterAStart) {
    Tree tree(RunnerKind::mirn);
    test::write_file(tree.setup.mods_folder / "other.dll", "MZ other");
    // The true in the options asks for other mods to be moved away before the join.
    auto report = tree.launch(LaunchMode::join_or_play, a_line(), {"", true});
    ASSERT_TRUE(report) << report.error();
    EXPECT_EQ(report->aside.moved, std::vector<std::string>{"other.dll"});
    EXPECT_TRUE(report->started);
    EXPECT_NE(tree.said.find("Set aside for this join: other.dll\n"), std::string::npos) << tree.said;
    EXPECT_FALSE(fs::exists(tree.setup.mods_folder / "other.dll"));
    // The question is answered from the data folder alone, without the setup, so it can still be
    // asked after this launch is over.
    EXPECT_TRUE(mods_are_aside(tree.data()));
}

TEST(LaunchGame, AFailureAfterTheSetAsideBringsTheModsBack) {
    Tree tree(RunnerKind::mirn);
    test::write_file(tree.setup.mods_folder / "other.dll", "MZ other");
    // The checks and the install do not need the program file, so the launch gets as far as the
    // start itself and fails there, when other.dll has already been moved.
    fs::remove(tree.setup.runner_program);  // the start fails
    auto report = tree.launch(LaunchMode::join_or_play, a_line(), {"", true});
    ASSERT_FALSE(report);
    EXPECT_TRUE(report.error().starts_with("Could not start the runner: ")) << report.error();
    EXPECT_EQ(test::read_file(tree.setup.mods_folder / "other.dll"), "MZ other");
    // The error says why the launch failed; the mods that came back are told in the output
    // instead.
    EXPECT_NE(tree.said.find("The join did not start: put back other.dll"), std::string::npos) << tree.said;
}

TEST(LaunchGame, AModThatCannotBeSetAsideRefusesTheJoinAndBringsTheOthersBack) {
    Tree tree(RunnerKind::mirn);
    fs::path second = tree.t / "second mods";
    tree.setup.mods_folders = {tree.setup.mods_folder, second};
    test::write_file(tree.setup.mods_folder / "first.dll", "MZ 1");
    test::write_file(second / "stuck.asi", "MZ 2");
    // Blocks the creation of the set-aside folder in the second mods folder only. first.dll can be
    // moved and stuck.asi cannot, which gives a set-aside that fails halfway.
    test::write_file(second / "kalv-apartados", "a file where the set-aside folder belongs");
    auto report = tree.launch(LaunchMode::join_or_play, a_line(), {"", true});
    ASSERT_FALSE(report);
    EXPECT_TRUE(report.error().starts_with("You can't join with other mods, and these could not be set aside: stuck.asi ("))
        << report.error();
    EXPECT_TRUE(report.error().ends_with(". Close the game and the launcher and press Join again.")) << report.error();
    // This file could be moved and was brought back, so a refused join leaves no mod missing.
    EXPECT_EQ(test::read_file(tree.setup.mods_folder / "first.dll"), "MZ 1");
    EXPECT_EQ(test::read_file(second / "stuck.asi"), "MZ 2");
    // The set-aside comes before the install, so its failure also means that no client module was
    // written.
    EXPECT_FALSE(fs::exists(tree.setup.client_module));
    EXPECT_FALSE(test::has_record(tree.t / "record"));
}

TEST(LaunchGame, AServerListThatCannotBeUpdatedIsOnlyLogged) {
    Tree tree(RunnerKind::mirn);
    // A folder under the name of the list makes it impossible to read or write as a file.
    fs::create_directories(tree.data() / "servers.json");
    auto report = tree.launch(LaunchMode::join_or_play, a_line());
    ASSERT_TRUE(report) << report.error();
    // The list is a convenience for the game and the join does not depend on it: the start and the
    // hand-off file are as usual, with one sentence in the output.
    EXPECT_TRUE(report->started);
    EXPECT_NE(tree.said.find("The game's server list was not updated: "), std::string::npos) << tree.said;
    EXPECT_TRUE(fs::exists(tree.data() / "launch-join.txt"));
}

TEST(LaunchGame, OpenModsShowsTheClientFolderAsOneArgument) {
    Tree tree(RunnerKind::mirn);
    // A shell would split this at the blank and the semicolon and run what is in $(x). The
    // recorded argument below has to equal the whole path, so no shell may come between.
    tree.setup.client_folder = tree.t / "my mods; $(x)";
    fs::path explorer = tree.t / "Windows" / "explorer.exe";
    test::write_recording_program(explorer, tree.t / "explorer-record");
    tree.env["SystemRoot"] = (tree.t / "Windows").string();
    tree.lister = listing({"mirn.exe"});  // not looked at for this mode
    auto report = tree.launch(LaunchMode::open_mods);
    ASSERT_TRUE(report) << report.error();
    EXPECT_EQ(*report, LaunchReport{});
    auto recorded = test::wait_for_record(tree.t / "explorer-record");
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->arguments, std::vector<std::string>{tree.setup.client_folder.string()});
    // The folder did not exist before: it is made on demand, while the client is not installed in
    // this mode.
    EXPECT_TRUE(fs::is_directory(tree.setup.client_folder));
    EXPECT_FALSE(fs::exists(tree.setup.client_module));
}

TEST(LaunchGame, OpenModsFailures) {
    {
        Tree tree(RunnerKind::mirn);
        // The Tree's env has no SystemRoot, and PATH leads to a folder that does not exist, so
        // there is nowhere to take the file manager from.
        tree.env["PATH"] = (tree.t / "empty").string();
        auto report = tree.launch(LaunchMode::open_mods);
        ASSERT_FALSE(report);
        EXPECT_EQ(report.error(), "Windows SystemRoot is unavailable.");
    }
    {
        Tree tree(RunnerKind::mirn);
        // SystemRoot is known this time, so the failure comes from the start itself and the
        // message names the folder that was to be opened.
        tree.env["SystemRoot"] = (tree.t / "Windows").string();  // no explorer.exe there
        auto report = tree.launch(LaunchMode::open_mods);
        ASSERT_FALSE(report);
        EXPECT_TRUE(report.error().starts_with("Could not open mods folder " + tree.setup.client_folder.string() +
                                               ": "))
            << report.error();
    }
    {
        Tree tree(RunnerKind::mirn);
        test::write_file(tree.t / "file", "x");
        // A folder cannot be made below a regular file. SystemRoot is missing here too, yet the
        // message is about the folder, so the folder is made before the file manager is looked
        // for.
        tree.setup.client_folder = tree.t / "file" / "mods";
        auto report = tree.launch(LaunchMode::open_mods);
        ASSERT_FALSE(report);
        EXPECT_TRUE(report.error().starts_with("Could not create mods folder " + tree.setup.client_folder.string() +
                                               ": "))
            << report.error();
    }
}

TEST(AsideFolders, EachFolderOnceInOrder) {
    test::TempDir dir;
    RunnerSetup setup;
    setup.mods_folder = dir / "mods";
    // The trailing slash makes "mods/" a different text for the same folder, and it must not be
    // listed a second time.
    setup.mods_folders = {dir / "early", dir / "mods/", dir / "late"};
    setup.client_folder = dir / "early";
    // Five entries give three folders: the mods folder leads although the list has it second, then
    // the rest of the list follows in its order. The client folder is "early" again and adds
    // nothing.
    EXPECT_EQ(aside_folders(setup), (std::vector<fs::path>{dir / "mods", dir / "early", dir / "late"}));
}

}  // namespace
}  // namespace kalv
