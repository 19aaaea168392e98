// The shared widgets driven through the toolkit without a window: a
// toolkit context with the carried fonts baked (nothing is drawn to a
// screen), a pointer and keys fed frame by frame, and what the widgets
// report and change. Covers sensing (disabled controls never react),
// keyboard activation of the focused control, the text field's id, character limit and untouched layout, choices and the
// language menu under the pointer, the notice dialog's buttons and width,
// and the text measuring rules.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "gui/shell/fields.hpp"
#include "gui/shell/fonts.hpp"
#include "gui/shell/paint.hpp"
#include "gui/shell/popups.hpp"
#include "gui/shell/widgets.hpp"
#include "util/text.hpp"
#include "support/toolkit_context.hpp"

namespace kalv {
namespace {

const ImVec2 nowhere(-FLT_MAX, -FLT_MAX);

class Toolkit : public test::ToolkitContext {
protected:
    // The window exists from the first frame on; the pointer finds it from
    // the second.
    void SetUp() override { frame([] {}); }

    // One frame of a window `width` wide at the origin, with the pointer
    // at `mouse` and its button down or not.
    void frame(const std::function<void()>& body, ImVec2 mouse = nowhere, bool down = false, float width = 600) {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(width, 400);
        io.DeltaTime = 1.0f / 60;
        io.MousePos = mouse;
        io.MouseDown[0] = down;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(width, 400));
        ImGui::Begin("test", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                          ImGuiWindowFlags_NoSavedSettings);
        body();
        ImGui::End();
        ImGui::Render();
        io.InputQueueCharacters.resize(0);
    }

