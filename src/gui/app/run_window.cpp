#include "gui/app/run_window.hpp"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "gui/lista/list_actions.hpp"
#include "gui/shell/shell.hpp"
#include "gui/app/window_app.hpp"
#include "gui/app/window_services.hpp"
#include "gui/theme/window_icon.hpp"
#include "gui/start/window_size.hpp"
#include "gui/start/runner_detection_job.hpp"
#include "jobs/link_listener_job.hpp"
#include "jobs/update_job.hpp"
#include "jobs/url_scheme_job.hpp"
#include "link/single_instance.hpp"
#include "main/data_folder.hpp"
#include "main/profile.hpp"
#include "main/quendris.hpp"
#include "main/say.hpp"
#include "main/state_files.hpp"
#include "platform/env.hpp"
#include "platform/files.hpp"
#include "platform/font_fallback.hpp"
#include "platform/free_memory.hpp"
#include "servers/saved_list.hpp"
#include "update/relaunch.hpp"
#include "update/start.hpp"

namespace kalv {

namespace fs = std::filesystem;

namespace {

// An older app.json kept one server line; it becomes a saved server when
// there are none, and the line is dropped either way.
void move_legacy_server(Profile& profile, const fs::path& app_json) {
    if (!profile.server) return;
    if (profile.servers.empty()) (void)remember_line(profile.servers, *profile.server, "");
    profile.server.reset();
    if (auto written = write_profile(profile, app_json); !written)
        say("Could not save the app's choices: " + written.error());
}

Screen first_screen(const Profile& profile) {
    if (profile.start && profile.mirn && platform::is_file(*profile.mirn)) return screen::List{};
    return screen::Start{};
}

}  // namespace

int run_window(const std::optional<std::string>& argument) {
    auto local = platform::local_app_data();
    if (!local || !local->is_absolute()) return 1;
    const fs::path app_folder = *local / "Kalv";

    wait_for_previous_app();
    WindowStart start = start_single_window(argument, app_folder);
    if (start.handed_over) return 0;
    // The window lives long and its pictures are large and made on other
    // threads: their memory goes back when they are freed.
    platform::return_large_blocks_promptly();
    // Read while the rest starts up, so the first frame need not: the
    // system's font list, which the fonts' first glyphs look in.
    platform::read_fallback_faces_ahead();
    const bool owns_instance = start.lock.has_value();

    url_scheme_job(app_folder);

    AppState state;
    if (auto program = platform::own_program_path(); program && !program->parent_path().empty())
        state.program_folder = program->parent_path();

    state.app_json_path = app_folder / "app.json";
    LoadedProfile loaded = load_profile_for_window(state.app_json_path);
    state.profile = std::move(loaded.profile);
    move_legacy_server(state.profile, state.app_json_path);

    // From here on progress lines belong to the window, which drops them.
    auto progress = make_channel<std::string>();
    install_message_sink([sender = progress.sender](std::string line) { sender.send(std::move(line)); });
    state.progress_rx = std::make_shared<Receiver<std::string>>(std::move(progress.receiver));
    if (loaded.note) say(*loaded.note);
    // Every worker answer wakes the window, which may be asleep on an idle
    // screen.
    auto results = make_channel<WorkerResult>([] { request_repaint(); });
    state.results_tx = results.sender;
    state.results_rx = std::make_shared<ResultReceiver>(std::move(results.receiver));
    if (owns_instance) link_listener_job(state.results_tx, std::move(start.pipe), app_folder, [] { request_repaint(); });

    state.local_app_data = *local;
    state.launcher_config = load_launcher_settings(*local / "QuendrisLauncher");
    // The name lives in the data folder of the runner a launch would use;
    // the list screen follows it when the runner turns out to be another.
    state.data_base = data_folder_base(state);
    state.player_name = read_player_name(mods_data_folder(*state.data_base)).value_or("");
    state.name_input = state.player_name;
    state.screen = first_screen(state.profile);
    state.remember_start = state.profile.start.has_value();
    state.pending_link = start.link;
    state.owns_instance = owns_instance;
    state.start_height = start_height_with_saved;
    state.app_folder = app_folder;
    state.frozen = platform::get_env("KALV_FROZEN").has_value();
    state.services = window_services(state.results_tx);
    // Each status wakes the window, so an idle screen shows it at once.
    UpdateHandle update =
        start_update(app_folder, [](UpdateWork work) { update_job(std::move(work)); }, [] { request_repaint(); });
    state.update_rx = std::move(update.status);
    state.update_shared = std::move(update.cancel);
    state.update_program = std::move(update.program);
    state.update_manual_download = std::move(update.manual_download);
    if (argument) state.update_arguments.push_back(*argument);
    start_runner_detection_job(state);

    WindowMode mode = window_size(state);
    state.window_mode = mode;
    state.start_height =
        last_saved_server(state.profile.servers) ? start_height_with_saved : start_height_without_saved;

    ShellOptions options;
    options.width = mode.width;
    options.height = mode.height;
    options.resizable = !mode.compact;
    if (!mode.compact) options.min_size = std::pair{full_window_min_width, full_window_min_height};
    options.icon = window_icon_pixels();
    options.icon_side = window_icon_side;
    if (auto shot = platform::get_env("KALV_SHOT"); shot && !shot->empty()) options.shot = fs::path(*shot);
    // KALV_SHOT_FRAME: which frame the shot takes, 1 to 100 (else the fourth).
    if (auto frame = platform::get_env("KALV_SHOT_FRAME")) {
        int n = 0;
        const std::string& text = *frame;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
        if (error == std::errc() && end == text.data() + text.size() && n >= 1 && n <= 100) options.shot_frame = n;
    }

    WindowApp app(std::move(state), std::move(start.lock));
    auto shown = run_shell(options, app);
    if (!shown) {
        std::fprintf(stderr, "Kalv: %s\n", shown.error().c_str());
        return 1;
    }
    return 0;
}

}  // namespace kalv
