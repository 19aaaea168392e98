// The running window's start screen services that work on files: a picked
// program checked for the card's family, the runner record made for it,
// and app.json saved through the window's own service.
#include "gui/start/start_services.hpp"

#include <gtest/gtest.h>

#include "support/runner_fixtures.hpp"
#include "support/temp_dir.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;

TEST(StartServices, APickedProgramIsCheckedForTheCardsFamily) {
    test::TempDir dir;
    test::ScopedEnv appdata("APPDATA", (dir / "roaming").string());
    const fs::path pelta = dir / "PELTA" / "pelta.exe";
    const fs::path mirn = dir / "MirnCity" / "bin" / "mirn.exe";
    test::write_runner(pelta, RunnerKind::pelta);
    test::write_runner(mirn, RunnerKind::mirn);
    test::write_file(dir / "MirnCity" / "series-s.cmd", "@echo off\r\n");

    StartServices services = window_start_services();
    EXPECT_FALSE(services.check_picked_program(mirn, true));
    EXPECT_FALSE(services.check_picked_program(pelta, false));
    auto picked = services.check_picked_program(dir / "MirnCity" / "series-s.cmd", false);
    ASSERT_TRUE(picked) << picked.error();
    EXPECT_EQ(*picked, (PickedProgram{mirn, std::string("series-s")}));

    RunnerRow row = services.runner_from_pick(*picked);
    EXPECT_EQ(row.record.program, mirn);
    EXPECT_EQ(row.record.source, "picked by you");
    ASSERT_TRUE(row.kind);
    EXPECT_EQ(*row.kind, RunnerKind::mirn);
    EXPECT_FALSE(row.launch_settings);  // worked out by the runner choice, not here

    row = services.runner_from_pick(PickedProgram{pelta, std::nullopt});
    EXPECT_EQ(row.details.family, RunnerFamily::pelta);
    EXPECT_EQ(services.reread_runner_details(pelta, RunnerKind::pelta).family, RunnerFamily::pelta);
}

TEST(StartServices, SavingGoesThroughTheWindowsService) {
    int saved = 0;
    AppState state;
    state.services.save_app_choices = [&](const AppState&) { ++saved; };
    window_start_services().save_app_choices(state);
    EXPECT_EQ(saved, 1);
    // Without the window's service nothing is written and nothing fails.
    state.services.save_app_choices = nullptr;
    window_start_services().save_app_choices(state);
    EXPECT_EQ(saved, 1);
}

}  // namespace
}  // namespace kalv