    // Pointer over `at`, pressed, released: the frame of the release is
    // the frame of the click. Returns whether any frame's body said so.
    bool click(ImVec2 at, const std::function<bool()>& body, float width = 600) {
        bool clicked = false;
        auto run = [&] { clicked = body() || clicked; };
        frame(run, at, false, width);
        frame(run, at, true, width);
        frame(run, at, false, width);
        return clicked;
    }
};

TEST_F(Toolkit, EnabledPillClicksDisabledOneNever) {
    const ImRect rect(20, 20, 120, 50);
    EXPECT_TRUE(click(ImVec2(60, 35), [&] {
        return pill_button(rect, "p", "Go", true, PillKind::Standard, 14).clicked;
    }));
    bool hovered = false, focused = false;
    EXPECT_FALSE(click(ImVec2(60, 35), [&] {
        Response r = pill_button(rect, "d", "Go", false, PillKind::Standard, 14);
        hovered = hovered || r.hovered;
        focused = focused || r.focused;
        return r.clicked;
    }));
    // It still senses the pointer over it, and never takes focus.
    EXPECT_TRUE(hovered);
    EXPECT_FALSE(focused);
    EXPECT_FALSE(click(ImVec2(60, 35), [&] { return go_button(rect, "g", "JOIN", false, 14).clicked; }));
}

TEST_F(Toolkit, FocusedControlClicksOnSpaceOrEnterOnly) {
    struct Case {
        const char* name;
        int key;
        bool focus, enabled, drag;
        int clicks;
    };
    const Case cases[] = {
        {"space", ImGuiKey_Space, true, true, false, 1},
        {"enter", ImGuiKey_Enter, true, true, false, 1},
        {"keypad-enter", ImGuiKey_KeyPadEnter, true, true, false, 1},
        {"enter-unfocused", ImGuiKey_Enter, false, true, false, 0},
        {"enter-disabled", ImGuiKey_Enter, true, false, false, 0},
        {"enter-drag-area", ImGuiKey_Enter, true, true, true, 0},
        {"escape", ImGuiKey_Escape, true, true, false, 0},
    };
    const ImRect rect(20, 20, 120, 50), other(20, 60, 120, 90);
    for (const Case& c : cases) {
        const ImGuiID id = widget_id("kalv-pbtn", c.name);
        bool ask_focus = c.focus, focused = false;
        int clicks = 0;
        auto body = [&] {
            // A second control, so the focus has somewhere else to be.
            interact(other, widget_id("kalv-pbtn", std::string(c.name) + "-other"), true);
            if (ask_focus) {
                ImGui::SetFocusID(id, ImGui::GetCurrentWindow());
                GImGui->NavDisableHighlight = false;
                ask_focus = false;
            }
            Response r = interact(rect, id, c.enabled, c.drag);
            focused = r.focused;
            clicks += r.clicked;
        };
        frame(body);
        frame(body);
        EXPECT_EQ(focused, c.focus && c.enabled) << c.name;
        ImGuiIO& io = ImGui::GetIO();
        io.KeysDown[c.key] = true;
        frame(body);
        frame(body);
        io.KeysDown[c.key] = false;
        frame(body);
        EXPECT_EQ(clicks, c.clicks) << c.name;
        // Let the focus go for the next case.
        ImGui::ClearActiveID();
        GImGui->NavId = 0;
    }
}

TEST_F(Toolkit, EnterInTheTextFieldIsNoClick) {
    const ImRect rect(20, 20, 300, 56);
    std::string text = "Nadia";
    bool clicked = false, lost_focus = false;
    auto body = [&] {
        Response r = text_field(rect, "enter", "Name", text, 24);
        clicked = clicked || r.clicked;
        lost_focus = lost_focus || r.lost_focus;
        return false;
    };
    click(ImVec2(100, 38), body);
    ImGuiIO& io = ImGui::GetIO();
    io.KeysDown[ImGuiKey_Enter] = true;
    frame([&] { body(); });
    io.KeysDown[ImGuiKey_Enter] = false;
    frame([&] { body(); });
    EXPECT_FALSE(clicked);
    EXPECT_TRUE(lost_focus);  // the field's own use of Enter
    EXPECT_EQ(text, "Nadia");
}

TEST_F(Toolkit, WidgetIdsAreStableAndDistinct) {
    EXPECT_EQ(widget_id("kalv-pbtn", "report-open"), widget_id("kalv-pbtn", "report-open"));
    EXPECT_NE(widget_id("kalv-pbtn", "report-open"), widget_id("kalv-go", "report-open"));
    EXPECT_NE(widget_id("kalv-pbtn", "a"), widget_id("kalv-pbtn", "b"));
    EXPECT_NE(widget_id("kalv-edge", 0), widget_id("kalv-edge", 1));
}

TEST_F(Toolkit, TextFieldKeepsItsIdLimitAndLeavesTheLayoutAlone) {
    const ImRect rect(20, 20, 300, 56);
    std::string text;
    Response last;
    ImVec2 before, after;
    auto body = [&] {
        before = ImGui::GetCursorScreenPos();
        last = text_field(rect, "name", "How others will see you", text, 24);
        after = ImGui::GetCursorScreenPos();
        return false;
    };
    click(ImVec2(100, 38), body);
    EXPECT_EQ(last.id, widget_id("kalv-field", "name"));
    EXPECT_TRUE(last.focused);
    EXPECT_EQ(before.x, after.x);
    EXPECT_EQ(before.y, after.y);
    // Thirty two-byte letters typed over two frames: 24 characters kept.
    ImGuiIO& io = ImGui::GetIO();
    for (int i = 0; i < 20; ++i) io.AddInputCharacter(0xE9);
    frame([&] { body(); }, ImVec2(100, 38));
    EXPECT_TRUE(last.changed);
    for (int i = 0; i < 10; ++i) io.AddInputCharacter(0xE9);
    frame([&] { body(); }, ImVec2(100, 38));
    EXPECT_EQ(text::char_count(text), 24u);
    EXPECT_EQ(text.size(), 48u);
    // A click elsewhere ends the editing.
    bool lost = false;
    click(ImVec2(500, 300), [&] {
        body();
        lost = lost || last.lost_focus;
        return false;
    });
    EXPECT_TRUE(lost);
    EXPECT_FALSE(last.focused);
}

// Whether the last frame painted any vertex in the colour.
bool painted(Colour c) {
    const ImU32 want = im(c);
    const ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; l < data->CmdListsCount; ++l)
        for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer)
            if (v.col == want) return true;
    return false;
}

TEST_F(Toolkit, TextFieldBorderAndRing) {
    const ImRect rect(20, 20, 300, 56);
    std::string text;
    auto body = [&] { text_field(rect, "search", "Search", text, 200); };
    frame(body);
    EXPECT_TRUE(painted(white_alpha(51)));
    EXPECT_FALSE(painted(white_alpha(87)));
    // Hovered but not focused: the bright border and no focus ring.
    frame(body, ImVec2(100, 38));
    EXPECT_TRUE(painted(white_alpha(87)));
    EXPECT_FALSE(painted(palette::white));
    // Focused: the ring too, with the pointer gone.
    frame(body, ImVec2(100, 38), true);
    frame(body, ImVec2(100, 38), false);
    frame(body);
    EXPECT_TRUE(painted(white_alpha(87)));
    EXPECT_TRUE(painted(palette::white));
}

TEST_F(Toolkit, TypedTextOfTheFrame) {
    ImGuiIO& io = ImGui::GetIO();
    std::string typed;
    io.AddInputCharacter('h');
    io.AddInputCharacter(0xF3);
    io.AddInputCharacterUTF16(0xD83D);
    io.AddInputCharacterUTF16(0xDE00);
    frame([&] { typed = frame_typed_text(); });
    EXPECT_EQ(typed, "h\xc3\xb3\xef\xbf\xbd") << "characters beyond the first plane do not fit a 16-bit queue";
    frame([&] { typed = frame_typed_text(); });
    EXPECT_EQ(typed, "");
}

