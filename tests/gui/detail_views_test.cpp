// The server page and the pages over the list driven through the toolkit
// without a window (a context with the fonts baked, nothing shown): the
// buttons are pressed by activating their ids, and what changes in the
// window state and which services are called is checked. Covers the page's
// look-up as typed, the report and remove buttons, copying, the star, the
// join card's Cancel, and Send starting one report.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/lista/detail_views.hpp"
#include "gui/shell/widgets.hpp"
#include "support/toolkit_context.hpp"

namespace kalv {
namespace {

const std::string code_a = "kalv-aaaa-bbbb-cccc-dddd-eeee";

// Runs the drawing functions against a real `AppState` and services that record their calls
// instead of acting. Each test gets fresh members, but the toolkit's focus and key map outlive a
// test, which is why `SetUp` clears the focus. Services not set here, such as `start_join` or
// `save_name`, are supplied by the tests that need them.
class DetailViews : public test::ToolkitContext {
protected:
    void SetUp() override {
        GImGui->NavId = 0;  // no focus left over from another test
        state.icon_texture = 1;  // no texture is uploaded without a window
        state.frozen = true;
        services.start_code_lookup = [this](AppState&, const std::string& code) { lookups.push_back(code); };
        // Records the code and the reason as one string and drops the last argument, so these
        // tests can't notice a change in it.
        services.start_report = [this](AppState&, const std::string& code, const std::string& reason,
                                       const std::string&) { reports.push_back(code + " " + reason); };
        services.copy_to_clipboard = [this](const std::string& text) { clipboard.push_back(text); };
        services.page.save_app_choices = [this](const AppState&) { ++saves; };
    }

    // One frame of the window with `draw` inside; `activate` is pressed on
    // the next frame it is drawn. The pointer is at `mouse`, its button
    // down or not; `enter` holds the Enter key down.
    void frame(const std::function<void()>& draw, ImGuiID activate = 0, ImVec2 mouse = ImVec2(-FLT_MAX, -FLT_MAX),
               bool down = false, bool enter = false) {
        // Inputs have to be in place before `NewFrame`, which is where the toolkit reads them and
        // works out what was pressed since the frame before.
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1000, 600);
        io.DeltaTime = 1.0f / 60;
        io.MousePos = mouse;
        io.MouseDown[0] = down;
        // Goes through the key map instead of a fixed number, so a test that renumbers Enter still
        // holds down the right key.
        io.KeysDown[io.KeyMap[ImGuiKey_Enter]] = enter;
        ImGui::NewFrame();
        // The window fills the display from (0, 0), so the rectangles passed to the drawing
        // functions and the mouse positions use the same coordinates.
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(1000, 600));
        ImGui::Begin("test", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                          ImGuiWindowFlags_NoSavedSettings);
        if (activate) ImGui::ActivateItem(activate);
        draw();
        ImGui::End();
        ImGui::Render();
        // Empties the typed characters, so text queued for one frame can't be typed again in the
        // next.
        io.InputQueueCharacters.resize(0);
    }
    // Hovers, holds the button, then releases it at the same point. The toolkit detects a click
    // from changes between frames, so a single frame could not show it.
    void click(const std::function<void()>& draw, ImVec2 at) {
        frame(draw, 0, at);
        frame(draw, 0, at, true);
        frame(draw, 0, at);
    }
    // Draws, presses the button, and draws the frame that sees the press.
    void press(const std::function<void()>& draw, ImGuiID id) {
        frame(draw, id);
        frame(draw);
        frame(draw);
    }

    // The key is copied into the closure because callers pass temporaries, while `state` and
    // `services` are reached through the fixture and show changes made between frames.
    std::function<void()> page(const std::string& key) {
        return [this, key] { server_page(state, ImRect(0, 56, 1000, 600), key, services); };
    }

    AppState state;
    DetailServices services;
    std::vector<std::string> lookups, reports, clipboard;
    int saves = 0;
};

Row listed_row() {
    Row r;
    r.code = code_a;
    r.short_code = "abc234";
    r.name = "Isla";
    // Version 11 is the one the join tests treat as joinable; changing it to 12 is enough to make
    // the page refuse.
    r.version = 11;
    r.entry = "open";
    return r;
}

