// Runner kinds: labels, notices, stored numbers, program names, path keys
// and the module files found in a mods folder.
#include "runners/kinds.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

TEST(RunnerKind, NumbersLabelsAndNoticesFollowTheFixedOrder) {
    struct Case {
        std::uint8_t number;
        std::string_view label;
        bool has_notice;
    };
    const Case cases[] = {
        {0, "MIRN", false},  {1, "MIRN", true},  {2, "MIRN", true},      {3, "PELTA", false},     {4, "Rotwik", false},
        {5, "Sulbek", false}, {6, "Wemo", true}, {7, "ReGandrel", true}, {8, "Harrowmere", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.number));
        auto kind = runner_kind_from_number(c.number);
        ASSERT_TRUE(kind);
        EXPECT_EQ(static_cast<std::uint8_t>(*kind), c.number);
        EXPECT_EQ(runner_label(*kind), c.label);
        EXPECT_EQ(runner_notice(*kind).has_value(), c.has_notice);
    }
    EXPECT_FALSE(runner_kind_from_number(9));
    EXPECT_FALSE(runner_kind_from_number(255));
    EXPECT_EQ(runner_label(static_cast<RunnerKind>(9)), "?");
}

TEST(RunnerKind, NoticeTextsInBothLanguages) {
    auto opt_in = runner_notice(RunnerKind::mirn_opt_in);
    ASSERT_TRUE(opt_in);
    EXPECT_EQ(opt_in->es, "Este MIRN solo carga mods si lo abre esta app: entra desde aquí.");
    EXPECT_EQ(opt_in->en, "This MIRN loads mods only when this app starts it: join from here.");
    auto no_mods = runner_notice(RunnerKind::mirn_no_mods);
    ASSERT_TRUE(no_mods);
    EXPECT_EQ(no_mods->es, "Este MIRN no carga mods, así que Kalv no funciona en él. Usa MirnCity, PELTA u otro.");
    EXPECT_EQ(no_mods->en, "This MIRN can't load mods, so Kalv can't run on it. Use MirnCity, PELTA or another one.");
    auto wemo = runner_notice(RunnerKind::wemo);
    ASSERT_TRUE(wemo);
    EXPECT_EQ(wemo->es, "Wemo se abre como siempre: aquí solo se instala.");
    EXPECT_EQ(wemo->en, "Start Wemo the way you always do: this app only installs.");
    auto regandrel = runner_notice(RunnerKind::regandrel);
    ASSERT_TRUE(regandrel);
    EXPECT_EQ(regandrel->es, "ReGandrel solo carga mods si lo abre esta app: entra desde aquí.");
    EXPECT_EQ(regandrel->en, "ReGandrel loads mods only when this app starts it: join from here.");
}

TEST(RunnerProgramNames, KeepTheSearchOrder) {
    const std::vector<std::string_view> expected = {"mirn.exe",   "pelta.exe",   "Rotwik.exe",  "sulbek.exe",
                                                    "wemo.exe",   "gandrel.exe", "Brisklet.exe"};
    EXPECT_EQ(std::vector<std::string_view>(runner_program_names.begin(), runner_program_names.end()), expected);
}

TEST(IsRunnerProgramName, ComparesTheFileNameIgnoringAsciiCase) {
    struct Case {
        fs::path path;
        bool expected;
    };
    const Case cases[] = {
        {"/games/mirn.exe", true},
        {"/games/MIRN.EXE", true},
        {"rotwik.exe", true},
        {"/x/BRISKLET.exe", true},
        {"/x/GanDrel.exe", true},
        {"/x/mirn.exe.bak", false},
        {"/x/mirn", false},
        {"/x/dorrel.exe", false},
        {"/x/game_scarlett_master.exe", false},
        {"/games/mirn.exe/", false},          // no file name
        {"", false},
        {fs::path("/x/mirn\xff.exe"), false},  // not UTF-8
        {fs::path("/x/M\xc4\xb0RN.exe"), false},  // a non-ASCII capital is not folded
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        EXPECT_EQ(is_runner_program_name(c.path), c.expected);
    }
}

TEST(PathKey, LowerCasesAsciiAndReadsSlashAsBackslash) {
    EXPECT_EQ(path_key("C:/Games/MIRN/Mirn.exe"), path_key("c:\\games\\mirn\\mirn.exe"));
    EXPECT_EQ(path_key("C:/Games/MIRN/Mirn.exe"), "c:\\games\\mirn\\mirn.exe");
    EXPECT_NE(path_key("C:/Games/MIRN/Mirn.exe"), path_key("C:/Games/MIRN2/Mirn.exe"));
    // Only ASCII letters fold; other bytes are kept, invalid ones replaced.
    EXPECT_EQ(path_key("/J\xc3\x89gos/A"), "\\j\xc3\x89gos\\a");
    EXPECT_EQ(path_key(fs::path("/x\xff/A")), "\\x\xef\xbf\xbd\\a");
}

TEST(ModuleFilesIn, KeepsExistingFilesInTheFixedOrder) {
    TempDir dir;
    test::write_file(dir / "tovy" / "tovy.dll", "old");
    test::write_file(dir / "kalv.dll", "new");
    EXPECT_EQ(module_files_in(dir.path()), (std::vector<fs::path>{dir / "kalv.dll", dir / "tovy" / "tovy.dll"}));

    for (const char* name : {"tovy_host.dll", "kalv_host.dll", "tovy.dll", "kalv/kalv.dll"})
        test::write_file(dir / name, "x");
    EXPECT_EQ(module_files_in(dir.path()),
              (std::vector<fs::path>{dir / "kalv.dll", dir / "tovy.dll", dir / "kalv_host.dll", dir / "tovy_host.dll",
                                     dir / "kalv" / "kalv.dll", dir / "tovy" / "tovy.dll"}));
}

TEST(ModuleFilesIn, AFolderOfThatNameDoesNotCountALinkIsFollowed) {
    TempDir dir;
    fs::create_directories(dir / "mods" / "kalv.dll");
    test::write_file(dir / "real.dll", "x");
    fs::create_symlink(dir / "real.dll", dir / "mods" / "tovy.dll");
    fs::create_symlink(dir / "missing.dll", dir / "mods" / "kalv_host.dll");
    EXPECT_EQ(module_files_in(dir / "mods"), std::vector<fs::path>{dir / "mods" / "tovy.dll"});
    EXPECT_TRUE(module_files_in(dir / "no-such-folder").empty());
}

TEST(RunnerProgramNames, MakerLauncher) {
    struct Case {
        std::string path;
        bool maker;
    } cases[] = {
        {"dorrel.exe", true},
        {"/opt/games/DORREL-Launcher.EXE", true},
        {"C:/Program Files/Dorrel/dorrel-launcher.exe", true},
        {"dorrel.exe.bak", false},
        {"xdorrel.exe", false},
        {"dorrel", false},
        {"/games/dorrel.exe/mirn.exe", false},
        {"dorrel\xFF.exe", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_maker_launcher(c.path), c.maker) << c.path;
}

}  // namespace
}  // namespace kalv
