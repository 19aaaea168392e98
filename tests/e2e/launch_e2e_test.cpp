// The console tool's launch, run as a subprocess over fixture PCs with
// stand-in runners, a stand-in command interpreter and file manager: the
// join with a name, every runner kind and start method the choice gives,
// install only twice, and opening the mods folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "runners/kinds.hpp"
#include "support/recording_program.hpp"
#include "support/runner_fixtures.hpp"
#include "support/temp_dir.hpp"
#include "util/hex.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;
using test::write_file;

const std::string fingerprint = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
// An address and 64 hex digits with one space between them. The first test expects the two parts
// back as separate fields in servers.json.
const std::string join_line = "127.0.0.1:30111 " + fingerprint;

// The text after "<label>: " on its own line of the output.
std::string line_value(const std::string& out, const std::string& label) {
    std::string key = label + ": ";
    // The label counts only at the start of the output or right after a line break, so the same
    // words in the middle of a line don't match.
    std::size_t at = out.starts_with(key) ? 0 : out.find("\n" + key);
    if (at == std::string::npos) return {};
    // A match found through the line break points at the break itself, so step over it. The second
    // test covers output that begins with an empty line, where the break is at 0 too. In "Runner:
    // a\nHost: b\n" the label Host is found at 9, moves to 10, and its value starts at 16.
    if (at != 0 || !out.starts_with(key)) at += 1;
    at += key.size();
    // If the last line has no line break, find gives npos and substr stops at the end of the text.
    return out.substr(at, out.find('\n', at) - at);
}

// The members are initialised in the order they are declared: root must come first, then t, since
// the other paths are built from t.
struct Pc {
    test::TempDir root;
    fs::path t = root.path();
    fs::path kalv = t / "app" / "kalv";
    fs::path game = t / "game" / "game_scarlett_master.exe";
    fs::path local = t / "local";
    fs::path data = t / "local" / "mirn" / "mods-data" / "kalv";
    fs::path game_log = t / "local" / "mirn" / "logs" / "kalv-app.log";
    std::map<std::string, std::optional<std::string>> env;

    Pc() {
        fs::create_directories(kalv.parent_path());
        // The tool runs from a copy inside the tree, so the tree also holds the program file that
        // is being run.
        fs::copy_file(KALV_BINARY, kalv);
        write_file(game, "MZ game");
        env["LOCALAPPDATA"] = local.string();
        env["APPDATA"] = (t / "roaming").string();
        // The constructor only names this file. The PELTA cases that need registry values write it
        // themselves.
        env["KALV_FAKE_REGISTRY"] = (t / "registry.json").string();
        env["KALV_LANG"] = "en";
        // No test passes a game on the command line; the output must still name the program in
        // this folder.
        env["MIRN_GAME_DIR"] = game.parent_path().string();
        // Inherited switches that some runners must not see.
        env["SULBEK_NO_MODS"] = "1";
        // The case table uses these three to check that a runner loses its own switch while the
        // others stay: Sulbek must not see SULBEK_NO_MODS but still gets WEMO_NO_MODS as 1.
        env["WEMO_NO_MODS"] = "1";
        env["GANDREL_NO_MODS"] = "1";
        // No desktop opener: only a prepared explorer.exe can show a folder.
        env["PATH"] = "/usr/bin:/bin";
    }

    // A stand-in runner that records into t/<record>.
    fs::path runner(const std::string& rel, RunnerKind kind, const std::string& record = "record") const {
        fs::path program = t / rel;
        // The kind only selects the content of the program. Several kinds use the same path, such
        // as MIRN/mirn.exe, so the path alone can't tell them apart.
        test::write_recording_program(program, t / record, test::runner_content(kind));
        return program;
    }

    test::RunResult run(const std::vector<std::string>& args) const {
        test::RunOptions options;
        // The environment is copied at this point, so a change to env counts only for later runs.
        options.env = env;
        options.cwd = t;
        return test::run_program(kalv, args, options);
    }
};

// Every file under the folder with its change time and the digest of its
// bytes (the folder holds the program's own copies, large in a sanitizer
// build).
std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // lstat reads a link itself and not its target. A folder's change time also moves when an
        // entry is added or removed, so even a file that was created and deleted again shows up.
        struct stat st {};
        ::lstat(entry.path().c_str(), &st);
        std::string key = fs::relative(entry.path(), root).string();
        // The nanoseconds aren't padded, so these strings are good for comparing two snapshots but
        // not for sorting by time.
        files[key] = std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " " +
                     (entry.is_regular_file() ? sha256_hex(test::read_file(entry.path())) : std::string("<folder>"));
    }
    return files;
}