// The capitals must survive: the page hands "ABC234" to the look-up without lowering it. Keys that
// are addresses, whether of a local server or a bare line, start no look-up.
TEST_F(DetailViews, PageWithoutCardLooksUpTheKeyAsTyped) {
    frame(page("ABC234"));
    EXPECT_EQ(lookups, std::vector<std::string>{"ABC234"});
    lookups.clear();
    frame(page("local 192.0.2.1:30111"));
    frame(page("host:7"));
    EXPECT_TRUE(lookups.empty());
}

// Having the card already doesn't stop the look-up; one frame starts exactly one, for the card's
// code.
TEST_F(DetailViews, PageWithCardRefreshesItsCode) {
    state.list_rows.push_back(listed_row());
    frame(page(code_a));
    EXPECT_EQ(lookups, std::vector<std::string>{code_a});
}

TEST_F(DetailViews, ReportButtonOpensTheFormAlreadyReported) {
    Row row = listed_row();
    row.lookalike = true;
    state.list_rows.push_back(row);
    // An earlier report of this code doesn't keep the form from opening; it opens marked as
    // already reported, and the form's own `lookalike` stays false although the row's is true.
    state.reported_codes.insert(code_a);
    press(page(code_a), widget_id("kalv-pbtn", "report-open"));
    ASSERT_TRUE(state.report_form);
    EXPECT_EQ(state.report_form->code, code_a);
    EXPECT_EQ(state.report_form->name, "Isla");
    EXPECT_TRUE(state.report_form->already_reported);
    EXPECT_FALSE(state.report_form->lookalike);
    EXPECT_EQ(state.overlay_page, overlay_report);
}

TEST_F(DetailViews, CopyLinkPutsTheShareLinkOnTheClipboard) {
    state.list_rows.push_back(listed_row());
    press(page(code_a), widget_id("kalv-pbtn", "copylink"));
    ASSERT_EQ(clipboard.size(), 1u);
    EXPECT_TRUE(clipboard[0].ends_with("/s/abc234"));
    EXPECT_FALSE(state.notice_text.empty());
}

// The profile starts empty, so the star has to create the entry as well as mark it. `press` draws
// several frames for its one activation, and a toggle repeated in a later frame would leave the
// favourite off again or add a second entry.
TEST_F(DetailViews, StarCreatesTheSavedServerAfterDrawing) {
    state.list_rows.push_back(listed_row());
    press(page(code_a), widget_id("kalv-page-star", code_a));
    ASSERT_EQ(state.profile.servers.size(), 1u);
    EXPECT_EQ(state.profile.servers[0].code, code_a);
    EXPECT_TRUE(state.profile.servers[0].favorite);
}

TEST_F(DetailViews, RemoveForgetsABareLine) {
    Saved line;
    line.address = "192.0.2.7:30111";
    line.fingerprint = std::string(64, 'c');
    state.profile.servers.push_back(line);
    // The screen is put on this server's page first, so that the return to the list can be seen as
    // a change.
    state.screen = screen::ServerPage{line.address};
    press(page(line.address), widget_id("kalv-pbtn", "remove"));
    EXPECT_TRUE(state.profile.servers.empty());
    EXPECT_EQ(state.screen, Screen(screen::List{}));
    EXPECT_EQ(saves, 1);
}

// `server_from_list` works once: the first frame uses it to focus the join button and clears it,
// so later frames don't take the focus back. The second frame holds Enter and the third releases
// it, and all of that must start one join, not one per frame.
TEST_F(DetailViews, JoinFromTheListTakesKeyboardFocusSoEnterJoins) {
    std::vector<std::string> joins;
    services.page.start_join = [&](AppState&, const std::string& key) { joins.push_back(key); };
    state.list_rows.push_back(listed_row());
    state.server_from_list = true;
    frame(page(code_a));
    EXPECT_FALSE(state.server_from_list);
    EXPECT_EQ(GImGui->NavId, widget_id("kalv-go", "page-join" + code_a));
    frame(page(code_a), 0, ImVec2(-FLT_MAX, -FLT_MAX), false, true);
    frame(page(code_a));
    EXPECT_EQ(joins, std::vector<std::string>{code_a});
}

