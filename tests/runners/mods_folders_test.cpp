// Mods folders: the candidate list of each kind, the choice (a folder that
// already holds module files wins, then the kind's rule) and the module
// files left in the candidates after the chosen one.
#include "runners/mods_folders.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;
using Paths = std::vector<fs::path>;
using test::TempDir;
using test::write_file;

TEST(ModsFolderCandidates, EachKindInOrder) {
    const fs::path program = "/MirnCity/bin/mirn.exe";
    const fs::path game = "/Game/game_scarlett_master.exe";
    const fs::path data = "/Data";
    const fs::path explicit_mods = "/Explicit/mods";
    struct Case {
        RunnerKind kind;
        std::optional<fs::path> game;
        std::optional<fs::path> explicit_mods;
        Paths expected;
    };
    const Case cases[] = {
        {RunnerKind::mirn, game, explicit_mods, {"/MirnCity/mods", "/MirnCity/bin/mods", "/Data/mirn/mods"}},
        {RunnerKind::rotwik, std::nullopt, std::nullopt, {"/MirnCity/mods", "/MirnCity/bin/mods", "/Data/mirn/mods"}},
        {RunnerKind::mirn_opt_in, game, explicit_mods, {"/Explicit/mods"}},
        {RunnerKind::mirn_opt_in, game, std::nullopt, {"/Data/mirn/mods"}},
        {RunnerKind::mirn_no_mods, game, explicit_mods, {}},
        {RunnerKind::pelta, game, explicit_mods, {"/Explicit/mods", "/MirnCity/bin/mods"}},
        {RunnerKind::pelta, game, std::nullopt, {"/MirnCity/bin/mods"}},
        {RunnerKind::sulbek, game, explicit_mods, {"/MirnCity/mods", "/MirnCity/bin/mods", "/Data/sulbek/mods"}},
        {RunnerKind::wemo, game, explicit_mods, {"/MirnCity/mods", "/MirnCity/bin/mods", "/Data/wemo/mods"}},
        {RunnerKind::regandrel, game, explicit_mods, {"/Game/mods", "/Data/regandrel/mods"}},
        {RunnerKind::regandrel, std::nullopt, explicit_mods, {"/Data/regandrel/mods"}},
        {RunnerKind::regandrel, fs::path("game_scarlett_master.exe"), std::nullopt, {"/Data/regandrel/mods"}},
        {RunnerKind::harrowmere, game, explicit_mods, {"/Data/gandrel/mods"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(mods_folder_candidates(c.kind, program, c.game, data, c.explicit_mods), c.expected);
    }
}

TEST(ModsFolderCandidates, ProgramsNearTheTopOfTheTree) {
    const fs::path data = "/Data";
    // The parent folder is the root: nothing above it.
    EXPECT_EQ(mods_folder_candidates(RunnerKind::mirn, "/mirn.exe", std::nullopt, data, std::nullopt),
              (Paths{"/mods", "/Data/mirn/mods"}));
    // One level down: the root's "mods" is the grand-parent's.
    EXPECT_EQ(mods_folder_candidates(RunnerKind::wemo, "/R/wemo.exe", std::nullopt, data, std::nullopt),
              (Paths{"/mods", "/R/mods", "/Data/wemo/mods"}));
    // No folder at all.
    EXPECT_EQ(mods_folder_candidates(RunnerKind::sulbek, "sulbek.exe", std::nullopt, data, std::nullopt),
              (Paths{"mods", "/Data/sulbek/mods"}));
}

TEST(ModsFolderCandidates, RepeatedKeysKeepTheFirst) {
    // The configured folder is the program's own "mods", spelled otherwise.
    EXPECT_EQ(mods_folder_candidates(RunnerKind::pelta, "/P/pelta.exe", std::nullopt, "/Data", fs::path("/p/MODS")),
              (Paths{"/p/MODS"}));
    // The game lies in the data folder's own ReGandrel folder.
    EXPECT_EQ(mods_folder_candidates(RunnerKind::regandrel, "/R/regandrel.exe",
                                     fs::path("/Data/regandrel/game_scarlett_master.exe"), "/Data", std::nullopt),
              (Paths{"/Data/regandrel/mods"}));
}

TEST(ChooseModsFolder, KindRulesWithoutModuleFiles) {
    TempDir dir;  // nothing in it: no candidate holds module files
    const Paths three = {dir / "a", dir / "b", dir / "c"};
    struct Case {
        RunnerKind kind;
        fs::path program;
        Paths candidates;
        std::optional<fs::path> expected;
    };
    const Case cases[] = {
        {RunnerKind::mirn_opt_in, "/x/mirn.exe", three, dir / "c"},
        {RunnerKind::regandrel, "/x/r.exe", three, dir / "c"},
        {RunnerKind::harrowmere, "/x/gandrel.exe", three, dir / "c"},
        {RunnerKind::pelta, "/x/pelta.exe", three, dir / "a"},
        {RunnerKind::pelta, "/x/pelta.exe", {}, std::nullopt},
        {RunnerKind::harrowmere, "/x/gandrel.exe", {}, std::nullopt},
        {RunnerKind::mirn_no_mods, "/x/mirn.exe", three, std::nullopt},
        // Runners that load from beside themselves ignore the list.
        {RunnerKind::mirn, "/MirnCity/bin/mirn.exe", three, fs::path("/MirnCity/mods")},
        {RunnerKind::rotwik, "/R/BIN/Rotwik.exe", {}, fs::path("/R/mods")},
        {RunnerKind::sulbek, "/S/sulbek.exe", three, fs::path("/S/mods")},
        {RunnerKind::wemo, "/bin/wemo.exe", three, fs::path("/mods")},
        {RunnerKind::wemo, "bin/wemo.exe", three, std::nullopt},
        {RunnerKind::mirn, "mirn.exe", three, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        SCOPED_TRACE(c.program.string());
        EXPECT_EQ(choose_mods_folder(c.kind, c.program, c.candidates), c.expected);
    }
}

TEST(ChooseModsFolder, EarlierInstallWins) {
    TempDir dir;
    write_file(dir / "MirnCity/bin/mods/tovy/tovy.dll", "old module");
    write_file(dir / "Data/gandrel/mods/kalv.dll", "module");
    fs::create_directories(dir / "MirnCity/mods/kalv.dll");  // a folder, not a module file

    const fs::path program = dir / "MirnCity/bin/mirn.exe";
    auto mirn = mods_folder_candidates(RunnerKind::mirn, program, std::nullopt, dir / "Data", std::nullopt);
    ASSERT_EQ(mirn.size(), 3u);
    EXPECT_EQ(choose_mods_folder(RunnerKind::mirn, program, mirn), dir / "MirnCity/bin/mods");

    auto harrowmere =
        mods_folder_candidates(RunnerKind::harrowmere, dir / "H/gandrel.exe", std::nullopt, dir / "Data", std::nullopt);
    EXPECT_EQ(choose_mods_folder(RunnerKind::harrowmere, dir / "H/gandrel.exe", harrowmere), dir / "Data/gandrel/mods");

    // Kind 2 has no candidates, so it never gets a folder.
    auto none = mods_folder_candidates(RunnerKind::mirn_no_mods, program, std::nullopt, dir / "Data", std::nullopt);
    EXPECT_EQ(choose_mods_folder(RunnerKind::mirn_no_mods, program, none), std::nullopt);
}

TEST(StrayModuleFiles, OnlyAfterTheChosenFolder) {
    TempDir dir;
    const Paths candidates = {dir / "A", dir / "B", dir / "C"};
    write_file(dir / "A/kalv.dll", "a");
    write_file(dir / "B/kalv.dll", "b");
    write_file(dir / "C/tovy/tovy.dll", "c");
    write_file(dir / "C/kalv_host.dll", "c");
    write_file(dir / "C/readme.txt", "c");

    EXPECT_EQ(stray_module_files(candidates, dir / "B"), (Paths{dir / "C/kalv_host.dll", dir / "C/tovy/tovy.dll"}));
    EXPECT_EQ(stray_module_files(candidates, dir / "A"),
              (Paths{dir / "B/kalv.dll", dir / "C/kalv_host.dll", dir / "C/tovy/tovy.dll"}));
    EXPECT_TRUE(stray_module_files(candidates, dir / "C").empty());
    EXPECT_TRUE(stray_module_files(candidates, dir / "elsewhere").empty());
    // Equality is by component: a doubled separator is still "B".
    EXPECT_EQ(stray_module_files(candidates, fs::path(dir.path().string() + "//B")).size(), 2u);
}

}  // namespace
}  // namespace kalv
