// The built program run as a subprocess with its own folders.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.hpp"

namespace kalv {
namespace {

using test::RunOptions;
using test::RunResult;
using test::TempDir;

// Parentheses matter here: with braces the string would hold two characters instead of 64.
const std::string fp(64, 'c');
// Compared with the program's whole output, so a change to its options or their order has to be
// repeated here.
const std::string usage =
    "kalv.exe [--check | --install-only | --setup | --open-mods | --list] [--runner EXE] "
    "[--join \"<host:port> <fingerprint>\"] [--name NAME] [--mods-dir FOLDER] [--console series-x|series-s]\n";

// Runs the built program with its folders under home and in English. The options are taken by
// value, so a caller can reuse its own for a second run without the entries added here.
RunResult kalv(const std::vector<std::string>& args, const TempDir& home, RunOptions options = {}) {
    // Asks whether the key is there, not whether it has a value: an entry set to std::nullopt
    // counts as present and is left alone, which lets a test run without LOCALAPPDATA.
    if (!options.env.contains("LOCALAPPDATA")) options.env["LOCALAPPDATA"] = (home / "local").string();
    options.env["APPDATA"] = (home / "roaming").string();
    options.env["KALV_LANG"] = "en";
    return test::run_program(KALV_BINARY, args, options);
}

// Arguments are read from left to right: "-h --bogus" prints the usage before the unknown option
// matters, while "--bogus --help" in CommandLineErrors is an error.
TEST(ConsoleE2E, ImmediateOptions) {
    TempDir home;
    struct Case {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"--help"}, usage},
        {{"-h", "--bogus"}, usage},
        {{"/?"}, usage},
        {{"--version"}, "Kalv 0.2.2 (updates: off)\n"},
        {{"--verify-bundle"}, "Bundled Kalv build verified.\n"},
    };
    for (const auto& c : cases) {
        auto r = kalv(c.args, home);
        EXPECT_EQ(r.exit_code, 0) << c.args[0];
        EXPECT_EQ(r.out, c.out) << c.args[0];
        EXPECT_EQ(r.err, "") << c.args[0];
    }
}

TEST(ConsoleE2E, DamagedCarriedImageIsRefused) {
    TempDir home;
    RunOptions options;
    options.env["KALV_LANG"] = "en";
    options.env["LOCALAPPDATA"] = home.path().string();
    // Calls run_program directly because the kalv() helper always starts KALV_BINARY.
    auto r = test::run_program(KALV_DAMAGED_BINARY, {"--verify-bundle"}, options);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Kalv: This copy of Kalv is damaged. Download it again.\n");
    // The second run differs only in language: the message is translated and the "Kalv: " in front
    // stays.
    options.env["KALV_LANG"] = "es";
    r = test::run_program(KALV_DAMAGED_BINARY, {"--verify-bundle"}, options);
    EXPECT_EQ(r.err, "Kalv: Esta copia de Kalv está dañada. Descárgala otra vez.\n");
}

TEST(ConsoleE2E, CommandLineErrors) {
    TempDir home;
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--open-mods", "--install-only"}, "--open-mods cannot be combined with --check, --setup or --install-only."},
        {{"--check", "--setup"}, "--check and --setup cannot be combined."},
        {{"--check", "--bogus"}, "Unknown option: --bogus"},
        {{"--bogus", "--help"}, "Unknown option: --bogus"},
        {{"--list", "extra"}, "Unknown option: extra"},
        {{"--check", "--runner"}, "--runner requires the runner's program"},
        {{"--check", "--join", "host " + fp}, "The address is not valid (the port is missing)."},
        {{"--check", "--console", "SERIES-X"}, "--console is series-x or series-s"},
        {{"kalv://abcdef", "kalv://abcdef"}, "Unknown option: kalv://abcdef"},
        {{"--check", "--name"}, "--name requires a name"},
    };
    for (const auto& c : cases) {
        auto r = kalv(c.args, home);
        EXPECT_EQ(r.exit_code, 1) << c.args[0];
        EXPECT_EQ(r.out, "") << c.args[0];
        // The table holds the bare message; the prefix and newline are added here. Comparing all
        // of stderr also rules out usage text after the error.
        EXPECT_EQ(r.err, "Kalv: " + c.err + "\n") << c.args[0];
    }
}

