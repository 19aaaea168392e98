// The runner commands (arguments, folder, environment per runner kind, the
// game log header), the script command (interpreter choice, refused paths)
// and the Qeo key file.
#include "main/runner_commands.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <map>

#include "main/data_folder.hpp"
#include "support/recording_program.hpp"
#include "support/temp_dir.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Opens the app log for a test. A failed open is recorded, but the test goes on with an empty
// LogFile, because gtest's ASSERT macros cannot be used in a function that returns a value.
LogFile log_in(const fs::path& folder) {
    auto log = open_app_log(folder);
    EXPECT_TRUE(log) << log.error();
    return log ? std::move(*log) : LogFile();
}

// The variables a command ends up with over an empty environment, and the
// names it removes.
std::map<std::string, std::string> set_variables(const platform::Command& command) {
    // The base passed below is empty, so nothing from the test program's own environment can get
    // into the result, and a variable that the command only removes leaves no entry.
    std::map<std::string, std::string> vars;
    for (const std::string& entry : platform::merged_environment({}, command.environment)) {
        // Splits at the first '=', so a value may hold more of them: "A=b=c" gives A and "b=c". An
        // entry with no '=' would become both name and value, since npos + 1 wraps to 0.
        auto eq = entry.find('=');
        vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    return vars;
}

// A change without a value asks for the variable to be removed. The names keep the command's
// order, and the callers compare that order too.
std::vector<std::string> removed_names(const platform::Command& command) {
    std::vector<std::string> names;
    for (const auto& change : command.environment)
        if (!change.value) names.push_back(change.name);
    return names;
}

// Builds paths only and creates nothing on disk. Runner and game lie in different folders on
// purpose: the working folder must come from the runner and MIRN_GAME_DIR from the game, and a
// mix-up would show.
RunnerSetup setup_in(const fs::path& t, RunnerKind kind) {
    RunnerSetup setup;
    setup.kind = kind;
    setup.runner_program = t / "runner" / "mirn.exe";
    setup.game_program = t / "game" / "game_scarlett_master.exe";
    setup.local_data = t / "local";
    setup.client_folder = t / "client";
    setup.mods_folder = t / "mods";
    return setup;
}

TEST(RunnerCommand, ArgumentsAndVariablesForEveryKind) {
    struct Case {
        RunnerKind kind;
        std::vector<std::string> removed;
        std::map<std::string, std::string> kind_vars;  // beyond the common four
        // True where the first argument is "play" with no "--execute" after the game; otherwise
        // the arguments are "run", the game and "--execute".
        bool play;
    } cases[] = {
        {RunnerKind::mirn, {}, {{"MIRN_NO_MODS", "0"}}, false},
        {RunnerKind::mirn_opt_in, {}, {{"MIRN_NO_MODS", "0"}, {"MIRN_MODS", "@/client"}}, false},
        {RunnerKind::mirn_no_mods, {}, {}, false},
        {RunnerKind::pelta, {}, {{"MIRN_NO_MODS", "0"}, {"MIRN_MODS_DIR", "@/client"}}, false},
        {RunnerKind::rotwik, {}, {{"MIRN_NO_MODS", "0"}}, true},
        {RunnerKind::sulbek, {"SULBEK_NO_MODS"}, {}, false},
        {RunnerKind::wemo, {"WEMO_NO_MODS"}, {}, false},
        {RunnerKind::regandrel, {"GANDREL_NO_MODS"}, {{"GANDREL_MODS", "1"}}, false},
        {RunnerKind::harrowmere, {"GANDREL_NO_MODS"}, {}, false},
    };
    test::TempDir dir;
    const std::string t = dir.path().string();
    for (const auto& c : cases) {
        const std::string label = std::string(kind_name(c.kind));
        RunnerSetup setup = setup_in(dir.path(), c.kind);
        // Each row opens the same log again, because the LogFile goes into the command that is
        // being built.
        auto command = runner_command(setup, log_in(dir / "logs"));
        ASSERT_TRUE(command) << command.error();
        EXPECT_EQ(command->program, setup.runner_program) << label;
        EXPECT_EQ(command->working_folder, dir / "runner") << label;
        EXPECT_TRUE(command->no_window) << label;
        // The stream is optional, so its presence is tested before valid() is called on it.
        EXPECT_TRUE(command->output && command->output->valid()) << label;
        EXPECT_TRUE(command->errors && command->errors->valid()) << label;
        std::vector<std::string> args{c.play ? "play" : "run", t + "/game/game_scarlett_master.exe"};
        if (!c.play) args.push_back("--execute");
        EXPECT_EQ(command->arguments, args) << label;
        EXPECT_EQ(removed_names(*command), c.removed) << label;
        // Expected whatever the kind. The row's own variables are added to these before the
        // comparison.
        std::map<std::string, std::string> expected{
            {"LOCALAPPDATA", t + "/local"},
            {"MIRN_GAME_DIR", t + "/game"},
            {"MIRN_GAME_EXE", t + "/game/game_scarlett_master.exe"},
        };
        // Takes each pair by value so that the '@' can be replaced without touching the table. It
        // stands for the temporary folder, whose name is known only at run time: "@/client"
        // becomes that path followed by "/client".
        for (auto [name, value] : c.kind_vars) {
            if (value.starts_with('@')) value = t + value.substr(1);
            expected[name] = value;
        }
        // Compares whole maps, so a variable that should not be there fails the row just as a
        // missing or wrong one does.
        EXPECT_EQ(set_variables(*command), expected) << label;
    }
}

TEST(RunnerCommand, FixedValuesWinOverExtraEntriesAndFoldersAreHandedOn) {
    test::TempDir dir;
    RunnerSetup setup = setup_in(dir.path(), RunnerKind::mirn);
    // The first three entries clash with values the command sets itself and must lose, so the "1"
    // for MIRN_NO_MODS ends up as "0". The fourth clashes with nothing and must pass through.
    setup.environment = {{"LOCALAPPDATA", "C:\\elsewhere"}, {"MIRN_GAME_DIR", "x"}, {"MIRN_NO_MODS", "1"},
                         {"MIRN_SHADER_REPLACE", "/shaders"}};
    // The table test leaves these two folders unset and expects no variable for them. Once set,
    // they arrive as MIRN_DATA_DIR and MIRN_CACHE_DIR.
    setup.data_folder = dir / "data";
    setup.cache_folder = dir / "cache";
    auto command = runner_command(setup, log_in(dir / "logs"));
    ASSERT_TRUE(command) << command.error();
    // Kept non-const because the checks use operator[]. A name that is missing reads as an empty
    // string, so its check fails instead of throwing.
    auto vars = set_variables(*command);
    EXPECT_EQ(vars["LOCALAPPDATA"], (dir / "local").string());
    EXPECT_EQ(vars["MIRN_GAME_DIR"], (dir / "game").string());
    EXPECT_EQ(vars["MIRN_NO_MODS"], "0");
    EXPECT_EQ(vars["MIRN_SHADER_REPLACE"], "/shaders");
    EXPECT_EQ(vars["MIRN_DATA_DIR"], (dir / "data").string());
    EXPECT_EQ(vars["MIRN_CACHE_DIR"], (dir / "cache").string());
}

// Runs a real child process, so it also covers what the command alone cannot show: the removal of
// an inherited variable and the child's output landing in the log behind the header.
TEST(RunnerCommand, TheStartedRunnerGetsAllOfItAndWritesToTheGameLog) {
    test::TempDir dir;
    RunnerSetup setup = setup_in(dir.path(), RunnerKind::regandrel);
    setup.runner_program = dir / "runner" / "gandrel.exe";
    test::write_recording_program(setup.runner_program, dir / "record");
    // Puts the variable into this process's environment, which the child would inherit. Without it
    // the check that the child lacks GANDREL_NO_MODS would pass even if the removal did nothing.
    test::ScopedEnv inherited("GANDREL_NO_MODS", "1");
    auto command = runner_command(setup, log_in(dir / "logs"));
    ASSERT_TRUE(command) << command.error();
    auto process = platform::start_process(*command);
    ASSERT_TRUE(process) << process.error();
    // The child must have ended before the log is compared, or its last lines could still be
    // missing.
    ASSERT_TRUE(process->wait());
    auto recorded = test::wait_for_record(dir / "record");
    ASSERT_TRUE(recorded);
    // The temporary folder may be reached through a symbolic link, while a process sees its
    // working folder resolved, so the expected path is resolved as well.
    EXPECT_EQ(recorded->working_folder, fs::canonical(dir / "runner"));
    EXPECT_FALSE(recorded->environment.contains("GANDREL_NO_MODS"));
    EXPECT_EQ(recorded->environment["GANDREL_MODS"], "1");
    // The header comes first because runner_command writes it before any process exists. It opens
    // with a line feed, which sets it apart from earlier entries in an appended log. Both of the
    // child's streams go to this one file.
    EXPECT_EQ(test::read_file(dir / "logs" / "kalv-app.log"),
              "\n[Kalv] Runner: regandrel | mods folder: " + (dir / "mods").string() +
                  "\n"
                  "gandrel.exe out: run " +
                  setup.game_program.string() +
                  " --execute\n"
                  "gandrel.exe err\n");
}

TEST(RunnerCommand, Refusals) {
    test::TempDir dir;
    RunnerSetup no_game = setup_in(dir.path(), RunnerKind::mirn);
    // A bare file name has an empty parent path, which is what counts as a missing folder here.
    // The same holds for the runner below.
    no_game.game_program = "game_scarlett_master.exe";
    RunnerSetup no_runner = setup_in(dir.path(), RunnerKind::mirn);
    no_runner.runner_program = "mirn.exe";
    EXPECT_EQ(runner_command(no_game, log_in(dir / "logs")).error(), "Missing game folder");
    EXPECT_EQ(runner_command(no_runner, log_in(dir / "logs")).error(), "Missing runner folder");

    // The descriptor is open and valid but refuses writes, so the command gets as far as the
    // header and fails there. Only the start of the message is compared.
    int read_only = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    auto unwritable = runner_command(setup_in(dir.path(), RunnerKind::mirn), LogFile(read_only));
    ASSERT_FALSE(unwritable);
    EXPECT_TRUE(unwritable.error().starts_with("Could not write the game log: ")) << unwritable.error();
}

// Stands in for the real environment. The lambda holds its own copy of the map, so it stays usable
// after the argument is gone, and an unknown name gives nullopt, not an empty string.
EnvLookup env_of(std::map<std::string, std::string> values) {
    return [values](const char* name) -> std::optional<std::string> {
        auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}

// ComSpec is taken only when it is an absolute path; otherwise System32/cmd.exe below SystemRoot
// is used, and SystemRoot must be absolute too. So "cmd.exe" with "/root" gives
// "/root/System32/cmd.exe", and "cmd.exe" with "Windows" gives an error. The test creates none of
// these programs: the path text decides.
TEST(ScriptCommand, InterpreterChoice) {
    test::TempDir dir;
    const fs::path script = dir / "MirnCity" / "series-x.cmd";
    struct Case {
        std::map<std::string, std::string> env;
        std::optional<fs::path> interpreter;  // nullopt: unavailable
    } cases[] = {
        {{{"ComSpec", "/win/cmd.exe"}, {"SystemRoot", "/root"}}, fs::path("/win/cmd.exe")},
        {{{"ComSpec", "cmd.exe"}, {"SystemRoot", "/root"}}, fs::path("/root/System32/cmd.exe")},
        {{{"SystemRoot", "/root"}}, fs::path("/root/System32/cmd.exe")},
        {{{"ComSpec", "cmd.exe"}, {"SystemRoot", "Windows"}}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        auto command = script_command(script, log_in(dir / "logs"), env_of(c.env));
        if (!c.interpreter) {
            ASSERT_FALSE(command);
            EXPECT_EQ(command.error(), "Windows' cmd.exe is unavailable.");
            continue;
        }
        ASSERT_TRUE(command) << command.error();
        EXPECT_EQ(command->program, *c.interpreter);
        EXPECT_EQ(command->arguments, (std::vector<std::string>{"/d", "/c", script.string()}));
        EXPECT_EQ(command->working_folder, dir / "MirnCity");
        EXPECT_TRUE(command->no_window);
        EXPECT_TRUE(command->environment.empty());
    }
    // The interpreter is usable here, so the error can only come from the script, whose bare name
    // has no folder to work in.
    EXPECT_EQ(script_command("series-x.cmd", log_in(dir / "logs"), env_of({{"ComSpec", "/c.exe"}})).error(),
              "Missing MirnCity folder");
}

TEST(ScriptCommand, PathsTheInterpreterWouldMisreadAreRefusedBeforeTheLog) {
    test::TempDir dir;
    // The message is compared word for word, so the language is fixed for this test.
    test::ScopedEnv lang("KALV_LANG", "en");
    for (std::string bad : {"50%", "say \"hi\"", "line\nbreak", "line\rbreak"}) {
        // The bad character sits in the folder name, not in the script's own name, which shows
        // that the whole path is examined.
        fs::path script = dir / ("Mirn " + bad) / "series-x.cmd";
        auto command = script_command(script, log_in(dir / "logs"), env_of({{"ComSpec", "/cmd.exe"}}));
        ASSERT_FALSE(command) << bad;
        EXPECT_EQ(command.error(), "The path of " + script.string() + " has characters cmd can't take.");
    }
    // log_in has already created the file, so an empty text means that each refusal came before
    // the header was written.
    EXPECT_EQ(test::read_file(dir / "logs" / "kalv-app.log"), "");
}

TEST(ScriptCommand, TheInterpreterGetsTheScriptAsOneArgument) {
    test::TempDir dir;
    fs::path interpreter = dir / "Windows" / "System32" / "cmd.exe";
    test::write_recording_program(interpreter, dir / "record");
    // Blanks, brackets and '&' mean something to cmd but are accepted, unlike the characters
    // refused above. The path must reach the interpreter as one unbroken argument.
    fs::path script = dir / "Mirn City (x86)" / "series s&x.cmd";
    auto command = script_command(script, log_in(dir / "logs"), env_of({{"SystemRoot", (dir / "Windows").string()}}));
    ASSERT_TRUE(command) << command.error();
    // The command could be built without this folder, but the process needs it as its working
    // folder. The script itself is never created, since the recording program only notes its
    // arguments.
    fs::create_directories(script.parent_path());
    auto process = platform::start_process(*command);
    ASSERT_TRUE(process) << process.error();
    ASSERT_TRUE(process->wait());
    auto recorded = test::wait_for_record(dir / "record");
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->arguments, (std::vector<std::string>{"/d", "/c", script.string()}));
    EXPECT_EQ(recorded->working_folder, fs::canonical(script.parent_path()));
    EXPECT_EQ(test::read_file(dir / "logs" / "kalv-app.log"),
              "\n[Kalv] Runner: mirn | script: " + script.string() + "\ncmd.exe out: /d /c " + script.string() +
                  "\ncmd.exe err\n");
}

// A runner folder tree with or without the file that marks it as Qeo. With false nothing is
// written at all, so a test can tell whether prepare_qeo_keys created something.
struct QeoTree {
    test::TempDir dir;
    RunnerSetup setup;
    fs::path keys;
    explicit QeoTree(bool qeo) {
        setup = setup_in(dir.path(), RunnerKind::mirn);
        setup.runner_program = dir / "Qeo" / "bin" / "mirn.exe";
        setup.local_data = dir / "Qeo" / "Local";
        // The marker lies one level above the runner's own folder: the program is in Qeo/bin, the
        // text file in Qeo.
        if (qeo) test::write_file(dir / "Qeo" / "README-QEO.txt", "Qeo");
        keys = dir / "Qeo" / "Local" / "mirn" / "mods-data" / "kalv" / "keys.txt";
    }
};

TEST(PrepareQeoKeys, OnlyForQeoAndNeverReplaced) {
    {
        QeoTree other(false);
        testing::internal::CaptureStdout();
        EXPECT_TRUE(prepare_qeo_keys(other.setup));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        // For another runner the call succeeds, says nothing and does not even create the data
        // folder.
        EXPECT_FALSE(fs::exists(other.dir / "Qeo" / "Local"));
    }
    QeoTree qeo(true);
    const std::string said = "Qeo: Home opens Kalv for new profiles; existing key bindings are preserved.\n";
    testing::internal::CaptureStdout();
    ASSERT_TRUE(prepare_qeo_keys(qeo.setup));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), said);
    EXPECT_EQ(test::read_file(qeo.keys), "menu=HOME\nconsole=F8\n");
    EXPECT_EQ(test::list_dir(qeo.keys.parent_path()), std::vector<std::string>{"keys.txt"});

    // Differs from the default in both the key and the line ending, so any rewriting of the file
    // would show. The message is still printed when the file is kept.
    test::write_file(qeo.keys, "menu=F1\r\n");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(prepare_qeo_keys(qeo.setup));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), said);
    EXPECT_EQ(test::read_file(qeo.keys), "menu=F1\r\n");
}