TEST(LaunchE2E, JoinWithANameStartsTheRunnerAndHandsTheJoinOver) {
    Pc pc;
    fs::path runner = pc.runner("Runners/MIRN/bin/mirn.exe", RunnerKind::mirn);
    // The name has two spaces on purpose: name.txt must hold it with one.
    auto r = pc.run({"--runner", runner.string(), "--name", "Ana  Pérez", "--join", join_line});
    ASSERT_EQ(r.err, "");
    ASSERT_EQ(r.exit_code, 0);
    const std::string t = pc.t.string();
    const std::string mods = t + "/Runners/MIRN/mods";
    // The whole output is compared, so an extra, missing or reordered line fails. The mods folder
    // lies beside bin, not inside it.
    EXPECT_EQ(r.out, "Runner: " + runner.string() + " (MIRN)\n"
                     "Game: " + pc.game.string() + "\n"
                     "Mods: " + mods + "\n"
                     "Save data: " + t + "/local/mirn/data\n"
                     "Shader cache: " + t + "/local/mirn/cache\n"
                     "Host: " + mods + "/kalv_host.dll\n"
                     "Client: " + mods + "/kalv/kalv.dll\n"
                     "Kalv installed: " + mods + "/kalv\n"
                     "Runner started.\n");

    // The runner is a process of its own and may write its record after the tool has ended, so
    // wait for it.
    auto recorded = test::wait_for_record(pc.t / "record");
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->arguments, (std::vector<std::string>{"run", pc.game.string(), "--execute"}));
    // The expected folder is made canonical so that a link in the temporary path doesn't cause a
    // false difference.
    EXPECT_EQ(recorded->working_folder, fs::canonical(runner.parent_path()));
    const auto& env = recorded->environment;
    // Only the variables listed here are compared; others in the record are ignored.
    const std::map<std::string, std::string> expected{
        {"LOCALAPPDATA", t + "/local"},
        {"MIRN_GAME_DIR", t + "/game"},
        {"MIRN_GAME_EXE", pc.game.string()},
        {"MIRN_NO_MODS", "0"},
        {"MIRN_DATA_DIR", t + "/local/mirn/data"},
        {"MIRN_CACHE_DIR", t + "/local/mirn/cache"},
        {"TOVY_RUNNER", "mirn"},
        {"KALV_HOST_LOG", t + "/local/mirn/logs/kalv-host.log"},
        {"TOVY_HOST_LOG", t + "/local/mirn/logs/kalv-host.log"},
        {"TOVY_LAUNCH_JOIN", "1"},
    };
    // A missing variable becomes "(unset)", so the check fails with its name instead of at()
    // throwing.
    for (const auto& [name, value] : expected) EXPECT_EQ(env.contains(name) ? env.at(name) : "(unset)", value) << name;
    // These three must be absent here. The table below expects TOVY_CLIENT_DLL only for a client
    // outside the usual folder, MIRN_MODS for the opt-in kind and MIRN_MODS_DIR for PELTA.
    EXPECT_FALSE(env.contains("TOVY_CLIENT_DLL"));
    EXPECT_FALSE(env.contains("MIRN_MODS"));
    EXPECT_FALSE(env.contains("MIRN_MODS_DIR"));

    // The handed-over join has " free" after the join line, while last-server.txt keeps the plain
    // line.
    EXPECT_EQ(test::read_file(pc.data / "launch-join.txt"), join_line + " free");
    EXPECT_EQ(test::read_file(pc.data / "name.txt"), "Ana Pérez");
    EXPECT_EQ(test::read_file(pc.data / "last-server.txt"), join_line);
    EXPECT_EQ(test::read_file(pc.data / "servers.json"),
              "{\"servers\":[{\"address\":\"127.0.0.1:30111\",\"fingerprint\":\"" + fingerprint + "\",\"name\":\"\"}]}");
    EXPECT_EQ(test::read_file(pc.game_log), "\n[Kalv] Runner: mirn | mods folder: " + mods +
                                                "\nmirn.exe out: run " + pc.game.string() + " --execute\nmirn.exe err\n");
    EXPECT_TRUE(fs::exists(fs::path(mods) / "kalv" / "kalv.dll"));
    EXPECT_TRUE(fs::exists(fs::path(mods) / "kalv_host.dll"));
}

