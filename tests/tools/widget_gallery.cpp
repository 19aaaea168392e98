// A window that shows the shared widgets at fixed places on a black ground
// and writes its fourth frame as a PNG (the path is the one argument), for
// the picture checks of the widgets. The pointer is kept off the window so
// nothing shows its hover look. Not installed; built with the tests.
#include <cstdio>
#include <string>
#include <vector>

#include "main/switches.hpp"
#include "gallery_window.hpp"
#include "gui/shell/cards.hpp"
#include "gui/shell/fields.hpp"
#include "gui/shell/paint.hpp"
#include "gui/shell/popups.hpp"
#include "gui/shell/widgets.hpp"

namespace kalv {
namespace {

class Gallery final : public GalleryWindow {
protected:
    void draw(ImDrawList* dl, ImVec2) override {
        progress_bar(dl, ImRect(20, 20, 220, 28), 0.5f, false);
        progress_bar(dl, ImRect(20, 40, 220, 48), 1.5f, false);
        progress_bar(dl, ImRect(20, 52, 220, 56), -1.0f, false);
        const std::vector<std::string> tags{"alpha", "beta", "gamma delta epsilon"};
        tag_chips(dl, 20, 150, 60, tags, 1);
        notice_card(dl, 250, 20, 200, true, "Warning", "Something to know before joining.", 1);
        server_badge(dl, ImRect(20, 150, 64, 194), "kalv", std::nullopt, true, 17);
        server_badge(dl, ImRect(80, 150, 124, 194), "kalv", std::nullopt, false, 17);
        row_highlight(dl, ImRect(150, 150, 450, 180));
        text_field(ImRect(20, 220, 240, 256), "gallery", "Search or paste a code", text_, 200);
        const std::vector<LanguageMenuRow> rows{{"", "All languages", "", 12}, {"es", "Español", "es", 5}};
        language_menu(ImRect(260, 200, 460, 268), rows, 30, 1, "es", highlighted_);
        ImGui::SetCursorScreenPos(ImVec2(20, 290));
        dialog_frame(Notice{"Version 0.2.3 is ready.", std::string("https://example.org/")}, [] {});
        pill_button(ImRect(20, 370, 100, 400), "gallery-pill", "Copy", true, PillKind::Standard, 14);
        go_button(ImRect(110, 370, 200, 400), "gallery-go", "JOIN", true, 16);
        pick_button(ImRect(210, 370, 290, 400), "gallery-pick", false, false);
        toggle_chip(ImRect(300, 370, 380, 400), "gallery-tog", "Free", true, 14);
        list_tab_button(ImRect(390, 370, 470, 400), "gallery-tab", "ALL", std::string("12"), true, 1);
    }

private:
    std::string text_;
    std::size_t highlighted_ = 1;
};

}  // namespace
}  // namespace kalv

int main(int argc, char** argv) {
    kalv::hand_over_language(&kalv::decide_spanish_texts);
    if (argc != 2) {
        std::fputs("usage: widget_gallery SHOT.png\n", stderr);
        return 2;
    }
    kalv::Gallery gallery;
    return kalv::show_gallery("widget_gallery", "Kalv widgets", 480, 420, argv[1], gallery);
}
