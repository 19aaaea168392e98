/*
 * Gathers runner programs from the settings, the per-user folders, the registry and the folders
 * around this program, then turns one of them into a complete launch setup. find_runner_candidates
 * only collects records; detect_runners takes that list, settles the program first and derives the
 * rest from it: kind, details, game, local data, mods folders, client module, launch method, data
 * and cache. Later steps read fields that earlier ones filled in, so they can't be reordered
 * freely. A profile or environment path that isn't absolute counts as unset, which lets the next
 * source be tried. describe_setup prints the finished result.
 */
#include "main/runner_choice.hpp"
#include "platform/files.hpp"

#include <algorithm>
#include <iterator>
#include <system_error>

#include "details/details.hpp"
#include "details/finders.hpp"
#include "platform/json_file.hpp"
#include "main/say.hpp"
#include "runners/classify.hpp"
#include "runners/mods_folders.hpp"
#include "servers/saved.hpp"
#include "util/bilingual.hpp"
#include "util/text.hpp"
#include "platform/env.hpp"
#include "runners/candidates.hpp"

namespace kalv {

namespace {

namespace fs = std::filesystem;

// A relative folder would make the searches depend on the current directory, so "AppData" gives
// nullopt while "C:\AppData" is kept.
std::optional<fs::path> usable(const std::optional<fs::path>& folder) {
    if (folder && folder->is_absolute()) return folder;
    return std::nullopt;
}

}  // namespace

CandidateSources user_candidate_sources() {
    return {platform::local_app_data(), platform::roaming_app_data(), platform::read_registry_text};
}

std::vector<RunnerRecord> find_runner_candidates(const LauncherSettings& settings, const fs::path& program_folder,
                                                 const CandidateSources& sources) {
    std::vector<RunnerRecord> list;

    // The Quendris launcher's own choice first; its several-runners error
    // only matters when a runner must be chosen, not here.
    if (auto selected = launcher_selected_runner(settings); selected && *selected)
        add_runner(list, (*selected)->program, "QuendrisLauncher (" + (*selected)->id + ")", std::nullopt);
    if (!settings.config.is_null()) collect_runners_from_json(list, json::Value(settings.config), 0, "QuendrisLauncher");

    auto local = usable(sources.local_app_data);
    auto roaming = usable(sources.app_data);
    if (roaming) {
        fs::path pelta_config = *roaming / "app.mervo.pelta" / "launcher-config.json";
        if (platform::is_file(pelta_config)) read_pelta_config(list, pelta_config);
    }
    if (local) find_pelta_installs(list, *local, sources.registry);
    if (roaming) find_mirncity_launcher_runners(list, *roaming);

    scan_runner_folder(list, program_folder, "beside this launcher");
    // The parent of a root such as "C:\" is that root itself; without the comparison it would be
    // scanned twice, the second time under the wrong label.
    if (program_folder.has_parent_path() && program_folder.parent_path() != program_folder)
        scan_runner_folder(list, program_folder.parent_path(), "next to this launcher's folder");

    // A PELTA program found elsewhere may keep its settings beside it; those
    // settings can name its mods and game folders. Only the records found so
    // far are looked at.
    for (std::size_t i = 0, found = list.size(); i < found; ++i) {
        // read_pelta_config can append to the list, so the loop goes by index and copies the path
        // out of the record: an iterator or reference could dangle once the vector grows. With 3
        // records at the start and 2 added on the way, the loop still ends after the third.
        fs::path config = list[i].program.parent_path() / "launcher-config.json";
        if (platform::is_file(config)) read_pelta_config(list, config);
    }

    // Filtering comes last so that a record whose program lacks a runner's name can still lead to
    // the settings file beside it in the loop above.
    std::erase_if(list, [](const RunnerRecord& r) { return !is_runner_program_name(r.program); });
    return list;
}

}  // namespace kalv

