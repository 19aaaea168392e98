// The game folder check on real folders: the folder holding the game
// program, the program's own path in another letter case, and the refusal
// in both languages for a folder without it or with a folder of that name.
#include "gui/shared/game_folder.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;

const std::string missing_es = "En esa carpeta no está game_scarlett_master.exe.";
const std::string missing_en = "game_scarlett_master.exe is not in that folder.";

TEST(GameFolder, FolderHoldingTheProgram) {
    test::TempDir dir;
    test::write_file(dir / "Game" / "game_scarlett_master.exe", "MZ");
    auto found = check_game_folder(dir / "Game", false);
    ASSERT_TRUE(found) << found.error();
    EXPECT_EQ(*found, dir / "Game" / "game_scarlett_master.exe");
}

TEST(GameFolder, TheProgramItselfInAnotherCaseIsKeptAsGiven) {
    test::TempDir dir;
    const fs::path program = dir / "Game" / "GAME_Scarlett_Master.EXE";
    test::write_file(program, "MZ");
    auto found = check_game_folder(program, true);
    ASSERT_TRUE(found) << found.error();
    EXPECT_EQ(*found, program);
}

TEST(GameFolder, RefusalsInBothLanguages) {
    test::TempDir dir;
    fs::create_directories(dir / "empty");
    fs::create_directories(dir / "odd" / "game_scarlett_master.exe");  // a folder, not the program
    test::write_file(dir / "other" / "game.exe", "MZ");
    for (const fs::path& p : {dir / "empty", dir / "odd", dir / "odd" / "game_scarlett_master.exe",
                              dir / "other", dir / "not-there", dir / "other" / "game.exe"}) {
        auto es = check_game_folder(p, true);
        auto en = check_game_folder(p, false);
        ASSERT_FALSE(es) << p;
        ASSERT_FALSE(en) << p;
        EXPECT_EQ(es.error(), missing_es);
        EXPECT_EQ(en.error(), missing_en);
    }
}

}  // namespace
}  // namespace kalv
