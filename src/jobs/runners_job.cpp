// The runner detection job; see runners_job.hpp.
#include "jobs/runners_job.hpp"

#include <algorithm>

#include "jobs/job_thread.hpp"
#include "platform/files.hpp"
#include "runners/candidates.hpp"

namespace kalv {

namespace fs = std::filesystem;

void sort_runner_rows(std::vector<RunnerRow>& rows) {
    if (rows.size() < 2) return;
    // The kind weighs 2 and native_mods_off weighs 1, so the kind always decides first. A usable
    // row ranks 0, or 1 with native mods off; the others rank 2 and 3. A usable row with native
    // mods off therefore still precedes any refusal.
    auto rank = [](const RunnerRow& row) {
        const bool usable_kind = row.kind.has_value() && *row.kind != RunnerKind::mirn_no_mods;
        return (usable_kind ? 0 : 2) + (row.details.native_mods_off ? 1 : 0);
    };
    // Equal ranks compare false both ways, and the stable sort then keeps them in the order
    // build_runner_rows gave.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const RunnerRow& a, const RunnerRow& b) { return rank(a) < rank(b); });
}

std::vector<RunnerRow> detect_runner_rows(const LauncherSettings& settings, const fs::path& program_folder,
                                          const std::optional<fs::path>& last_choice,
                                          const RunnersJobSources& sources) {
    std::vector<RunnerRecord> records = find_runner_candidates(settings, program_folder, sources.candidates);
    // The last choice is added after the search and before the rows are built, so it is classified
    // and sorted like the found candidates. A path that is no longer a file is skipped without an
    // error.
    if (last_choice && platform::is_file(*last_choice))
        add_runner(records, *last_choice, last_choice_source, std::nullopt);
    const std::optional<fs::path> appdata = env_absolute_path("APPDATA", sources.env);
    std::vector<RunnerRow> rows = build_runner_rows(records, appdata);
    sort_runner_rows(rows);
    return rows;
}

void runners_job(LauncherSettings settings, fs::path program_folder, std::optional<fs::path> last_choice,
                 ResultSender sender, RunnersJobSources sources) {
    start_detached([settings = std::move(settings), program_folder = std::move(program_folder),
                    last_choice = std::move(last_choice), sender = std::move(sender), sources = std::move(sources)] {
        worker_result::Runners result;
        try {
            result.rows = detect_runner_rows(settings, program_folder, last_choice, sources);
        } catch (...) {
            // Rows are cleared so that a failure sends an empty list, through the same send as a
            // success.
            result.rows.clear();
        }
        sender.send(std::move(result));
    });
}

}  // namespace kalv
