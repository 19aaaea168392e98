// Runner rows and the player's pick. Only `build_runner_rows` touches the
// disk much (classification and details); the rest are small rules over a
// row, plus existence checks for the programs a pick stands for.
#include "details/rows.hpp"
#include "platform/files.hpp"

#include <system_error>

#include "platform/dialogs.hpp"
#include "runners/classify.hpp"
#include "util/bilingual.hpp"
#include "util/text.hpp"

namespace kalv {

namespace fs = std::filesystem;

namespace {

// The path's file name as text (invalid bytes replaced), ASCII lower-cased.
std::string lower_file_name(const fs::path& path) {
    return text::ascii_lower(text::lossy_utf8(path.filename().string()));
}

// Looks at the file name alone, so the folder does not matter and "DORREL.EXE" matches too. Both
// the row list and the check of a picked program use it.
bool is_dorrel(const fs::path& path) {
    const std::string name = lower_file_name(path);
    return name == "dorrel-launcher.exe" || name == "dorrel.exe";
}

std::string not_that_program(RunnerTab tab) {
    const std::string name = tab == RunnerTab::mirncity ? "MirnCity" : "PELTA";
    return pick_text("Ese programa no es " + name + ".", "That program is not " + name + ".");
}

// A failed classification belongs to no tab. The MIRN kinds reach the MirnCity tab only when the
// caller sets mirn_counts; PELTA needs no such permission.
RunnerGroup group_of_kind(const Result<RunnerKind>& kind, bool mirn_counts) {
    if (!kind) return RunnerGroup::neither;
    if (*kind == RunnerKind::pelta) return RunnerGroup::pelta;
    if (mirn_counts && (*kind == RunnerKind::mirn || *kind == RunnerKind::mirn_opt_in)) return RunnerGroup::mirncity;
    return RunnerGroup::neither;
}

}  // namespace

std::vector<RunnerRow> build_runner_rows(const std::vector<RunnerRecord>& records,
                                         const std::optional<fs::path>& appdata) {
    std::vector<RunnerRow> rows;
    for (const RunnerRecord& record : records) {
        if (is_dorrel(record.program)) continue;
        Result<RunnerKind> kind = classify_runner(record.program);
        RunnerDetails details;
        // A program that failed classification keeps the default details, whose family is none, so
        // runner_group falls through to the kind and answers neither.
        if (kind) details = runner_details(record.program, *kind, appdata, platform::read_registry_text);
        // The kind is moved only now because the lines above still read it; launch_settings stays
        // unset.
        rows.push_back(RunnerRow{record, std::move(details), std::move(kind)});
    }
    return rows;
}

// Details decide first. A MIRN program outside a recognised MirnCity folder has family none, so it
// is shown only when it is the current program or was picked by hand.
RunnerGroup runner_group(const RunnerRow& row, const std::optional<fs::path>& current_program) {
    switch (row.details.family) {
    case RunnerFamily::mirncity: return RunnerGroup::mirncity;
    case RunnerFamily::pelta: return RunnerGroup::pelta;
    case RunnerFamily::none: break;
    }
    // This compares the paths themselves, not their folder_key, so a different letter case is not
    // a match.
    if (current_program && *current_program == row.record.program) return group_of_kind(row.kind, true);
    if (row.record.source == picked_by_you_source) return group_of_kind(row.kind, true);
    return group_of_kind(row.kind, false);
}

// Turns the pick into the runner program it stands for, then classifies that program rather than
// the picked file. The file name only selects the program; the kind decides whether the tab
// accepts it.
Result<PickedProgram> validate_picked_program(const fs::path& path, RunnerTab tab) {
    const std::string name = lower_file_name(path);
    if (is_dorrel(path)) {
        return fail(pick_text("Ese programa no es un launcher para Kalv. Elige mirn.exe, pelta.exe u otro.",
                              "That program is not a launcher for Kalv. Pick mirn.exe, pelta.exe or another."));
    }

    PickedProgram picked;
    if (tab == RunnerTab::mirncity && (name == "series-x.cmd" || name == "series-s.cmd")) {
        // Picking D:\MirnCity\series-s.cmd gives D:\MirnCity\bin\mirn.exe.
        picked.program = path.parent_path() / "bin" / "mirn.exe";
        if (!platform::is_file(picked.program)) {
            return fail(pick_text("Junto a ese archivo no está bin\\mirn.exe: elige el de la carpeta de MirnCity.",
                                  "There is no bin\\mirn.exe beside that file: pick the one in MirnCity's folder."));
        }
        // Cut from the lower-cased name: "Series-X.CMD" has 12 characters, and dropping 4 leaves
        // "series-x".
        picked.console = name.substr(0, name.size() - std::string_view(".cmd").size());
    } else if (tab == RunnerTab::pelta && name == "pelta-launcher.exe") {
        picked.program = path.parent_path() / "pelta.exe";
        if (!platform::is_file(picked.program)) {
            return fail(pick_text("Junto a ese programa no está pelta.exe: elige el de la carpeta de PELTA.",
                                  "There is no pelta.exe beside that program: pick the one in PELTA's folder."));
        }
    } else {
        // A console script picked in the PELTA tab ends here, before anything is classified.
        if (!name.ends_with(".exe")) return fail(not_that_program(tab));
        picked.program = path;
    }

    Result<RunnerKind> kind = classify_runner(picked.program);
    if (!kind) return fail(std::move(kind.error()));
    if (*kind == RunnerKind::mirn_no_mods) {
        // The refusal that says why: this MIRN cannot load mods at all.
        auto notice = runner_notice(*kind);
        return fail(notice ? pick_text(*notice) : not_that_program(tab));
    }
    // These are the kinds group_of_kind maps to the same tab when mirn_counts is true, so the two
    // must change together.
    const bool accepted = tab == RunnerTab::mirncity
                              ? (*kind == RunnerKind::mirn || *kind == RunnerKind::mirn_opt_in)
                              : *kind == RunnerKind::pelta;
    if (!accepted) return fail(not_that_program(tab));
    return picked;
}

OpenTarget program_to_open(const RunnerRow& row, std::string_view console) {
    fs::path chosen;
    if (!row.details.consoles.empty()) {
        // The first script stays chosen when `console` is empty or names a script that is not
        // present.
        chosen = row.details.consoles.front();
        for (const fs::path& script : row.details.consoles) {
            if (text::equals_ascii_ci(script.stem().string(), console)) {
                chosen = script;
                break;
            }
        }
    } else if (row.details.launcher) {
        chosen = *row.details.launcher;
    } else {
        chosen = row.record.program;
    }
    // Must be worked out before the next line moves the path away.
    const bool valid = text::is_valid_utf8(chosen.native());
    return OpenTarget{std::move(chosen), valid};
}

std::optional<fs::path> pick_folder(std::string_view title) { return platform::pick_folder_dialog(title); }

}  // namespace kalv