TEST(LaunchE2E, EveryRunnerKindAndStartMethod) {
    // One row is one launch. Its record also tells which program was started: "record" belongs to
    // the runner itself, the other names to the interpreter or the PELTA launcher.
    struct Case {
        const char* what;
        const char* program;  // under the tree
        RunnerKind kind;
        const char* record;                 // the stand-in that is started; nullptr: none
        std::vector<std::string> arguments;  // "@": the tree, "#": the game program
        const char* folder;                 // its working folder under the tree
        std::map<std::string, std::string> vars;  // "(unset)": must not be there
        const char* outcome;                // the last output line, or the error
    };
    const std::string game = "#";
    const std::string unset = "(unset)";
    // The text in "what" does more than label a failure: the loop picks extra setup by it, so
    // renaming a MirnCity or "PELTA 0." row drops that setup.
    const std::vector<Case> cases = {
        {"MIRN", "MIRN/bin/mirn.exe", RunnerKind::mirn, "record", {"run", game, "--execute"}, "MIRN/bin",
         {{"TOVY_RUNNER", "mirn"}, {"MIRN_NO_MODS", "0"}, {"SULBEK_NO_MODS", "1"}}, "Runner started."},
        {"MIRN opt-in", "MIRN/mirn.exe", RunnerKind::mirn_opt_in, "record", {"run", game, "--execute"}, "MIRN",
         {{"TOVY_RUNNER", "mirn"}, {"MIRN_NO_MODS", "0"}, {"MIRN_MODS", "@/local/mirn/mods"}}, "Runner started."},
        {"MIRN without a loader", "MIRN/mirn.exe", RunnerKind::mirn_no_mods, nullptr, {}, "", {},
         "Kalv: @/MIRN/mirn.exe: This MIRN can't load mods, so Kalv can't run on it. Use MirnCity, PELTA or another "
         "one."},
        {"PELTA runner", "PELTA/pelta.exe", RunnerKind::pelta, "record", {"run", game, "--execute"}, "PELTA",
         {{"TOVY_RUNNER", "pelta"}, {"MIRN_NO_MODS", "0"}, {"MIRN_MODS_DIR", "@/PELTA/mods"}}, "Runner started."},
        {"Rotwik", "Rotwik/Rotwik.exe", RunnerKind::rotwik, "record", {"play", game}, "Rotwik",
         {{"TOVY_RUNNER", "rotwik"}, {"MIRN_NO_MODS", "0"}}, "Runner started."},
        {"Sulbek", "Sulbek/sulbek.exe", RunnerKind::sulbek, "record", {"run", game, "--execute"}, "Sulbek",
         {{"TOVY_RUNNER", "sulbek"}, {"SULBEK_NO_MODS", unset}, {"WEMO_NO_MODS", "1"}, {"MIRN_NO_MODS", unset}},
         "Runner started."},
        {"Wemo", "Wemo/wemo.exe", RunnerKind::wemo, nullptr, {}, "", {},
         "Kalv is installed. Start the game from your usual launcher."},
        {"ReGandrel", "ReGandrel/gandrel.exe", RunnerKind::regandrel, "record", {"run", game, "--execute"},
         "ReGandrel", {{"TOVY_RUNNER", "regandrel"}, {"GANDREL_NO_MODS", unset}, {"GANDREL_MODS", "1"}},
         "Runner started."},
        {"Harrowmere", "Harrowmere/Brisklet.exe", RunnerKind::harrowmere, "record", {"run", game, "--execute"},
         "Harrowmere", {{"TOVY_RUNNER", "gandrel"}, {"GANDREL_NO_MODS", unset}, {"GANDREL_MODS", unset}},
         "Runner started."},
        {"MirnCity script", "MirnCity/bin/mirn.exe", RunnerKind::mirn, "cmd-record",
         {"/d", "/c", "@/MirnCity/series-x.cmd"}, "MirnCity",
         {{"TOVY_RUNNER", "mirn"}, {"TOVY_LAUNCH_JOIN", "1"}, {"MIRN_GAME_EXE", unset}}, "Runner started."},
        {"PELTA 0.9 --play", "PELTA/pelta.exe", RunnerKind::pelta, "pelta-record", {"--play"}, "PELTA",
         {{"TOVY_RUNNER", "pelta"}, {"TOVY_LAUNCH_JOIN", "1"}, {"MIRN_GAME_EXE", unset}}, "Runner started."},
        {"PELTA 0.7 launcher", "PELTA/pelta.exe", RunnerKind::pelta, "pelta-record", {}, "PELTA",
         {{"TOVY_RUNNER", unset}, {"TOVY_LAUNCH_JOIN", unset}}, "PELTA is open: press Play there."},
    };
    for (const Case& c : cases) {
        // A new tree for every case keeps records, installed files and the registry of one row
        // away from the next.
        Pc pc;
        const std::string t = pc.t.string();
        // Turns table text into real values: with the tree at /tmp/x, "@/PELTA/mods" becomes
        // /tmp/x/PELTA/mods. "#" must be the whole text, only the first "@" is replaced, and "1"
        // or "(unset)" pass through unchanged.
        auto at = [&](std::string text) {
            if (text == "#") return pc.game.string();
            if (auto p = text.find('@'); p != std::string::npos) text.replace(p, 1, t);
            return text;
        };
        fs::path program = pc.runner(c.program, c.kind);
        const std::string what = c.what;
        if (what == "MirnCity script") {
            write_file(pc.t / "MirnCity" / "series-x.cmd", "@echo off\r\n");
            test::write_recording_program(pc.t / "Windows" / "System32" / "cmd.exe", pc.t / "cmd-record");
            pc.env["ComSpec"] = (pc.t / "Windows" / "System32" / "cmd.exe").string();
        }
        // Matches the 0.9 and 0.7 rows but not "PELTA runner", which has no launcher or registry
        // entry and so starts pelta.exe directly.
        if (what.starts_with("PELTA 0.")) {
            test::write_recording_program(pc.t / "PELTA" / "pelta-launcher.exe", pc.t / "pelta-record");
            // The version decides the start: 0.9.1 must give the launcher --play, while 0.7.3 must
            // open it without arguments and leave Play to the user.
            write_file(pc.t / "registry.json",
                       "{\"HKCU\\\\Software\\\\PELTA\": {\"InstallDir\": \"" + t + "/PELTA\"},"
                       " \"HKCU\\\\Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\PELTA\":"
                       " {\"DisplayVersion\": \"" + (what == "PELTA 0.9 --play" ? "0.9.1" : "0.7.3") + "\"}}");
        }
        auto r = pc.run({"--runner", program.string(), "--join", join_line});
        // The colon marks a row that must fail. Wemo's "Kalv is installed." has none, so it goes
        // on to the checks for a successful run.
        if (std::string(c.outcome).starts_with("Kalv: ")) {
            EXPECT_EQ(r.exit_code, 1) << what;
            EXPECT_EQ(r.err, at(c.outcome) + "\n") << what;
            continue;
        }
        // PELTA's programs share the console; nothing else may be there.
        EXPECT_EQ(r.err.find("Kalv"), std::string::npos) << what << r.err;
        EXPECT_EQ(r.exit_code, 0) << what;
        // The mods folder differs between kinds, so the paths are taken from the output and then
        // checked on disk.
        const std::string client = line_value(r.out, "Client");
        EXPECT_NE(r.out.find("Kalv installed: " + fs::path(client).parent_path().string() + "\n"), std::string::npos)
            << what << r.out;
        EXPECT_NE(r.out.find("\n" + std::string(c.outcome) + "\n"), std::string::npos) << what << r.out;
        EXPECT_TRUE(fs::exists(client)) << what;
        EXPECT_TRUE(fs::exists(line_value(r.out, "Host"))) << what;
        if (!c.record) {
            EXPECT_FALSE(test::has_record(pc.t / "record")) << what;
            continue;
        }
        auto recorded = test::wait_for_record(pc.t / c.record);
        ASSERT_TRUE(recorded) << what;
        std::vector<std::string> args;
        for (const auto& a : c.arguments) args.push_back(at(a));
        EXPECT_EQ(recorded->arguments, args) << what;
        EXPECT_EQ(recorded->working_folder, fs::canonical(pc.t / c.folder)) << what;
        for (const auto& [name, value] : c.vars) {
            auto it = recorded->environment.find(name);
            EXPECT_EQ(it == recorded->environment.end() ? unset : it->second, at(value)) << what << " " << name;
        }
        // Skipped for PELTA 0.7, whose launcher must not be given the TOVY variables.
        if (c.vars.contains("TOVY_RUNNER") && c.vars.at("TOVY_RUNNER") != unset) {
            // The usual place is a kalv folder beside the host, as in mods/kalv_host.dll and
            // mods/kalv/kalv.dll. There TOVY_CLIENT_DLL must be unset; anywhere else it must hold
            // the client's full path.
            const bool standard = fs::path(client).parent_path() ==
                                  fs::path(line_value(r.out, "Host")).parent_path() / "kalv";
            auto it = recorded->environment.find("TOVY_CLIENT_DLL");
            EXPECT_EQ(it == recorded->environment.end() ? unset : it->second, standard ? unset : client) << what;
        }
    }
}

