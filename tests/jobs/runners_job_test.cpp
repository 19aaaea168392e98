// The runner detection job over fixture trees: the candidates beside the
// launcher and the player's last choice, one row each, sorted so usable
// runners come first; the last choice left out when it is gone and not
// added twice; APPDATA used only when absolute. Plus the sort rule itself.
#include "jobs/runners_job.hpp"

#include <gtest/gtest.h>

#include "support/job_inbox.hpp"
#include "support/runner_fixtures.hpp"
#include "support/temp_dir.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;
using test::JobInbox;

// At namespace scope, so it is set before the first test runs and holds for all of them. The
// expected rows contain English text such as "beside this launcher".
const test::ScopedEnv english("KALV_LANG", "en");

// The members initialise one another in the order they are declared: `t` needs `dir`, `app` and
// `registry` need `t`. Reordering them would read a path that is not built yet. `dir` comes first
// and so is destroyed last.
struct Tree {
    test::TempDir dir;
    fs::path t = dir.path();
    fs::path app = t / "app";  // the launcher's own folder
    // Every registry read answers nothing.
    test::ScopedEnv registry{"KALV_FAKE_REGISTRY", (t / "no-registry.json").string()};
    std::optional<std::string> appdata;

    // Keeps the machine running the tests out of the result: the candidate sources are empty, so
    // rows can come only from `app` and the last choice, and every variable but APPDATA reads as
    // unset. The lambda copies `appdata` when this is called, so a change to the field counts from
    // the next run on.
    RunnersJobSources sources() const {
        RunnersJobSources s;
        s.candidates = CandidateSources{std::nullopt, std::nullopt, {}};
        s.env = [v = appdata](const char* name) -> std::optional<std::string> {
            if (std::string_view(name) == "APPDATA") return v;
            return std::nullopt;
        };
        return s;
    }

    // Runs the job once with a fresh inbox. `problem` is handed out separately because the inbox
    // is gone by the time the caller finds the result empty and wants to say why.
    std::optional<worker_result::Runners> run(std::optional<fs::path> last_choice, std::string& problem) {
        JobInbox inbox;
        runners_job(LauncherSettings{}, app, std::move(last_choice), inbox.sender(), sources());
        auto runners = inbox.only<worker_result::Runners>();
        problem = inbox.problem;
        return runners;
    }
};

// One line per row, such as "app/pelta/pelta.exe [beside this launcher] PELTA off". Paths are
// relative to the root because the temporary folder differs on each run. A row without a kind
// shows only "error", not its message.
std::vector<std::string> summary(const std::vector<RunnerRow>& rows, const fs::path& root) {
    std::vector<std::string> out;
    for (const RunnerRow& row : rows)
        out.push_back(fs::relative(row.record.program, root).string() + " [" + row.record.source + "]" +
                      (row.kind ? " " + std::string(runner_label(*row.kind)) : " error") +
                      (row.details.native_mods_off ? " off" : ""));
    return out;
}

TEST(RunnersJob, UsableRunnersFirstThenTheOthersNativeModsOffLastInEach) {
    Tree tree;
    test::write_runner(tree.app / "mirn.exe", RunnerKind::mirn_no_mods);
    test::write_runner(tree.app / "pelta" / "pelta.exe", RunnerKind::pelta);
    // Written beside pelta.exe, this is what puts "off" on its row.
    test::write_file(tree.app / "pelta" / "launcher-config.json", R"({"launch":{"disableNativeMods":true}})");
    test::write_runner(tree.app / "rot" / "Rotwik.exe", RunnerKind::rotwik);
    const fs::path custom = tree.t / "own" / "custom.exe";
    // The file exists, so it stays in the list, but as an error row and not as a runner; it must
    // not vanish just because its kind cannot be told.
    test::write_file(custom, std::string(70000, 'x'));  // no runner of any kind

    std::string problem;
    auto runners = tree.run(custom, problem);
    ASSERT_TRUE(runners) << problem;
    // PELTA stands above MIRN although its native mods are off: whether the kind is usable weighs
    // more than the mods setting, and mirn_no_mods sorts with the rows that are not usable.
    EXPECT_EQ(summary(runners->rows, tree.t), (std::vector<std::string>{
                                                  "app/rot/Rotwik.exe [beside this launcher] Rotwik",
                                                  "app/pelta/pelta.exe [beside this launcher] PELTA off",
                                                  "app/mirn.exe [beside this launcher] MIRN",
                                                  "own/custom.exe [your last choice] error",
                                              }));
    ASSERT_EQ(runners->rows.size(), 4u);
    // The label reads plain "MIRN" for this kind, so the summary alone would not tell it from the
    // other MIRN kinds.
    EXPECT_EQ(runners->rows[2].kind, RunnerKind::mirn_no_mods);
    EXPECT_FALSE(runners->rows[3].record.mods);
}