TEST(ConsoleE2E, MissingLocalAppDataIsReported) {
    TempDir home;
    RunOptions options;
    options.env["LOCALAPPDATA"] = std::nullopt;  // and no HOME or XDG_DATA_HOME: no fallback
    auto r = kalv({"--check"}, home, options);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "Kalv: Windows LOCALAPPDATA is unavailable.\n");

    // A relative folder is refused just like a missing one, not resolved against the working
    // directory.
    options.env["LOCALAPPDATA"] = "relative/folder";
    r = kalv({"--check"}, home, options);
    EXPECT_EQ(r.err, "Kalv: Windows LOCALAPPDATA is unavailable.\n");
}

TEST(ConsoleE2E, XdgDataHomeStandsInForLocalAppData) {
    TempDir home;
    const std::string app_json = (home / "xdg" / "Kalv" / "app.json").string();
    // The repeated key is there to provoke an error that quotes the file's path, which proves that
    // app.json was looked for under XDG_DATA_HOME.
    test::write_file(app_json, "{\"game\": null, \"game\": null}");
    RunOptions options;
    options.env["LOCALAPPDATA"] = std::nullopt;
    options.env["XDG_DATA_HOME"] = (home / "xdg").string();
    auto r = kalv({"--check"}, home, options);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "Kalv: " + app_json + ": duplicate field `game`\n");
}

TEST(ConsoleE2E, AppJsonWithARepeatedKeyIsReportedAndLeftUntouched) {
    TempDir home;
    const auto path = home / "local" / "Kalv" / "app.json";
    const std::string bytes = "{\n  \"mirn\": \"/a\",\n  \"mirn\": \"/b\"\n}";
    test::write_file(path, bytes);
    // --console is given because it makes a successful run store app.json. The unchanged bytes,
    // and a folder holding that one file, show that the failed run neither rewrote it nor left
    // another file behind.
    auto r = kalv({"--check", "--console", "series-x"}, home);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "Kalv: " + path.string() + ": duplicate field `mirn`\n");
    EXPECT_EQ(test::read_file(path), bytes);
    EXPECT_EQ(test::list_dir(path.parent_path()), std::vector<std::string>{"app.json"});
}

TEST(ConsoleE2E, UnreadableAppJsonIsAnErrorNotAnEmptyProfile) {
    TempDir home;
    // A path through a file: looking at app.json fails with something other
    // than "not found", which must not count as "no choices yet".
    test::write_file(home / "local" / "Kalv", "a file where the folder should be");
    auto r = kalv({"--check"}, home);
    EXPECT_EQ(r.exit_code, 1);
    // Only the path in front is compared; the reason after it is left open.
    EXPECT_TRUE(r.err.starts_with("Kalv: " + (home / "local" / "Kalv" / "app.json").string() + ": ")) << r.err;
    // The file in the folder's place must survive: the program may not replace it to make room for
    // its own folder.
    EXPECT_EQ(test::read_file(home / "local" / "Kalv"), "a file where the folder should be");
}

// No candidate at all has its own message, different from the one for several candidates without a
// choice.
TEST(ConsoleE2E, CheckWithNoRunnerSaysWhatToPick) {
    TempDir home;
    auto r = kalv({"--check"}, home);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "Kalv: No runner found. Pick its program (mirn.exe, pelta.exe...).\n");
}

TEST(ConsoleE2E, WindowPathWithoutADisplayFailsWithoutTheConsoleTool) {
    TempDir home;
    RunOptions no_display;
    no_display.env["DISPLAY"] = std::nullopt;
    no_display.env["WAYLAND_DISPLAY"] = std::nullopt;
    no_display.env["KALV_NO_PROTOCOL"] = "1";
    // With WAYLAND_DISPLAY unset, libwayland tries the socket wayland-0 in XDG_RUNTIME_DIR. An
    // empty folder keeps a real desktop session on the machine from being found.
    no_display.env["XDG_RUNTIME_DIR"] = (home / "run").string();
    std::filesystem::create_directories(home / "run");
    for (std::vector<std::string> args : {std::vector<std::string>{}, {"kalv://abcdef"}, {"  \"HTTP://x\"  "}}) {
        auto r = kalv(args, home, no_display);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("window"), std::string::npos) << r.err;
        // The failure must be about the window, without falling back to the console tool's usage
        // text.
        EXPECT_EQ(r.err.find("Usage"), std::string::npos) << r.err;
    }
}

// Unlike --check, which reports the unusable folder, the window path exits with 1 and prints
// nothing. The empty stderr also tells this failure from the missing display above, whose message
// mentions the window.
TEST(ConsoleE2E, WindowPathNeedsAnAbsoluteLocalAppData) {
    TempDir home;
    RunOptions relative;
    relative.env["LOCALAPPDATA"] = "relative/folder";
    auto r = kalv({}, home, relative);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

}  // namespace
}  // namespace kalv
