// The list screen's whole frame driven through the toolkit without a window
// (a context with the fonts baked, nothing shown), to check what Enter does
// when the keyboard's focus is on one of the screen's own widgets: on the
// language button it opens the menu, which stays open, and the next Enter
// chooses the highlighted language; on a view tab it switches the tab and
// does not also open the highlighted row's server page. The list's workers
// are stand-ins that only count; nothing is fetched.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <variant>

#include "gui/lista/common/list_views.hpp"
#include "gui/shell/widgets.hpp"
#include "support/toolkit_context.hpp"

namespace kalv {
namespace {

class ListScreenKeys : public test::ToolkitContext {
protected:
    void SetUp() override {
        GImGui->NavId = 0;  // no focus left over from another test
        GImGui->NavDisableHighlight = true;
        ImGui::ClearActiveID();
        state.icon_texture = 1;  // no texture is uploaded without a window
        state.mods_startup_done = true;
        state.local_search_at = Instant{};
        state.list_workers.page = [this](const std::string&, const PageQuery&, std::uint64_t) { ++pages; };
        state.list_workers.languages = [](const std::string&) {};
        state.list_workers.lookup = [](const std::string&, const std::string&) {};
        state.list_workers.local_search = [] {};
        state.profile.list = "https://list.example.test";
        state.list_status = list_loaded_status;
        for (const char* code : {"kalv-aaaa", "kalv-bbbb", "kalv-cccc"}) {
            Row row;
            row.code = code;
            row.name = std::string("Server ") + code;
            row.language = "de";
            row.players = 2;
            row.max_players = 8;
            row.version = 11;
            row.entry = "open";
            state.list_rows.push_back(row);
        }
        state.list_total = 3;
        state.language_counts = {{"de", 3}, {"fr", 1}};
    }
    void TearDown() override {
        ImGuiIO& io = ImGui::GetIO();
        for (bool& down : io.KeysDown) down = false;
    }

    // One frame of the whole screen; `key` (if any) is held down in it.
    void frame(int key = -1) {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1200, 800);
        io.DeltaTime = 1.0f / 60;
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
        for (bool& down : io.KeysDown) down = false;
        if (key >= 0) io.KeysDown[key] = true;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(1200, 800));
        ImGui::Begin("test", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                          ImGuiWindowFlags_NoSavedSettings);
        list_screen_frame(state, ImRect(0, 0, 1200, 800));
        ImGui::End();
        ImGui::Render();
        io.InputQueueCharacters.resize(0);
    }
    // A key pressed for one frame and let go on the next.
    void press(int key) {
        frame(key);
        frame();
    }

    // Gives the keyboard's focus to a widget of the list page, as the
    // toolkit's navigation does when Tab or an arrow reaches it.
    void focus(ImGuiID id) {
        frame();
        frame();  // the toolkit's own first focus of the new window settles
        ImGuiWindow* page = nullptr;
        for (ImGuiWindow* w : GImGui->Windows)
            if (std::string_view(w->Name).find("kalv-list-page") != std::string_view::npos) page = w;
        ASSERT_NE(page, nullptr);
        ImGui::SetFocusID(id, page);
        GImGui->NavDisableHighlight = false;
        frame();
        ASSERT_EQ(GImGui->NavId, id);
        ASSERT_TRUE(keyboard_focus_shown());
    }

    AppState state;
    int pages = 0;
};

TEST_F(ListScreenKeys, EnterOnTheLanguageButtonOpensTheMenuAndTheNextEnterChooses) {
    ASSERT_NO_FATAL_FAILURE(focus(widget_id("kalv-pick", "lang")));
    ASSERT_FALSE(state.language_menu_open);

    // The Enter that opens the menu does not also choose in it.
    press(ImGuiKey_Enter);
    EXPECT_TRUE(state.language_menu_open);
    frame();
    frame();
    EXPECT_TRUE(state.language_menu_open);
    EXPECT_EQ(state.language_filter, "");

    // Typing moves the menu's highlight to the language of that letter
    // (the button keeps the focus); the next Enter is the menu's, not the
    // button's: it chooses that language and closes the menu.
    ImGui::GetIO().AddInputCharacter('f');
    frame();
    EXPECT_TRUE(state.language_menu_open);
    ASSERT_EQ(GImGui->NavId, widget_id("kalv-pick", "lang"));
    press(ImGuiKey_Enter);
    EXPECT_EQ(state.language_filter, "fr");
    EXPECT_FALSE(state.language_menu_open);
    EXPECT_TRUE(std::holds_alternative<screen::List>(state.screen));
}