// The flag is used up here too, though the button gets no focus. Left set, it could move the focus
// in some later frame.
TEST_F(DetailViews, OtherVersionTakesNoFocusAndEnterDoesNothing) {
    std::vector<std::string> joins;
    services.page.start_join = [&](AppState&, const std::string& key) { joins.push_back(key); };
    Row row = listed_row();
    row.version = 12;
    state.list_rows.push_back(row);
    state.server_from_list = true;
    frame(page(code_a));
    EXPECT_FALSE(state.server_from_list);
    EXPECT_NE(GImGui->NavId, widget_id("kalv-go", "page-join" + code_a));
    frame(page(code_a), 0, ImVec2(-FLT_MAX, -FLT_MAX), false, true);
    frame(page(code_a));
    EXPECT_TRUE(joins.empty());
}

// Cancel must clear both the join and the overlay, since each is stored on its own in the state.
TEST_F(DetailViews, JoinCardCancelEndsTheJoin) {
    JoinProgress join;
    join.code = code_a;
    join.name = "Isla";
    state.join = join;
    state.overlay_page = overlay_join;
    press([this] { draw_join_progress(state, ImRect(0, 0, 1000, 600), services); }, widget_id("kalv-pbtn", "joinstop"));
    EXPECT_FALSE(state.join);
    EXPECT_EQ(state.overlay_page, overlay_none);
}

// An overlay left open without its data closes itself in the first frame it is drawn, instead of
// reading an empty `join`.
TEST_F(DetailViews, JoinCardWithoutJoinCloses) {
    state.overlay_page = overlay_join;
    frame([this] { draw_join_progress(state, ImRect(0, 0, 1000, 600), services); });
    EXPECT_EQ(state.overlay_page, overlay_none);
}

// Follows one form through its whole life: refused without a reason, corrected, sent, then closed.
// `press` leaves the form in the state, so each step starts from what the step before left.
TEST_F(DetailViews, SendWithoutReasonSaysSoAndWithOneStartsOnce) {
    ReportForm form;
    form.code = code_a;
    form.name = "Isla";
    state.report_form = form;
    state.overlay_page = overlay_report;
    auto draw = [this] { report_form(state, ImRect(0, 0, 1000, 600), services); };
    press(draw, widget_id("kalv-go", "rep-send"));
    EXPECT_TRUE(reports.empty());
    ASSERT_TRUE(state.report_form->error);

    // Reason 2 is the one sent as "cheats", so reordering the reasons changes both the index and
    // the expected report. Choosing a reason also clears the earlier error.
    press(draw, widget_id("kalv-reason", 2));
    EXPECT_EQ(state.report_form->reason, 2u);
    EXPECT_FALSE(state.report_form->error);
    press(draw, widget_id("kalv-go", "rep-send"));
    press(draw, widget_id("kalv-go", "rep-send"));
    EXPECT_EQ(reports, std::vector<std::string>{code_a + " cheats"});
    EXPECT_TRUE(state.report_form->sending);

    press(draw, widget_id("kalv-pbtn", "rep-cancel"));
    EXPECT_EQ(state.overlay_page, overlay_none);
    EXPECT_TRUE(state.report_form);  // the record stays
}

TEST_F(DetailViews, ReportOverlayWithoutFormCloses) {
    state.overlay_page = overlay_report;
    frame([this] { report_form(state, ImRect(0, 0, 1000, 600), services); });
    EXPECT_EQ(state.overlay_page, overlay_none);
}

