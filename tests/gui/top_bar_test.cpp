// The top bar's texts and what its Back button and chips do.
#include "gui/lista/table/top_bar.hpp"

#include <gtest/gtest.h>

namespace kalv {
namespace {

// Checks the top bar's texts and widths, then calls its button handlers directly on an AppState
// and reads the screen, overlay and notes they leave behind.
TEST(TopBar, TheNameChipWithAndWithoutAName) {
    AppState s;
    EXPECT_EQ(name_chip_text(s, false), "Choose a name");
    EXPECT_EQ(name_chip_text(s, true), "Elige un nombre");
    s.player_name = "_ana";
    EXPECT_EQ(name_chip_text(s, false), "_ana");
    // The name chip adds 46 to its text (54 + 46), the launcher chip 27 to its two widths (60 + 40
    // + 27).
    EXPECT_FLOAT_EQ(name_chip_width(54), 100);
    EXPECT_FLOAT_EQ(launcher_chip_width(60, 40), 127);
}

TEST(TopBar, NoRunnerChosenNoLauncherChip) {
    AppState s;
    EXPECT_FALSE(top_bar_runner_name(s));
    // An index past the end of the runner list must count as no runner.
    s.selected_runner = 0;  // points at nothing
    EXPECT_FALSE(top_bar_runner_name(s));
}

TEST(TopBar, BackKeepsTheServerHighlighted) {
    AppState s;
    s.screen = screen::ServerPage{"kalv-gone"};
    EXPECT_EQ(breadcrumb_text("", false), "Servers / ");
    EXPECT_EQ(breadcrumb_text("Casa", true), "Servidores / Casa");
    top_bar_back(s);
    EXPECT_EQ(s.screen, Screen(screen::List{}));
    // The code moves from the page to open_code before the page is replaced, or the list could not
    // highlight it.
    EXPECT_EQ(s.open_code, "kalv-gone");
}

TEST(TopBar, ChipsOpenTheNameEditorAndTheStartScreen) {
    AppState s;
    s.player_name = "Ana";
    s.name_input = "typed";
    s.name_message = "old";
    top_bar_name_chip(s);
    // Unsaved typing gives way to the current name.
    EXPECT_EQ(s.name_input, "Ana");
    EXPECT_FALSE(s.name_message);
    EXPECT_EQ(s.overlay_page, overlay_name_entry);
    s.screen = screen::Start{2, true};
    s.runner_note = "old note";
    top_bar_launcher_chip(s);
    EXPECT_FALSE(s.runner_note);
    EXPECT_EQ(s.screen, Screen(screen::Start{}));
}

}  // namespace
}  // namespace kalv