namespace kalv {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view game_name = "game_scarlett_master.exe";

bool has_exe_extension(const fs::path& path) { return text::equals_ascii_ci(path.extension().string(), ".exe"); }

std::optional<fs::path> if_absolute(const std::optional<fs::path>& path) {
    if (path && path->is_absolute()) return path;
    return std::nullopt;
}

std::optional<fs::path> map_absolute(const std::map<std::string, std::string>& environment, const std::string& name) {
    auto it = environment.find(name);
    if (it == environment.end()) return std::nullopt;
    return if_absolute(fs::path(it->second));
}

template <class... Options>
std::optional<fs::path> first_of(Options&&... options) {
    // Keeps the first option that holds a path; the fold skips the assignment once found is set.
    // The options are function arguments, so all of them are evaluated before the call, even those
    // after the winner: pass only lookups without side effects.
    std::optional<fs::path> found;
    ((found ? void() : void(found = options)), ...);
    return found;
}

// The game program by the sources in their order: the first four are taken
// as soon as they name a path, the last three only when they name an
// existing program.
std::optional<fs::path> find_game(const Profile& profile, const RunnerDetails& details,
                                  const RunnerRecord* candidate, const LauncherSettings& settings,
                                  const fs::path& runner_program, const EnvLookup& env) {
    if (auto game = if_absolute(profile.game)) return game;
    // Existence isn't checked here: MIRN_GAME_DIR=D:\G gives D:\G\game_scarlett_master.exe even
    // when that file is missing. detect_runners then refuses that path by name instead of quietly
    // going on to another copy of the game.
    if (auto dir = env_absolute_path("MIRN_GAME_DIR", env)) return *dir / game_name;
    if (details.game) return details.game;
    if (candidate && candidate->game) return candidate->game;

    // The test for the last three sources: a path that fails it is passed over and the next source
    // gets its turn.
    auto usable = [](const fs::path& p) { return p.is_absolute() && has_exe_extension(p) && platform::is_file(p); };
    auto game_folder = json_absolute_path(settings.config, "GameFolder");
    if (settings.config.is_object()) {
        // GameExe may be a full path or a bare file name inside GameFolder. With GameFolder
        // "D:\G", "start.exe" has one path component and becomes D:\G\start.exe; "bin\start.exe"
        // has two and is ignored, as is a bare name without a GameFolder.
        auto it = settings.config.find("GameExe");
        if (it != settings.config.end() && it->is_string()) {
            std::string exe(text::trim(it->get<std::string>()));
            fs::path exe_path(exe);
            std::optional<fs::path> from_config;
            if (!exe.empty() && exe_path.is_absolute())
                from_config = exe_path;
            else if (!exe.empty() && game_folder && std::distance(exe_path.begin(), exe_path.end()) == 1)
                from_config = *game_folder / exe_path;
            if (from_config && usable(*from_config)) return from_config;
        }
    }
    if (game_folder && usable(*game_folder / game_name)) return *game_folder / game_name;
    if (fs::path beside = runner_program.parent_path() / game_name; usable(beside)) return beside;
    return std::nullopt;
}

std::string shown(const std::optional<fs::path>& folder) {
    return folder ? path_text(*folder) : std::string("the runner's own");
}

}  // namespace

EnvLookup process_env() { return [](const char* name) { return platform::get_env(name); }; }

ChoiceSources user_choice_sources() { return {process_env(), platform::roaming_app_data(), platform::read_registry_text}; }

std::optional<fs::path> env_absolute_path(const char* name, const EnvLookup& env) {
    auto value = env(name);
    if (!value) return std::nullopt;
    return if_absolute(fs::path(*value));
}

std::optional<fs::path> qeo_folder(const fs::path& runner_program) {
    // For D:\Q\app\mirn.exe this is D:\Q. A path with too few parts, such as "mirn.exe", gives an
    // empty folder, which must be refused or the README would be looked up in the current
    // directory.
    fs::path folder = runner_program.parent_path().parent_path();
    if (folder.empty() || !platform::is_file(folder / "README-QEO.txt")) return std::nullopt;
    return folder;
}