TEST_F(Toolkit, ChoiceListSelectsAndCloses) {
    const std::vector<Choice<int>> choices{{10, "MirnCity"}, {20, "PELTA"}, {30, "Rotwik"}};
    const ImRect trigger(20, 20, 220, 48);
    int selected = 0;
    bool opened = false, still_open = true;
    auto body = [&] {
        if (!opened) {
            ImGui::OpenPopup("choices");
            opened = true;
        }
        ImGui::SetNextWindowPos(ImVec2(20, 50));
        bool chosen = false;
        if (ImGui::BeginPopup("choices")) {
            chosen = choice_list(trigger, choices, "PELTA", selected);
            ImGui::EndPopup();
        }
        still_open = ImGui::IsPopupOpen("choices");
        return chosen;
    };
    frame([&] { body(); });
    // Find the second row: rows are 28 tall from the pop-up's padded top.
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 second(60, 50 + style.WindowPadding.y + 28 + style.ItemSpacing.y + 14);
    EXPECT_TRUE(click(second, body));
    EXPECT_EQ(selected, 20);  // the current choice, chosen again
    frame([&] { body(); });
    EXPECT_FALSE(still_open);
}

TEST_F(Toolkit, ChoiceListWithoutChoices) {
    int selected = 7;
    bool chosen = true;
    frame([&] {
        ImGui::OpenPopup("empty");
        if (ImGui::BeginPopup("empty")) {
            chosen = choice_list(ImRect(0, 0, 100, 20), std::vector<Choice<int>>{}, "", selected);
            ImGui::CloseCurrentPopup();  // so it blocks no later test's pointer
            ImGui::EndPopup();
        }
    });
    EXPECT_FALSE(chosen);
    EXPECT_EQ(selected, 7);
}

TEST_F(Toolkit, LanguageMenuHighlightFollowsThePointer) {
    const std::vector<LanguageMenuRow> rows{
        {"", "All languages", "", 30}, {"es", "Español", "es", 20}, {"en", "English", "gb", 10}};
    const ImRect rect(100, 50, 400, 150);  // rows of 30 from y = 54
    std::size_t highlighted = 0;
    std::optional<std::string> chosen;
    std::vector<std::string> flags;
    auto body = [&] {
        flags.clear();
        auto c = language_menu(rect, rows, 30, 1, "es", highlighted,
                               [&](ImDrawList*, const ImRect&, std::string_view region, bool, Colour) {
                                   flags.emplace_back(region);
                               });
        if (c) chosen = c;
        return c.has_value();
    };
    frame([&] { body(); }, ImVec2(200, 54 + 2 * 30 + 15));
    EXPECT_EQ(highlighted, 2u);
    // The row of all languages has no flag.
    EXPECT_EQ(flags, (std::vector<std::string>{"es", "gb"}));
    frame([&] { body(); }, ImVec2(500, 300));
    EXPECT_EQ(highlighted, 2u);
    EXPECT_TRUE(click(ImVec2(200, 54 + 30 + 15), body));
    EXPECT_EQ(chosen, "es");
    EXPECT_EQ(highlighted, 1u);
}

// A press held for many frames before its release is still a click: the
// controls' ids are made by hand and kept alive every frame, or the
// toolkit lets go of the pressed control a frame after the press.
TEST_F(Toolkit, APressHeldManyFramesStillClicks) {
    const ImRect rect(20, 20, 120, 50);
    const ImVec2 at(60, 35);
    struct Case {
        const char* name;
        std::function<Response()> control;
    };
    const std::vector<Case> cases{
        {"pill", [&] { return pill_button(rect, "held", "Go", true, PillKind::Standard, 14); }},
        {"go", [&] { return go_button(rect, "held", "Go", true, 16); }},
        {"tab", [&] { return list_tab_button(rect, "held", "All", std::nullopt, false, 1); }},
        {"row", [&] { return interact(rect, widget_id("kalv-row", "held"), true, false, false); }},
    };
    for (const Case& c : cases) {
        for (int held : {1, 3, 20, 60}) {
            int clicks = 0;
            bool pressed_look = false;
            auto body = [&] {
                Response r = c.control();
                clicks += r.clicked;
                pressed_look = pressed_look || r.held;
            };
            frame(body, at, false);
            for (int f = 0; f < held; ++f) frame(body, at, true);
            EXPECT_TRUE(pressed_look) << c.name << " held " << held;
            frame(body, at, false);
            frame(body, at, false);
            EXPECT_EQ(clicks, 1) << c.name << " held " << held << " frames";
            // A click leaves no keyboard focus on show, so the screen's
            // Enter (Continue on the setup card) stays the screen's.
            EXPECT_FALSE(keyboard_focus_shown()) << c.name;
        }
    }
}

