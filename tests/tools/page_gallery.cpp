// A window that shows one of the server pages or pages over the list (the
// scene is the first argument: "join", "ready", "failed", "report",
// "server" or "name") from a
// fixed window state on a black ground, and writes its fourth frame as a
// PNG (the second argument), for the picture checks of those pages. The
// scenes "join-over", "failed-over", "report-over" and "name-over" show the
// same pages through the whole list screen frame, with its top bar, status
// bar and a listed server's page behind them, as the window lays them out.
// The pointer is kept off the window so nothing shows its hover look. Not
// installed; built with the tests.
#include <cstdio>
#include <string>

#include "main/switches.hpp"
#include "gallery_window.hpp"
#include "gui/app_state.hpp"
#include "gui/lista/detail_views.hpp"
#include "gui/lista/list_views.hpp"

namespace kalv {
namespace {

const std::string long_code = "kalv-aaaa-bbbb-cccc-dddd-eeee";

// A join to the listed server "Isla", at its first step.
JoinProgress isla_join() {
    JoinProgress join;
    join.code = long_code;
    join.key = long_code;
    join.name = "Isla";
    return join;
}

// The list screen with Isla listed and its page open, its workers stand-ins
// that fetch nothing.
void list_with_isla_page(AppState& state) {
    state.icon_texture = 0;
    state.mods_startup_done = true;
    state.local_search_at = Instant::clock::now();
    state.list_workers.page = [](const std::string&, const PageQuery&, std::uint64_t) {};
    state.list_workers.languages = [](const std::string&) {};
    state.list_workers.lookup = [](const std::string&, const std::string&) {};
    state.list_workers.local_search = [] {};
    state.profile.list = "https://list.example.test";
    state.list_generation = 1;
    state.list_status = list_loaded_status;
    for (const char* name : {"Isla", "Bahia", "Cumbre"}) {
        Row row;
        row.code = name == std::string("Isla") ? long_code : std::string("kalv-other-") + name;
        row.name = name;
        row.description = "Rol en la costa";
        row.language = "es";
        row.players = 12;
        row.max_players = 64;
        row.version = 11;
        row.entry = "open";
        state.list_rows.push_back(row);
    }
    state.list_total = 3;
    state.lookups.insert_or_assign(long_code, Result<Row>(state.list_rows.front()));
    state.open_code = long_code;
    state.screen = screen::ServerPage{long_code};
}

class PageGallery final : public GalleryWindow {
public:
    explicit PageGallery(std::string scene) : scene_(std::move(scene)) {
        state_.frozen = true;  // a still progress bar
        if (scene_.ends_with("-over")) {
            over_list_ = true;
            scene_.resize(scene_.size() - 5);
            list_with_isla_page(state_);
        }
        if (scene_ == "join") {
            state_.join = isla_join();
            state_.overlay_page = overlay_join;
        } else if (scene_ == "ready") {
            JoinProgress join = isla_join();
            join.access = "approval";
            join.discord = "https://discord.gg/isla";
            join.stage = join_stage::Ready{false, true, false};
            state_.join = join;
            AsideResult aside;
            aside.moved = {"extra.dll"};
            aside.failed = {{"busy.asi", "in use"}};
            state_.aside_note = aside;
            state_.overlay_page = overlay_join;
        } else if (scene_ == "failed") {
            JoinProgress join = isla_join();
            join.stage = JoinFailure(join_failure::ListError{"the list answered something odd"});
            state_.join = join;
            state_.overlay_page = overlay_join;
        } else if (scene_ == "report") {
            ReportForm form;
            form.code = long_code;
            form.name = "Isla";
            form.reason = 1;
            state_.report_form = form;
            state_.overlay_page = overlay_report;
        } else if (scene_ == "server") {
            Saved line;
            line.address = "192.0.2.7:30111";
            line.fingerprint = std::string(64, 'c');
            line.name = "Casa";
            state_.profile.servers.push_back(line);
            ServerStatus answer;
            answer.players = 2;
            answer.slots = 8;
            answer.ping_ms = 40;
            state_.status_answers[line.address] = Result<ServerStatus>(answer);
            state_.screen = screen::ServerPage{line.address};
        } else if (scene_ == "name") {
            state_.overlay_page = overlay_name_entry;
            state_.name_input = "Ana";
        }
    }

protected:
    void draw(ImDrawList*, ImVec2 size) override {
        const ImRect window(ImVec2(0, 0), size);
        if (over_list_) list_screen_frame(state_, window);
        else detail_pages_frame(state_, window, 56);
    }

private:
    std::string scene_;
    bool over_list_ = false;  // drawn through the whole list screen frame
    AppState state_;
};

}  // namespace
}  // namespace kalv

int main(int argc, char** argv) {
    kalv::hand_over_language(&kalv::decide_spanish_texts);
    if (argc != 3) {
        std::fputs("usage: page_gallery SCENE SHOT.png\n", stderr);
        return 2;
    }
    kalv::PageGallery gallery(argv[1]);
    return kalv::show_gallery("page_gallery", "Kalv pages", 1000, 600, argv[2], gallery);
}