TEST_F(DetailViews, NameEnterSavesTheCleanedNameAndClickingElsewhereCloses) {
    std::vector<std::string> saved;
    services.save_name = [&](const std::filesystem::path&, const std::string& name) -> Result<void> {
        saved.push_back(name);
        return {};
    };
    services.data_folder = [](const AppState&) { return std::filesystem::path("/data"); };
    state.overlay_page = overlay_name_entry;
    auto draw = [this] { name_entry_popup(state, ImRect(0, 0, 1000, 600), services, false); };
    // The field runs from 18 inside the pop-up (x 642) at 64 to 100 below
    // its top (y 62).
    const ImVec2 field(700, 144);
    // The click comes first because typed characters go to the field that has the focus.
    click(draw, field);
    for (char c : std::string("  Ana  ")) ImGui::GetIO().AddInputCharacter(static_cast<unsigned>(c));
    frame(draw, 0, field);
    // While typing, the blanks are kept; the name is cleaned when Enter saves it, and the cleaned
    // form then replaces the typed text as well.
    EXPECT_EQ(state.name_input, "  Ana  ");
    frame(draw, 0, field, false, true);
    frame(draw, 0, field);
    EXPECT_EQ(saved, std::vector<std::string>{"Ana"});
    EXPECT_EQ(state.player_name, "Ana");
    EXPECT_EQ(state.name_input, "Ana");
    EXPECT_EQ(state.overlay_page, overlay_none);

    state.overlay_page = overlay_name_entry;
    state.name_input = "Bo typed";
    // x 100 lies left of the pop-up, which starts at 642. Closing this way saves nothing and
    // leaves the unsaved text for the next opening.
    click(draw, ImVec2(100, 400));
    EXPECT_EQ(state.overlay_page, overlay_none);
    EXPECT_EQ(state.name_input, "Bo typed");
    EXPECT_EQ(saved.size(), 1u);
}

// The window numbers its keys its own way (Enter is 257, not the toolkit's
// key name): Enter in the name field saves all the same.
TEST_F(DetailViews, NameEnterSavesWithTheWindowsOwnKeyNumbers) {
    ImGuiIO& io = ImGui::GetIO();
    // The key map belongs to the toolkit's context and not to this fixture, so the old numbers are
    // kept and put back before the test ends.
    const int enter_before = io.KeyMap[ImGuiKey_Enter], keypad_before = io.KeyMap[ImGuiKey_KeyPadEnter];
    io.KeyMap[ImGuiKey_Enter] = 257;
    io.KeyMap[ImGuiKey_KeyPadEnter] = 335;
    std::vector<std::string> saved;
    services.save_name = [&](const std::filesystem::path&, const std::string& name) -> Result<void> {
        saved.push_back(name);
        return {};
    };
    services.data_folder = [](const AppState&) { return std::filesystem::path("/data"); };
    state.overlay_page = overlay_name_entry;
    auto draw = [this] { name_entry_popup(state, ImRect(0, 0, 1000, 600), services, false); };
    const ImVec2 field(700, 144);
    click(draw, field);
    for (char c : std::string("Ana_Test")) io.AddInputCharacter(static_cast<unsigned>(c));
    frame(draw, 0, field);
    frame(draw, 0, field, false, true);
    frame(draw, 0, field);
    // Once the map is restored, `frame` no longer writes to index 257, so the key has to be
    // released by its number here.
    io.KeysDown[257] = false;
    io.KeyMap[ImGuiKey_Enter] = enter_before;
    io.KeyMap[ImGuiKey_KeyPadEnter] = keypad_before;
    EXPECT_EQ(saved, std::vector<std::string>{"Ana_Test"});
    EXPECT_EQ(state.overlay_page, overlay_none);
}

// The height follows the scale: 60 x 1.07 = 64.2. Comparing the whole list also shows that one
// press queued one action over all the frames drawn.
TEST_F(DetailViews, ResultRowOpenQueuesOpenSearchText) {
    std::vector<PageAction> actions;
    float height = 0;
    press([&] { height = row_result_card(state, actions, 20, 100, 900, 1.07f, listed_row()); },
          widget_id("kalv-go", "hit-open"));
    EXPECT_FLOAT_EQ(height, 60 * 1.07f);
    EXPECT_EQ(actions, std::vector<PageAction>{page_action::OpenSearchText{}});
}

// The button's id is "note" followed by its label. The second button carries `SortByName`, yet its
// press queues `ClearSearch`: the banner doesn't simply pass on whatever action it was given.
TEST_F(DetailViews, NoteBannerQueuesItsButtonsAction) {
    std::vector<PageAction> actions;
    const std::vector<NoteButton> buttons{{"Retry", page_action::Refresh{}}, {"Odd", page_action::SortByName{}}};
    float height = 0;
    press([&] { height = note_banner(actions, 20, 100, 560, 1, "Title", "Body", buttons); },
          widget_id("kalv-pbtn", "noteOdd"));
    EXPECT_GE(height, 78);
    EXPECT_EQ(actions, std::vector<PageAction>{page_action::ClearSearch{}});
}

}  // namespace
}  // namespace kalv
