// The game launch, step by step; every refusal before the first change says
// that nothing was changed, and every failure after a set-aside brings the
// mods back (the armed guard).
#include "main/launch.hpp"

#include <system_error>

#include "main/data_folder.hpp"
#include "main/game_log.hpp"
#include "platform/json_file.hpp"
#include "main/runner_commands.hpp"
#include "main/say.hpp"
#include "main/state_files.hpp"
#include "platform/file_manager.hpp"
#include "platform/files.hpp"
#include "platform/process_start.hpp"
#include "util/bilingual.hpp"
#include "util/text.hpp"

namespace kalv {

namespace fs = std::filesystem;

namespace {

Result<LaunchReport> open_mods_folder(const RunnerSetup& setup, const LaunchServices& services) {
    const std::string shown = path_text(setup.client_folder);
    std::error_code ec;
    // The folder is made first because a runner that never held mods may not have it yet, and the
    // file manager needs an existing folder to show.
    fs::create_directories(setup.client_folder, ec);
    if (ec) return fail("Could not create mods folder " + shown + ": " + platform::describe(ec));
    auto opener = platform::folder_opener(env_absolute_path("SystemRoot", services.env), services.env("PATH"));
    if (!opener) return fail("Windows SystemRoot is unavailable.");
    auto opened = platform::open_folder(setup.client_folder, *opener);
    if (!opened) return fail("Could not open mods folder " + shown + ": " + opened.error());
    opened->detach();
    return LaunchReport{};
}

// The checks that come before anything is touched.
Result<void> refuse_wrong_moment(const RunnerSetup& setup, LaunchMode mode, const ProcessLister& lister) {
    // A process list that cannot be read refuses the launch as well, rather than counting as
    // nothing running.
    auto running = any_process_running(game_program_names(), lister);
    if (!running) return fail(running.error());
    if (*running)
        return fail(pick_text("Cierra el juego y su launcher antes. No se ha cambiado nada.",
                              "Close the game and its runner first. Nothing was changed."));
    const bool pelta_start =
        setup.launch_method == LaunchMethod::start_play || setup.launch_method == LaunchMethod::open_launcher;
    // The mode is not looked at here, so install_only is refused too while PELTA has its mods off.
    if (pelta_start && setup.details.native_mods_off)
        return fail(pick_text("En PELTA tienes los mods apagados: enciéndelos en su pestaña Mods y vuelve a pulsar "
                              "Entrar. No se ha cambiado nada.",
                              "Mods are off in PELTA: turn them on in its Mods tab and press Join again. Nothing was "
                              "changed."));
    // Only start_play needs PELTA closed, because it starts PELTA itself with an argument.
    // open_launcher accepts an open PELTA and leaves it running, and install_only starts nothing.
    if (mode == LaunchMode::join_or_play && setup.launch_method == LaunchMethod::start_play) {
        auto open = any_process_running({pelta_launcher_name}, lister);
        if (!open) return fail(open.error());
        if (*open)
            return fail(pick_text("PELTA está abierto. Ciérralo y vuelve a pulsar Entrar: Kalv lo abre por ti. No se "
                                  "ha cambiado nada.",
                                  "PELTA is open. Close it and press Join again: Kalv opens it for you. Nothing was "
                                  "changed."));
    }
    return {};
}

// A program started from its own folder, with empty input.
Result<platform::Command> pelta_command(const fs::path& program) {
    const fs::path folder = program.parent_path();
    // A bare file name has no parent: "a.exe" is refused here, while "C:/P/a.exe" runs with "C:/P"
    // as its working folder.
    if (folder.empty()) return fail("Missing PELTA folder");
    platform::Command command;
    command.program = program;
    command.working_folder = folder;
    return command;
}

}  // namespace

std::vector<fs::path> aside_folders(const RunnerSetup& setup) {
    std::vector<fs::path> folders;
    auto add = [&](const fs::path& folder) {
        // Folders are compared with same_folder because one folder can be spelt in several ways.
        // The first spelling stays, in order of adding: mods folder A, runner folders A and B and
        // client folder B give A, B.
        for (const fs::path& seen : folders)
            if (platform::same_folder(seen, folder)) return;
        folders.push_back(folder);
    };
    add(setup.mods_folder);
    for (const fs::path& folder : setup.mods_folders) add(folder);
    add(setup.client_folder);
    return folders;
}

std::pair<LaunchMethod, fs::path> start_plan(const RunnerSetup& setup) {
    return {setup.launch_method, setup.start_program};
}

fs::path log_folder_of(const fs::path& local_data) { return local_data / "mirn" / "logs"; }

Result<LaunchReport> launch_game(const RunnerSetup& setup, LaunchMode mode, const std::optional<ServerLine>& line,
                                 const LaunchOptions& options, const LaunchServices& services) {
    // Leaves before the running-process checks, so the folder can be opened while the game runs.
    if (mode == LaunchMode::open_mods) return open_mods_folder(setup, services);

    if (auto refused = refuse_wrong_moment(setup, mode, services.lister); !refused) return fail(refused.error());

    // This call may move the old data folder, so it must stay below the refusals that promise
    // nothing was changed.
    const fs::path data_folder = mods_data_folder(setup.local_data);

    LaunchReport report;
    // Empty until a mod has really moved. From then on, a return that does not go through finish
    // destroys an armed guard, and its destructor calls bring_mods_back on the data folder.
    std::optional<AsideGuard> guard;
    if (options.set_aside) {
        report.aside = set_mods_aside(foreign_mods_in(aside_folders(setup)), data_folder);
        if (!report.aside.moved.empty()) {
            guard.emplace(data_folder);
            say("Set aside for this join: " + text::join(report.aside.moved, ", "));
        }
        std::vector<std::string> failures;
        for (const auto& [name, reason] : report.aside.failed) {
            say("Not set aside: " + name + " (" + reason + ")");
            failures.push_back(name + " (" + reason + ")");
        }
        // One failure is enough to stop the join, but the whole list is gathered first so the
        // player sees all the names at once. If a.dll moved and b.dll was in use, the text names
        // b.dll and the guard puts a.dll back.
        if (!failures.empty())
            return fail(pick_text("No se puede entrar con otros mods y estos no se han podido apartar: " +
                                      text::join(failures, ", ") + ". Cierra el juego y el launcher y vuelve a pulsar Entrar.",
                                  "You can't join with other mods, and these could not be set aside: " +
                                      text::join(failures, ", ") + ". Close the game and the launcher and press Join again."));
    }

    const fs::path install_folder = setup.client_module.parent_path();
    if (install_folder.empty()) return fail("Missing client folder");
    // The install comes before the old copies are set aside, so a failed install leaves those
    // copies where they were.
    if (auto installed = install_modules(install_folder, setup.mods_folder, services.images, services.lister);
        !installed)
        return fail(installed.error());
    // The same folder however it is spelt: the module just installed there
    // must never be taken for an old copy.
    if (!platform::same_folder(install_folder, setup.mods_folder)) {
        auto old = set_old_copies_aside(setup.mods_folders, setup.mods_folder, setup.client_module, services.lister);
        if (!old) return fail(old.error());
    }
    if (auto keys = prepare_qeo_keys(setup); !keys) return fail(keys.error());

    auto [method, start_program] = start_plan(setup);
    // Changes only the local copy of the method, not the setup. The switch then ends at
    // own_launcher, after the install and, with a line, after the server files are written.
    if (mode == LaunchMode::install_only) method = LaunchMethod::own_launcher;

    bool autojoin = false;
    if (line) {
        // The last-server file is required and its failure ends the launch; the game's server list
        // is a convenience, so its failure is only printed.
        if (auto written = write_last_server(data_folder, *line); !written) return fail(written.error());
        if (auto listed = update_game_server_list(data_folder, *line, options.server_name); !listed)
            say("The game's server list was not updated: " + listed.error());
        autojoin = !autojoin_disabled(data_folder);
    }

    const fs::path log_folder = log_folder_of(setup.local_data);
    // The path is only named here and handed to the started program through the environment below.
    const fs::path host_log = log_folder / "kalv-host.log";

    // A successful launch must end through this lambda: without the disarm, the guard would put
    // the mods back as launch_game returns, just as the game starts.
    auto finish = [&](bool started, bool join_pending, bool launcher_open) {
        if (guard) guard->disarm();
        report.started = started;
        report.join_pending = join_pending;
        report.launcher_open = launcher_open;
        return report;
    };

    platform::Command command;
    switch (method) {
    case LaunchMethod::none:
    case LaunchMethod::start: {
        auto log = open_app_log(log_folder);
        if (!log) return fail(log.error());
        // Only the chosen branch is evaluated, so the log handle is moved once, into the command
        // that will own it.
        auto built = method == LaunchMethod::none ? runner_command(setup, std::move(*log))
                                                  : script_command(start_program, std::move(*log), services.env);
        if (!built) return fail(built.error());
        command = std::move(*built);
        break;
    }
    case LaunchMethod::start_play: {
        auto built = pelta_command(start_program);
        if (!built) return fail(built.error());
        command = std::move(*built);
        command.arguments = {"--play"};
        break;
    }
    case LaunchMethod::open_launcher: {
        // An open PELTA is kept and a closed one is started without arguments; both end with
        // launcher_open set. This case returns before the environment is built, so the join rests
        // on the files written above and join_pending follows autojoin.
        auto open = any_process_running({pelta_launcher_name}, services.lister);
        if (!open) return fail(open.error());
        if (!*open) {
            auto built = pelta_command(start_program);
            if (!built) return fail(built.error());
            auto started = platform::start_process(*built);
            if (!started)
                return fail(pick_text("No se pudo abrir PELTA: ", "Could not open PELTA: ") + started.error());
            started->detach();
        }
        return finish(false, autojoin, true);
    }
    // Nothing is started: the player's own launcher does that, so started stays false and the
    // set-aside mods stay aside.
    case LaunchMethod::own_launcher: return finish(false, autojoin, false);
    }

    // Only none, start and start_play get this far, each with a filled command.
    command.set_env("TOVY_RUNNER", std::string(kind_name(setup.kind)));
    command.set_env("KALV_HOST_LOG", host_log.native());
    command.set_env("TOVY_HOST_LOG", host_log.native());
    // With mods folder M, a module in M/kalv needs no variable; one in another folder N is named
    // by its full path.
    if (!platform::same_folder(setup.client_module.parent_path(), setup.mods_folder / "kalv"))
        command.set_env("TOVY_CLIENT_DLL", setup.client_module.native());
    if (line) {
        // The hand-off file is written before the variable is set and the process starts, so the
        // variable never announces a join whose file failed to write.
        if (auto written = write_launch_join(data_folder, *line); !written) return fail(written.error());
        command.set_env("TOVY_LAUNCH_JOIN", "1");
    }

    auto started = platform::start_process(command);
    if (!started)
        return fail(pick_text("No se pudo abrir el launcher: ", "Could not start the runner: ") + started.error());
    started->detach();
    // A direct start carries the join in its environment, so join_pending depends on the line
    // alone, not on autojoin.
    return finish(true, line.has_value(), false);
}

}  // namespace kalv
