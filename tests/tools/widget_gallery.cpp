// A window that shows the shared widgets at fixed places on a black ground
// and writes its fourth frame as a PNG (the path is the one argument), for
// the picture checks of the widgets. The pointer is kept off the window so
// nothing shows its hover look. Not installed; built with the tests.
#include <cfloat>
#include <cstdio>
#include <string>
#include <vector>

#include "gui/shell/cards.hpp"
#include "gui/shell/fields.hpp"
#include "gui/shell/fonts.hpp"
#include "gui/shell/paint.hpp"
#include "gui/shell/popups.hpp"
#include "gui/shell/shell.hpp"
#include "gui/shell/widgets.hpp"

namespace kalv {
namespace {

class Gallery final : public ShellApp {
public:
    void created() override { register_fonts(); }

    void update() override {
        ImGui::GetIO().MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
        ImDrawList* dl = ImGui::GetWindowDrawList();
        const ImVec2 size = ImGui::GetWindowSize();
        fill_rect(dl, ImRect(ImVec2(0, 0), size), rgb(0x000000), 0);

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
    if (argc != 2) {
        std::fputs("usage: widget_gallery SHOT.png\n", stderr);
        return 2;
    }
    kalv::ShellOptions options;
    options.title = "Kalv widgets";
    options.width = 480;
    options.height = 420;
    options.resizable = false;
    options.shot = std::filesystem::path(argv[1]);
    kalv::Gallery gallery;
    auto shown = kalv::run_shell(options, gallery);
    if (!shown) {
        std::fprintf(stderr, "widget_gallery: %s\n", shown.error().c_str());
        return 1;
    }
    return 0;
}
