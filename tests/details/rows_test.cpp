// Runner rows: which records become rows and with what details, the tab a
// row goes to, the checks of a program the player picks in each tab, and the
// program opened for a row.
#include "details/rows.hpp"

#include <gtest/gtest.h>

#include "support/runner_fixtures.hpp"
#include "support/temp_dir.hpp"
#include "util/bilingual.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::TempDir;
using test::write_file;
using test::write_runner;

// Expected texts in whichever language the test process runs in.
std::string in_language(std::string es, std::string en) { return pick_text(std::move(es), std::move(en)); }

std::string not_program(const std::string& tab) {
    return in_language("Ese programa no es " + tab + ".", "That program is not " + tab + ".");
}

RunnerRow row_of(fs::path program, std::string source, Result<RunnerKind> kind,
                 RunnerFamily family = RunnerFamily::none) {
    RunnerRow row{RunnerRecord{std::move(program), std::move(source), std::nullopt, std::nullopt}, RunnerDetails{},
                  std::move(kind)};
    row.details.family = family;
    return row;
}

// ---- build_runner_rows ----------------------------------------------------

TEST(BuildRunnerRows, ClassifiesAndReadsDetailsInRecordOrder) {
    TempDir dir;
    ScopedEnv registry("KALV_FAKE_REGISTRY", (dir / "no-registry.json").string());
    write_runner(dir / "PELTA/pelta.exe", RunnerKind::pelta);
    write_file(dir / "PELTA/pelta-launcher.exe", "launcher");
    write_runner(dir / "MirnCity/bin/mirn.exe", RunnerKind::mirn);
    write_file(dir / "MirnCity/series-s.cmd", "@echo off");
    write_runner(dir / "Wemo/wemo.exe", RunnerKind::wemo);
    write_runner(dir / "Other/tool.exe", RunnerKind::mirn_no_mods);  // no markers: unknown
    write_runner(dir / "Dorrel/dorrel.exe", RunnerKind::mirn);

    std::vector<RunnerRecord> records = {
        {dir / "Dorrel/Dorrel-Launcher.EXE", "s", std::nullopt, std::nullopt},
        {dir / "PELTA/pelta.exe", "PELTA's usual folder", fs::path("/mods"), std::nullopt},
        {dir / "MirnCity/bin/mirn.exe", "MirnCity-Launcher", std::nullopt, std::nullopt},
        {dir / "Dorrel/dorrel.exe", "s", std::nullopt, std::nullopt},
        {dir / "Wemo/wemo.exe", "beside this launcher", std::nullopt, std::nullopt},
        {dir / "Other/tool.exe", "picked by you", std::nullopt, std::nullopt},
    };
    auto rows = build_runner_rows(records, dir / "AppData");
    ASSERT_EQ(rows.size(), 4u);

    EXPECT_EQ(rows[0].record, records[1]);
    EXPECT_EQ(rows[0].kind, RunnerKind::pelta);
    EXPECT_EQ(rows[0].details.family, RunnerFamily::pelta);
    EXPECT_EQ(rows[0].details.launcher, dir / "PELTA/pelta-launcher.exe");

    EXPECT_EQ(rows[1].record, records[2]);
    EXPECT_EQ(rows[1].kind, RunnerKind::mirn);
    EXPECT_EQ(rows[1].details.family, RunnerFamily::mirncity);
    EXPECT_EQ(rows[1].details.consoles, std::vector<fs::path>{dir / "MirnCity/series-s.cmd"});

    EXPECT_EQ(rows[2].kind, RunnerKind::wemo);
    EXPECT_EQ(rows[2].details, RunnerDetails{});

    EXPECT_EQ(rows[3].record, records[5]);
    ASSERT_FALSE(rows[3].kind);
    EXPECT_NE(rows[3].kind.error().find((dir / "Other/tool.exe").string()), std::string::npos);
    EXPECT_EQ(rows[3].details, RunnerDetails{});
}

// ---- runner_group ---------------------------------------------------------