// A long language menu capped to the window scrolls: its rows move up by
// the scroll, only the rows inside the menu take the pointer, and the row
// under the pointer is the one drawn there.
TEST_F(Toolkit, AScrolledLanguageMenuTakesThePointerOnlyForTheRowsItShows) {
    std::vector<LanguageMenuRow> rows;
    for (int i = 0; i < 20; ++i) rows.push_back({"l" + std::to_string(i), "Language " + std::to_string(i), "", 1});
    const ImRect rect(100, 50, 400, 50 + 4 * 30 + 8);  // four rows show, from y = 54
    std::size_t highlighted = 0;
    std::optional<std::string> chosen;
    auto body = [&](float scroll) {
        return [&, scroll] {
            auto c = language_menu(rect, rows, 30, 1, "", highlighted, nullptr, scroll);
            if (c) chosen = c;
            return c.has_value();
        };
    };
    // Scrolled by 16 rows: the first row shown is row 16.
    EXPECT_TRUE(click(ImVec2(200, 54 + 15), body(16 * 30)));
    EXPECT_EQ(chosen, "l16");
    EXPECT_TRUE(click(ImVec2(200, 54 + 3 * 30 + 15), body(16 * 30)));
    EXPECT_EQ(chosen, "l19");
    // Below the menu nothing is taken, though row 20 of an unscrolled menu
    // would lie there.
    chosen.reset();
    EXPECT_FALSE(click(ImVec2(200, 54 + 5 * 30 + 15), body(0)));
    EXPECT_FALSE(chosen.has_value());
}

TEST_F(Toolkit, DialogWidthAndItsOnlyButtonWithoutDownload) {
    ImVec2 size;
    int closed = 0;
    const Notice notice{"Update ready.", std::nullopt};
    auto body = [&] {
        size = dialog_frame(notice, [&] { ++closed; });
        return false;
    };
    frame([&] { body(); }, nowhere, false, 250);
    EXPECT_EQ(size.x, 200);
    frame([&] { body(); }, nowhere, false, 1000);
    EXPECT_EQ(size.x, 560);
    // The first button of the row is "Close" when there is no download.
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 first(style.WindowPadding.x + 14 + 8, style.WindowPadding.y + size.y - 10 - 8);
    click(first, body, 1000);
    EXPECT_EQ(closed, 1);
}

TEST_F(Toolkit, ListTabWidths) {
    float bare = 0, with_count = 0, label = 0, count = 0, scaled = 0;
    frame([&] {
        bare = list_tab_button_width("SERVERS", std::nullopt, 1);
        with_count = list_tab_button_width("SERVERS", std::string("12"), 1);
        label = lay_out("SERVERS", FontFamily::Disp, 17, palette::text, 0.04f * 17).extent.x;
        count = lay_out("12", FontFamily::Disp, 17, palette::text, 0.04f * 17).extent.x;
        scaled = list_tab_button_width("", std::nullopt, 1.07f);
    });
    EXPECT_FLOAT_EQ(bare, label + 36);
    EXPECT_FLOAT_EQ(with_count, label + count + 8 + 36);
    EXPECT_FLOAT_EQ(scaled, 36 * 1.07f);
}

TEST_F(Toolkit, TextMeasures) {
    float empty = -1, word = -1, bare = -1;
    Galley zero, negative, nan, wide;
    frame([&] {
        empty = strong_text_width("", 14, 6);
        word = strong_text_width("Reintentar", 14, 6);
        bare = strong_text_width("Reintentar", 14, 0);
        zero = text_galley("a b c", FontFamily::Text, 14, palette::text, 0);
        negative = text_galley("a b c", FontFamily::Text, 14, palette::text, -20);
        nan = text_galley("a b c", FontFamily::Text, 14, palette::text, std::numeric_limits<float>::quiet_NaN());
        wide = text_galley("a b c", FontFamily::Text, 14, palette::text, 300);
    });
    EXPECT_EQ(empty, 12);
    EXPECT_FLOAT_EQ(word, bare + 12);
    EXPECT_GT(bare, 0);
    EXPECT_EQ(zero.wrap, 10);
    EXPECT_EQ(negative.wrap, 10);
    EXPECT_EQ(nan.wrap, 10);
    EXPECT_EQ(wide.wrap, 300);
    EXPECT_GT(zero.extent.y, wide.extent.y);  // wrapped onto more lines
    const std::vector<std::string> labels{"Volver", "Reintentar"};
    std::vector<float> widths;
    frame([&] { widths = strong_label_widths(labels, 1); });
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_FLOAT_EQ(widths[1], bare);
}

}  // namespace
}  // namespace kalv