Result<RunnerSetup> detect_runners(Profile profile, const LauncherSettings& settings, const fs::path& local_app_data,
                                   const std::vector<RunnerRecord>& candidates, const ChoiceSources& sources) {
    const EnvLookup& env = sources.env;
    // Read up front because it serves twice: as a source for the program, and below to tell
    // whether the program in use is the launcher's own selection.
    auto selected = launcher_selected_runner(settings);

    // The runner program: the player's choice, the environment, the Quendris
    // launcher's selection, or the only candidate.
    std::optional<fs::path> program = first_of(if_absolute(profile.mirn), env_absolute_path("MIRN_EXE", env));
    std::optional<std::string> launcher_id;
    // An explicit path that isn't an existing .exe ends in an error rather than falling back to
    // the next source, so a mistyped path can't start a different runner.
    if (program) {
        if (!has_exe_extension(*program) || !platform::is_file(*program))
            return fail(pick_text("No es un programa: ", "Not a program: ") + path_text(*program));
    } else if (!selected) {
        // The launcher's selection error counts only when neither the profile nor MIRN_EXE named a
        // program.
        return fail(selected.error());
    } else if (*selected) {
        program = (*selected)->program;
    } else if (candidates.size() == 1) {
        program = candidates.front().program;
    } else if (candidates.empty()) {
        return fail(pick_text("No se ha encontrado ningún launcher. Indica la ruta de su programa (mirn.exe, pelta.exe...).",
                              "No runner found. Pick its program (mirn.exe, pelta.exe...)."));
    } else {
        return fail(pick_text("Hay varios launchers: elige uno (--runner).", "Several runners found: pick one (--runner)."));
    }
    // Also holds when the player named the very program the launcher has selected, so the
    // launcher's options still apply to it. The paths are compared as written, not by the file
    // they lead to.
    if (selected && *selected && (*selected)->program == *program) launcher_id = (*selected)->id;

    RunnerSetup setup;
    setup.runner_program = *program;
    // This assignment replaces the whole map, so it has to come before the profile's entries,
    // which then win over launcher options of the same name.
    if (launcher_id) setup.environment = launcher_launch_options(settings, *launcher_id);
    if (auto replace = if_absolute(profile.shader_replace))
        setup.environment["MIRN_SHADER_REPLACE"] = path_text(*replace);
    if (profile.skip_pipeline_replay == true) setup.environment["MIRN_PIPELINES_LISTED"] = "0";

    // The record for the chosen program supplies its game and mods folders as fallback sources. It
    // stays null when an explicit program isn't among the candidates.
    const RunnerRecord* candidate = nullptr;
    for (const auto& c : candidates)
        if (c.program == *program) {
            candidate = &c;
            break;
        }

    auto kind = classify_runner(*program);
    if (!kind) return fail(kind.error());
    setup.kind = *kind;
    setup.details = runner_details(*program, *kind, if_absolute(sources.app_data), sources.registry);
    // Refused before the game search, so the player reads why this runner can't be used rather
    // than that a game is missing. The dereference relies on runner_notice having a text for this
    // kind.
    if (*kind == RunnerKind::mirn_no_mods)
        return fail(path_text(*program) + ": " + pick_text(*runner_notice(RunnerKind::mirn_no_mods)));

    auto game = find_game(profile, setup.details, candidate, settings, *program, env);
    if (!game) return fail(std::string(missing_game_marker));
    // Repeats the file checks because the first four sources of find_game are taken unchecked, and
    // also refuses a runner or a maker's launcher given as the game.
    if (!game->is_absolute() || !has_exe_extension(*game) || !platform::is_file(*game) ||
        is_runner_program_name(*game) || is_maker_launcher(*game))
        return fail(pick_text("Ese no es el programa del juego: ", "That is not the game's program: ") +
                    path_text(*game));
    setup.game_program = *game;

    // The profile's folder wins, then the Qeo folder's own "Local", then the caller's default.
    // runner_base is built on the result, so a profile folder D:\L moves the default save data to
    // D:\L\mirn\data.
    auto qeo = qeo_folder(*program);
    if (auto own = if_absolute(profile.local_app_data))
        setup.local_data = *own;
    else if (qeo)
        setup.local_data = *qeo / "Local";
    else
        setup.local_data = local_app_data;
    const fs::path runner_base = setup.local_data / "mirn";

    std::optional<fs::path> mods_override =
        first_of(if_absolute(profile.mods), env_absolute_path("MIRN_MODS", env), env_absolute_path("MIRN_MODS_DIR", env),
                 map_absolute(setup.environment, "MIRN_MODS"), map_absolute(setup.environment, "MIRN_MODS_DIR"),
                 candidate ? candidate->mods : std::nullopt, setup.details.mods);

    // Only these two kinds get the override as a mods folder; runner_command passes it on in
    // MIRN_MODS or MIRN_MODS_DIR. For the other kinds it stays out of the folder list, though mirn
    // can still use it for the client below.
    const bool takes_explicit = *kind == RunnerKind::mirn_opt_in || *kind == RunnerKind::pelta;
    setup.mods_folders = mods_folder_candidates(*kind, *program, setup.game_program, setup.local_data,
                                                takes_explicit ? mods_override : std::nullopt);
    auto chosen = choose_mods_folder(*kind, *program, setup.mods_folders);
    if (!chosen) return fail("This runner reads no mods folder.");
    setup.mods_folder = *chosen;

    auto among_mods_folders = [&](const fs::path& folder) {
        return std::any_of(setup.mods_folders.begin(), setup.mods_folders.end(),
                           [&](const fs::path& f) { return platform::same_folder(f, folder); });
    };
    // Host and client can end up apart. If mirn has the override E:\Mods and that folder isn't in
    // its list, the host stays in mods_folder and the client goes to E:\Mods. If the list does
    // contain it, both use mods_folder.
    setup.client_folder = (*kind == RunnerKind::mirn && mods_override && !among_mods_folders(*mods_override))
                              ? *mods_override
                              : setup.mods_folder;
    setup.older_copies = stray_module_files(setup.mods_folders, setup.mods_folder);

    // With a mods folder M, the opt-in kind and Qeo get M\kalv.dll, while the others get
    // M\kalv\kalv.dll. A separate client folder E:\Mods gets E:\Mods\kalv.dll, with no subfolder.
    if (*kind == RunnerKind::mirn_opt_in || qeo)
        setup.client_module = setup.client_folder / "kalv.dll";
    else if (platform::same_folder(setup.client_folder, setup.mods_folder))
        setup.client_module = setup.mods_folder / "kalv" / "kalv.dll";
    else
        setup.client_module = setup.client_folder / "kalv.dll";

    const auto& consoles = setup.details.consoles;
    // A pelta runner without a known launcher program matches none of these branches, so
    // launch_method keeps its initial value.
    if (*kind == RunnerKind::pelta && setup.details.launcher) {
        setup.launch_method =
            pelta_version_0_8_or_later(setup.details) ? LaunchMethod::start_play : LaunchMethod::open_launcher;
        setup.start_program = *setup.details.launcher;
    } else if (*kind == RunnerKind::mirn_no_mods || *kind == RunnerKind::wemo) {
        setup.launch_method = LaunchMethod::own_launcher;
    } else if (*kind == RunnerKind::mirn && !consoles.empty()) {
        setup.launch_method = LaunchMethod::start;
        // The first script is the default. The profile's console replaces it when it equals a
        // script's name without extension, ignoring ASCII case; a name that matches no script
        // leaves the default in place.
        setup.start_program = consoles.front();
        if (profile.console)
            for (const auto& script : consoles)
                if (text::equals_ascii_ci(script.stem().string(), *profile.console)) {
                    setup.start_program = script;
                    break;
                }
        // An unset console compares unequal to both names, so two scripts and no choice give true,
        // and describe_setup then tells the player how to pick.
        setup.several_scripts =
            consoles.size() > 1 && profile.console != "series-x" && profile.console != "series-s";
    }

    const bool mirn_family = *kind == RunnerKind::mirn || *kind == RunnerKind::mirn_opt_in;
    // A portable install keeps data and cache beside the program. For D:\MC\bin\mirn.exe with a
    // folder D:\MC\data, base is D:\MC; without that folder it is runner_base.
    std::optional<fs::path> portable = qeo;
    if (!portable && *kind == RunnerKind::mirn) {
        fs::path above = program->parent_path().parent_path();
        if (!above.empty() && platform::is_folder(above / "data")) portable = above;
    }
    const fs::path base = portable.value_or(runner_base);

    setup.data_folder = first_of(if_absolute(profile.data), env_absolute_path("MIRN_DATA_DIR", env),
                                 map_absolute(setup.environment, "MIRN_DATA_DIR"));
    // Kinds outside the mirn family keep an unset folder here: runner_command then sets no
    // variable for it and describe_setup prints "the runner's own".
    if (!setup.data_folder && mirn_family) setup.data_folder = base / "data";

    setup.cache_folder = first_of(if_absolute(profile.cache), env_absolute_path("MIRN_CACHE_DIR", env),
                                  map_absolute(setup.environment, "MIRN_CACHE_DIR"));
    // The launcher's cache folder is taken only when it already holds a pipeline file, and not for
    // Qeo, whose cache stays in its own folder.
    if (!setup.cache_folder && mirn_family && !qeo) {
        auto custom = json_absolute_path(settings.config, "CustomCacheDir");
        if (custom && platform::is_file(*custom / "pipelines" / "created-pipelines.bin")) setup.cache_folder = custom;
    }
    if (!setup.cache_folder && mirn_family) setup.cache_folder = base / "cache";

    if (launcher_id) setup.launcher_runner = launcher_runner_version(settings, *launcher_id);
    return setup;
}