TEST(RunnerGroup, FamilyThenCurrentThenPickedThenKind) {
    const fs::path program = "/R/mirn.exe";
    const Result<RunnerKind> unknown = fail("unknown");
    struct Case {
        std::string name;
        RunnerRow row;
        std::optional<fs::path> current;
        RunnerGroup expected;
    };
    const Case cases[] = {
        {"MirnCity details, whatever the kind", row_of(program, "s", RunnerKind::harrowmere, RunnerFamily::mirncity),
         std::nullopt, RunnerGroup::mirncity},
        {"PELTA details", row_of(program, "s", RunnerKind::mirn, RunnerFamily::pelta), program, RunnerGroup::pelta},
        {"current, kind 1", row_of(program, "s", RunnerKind::mirn_opt_in), program, RunnerGroup::mirncity},
        {"found, kind 1", row_of(program, "beside this launcher", RunnerKind::mirn_opt_in), std::nullopt,
         RunnerGroup::neither},
        {"other current", row_of(program, "s", RunnerKind::mirn_opt_in), fs::path("/S/mirn.exe"), RunnerGroup::neither},
        {"current by component", row_of(program, "s", RunnerKind::mirn), fs::path("/R//mirn.exe"),
         RunnerGroup::mirncity},
        {"current, kind 2", row_of(program, "s", RunnerKind::mirn_no_mods), program, RunnerGroup::neither},
        {"current, kind 3", row_of(program, "s", RunnerKind::pelta), program, RunnerGroup::pelta},
        {"current, kind 8", row_of(program, "s", RunnerKind::harrowmere), program, RunnerGroup::neither},
        {"current, unknown", row_of(program, "s", unknown), program, RunnerGroup::neither},
        {"picked, kind 0", row_of(program, "picked by you", RunnerKind::mirn), std::nullopt, RunnerGroup::mirncity},
        {"picked, kind 3", row_of(program, "picked by you", RunnerKind::pelta), std::nullopt, RunnerGroup::pelta},
        {"picked, kind 6", row_of(program, "picked by you", RunnerKind::wemo), std::nullopt, RunnerGroup::neither},
        {"picked, other spelling", row_of(program, "Picked by you", RunnerKind::mirn), std::nullopt,
         RunnerGroup::neither},
        {"found, kind 3", row_of(program, "s", RunnerKind::pelta), std::nullopt, RunnerGroup::pelta},
        {"found, kind 0", row_of(program, "s", RunnerKind::mirn), std::nullopt, RunnerGroup::neither},
        {"found, unknown", row_of(program, "s", unknown), std::nullopt, RunnerGroup::neither},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runner_group(c.row, c.current), c.expected);
    }
}

// ---- validate_picked_program ----------------------------------------------

class ValidatePickedProgram : public ::testing::Test {
protected:
    void SetUp() override {
        write_runner(dir / "MirnCity/bin/mirn.exe", RunnerKind::mirn);
        write_file(dir / "MirnCity/SERIES-S.CMD", "@echo off");
        write_file(dir / "MirnCity/series-x.cmd", "@echo off");
        write_file(dir / "Lonely/series-x.cmd", "@echo off");
        write_runner(dir / "OptIn/mirn.exe", RunnerKind::mirn_opt_in);
        write_runner(dir / "NoMods/mirn.exe", RunnerKind::mirn_no_mods);
        write_runner(dir / "PELTA/pelta.exe", RunnerKind::pelta);
        write_runner(dir / "PELTA/pelta-launcher.exe", RunnerKind::mirn_no_mods);  // no markers
        write_runner(dir / "LauncherOnly/pelta-launcher.exe", RunnerKind::mirn_no_mods);
        write_runner(dir / "Brisklet/Brisklet.exe", RunnerKind::harrowmere);
        write_runner(dir / "Custom/runner.EXE", RunnerKind::pelta);  // kind 3 by content
        write_file(dir / "Notes/notes.txt", "x");
    }
    TempDir dir;
};

