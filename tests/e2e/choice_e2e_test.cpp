// The runner choice from the console: --check, --runner, --setup with its
// prompts, and what --mods-dir and --console store, run as a subprocess
// over a fixture PC.
#include <gtest/gtest.h>

#include "main/profile.hpp"
#include "runners/kinds.hpp"
#include "support/runner_fixtures.hpp"
#include "support/temp_dir.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;
using test::write_file;
using test::write_runner;

struct Pc {
    test::TempDir root;
    fs::path t = root.path();
    fs::path kalv = t / "app" / "kalv";
    fs::path rotwik = t / "app" / "Rotwik.exe";
    fs::path sulbek = t / "app" / "bin" / "sulbek.exe";
    fs::path game = t / "game" / "game_scarlett_master.exe";
    // Lies under the folder run() passes as LOCALAPPDATA. The constructor doesn't create it, so
    // unless a test writes it first, its existence means that a run stored a choice.
    fs::path app_json = t / "local" / "Kalv" / "app.json";

    // The program is copied into the tree so that the two runners can lie beside it, which is
    // where the setup list says it found them. The folder comes first because copy_file creates no
    // parent folders; a failed copy throws and ends the test.
    Pc() {
        fs::create_directories(kalv.parent_path());
        fs::copy_file(KALV_BINARY, kalv);
        write_runner(rotwik, RunnerKind::rotwik);
        write_runner(sulbek, RunnerKind::sulbek);
        write_file(game, "MZ game");
    }

    // Points the folders, the registry and the language at the fixture. With game_dir false
    // MIRN_GAME_DIR isn't set here, which leaves the game to be asked for.
    test::RunResult run(const std::vector<std::string>& args, std::optional<std::string> input = std::nullopt,
                        bool game_dir = true) const {
        test::RunOptions options;
        options.env["LOCALAPPDATA"] = (t / "local").string();
        options.env["APPDATA"] = (t / "roaming").string();
        options.env["KALV_FAKE_REGISTRY"] = (t / "registry.json").string();
        options.env["KALV_LANG"] = "en";
        if (game_dir) options.env["MIRN_GAME_DIR"] = game.parent_path().string();
        options.stdin_text = std::move(input);
        // Relative arguments such as app/Rotwik.exe resolve against the tree because of this.
        options.cwd = t;
        return test::run_program(kalv, args, options);
    }

    // A profile that can't be read records a failure and comes back as a default Profile, so the
    // caller's comparisons still run instead of touching an empty result. The error is only
    // evaluated when the expectation fails.
    Profile stored() const {
        auto profile = read_profile(app_json);
        EXPECT_TRUE(profile) << profile.error();
        return profile.value_or(Profile{});
    }
};

TEST(ChoiceE2E, CheckDescribesTheChosenRunner) {
    Pc pc;
    const std::string t = pc.t.string();
    auto r = pc.run({"--check", "--runner", "app/Rotwik.exe"});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0);
    // The whole output is compared, so order and wording count. The runner was given as a relative
    // path and is printed as an absolute one.
    EXPECT_EQ(r.out, "Runner: " + t + "/app/Rotwik.exe (Rotwik)\n"
                     "Game: " + t + "/game/game_scarlett_master.exe\n"
                     "Mods: " + t + "/app/mods\n"
                     "Save data: the runner's own\n"
                     "Shader cache: the runner's own\n"
                     "Host: " + t + "/app/mods/kalv_host.dll\n"
                     "Client: " + t + "/app/mods/kalv/kalv.dll\n");
    EXPECT_FALSE(fs::exists(pc.app_json));  // --check alone stores nothing
}

TEST(ChoiceE2E, SeveralCandidatesAndNoChoiceFailWithoutAsking) {
    Pc pc;
    // The "1" waiting on stdin would be a valid answer to the setup prompt. An empty stdout and
    // the error show that --check with two candidates gives up without offering the question.
    auto r = pc.run({"--check"}, "1\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Kalv: Several runners found: pick one (--runner).\n");
}