void describe_setup(const RunnerSetup& setup) {
    if (setup.launcher_runner)
        say("Quendris runner: " + setup.launcher_runner->first + " (" + setup.launcher_runner->second + ")");
    // "Mods" is the client's folder; the host line below uses mods_folder, which can be a
    // different one.
    say("Runner: " + path_text(setup.runner_program) + " (" + std::string(runner_label(setup.kind)) + ")\nGame: " +
        path_text(setup.game_program) + "\nMods: " + path_text(setup.client_folder) + "\nSave data: " +
        shown(setup.data_folder) + "\nShader cache: " + shown(setup.cache_folder));
    say("Host: " + path_text(setup.mods_folder / "kalv_host.dll") + "\nClient: " + path_text(setup.client_module));
    if (setup.details.version) say("Version: " + *setup.details.version);
    switch (setup.launch_method) {
        case LaunchMethod::start: say("Starts with: " + path_text(setup.start_program)); break;
        case LaunchMethod::start_play: say("Starts with: " + path_text(setup.start_program) + " --play"); break;
        case LaunchMethod::open_launcher: say("Opens: " + path_text(setup.start_program) + " (press Play there)"); break;
        case LaunchMethod::own_launcher: say("Starts with: your own launcher"); break;
        case LaunchMethod::none: break;
    }
    if (setup.several_scripts)
        say("MirnCity has series-x.cmd and series-s.cmd: --console series-x or series-s picks one (series-x until then).");
    if (setup.details.family == RunnerFamily::pelta && setup.details.native_mods_off)
        say("Mods are off in PELTA: turn them on in its Mods tab.");
    for (const auto& older : setup.older_copies)
        say("Older copy, not loaded by this runner (an earlier folder wins): " + path_text(older));
    if (auto notice = runner_notice(setup.kind)) say(pick_text(*notice));
}

}  // namespace kalv