TEST_F(ValidatePickedProgram, Accepted) {
    struct Case {
        fs::path picked;
        RunnerTab tab;
        PickedProgram expected;
    };
    const Case cases[] = {
        {dir / "MirnCity/SERIES-S.CMD", RunnerTab::mirncity, {dir / "MirnCity/bin/mirn.exe", "series-s"}},
        {dir / "MirnCity/series-x.cmd", RunnerTab::mirncity, {dir / "MirnCity/bin/mirn.exe", "series-x"}},
        {dir / "MirnCity/bin/mirn.exe", RunnerTab::mirncity, {dir / "MirnCity/bin/mirn.exe", std::nullopt}},
        {dir / "OptIn/mirn.exe", RunnerTab::mirncity, {dir / "OptIn/mirn.exe", std::nullopt}},
        {dir / "PELTA/pelta-launcher.exe", RunnerTab::pelta, {dir / "PELTA/pelta.exe", std::nullopt}},
        {dir / "PELTA/pelta.exe", RunnerTab::pelta, {dir / "PELTA/pelta.exe", std::nullopt}},
        {dir / "Custom/runner.EXE", RunnerTab::pelta, {dir / "Custom/runner.EXE", std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked.string());
        auto result = validate_picked_program(c.picked, c.tab);
        ASSERT_TRUE(result) << result.error();
        EXPECT_EQ(*result, c.expected);
    }
}

TEST_F(ValidatePickedProgram, Refused) {
    const std::string dorrel =
        in_language("Ese programa no es un launcher para Kalv. Elige mirn.exe, pelta.exe u otro.",
                    "That program is not a launcher for Kalv. Pick mirn.exe, pelta.exe or another.");
    const std::string no_mods =
        in_language("Este MIRN no carga mods, así que Kalv no funciona en él. Usa MirnCity, PELTA u otro.",
                    "This MIRN can't load mods, so Kalv can't run on it. Use MirnCity, PELTA or another one.");
    const fs::path unknown = dir / "PELTA/pelta-launcher.exe";
    struct Case {
        fs::path picked;
        RunnerTab tab;
        std::string expected;
    };
    const Case cases[] = {
        {dir / "x/Dorrel-Launcher.exe", RunnerTab::mirncity, dorrel},
        {dir / "x/DORREL.EXE", RunnerTab::pelta, dorrel},
        {dir / "Lonely/series-x.cmd", RunnerTab::mirncity,
         in_language("Junto a ese archivo no está bin\\mirn.exe: elige el de la carpeta de MirnCity.",
                     "There is no bin\\mirn.exe beside that file: pick the one in MirnCity's folder.")},
        {dir / "LauncherOnly/pelta-launcher.exe", RunnerTab::pelta,
         in_language("Junto a ese programa no está pelta.exe: elige el de la carpeta de PELTA.",
                     "There is no pelta.exe beside that program: pick the one in PELTA's folder.")},
        // A console script is only a MirnCity pick; in the PELTA tab it is not even a program.
        {dir / "MirnCity/series-x.cmd", RunnerTab::pelta, not_program("PELTA")},
        {dir / "Notes/notes.txt", RunnerTab::mirncity, not_program("MirnCity")},
        // In the MirnCity tab the PELTA launcher is classified as itself.
        {unknown, RunnerTab::mirncity,
         in_language(unknown.string() +
                         " no es un launcher que Kalv conozca. Elige su programa (mirn.exe, pelta.exe, gandrel.exe...).",
                     unknown.string() + " isn't a runner Kalv knows. Pick its program (mirn.exe, pelta.exe, gandrel.exe...).")},
        {dir / "Brisklet/Brisklet.exe", RunnerTab::mirncity, not_program("MirnCity")},
        {dir / "PELTA/pelta.exe", RunnerTab::mirncity, not_program("MirnCity")},
        {dir / "MirnCity/bin/mirn.exe", RunnerTab::pelta, not_program("PELTA")},
        {dir / "NoMods/mirn.exe", RunnerTab::pelta, no_mods},
        {dir / "NoMods/mirn.exe", RunnerTab::mirncity, no_mods},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked.string());
        auto result = validate_picked_program(c.picked, c.tab);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), c.expected);
    }
}

// ---- program_to_open ------------------------------------------------------

TEST(ProgramToOpen, ConsoleScriptThenLauncherThenProgram) {
    RunnerRow mirncity = row_of("/M/bin/mirn.exe", "s", RunnerKind::mirn, RunnerFamily::mirncity);
    mirncity.details.consoles = {"/M/series-x.cmd", "/M/series-s.cmd"};
    RunnerRow only_s = mirncity;
    only_s.details.consoles = {"/M/series-s.cmd"};
    RunnerRow pelta = row_of("/P/pelta.exe", "s", RunnerKind::pelta, RunnerFamily::pelta);
    pelta.details.launcher = fs::path("/P/pelta-launcher.exe");
    RunnerRow bare_pelta = row_of("/P/pelta.exe", "s", RunnerKind::pelta, RunnerFamily::pelta);

    struct Case {
        std::string name;
        const RunnerRow& row;
        std::string console;
        fs::path expected;
    };
    const Case cases[] = {
        {"named script", mirncity, "series-s", "/M/series-s.cmd"},
        {"case ignored", mirncity, "SERIES-S", "/M/series-s.cmd"},
        {"unknown name: first", mirncity, "series-z", "/M/series-x.cmd"},
        {"only the other script", only_s, "series-x", "/M/series-s.cmd"},
        {"PELTA launcher", pelta, "series-x", "/P/pelta-launcher.exe"},
        {"PELTA without its launcher", bare_pelta, "", "/P/pelta.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(program_to_open(c.row, c.console), (OpenTarget{c.expected, true}));
    }

    RunnerRow odd = row_of(fs::path("/R/\xff" "runner.exe"), "s", RunnerKind::wemo);
    EXPECT_EQ(program_to_open(odd, "series-x"), (OpenTarget{odd.record.program, false}));
}

}  // namespace
}  // namespace kalv
