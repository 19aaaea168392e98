// The choice of one runner and its setup: which source wins, the game
// program's rules, the folders and start method per kind, over fixture trees
// with an injected environment and an empty registry.
#include <gtest/gtest.h>

#include <map>

#include "main/runner_choice.hpp"
#include "support/runner_fixtures.hpp"
#include "support/temp_dir.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;
using test::write_file;
using test::write_runner;

// The texts below are the English halves; the language is read once.
const test::ScopedEnv english("KALV_LANG", "en");

struct Tree {
    test::TempDir root;
    fs::path t = root.path();
    fs::path local = t / "local";
    fs::path game = t / "game" / "game_scarlett_master.exe";
    std::map<std::string, std::string> env;

    Tree() {
        write_file(game, "MZ game");
        env["MIRN_GAME_DIR"] = game.parent_path().string();
    }

    Result<RunnerSetup> detect(Profile profile, const std::vector<RunnerRecord>& candidates) const {
        ChoiceSources sources;
        const auto vars = env;
        sources.env = [vars](const char* name) -> std::optional<std::string> {
            auto it = vars.find(name);
            if (it == vars.end()) return std::nullopt;
            return it->second;
        };
        sources.app_data = std::nullopt;
        sources.registry = [](std::string_view, std::string_view) -> std::optional<std::string> { return std::nullopt; };
        return detect_runners(std::move(profile), LauncherSettings{}, local, candidates, sources);
    }
};

RunnerRecord candidate(const fs::path& program) { return RunnerRecord{program, "beside this launcher", {}, {}}; }

TEST(RunnerChoice, WhichSourceChoosesTheRunner) {
    Tree tree;
    const fs::path one = tree.t / "a" / "Rotwik.exe";
    const fs::path two = tree.t / "b" / "Rotwik.exe";
    write_runner(one, RunnerKind::rotwik);
    write_runner(two, RunnerKind::rotwik);

    // A relative stored program is passed over: the only candidate decides.
    Profile relative;
    relative.mirn = "a/Rotwik.exe";
    auto chosen = tree.detect(relative, {candidate(two)});
    ASSERT_TRUE(chosen) << chosen.error();
    EXPECT_EQ(chosen->runner_program, two);

    // An absolute stored program wins over the candidates.
    Profile stored;
    stored.mirn = one;
    chosen = tree.detect(stored, {candidate(two)});
    ASSERT_TRUE(chosen) << chosen.error();
    EXPECT_EQ(chosen->runner_program, one);

    // MIRN_EXE stands in for a missing stored program.
    tree.env["MIRN_EXE"] = one.string();
    chosen = tree.detect(Profile{}, {candidate(two)});
    ASSERT_TRUE(chosen) << chosen.error();
    EXPECT_EQ(chosen->runner_program, one);
    tree.env.erase("MIRN_EXE");

    EXPECT_EQ(tree.detect(Profile{}, {}).error(), "No runner found. Pick its program (mirn.exe, pelta.exe...).");
    EXPECT_EQ(tree.detect(Profile{}, {candidate(one), candidate(two)}).error(),
              "Several runners found: pick one (--runner).");
}

TEST(RunnerChoice, AStoredProgramThatIsNoExeFileIsRefused) {
    Tree tree;
    const fs::path folder_exe = tree.t / "dir.exe";
    fs::create_directories(folder_exe);
    const fs::path not_exe = tree.t / "runner.bin";
    write_runner(not_exe, RunnerKind::mirn);
    for (const fs::path& path : {tree.t / "missing.exe", folder_exe, not_exe}) {
        Profile profile;
        profile.mirn = path;
        auto chosen = tree.detect(profile, {});
        ASSERT_FALSE(chosen) << path;
        EXPECT_EQ(chosen.error(), "Not a program: " + path.string());
    }
}

TEST(RunnerChoice, GameProgramRules) {
    Tree tree;
    const fs::path runner = tree.t / "r" / "Rotwik.exe";
    write_runner(runner, RunnerKind::rotwik);

    // No game anywhere: the marker the console recognises.
    tree.env.erase("MIRN_GAME_DIR");
    auto chosen = tree.detect(Profile{}, {candidate(runner)});
    ASSERT_FALSE(chosen);
    EXPECT_EQ(chosen.error(), missing_game_marker);

    // A game program bearing a runner's name is no game.
    const fs::path posing = tree.t / "g" / "mirn.exe";
    write_runner(posing, RunnerKind::mirn);
    Profile profile;
    profile.game = posing;
    chosen = tree.detect(profile, {candidate(runner)});
    ASSERT_FALSE(chosen);
    EXPECT_EQ(chosen.error(), "That is not the game's program: " + posing.string());

    // The stored game wins over MIRN_GAME_DIR.
    tree.env["MIRN_GAME_DIR"] = tree.game.parent_path().string();
    const fs::path other = tree.t / "other" / "game_scarlett_master.exe";
    write_file(other, "MZ");
    profile.game = other;
    chosen = tree.detect(profile, {candidate(runner)});
    ASSERT_TRUE(chosen) << chosen.error();
    EXPECT_EQ(chosen->game_program, other);
}