TEST(ChoiceE2E, ARunnerThatIsNoProgramIsRefused) {
    Pc pc;
    auto r = pc.run({"--check", "--runner", (pc.t / "missing" / "mirn.exe").string()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "Kalv: Not a program: " + (pc.t / "missing" / "mirn.exe").string() + "\n");
}

// Each case feeds stdin to --setup and checks the message, the exit code and what app.json holds
// afterwards. Number 1 is Rotwik and 2 is Sulbek, so 3 is just past the list; the twenty nines
// don't fit in 64 bits, and the input with no newline at all is end of file.
TEST(ChoiceE2E, SetupPromptAnswers) {
    const std::string not_listed = "Kalv: That isn't a number from the list.\n";
    // An accepted choice goes on to the install, which succeeds.
    const std::string accepted;
    struct Case {
        std::string input;
        std::string err;                     // empty: accepted
        std::optional<std::string> stored;   // the runner program in app.json, relative to the tree
    } cases[] = {
        {"2\n", accepted, "app/bin/sulbek.exe"},
        {"  +1 \n", accepted, "app/Rotwik.exe"},
        {"1x\n", not_listed, std::nullopt},
        {"-1\n", not_listed, std::nullopt},
        {"\n", not_listed, std::nullopt},
        {"", not_listed, std::nullopt},
        {"3\n", not_listed, std::nullopt},
        {"99999999999999999999\n", not_listed, std::nullopt},
        {"0\n\"@/other/x/mirn.exe\"\n", accepted, "other/x/mirn.exe"},
        {"0\nother/x/mirn.exe\n", "Kalv: An absolute file path is required.\n", std::nullopt},
    };
    for (const auto& c : cases) {
        // A new tree per case: an app.json left by an accepted answer would break the check that a
        // refused one stores nothing.
        Pc pc;
        // Kept outside app, so it isn't among the two listed runners and is reached only by
        // answering 0 and pasting its path.
        write_runner(pc.t / "other" / "x" / "mirn.exe", RunnerKind::mirn);
        std::string input = c.input;
        // The tree's path is known only at run time, so @ stands for it in the table; just the
        // first one is replaced. The last case has no @ and stays relative: it is refused although
        // the file exists under the working directory.
        if (auto at = input.find('@'); at != std::string::npos) input.replace(at, 1, pc.t.string());
        auto r = pc.run({"--setup", "--install-only"}, input);
        EXPECT_EQ(r.err, c.err) << c.input;
        // Matched as one unbroken text, so a third runner in the list would fail here. Refused
        // answers must have been shown the list too.
        EXPECT_NE(r.out.find("Runners found on this PC:\n"
                             "  1. " + pc.rotwik.string() + " (Rotwik, from beside this launcher)\n"
                             "  2. " + pc.sulbek.string() + " (Sulbek, from beside this launcher)\n"
                             "Type the number of the runner you play with, or 0 to paste another: "),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(r.exit_code, c.err.empty() ? 0 : 1) << c.input;
        if (c.err.empty()) {
            EXPECT_TRUE(r.out.ends_with("Kalv is installed. Start the game from your usual launcher.\n")) << r.out;
        }
        if (c.stored) {
            EXPECT_EQ(pc.stored().mirn, pc.t / *c.stored) << c.input;
        } else {
            EXPECT_FALSE(fs::exists(pc.app_json)) << c.input;
        }
    }
}

TEST(ChoiceE2E, SetupAsksForTheGameWhenNoneIsFound) {
    Pc pc;
    // Two answers in the order they are asked: the runner's number, then the game's path in
    // quotes, which are stripped before it is stored.
    auto r = pc.run({"--setup", "--install-only"}, "1\n\"" + pc.game.string() + "\"\n", /*game_dir=*/false);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0);
    // The prompt ends without a newline and piped input isn't echoed, so the next output, "Runner:
    // ", follows on the same line.
    EXPECT_NE(r.out.find("Game executable (game_scarlett_master.exe): Runner: " + pc.rotwik.string()),
              std::string::npos)
        << r.out;
    auto stored = pc.stored();
    EXPECT_EQ(stored.mirn, pc.rotwik);
    EXPECT_EQ(stored.game, pc.game);
}

TEST(ChoiceE2E, SetupUsesModsDirForTheRunButStoresTheEarlierFolder) {
    Pc pc;
    Profile earlier;
    earlier.mods = pc.t / "old-mods";
    ASSERT_TRUE(write_profile(earlier, pc.app_json));
    write_runner(pc.t / "MirnCity" / "bin" / "mirn.exe", RunnerKind::mirn);
    // The option and the pasted answer name the same program, one relative to the working
    // directory and one absolute; app.json must end up with the absolute path.
    auto r = pc.run({"--setup", "--install-only", "--mods-dir", "chosen-mods", "--runner", "MirnCity/bin/mirn.exe"},
                    "0\n" + (pc.t / "MirnCity" / "bin" / "mirn.exe").string() + "\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("\nMods: " + (pc.t / "chosen-mods").string() + "\n"), std::string::npos) << r.out;
    auto stored = pc.stored();
    // --mods-dir applied to this run, as the Mods line shows, yet the folder stored before it
    // stays.
    EXPECT_EQ(stored.mods, pc.t / "old-mods");
    EXPECT_EQ(stored.mirn, pc.t / "MirnCity" / "bin" / "mirn.exe");
}

TEST(ChoiceE2E, ConsoleStoresTheRunAndItsModsDir) {
    Pc pc;
    // --check alone stores nothing; adding --console makes the same command write app.json, with
    // the runner and mods folder of this run as absolute paths.
    auto r = pc.run({"--check", "--console", "series-s", "--mods-dir", "chosen-mods", "--runner", "app/Rotwik.exe"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    auto stored = pc.stored();
    EXPECT_EQ(stored.console, "series-s");
    EXPECT_EQ(stored.mods, pc.t / "chosen-mods");
    EXPECT_EQ(stored.mirn, pc.rotwik);
}

}  // namespace
}  // namespace kalv