TEST(PrepareQeoKeys, AFailedWriteLeavesNoFileAndTheNextLaunchWritesIt) {
    QeoTree qeo(true);
    // Made beforehand so that the write is the step that fails, and so that the folder can be
    // listed afterwards.
    fs::create_directories(qeo.keys.parent_path());
    // Files may not grow beyond 8 bytes for a moment: the write fails part way.
    struct sigaction ignore {}, old {};
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error, so this must be in place before the limit is lowered.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    // Only the soft limit is lowered, because an unprivileged process could not raise the hard one
    // again. The key text has 21 bytes, so "menu=HOM" fits and the rest does not.
    small.rlim_cur = 8;
    setrlimit(RLIMIT_FSIZE, &small);
    testing::internal::CaptureStdout();
    auto failed = prepare_qeo_keys(qeo.setup);
    // Lifted before the first check, since the limit holds for every file this process writes,
    // test reports included. The signal handling is put back after it.
    setrlimit(RLIMIT_FSIZE, &before);
    sigaction(SIGXFSZ, &old, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_FALSE(failed);
    // Neither a shortened keys.txt nor a temporary file may stay; a shortened one would be taken
    // for the player's own bindings and kept at the next launch.
    EXPECT_TRUE(test::list_dir(qeo.keys.parent_path()).empty());

    testing::internal::CaptureStdout();
    ASSERT_TRUE(prepare_qeo_keys(qeo.setup));
    // The text is not needed, but the capture has to be ended, as gtest allows only one at a time.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(test::read_file(qeo.keys), "menu=HOME\nconsole=F8\n");
}

TEST(PrepareQeoKeys, ADataFolderThatCannotBeMadeIsReported) {
    QeoTree qeo(true);
    // A plain file takes the place of a parent folder, so the folders below it cannot be created.
    test::write_file(qeo.dir / "Qeo" / "Local" / "mirn", "a file where a folder belongs");
    auto r = prepare_qeo_keys(qeo.setup);
    ASSERT_FALSE(r);
    EXPECT_FALSE(r.error().empty());
}

}  // namespace
}  // namespace kalv