TEST(RunnersJob, TheLastChoiceOnlyWhenItIsStillAFileAndNeverTwice) {
    Tree tree;
    const fs::path rotwik = tree.app / "rot" / "Rotwik.exe";
    test::write_runner(rotwik, RunnerKind::rotwik);
    // A folder with a program's name: it exists, so a check for existence alone would wrongly let
    // it in.
    fs::create_directories(tree.t / "folder.exe");
    struct Case {
        const char* what;
        std::optional<fs::path> last;
    };
    const Case cases[] = {
        {"none", std::nullopt},
        {"gone", tree.t / "gone" / "mirn.exe"},
        {"a folder", tree.t / "folder.exe"},
        {"already a candidate", rotwik},
    };
    // All four choices must leave the same single row. In the last case the runner keeps "beside
    // this launcher" as its source; being the last choice too neither adds a row nor renames it.
    for (const Case& c : cases) {
        std::string problem;
        auto runners = tree.run(c.last, problem);
        ASSERT_TRUE(runners) << c.what << ": " << problem;
        EXPECT_EQ(summary(runners->rows, tree.t),
                  std::vector<std::string>{"app/rot/Rotwik.exe [beside this launcher] Rotwik"})
            << c.what;
    }
}

TEST(RunnersJob, NothingFoundIsAnEmptyList) {
    Tree tree;
    fs::create_directories(tree.app);
    std::string problem;
    auto runners = tree.run(std::nullopt, problem);
    ASSERT_TRUE(runners) << problem;
    EXPECT_TRUE(runners->rows.empty());
}

TEST(RunnersJob, TheRunnersDetailsReadAPPDATAOnlyWhenAbsolute) {
    Tree tree;
    const fs::path pelta = tree.app / "p" / "pelta.exe";
    test::write_runner(pelta, RunnerKind::pelta);
    // This time nothing lies beside pelta.exe, so "off" can come only from the settings found
    // through APPDATA.
    const fs::path roaming = tree.t / "roaming";
    test::write_file(roaming / "app.mervo.pelta" / "launcher-config.json",
                     R"({"launch":{"disableNativeMods":true}})");
    struct Case {
        std::optional<std::string> appdata;
        bool off;
    };
    // The relative "roaming" must act just like an unset variable and leave native mods on.
    for (const Case& c : {Case{roaming.string(), true}, Case{"roaming", false}, Case{std::nullopt, false}}) {
        tree.appdata = c.appdata;
        std::string problem;
        auto runners = tree.run(std::nullopt, problem);
        ASSERT_TRUE(runners) << problem;
        ASSERT_EQ(runners->rows.size(), 1u);
        EXPECT_EQ(runners->rows[0].details.native_mods_off, c.off) << c.appdata.value_or("unset");
    }
}

// The name is stored as the program path, which is how the test below reads the order back; no
// such file exists.
RunnerRow row(std::string name, Result<RunnerKind> kind, bool off) {
    RunnerRow r{RunnerRecord{name, "s", {}, {}}, {}, std::move(kind)};
    r.details.native_mods_off = off;
    return r;
}

TEST(SortRunnerRows, StableByUsableKindThenNativeMods) {
    const auto refused = Result<RunnerKind>(fail("no runner"));
    // The expected order has four groups: usable with mods on (mirn, opt-in), usable with mods off
    // (pelta-off, rotwik-off), the rest with mods on (no-mods, err), the rest with mods off
    // (err-off, no-mods-off). Inside a group the input order stays, so err-off keeps its place
    // before no-mods-off; a sort that is not stable could swap them.
    std::vector<RunnerRow> rows = {
        row("no-mods", RunnerKind::mirn_no_mods, false), row("err-off", refused, true),
        row("pelta-off", RunnerKind::pelta, true),       row("err", refused, false),
        row("mirn", RunnerKind::mirn, false),            row("opt-in", RunnerKind::mirn_opt_in, false),
        row("no-mods-off", RunnerKind::mirn_no_mods, true), row("rotwik-off", RunnerKind::rotwik, true),
    };
    sort_runner_rows(rows);
    std::vector<std::string> names;
    for (const RunnerRow& r : rows) names.push_back(r.record.program.string());
    EXPECT_EQ(names, (std::vector<std::string>{"mirn", "opt-in", "pelta-off", "rotwik-off", "no-mods", "err",
                                                "err-off", "no-mods-off"}));
}

}  // namespace
}  // namespace kalv
