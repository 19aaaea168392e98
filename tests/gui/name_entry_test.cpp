// The name pop-up: where it sits, the cleaned name saved and shown, the
// rules' message for a short name, and a failed write kept open.
#include "gui/lista/page/name_entry.hpp"

#include <gtest/gtest.h>

namespace kalv {
namespace {

TEST(NameEntry, Box) {
    // The box ends 16 short of the right edge: 1000 - 16 - 360 = 624. Its top lies 62 below the
    // given y.
    EXPECT_EQ(name_popup_box(0, 0, 1000, false), (PopupBox{624, 62, 360, 118}));
    // The offsets shift the box, 10 + 624 = 634 and 5 + 62 = 67, and the flag adds 24 to the
    // height, 118 to 142.
    EXPECT_EQ(name_popup_box(10, 5, 1000, true), (PopupBox{634, 67, 360, 142}));
}

TEST(NameEntry, SavesTheCleanedName) {
    AppState state;
    state.overlay_page = overlay_name_entry;
    // Cleaning trims both ends and folds the three inner spaces into one. The cleaned form goes to
    // the file, the shown name and the input field alike.
    state.name_input = "  Ana   Mar  ";
    state.name_message = "old";
    std::vector<std::pair<std::filesystem::path, std::string>> writes;
    const SaveName save = [&](const std::filesystem::path& folder, const std::string& name) -> Result<void> {
        writes.emplace_back(folder, name);
        return {};
    };
    EXPECT_TRUE(save_name_entry(state, "/data", save, false));
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].first, "/data");
    EXPECT_EQ(writes[0].second, "Ana Mar");
    EXPECT_EQ(state.player_name, "Ana Mar");
    EXPECT_EQ(state.name_input, "Ana Mar");
    EXPECT_FALSE(state.name_message);
    EXPECT_EQ(state.overlay_page, overlay_none);
}

TEST(NameEntry, RulesMessageKeepsItOpen) {
    AppState state;
    state.overlay_page = overlay_name_entry;
    state.player_name = "Old";
    // Two letters are too short, so the name is refused before the save is called. The input stays
    // as typed, ready for the player to go on editing.
    state.name_input = "Al";
    int writes = 0;
    const SaveName save = [&](const std::filesystem::path&, const std::string&) -> Result<void> {
        ++writes;
        return {};
    };
    EXPECT_FALSE(save_name_entry(state, "/data", save, false));
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(state.name_message);
    EXPECT_EQ(state.overlay_page, overlay_name_entry);
    EXPECT_EQ(state.player_name, "Old");
    EXPECT_EQ(state.name_input, "Al");
}

TEST(NameEntry, WriteErrorShown) {
    AppState state;
    state.overlay_page = overlay_name_entry;
    state.name_input = "Ana";
    // The player's name changes only after a successful write, so here it stays empty and the
    // pop-up stays open. The error text is shown as it came, whatever the language.
    const SaveName save = [](const std::filesystem::path&, const std::string&) -> Result<void> {
        return std::unexpected(std::string("disk full"));
    };
    EXPECT_FALSE(save_name_entry(state, "/data", save, true));
    EXPECT_EQ(state.name_message, "disk full");
    EXPECT_EQ(state.player_name, "");
    EXPECT_EQ(state.overlay_page, overlay_name_entry);
}

}  // namespace
}  // namespace kalv