TEST(LaunchE2E, ASecondInstallOnlyFindsEverythingInPlaceAndWritesNothing) {
    Pc pc;
    fs::path runner = pc.runner("Rotwik/Rotwik.exe", RunnerKind::rotwik);
    auto first = pc.run({"--install-only", "--runner", runner.string(), "--join", join_line});
    ASSERT_EQ(first.err, "");
    const std::string client_folder = (pc.t / "Rotwik" / "mods" / "kalv").string();
    EXPECT_TRUE(first.out.ends_with("Kalv installed: " + client_folder +
                                    "\nKalv is installed. Start the game from your usual launcher.\n"))
        << first.out;
    // Installing only still remembers the server, but starts nothing and leaves no join for a
    // launch.
    EXPECT_FALSE(test::has_record(pc.t / "record"));
    EXPECT_TRUE(fs::exists(pc.data / "last-server.txt"));
    EXPECT_FALSE(fs::exists(pc.data / "launch-join.txt"));

    auto before = snapshot(pc.t);
    // Without --join, this run has no server to save, so nothing in the tree has a reason to
    // change.
    auto second = pc.run({"--install-only", "--runner", runner.string()});
    ASSERT_EQ(second.err, "");
    EXPECT_TRUE(second.out.ends_with("Kalv already in place: " + client_folder +
                                     "\nKalv is installed. Start the game from your usual launcher.\n"))
        << second.out;
    // The snapshot holds change times as well as digests, so rewriting a file with the same bytes
    // fails too.
    EXPECT_EQ(snapshot(pc.t), before);
}