TEST(RunnerChoice, EnvironmentFromTheProfile) {
    Tree tree;
    const fs::path runner = tree.t / "r" / "Rotwik.exe";
    write_runner(runner, RunnerKind::rotwik);
    Profile profile;
    profile.shader_replace = tree.t / "shaders";
    profile.skip_pipeline_replay = true;
    auto chosen = tree.detect(profile, {candidate(runner)});
    ASSERT_TRUE(chosen) << chosen.error();
    const std::map<std::string, std::string> expected{
        {"MIRN_PIPELINES_LISTED", "0"}, {"MIRN_SHADER_REPLACE", (tree.t / "shaders").string()}};
    EXPECT_EQ(chosen->environment, expected);

    // A relative shader folder and a false switch add nothing.
    profile.shader_replace = "shaders";
    profile.skip_pipeline_replay = false;
    chosen = tree.detect(profile, {candidate(runner)});
    ASSERT_TRUE(chosen) << chosen.error();
    EXPECT_TRUE(chosen->environment.empty());
}

// A MirnCity tree: root/bin/mirn.exe with the asked console scripts.
fs::path mirncity(const Tree& tree, std::initializer_list<const char*> scripts) {
    const fs::path root = tree.t / "MirnCity";
    const fs::path program = root / "bin" / "mirn.exe";
    write_runner(program, RunnerKind::mirn);
    for (const char* script : scripts) write_file(root / script, "@echo off\r\n");
    return program;
}

TEST(RunnerChoice, MirnCityScriptsAndTheirNote) {
    struct Case {
        std::initializer_list<const char*> scripts;
        std::optional<std::string> console;
        const char* started;
        bool note;
    };
    const Case cases[] = {
        {{"series-s.cmd"}, std::nullopt, "series-s.cmd", false},
        {{"series-x.cmd", "series-s.cmd"}, "series-s", "series-s.cmd", false},
        {{"series-x.cmd", "series-s.cmd"}, "SERIES-S", "series-s.cmd", true},
        {{"series-x.cmd", "series-s.cmd"}, std::nullopt, "series-x.cmd", true},
    };
    for (const Case& c : cases) {
        Tree tree;
        const fs::path program = mirncity(tree, c.scripts);
        Profile profile;
        profile.console = c.console;
        auto chosen = tree.detect(profile, {candidate(program)});
        ASSERT_TRUE(chosen) << chosen.error();
        EXPECT_EQ(chosen->launch_method, LaunchMethod::start);
        EXPECT_EQ(chosen->start_program.filename(), c.started) << c.console.value_or("-");
        EXPECT_EQ(chosen->several_scripts, c.note) << c.console.value_or("-");
    }
}

TEST(RunnerChoice, ClientModuleAndClientFolderByKind) {
    // Plain MIRN (kind 0): with no override the module goes in the "kalv"
    // subfolder of the mods folder; an override outside the runner's own
    // folders becomes the client folder and holds the module directly.
    {
        Tree tree;
        const fs::path program = tree.t / "m" / "mirn.exe";
        write_runner(program, RunnerKind::mirn);
        auto chosen = tree.detect(Profile{}, {candidate(program)});
        ASSERT_TRUE(chosen) << chosen.error();
        EXPECT_EQ(chosen->client_folder, chosen->mods_folder);
        EXPECT_EQ(chosen->client_module, chosen->mods_folder / "kalv" / "kalv.dll");
        EXPECT_EQ(chosen->launch_method, LaunchMethod::none);

        Profile profile;
        profile.mods = tree.t / "elsewhere";
        chosen = tree.detect(profile, {candidate(program)});
        ASSERT_TRUE(chosen) << chosen.error();
        EXPECT_EQ(chosen->client_folder, tree.t / "elsewhere");
        EXPECT_NE(chosen->mods_folder, tree.t / "elsewhere");
        EXPECT_EQ(chosen->client_module, tree.t / "elsewhere" / "kalv.dll");
    }
    // Opt-in MIRN (kind 1): the module lies directly in the client folder.
    {
        Tree tree;
        const fs::path program = tree.t / "m" / "mirn.exe";
        write_runner(program, RunnerKind::mirn_opt_in);
        auto chosen = tree.detect(Profile{}, {candidate(program)});
        ASSERT_TRUE(chosen) << chosen.error();
        EXPECT_EQ(chosen->kind, RunnerKind::mirn_opt_in);
        EXPECT_EQ(chosen->client_module, chosen->client_folder / "kalv.dll");
    }
    // A MIRN that loads no mods is refused with its path.
    {
        Tree tree;
        const fs::path program = tree.t / "m" / "mirn.exe";
        write_runner(program, RunnerKind::mirn_no_mods);
        auto chosen = tree.detect(Profile{}, {candidate(program)});
        ASSERT_FALSE(chosen);
        EXPECT_EQ(chosen.error(), program.string() +
                                      ": This MIRN can't load mods, so Kalv can't run on it. Use MirnCity, PELTA or "
                                      "another one.");
    }
}

TEST(EnvAbsolutePath, OnlyAbsoluteValuesCount) {
    struct Case {
        std::optional<std::string> value;
        std::optional<std::filesystem::path> expected;
    } cases[] = {
        {"/games/x", std::filesystem::path("/games/x")},
        {"games/x", std::nullopt},
        {"./x", std::nullopt},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EnvLookup env = [&](const char*) { return c.value; };
        EXPECT_EQ(env_absolute_path("MIRN_GAME_DIR", env), c.expected) << c.value.value_or("(unset)");
    }
}

}  // namespace
}  // namespace kalv