TEST_F(ListScreenKeys, EnterOnAFocusedTabSwitchesTabsAndOpensNoServerPage) {
    state.open_code = "kalv-bbbb";  // the highlighted row
    ASSERT_NO_FATAL_FAILURE(focus(widget_id("kalv-ltab", "tab-2")));
    press(ImGuiKey_Enter);
    EXPECT_EQ(state.list_tab, ListTab::Recent);
    EXPECT_TRUE(std::holds_alternative<screen::List>(state.screen));
}

TEST_F(ListScreenKeys, EnterWithoutAFocusedWidgetOpensTheHighlightedRow) {
    state.open_code = "kalv-bbbb";
    frame();
    ASSERT_FALSE(keyboard_focus_shown());
    press(ImGuiKey_Enter);
    const auto* page = std::get_if<screen::ServerPage>(&state.screen);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->key, "kalv-bbbb");
}

// The arrows move the list's highlight, never the toolkit's focus, so the
// Enter after them opens the row they reached, whether or not a widget had
// the keyboard's focus before.
TEST_F(ListScreenKeys, DownDownEnterOpensTheSecondRow) {
    struct Case {
        const char* name;
        ImGuiID focused;  // 0: none
    };
    for (const Case& c : {Case{"nothing focused", 0}, Case{"a tab focused", widget_id("kalv-ltab", "tab-0")},
                          Case{"the language button focused", widget_id("kalv-pick", "lang")}}) {
        state.screen = screen::List{};
        state.open_code.reset();
        if (c.focused) ASSERT_NO_FATAL_FAILURE(focus(c.focused));
        else frame();
        press(ImGuiKey_DownArrow);
        EXPECT_EQ(state.open_code, "kalv-aaaa") << c.name;
        EXPECT_FALSE(keyboard_focus_shown()) << c.name;
        press(ImGuiKey_DownArrow);
        frame();
        EXPECT_EQ(state.open_code, "kalv-bbbb") << c.name;
        EXPECT_FALSE(keyboard_focus_shown()) << c.name;
        press(ImGuiKey_Enter);
        const auto* page = std::get_if<screen::ServerPage>(&state.screen);
        ASSERT_NE(page, nullptr) << c.name;
        EXPECT_EQ(page->key, "kalv-bbbb") << c.name;
        EXPECT_FALSE(state.language_menu_open) << c.name;
        EXPECT_EQ(state.list_tab, ListTab::All) << c.name;
    }
}

// With the language menu open its keys are its own: Down, Down, Enter
// chooses the third option and presses nothing under the menu (the
// table's sort headers least of all).
TEST_F(ListScreenKeys, DownDownEnterInTheLanguageMenuChoosesTheThirdOption) {
    frame();
    state.language_menu_open = true;
    state.language_menu_cursor = 0;
    frame();
    frame();
    const int pages_before = pages;
    press(ImGuiKey_DownArrow);
    press(ImGuiKey_DownArrow);
    EXPECT_EQ(state.language_menu_cursor, 2u);
    EXPECT_FALSE(keyboard_focus_shown());
    press(ImGuiKey_Enter);
    // Options: all languages, German (3), French (1).
    EXPECT_EQ(state.language_filter, "fr");
    EXPECT_FALSE(state.language_menu_open);
    EXPECT_FALSE(state.sort_by_name);
    EXPECT_TRUE(std::holds_alternative<screen::List>(state.screen));
    // One refresh for the new filter, none for a sort.
    EXPECT_EQ(pages, pages_before + 1);
}

}  // namespace
}  // namespace kalv