TEST(LaunchE2E, ABadNameIsRefusedBeforeAnythingIsInstalled) {
    Pc pc;
    fs::path runner = pc.runner("Rotwik/Rotwik.exe", RunnerKind::rotwik);
    auto r = pc.run({"--runner", runner.string(), "--name", "Al", "--join", join_line});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(r.err.starts_with("Kalv: ")) << r.err;
    // A missing mods folder shows that the name was checked before the first install step.
    EXPECT_FALSE(fs::exists(pc.t / "Rotwik" / "mods"));
    EXPECT_FALSE(fs::exists(pc.data / "name.txt"));
}

TEST(LaunchE2E, OpenModsShowsTheClientFolderThroughTheFileManager) {
    Pc pc;
    // The space in the folder name checks that the path reaches the file manager as one argument.
    fs::path runner = pc.runner("My Runners/Rotwik/Rotwik.exe", RunnerKind::rotwik);
    test::write_recording_program(pc.t / "Windows" / "explorer.exe", pc.t / "explorer-record");
    pc.env["SystemRoot"] = (pc.t / "Windows").string();
    auto r = pc.run({"--open-mods", "--runner", runner.string()});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The file manager shares the console; nothing else is printed.
    EXPECT_EQ(r.err.find("Kalv"), std::string::npos) << r.err;
    // The client's path is printed although nothing is installed; the checks below make sure that
    // opening the folder doesn't install it.
    EXPECT_NE(r.out.find("Client: " + (pc.t / "My Runners" / "Rotwik" / "mods" / "kalv" / "kalv.dll").string() + "\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Kalv installed"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Kalv is installed"), std::string::npos) << r.out;
    auto recorded = test::wait_for_record(pc.t / "explorer-record");
    ASSERT_TRUE(recorded);
    // The folder shown is mods itself, not the kalv folder inside it.
    EXPECT_EQ(recorded->arguments, std::vector<std::string>{(pc.t / "My Runners" / "Rotwik" / "mods").string()});
    EXPECT_FALSE(fs::exists(pc.t / "My Runners" / "Rotwik" / "mods" / "kalv_host.dll"));

    Pc bare;
    // This second Pc sets no SystemRoot and points PATH at a folder that isn't created, so there
    // is no file manager to find and the run must end with an error.
    bare.env["PATH"] = (bare.t / "no programs here").string();
    fs::path other = bare.runner("Rotwik/Rotwik.exe", RunnerKind::rotwik);
    auto refused = bare.run({"--open-mods", "--runner", other.string()});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_EQ(refused.err, "Kalv: Windows SystemRoot is unavailable.\n");
}

}  // namespace
}  // namespace kalv
