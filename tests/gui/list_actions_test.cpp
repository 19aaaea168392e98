// The list screen's actions: which worker each starts with what, what it
// records, when it starts nothing; the look-up error kinds and the masking
// of a server's identity in error texts; and the actions' real workers
// against a loopback list service, their answers applied as the window
// applies them.
#include "gui/lista/list_actions.hpp"
#include "gui/lista/local/local_search.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "gui/app/poll_results.hpp"
#include "support/fake_list.hpp"
#include "support/temp_dir.hpp"

namespace kalv {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Records every worker start.
struct Started {
    // One entry for each worker call, in call order, so comparing the whole vector also catches a
    // start that should not have happened.
    std::vector<std::string> jobs;
    // Only the page worker fills queries and generations. They pair up with each other by index,
    // but not with jobs, where the other workers' entries lie in between.
    std::vector<PageQuery> queries;
    std::vector<std::uint64_t> generations;
    // The lambdas capture this, so the Started object must stay where it is and outlive every
    // AppState that holds these workers. They record and return without any answer, so the state
    // stays as if the work were still running until the test changes it. The join worker is left
    // unset here; a test that gets that far supplies its own.
    ListWorkers workers() {
        ListWorkers w;
        w.page = [this](const std::string& base, const PageQuery& q, std::uint64_t g) {
            jobs.push_back("page " + base);
            queries.push_back(q);
            generations.push_back(g);
        };
        w.languages = [this](const std::string& base) { jobs.push_back("languages " + base); };
        w.lookup = [this](const std::string& base, const std::string& code) {
            jobs.push_back("lookup " + base + " " + code);
        };
        w.status = [this](const std::string& a, const std::string& f) { jobs.push_back("status " + a + " " + f); };
        w.local_search = [this] { jobs.push_back("local"); };
        return w;
    }
};

const std::string base = "https://list.example.test";

// The returned state calls back into started, which is why the tests declare started first: it is
// then destroyed last.
AppState state_with(Started& started) {
    AppState s;
    s.profile.list = base;
    s.list_workers = started.workers();
    return s;
}

TEST(RefreshList, StartsANewGenerationWithPageOneAndTheLanguages) {
    Started started;
    AppState s = state_with(started);
    // The state starts out dirty on purpose. With default values the checks for cleared fields
    // below would pass even if the refresh cleared nothing.
    s.list_rows.push_back(Row{});
    s.list_total = 80;
    s.list_page = 2;
    // A next page still on its way for the old list. Were the flag to survive the refresh,
    // load_more would start nothing for the new list.
    s.more_loading = true;
    s.list_status = 2;
    s.search_text = "rol";
    s.language_filter = "es";
    s.free_only = true;
    s.sort_by_name = true;
    // A set optional that holds the zero time, not an empty one. The refresh has to empty it, or
    // the typing delay would later end in one more refresh of the same words.
    s.search_changed_at = Instant{};
    // Two refreshes with no answer between them: the second is not held back by list_loading,
    // starts both workers again and takes generation 2.
    refresh_list(s);
    refresh_list(s);
    EXPECT_EQ(s.list_generation, 2u);
    EXPECT_TRUE(s.list_rows.empty());
    EXPECT_EQ(s.list_total, 0u);
    EXPECT_EQ(s.list_page, 0u);
    EXPECT_FALSE(s.more_loading);
    EXPECT_FALSE(s.search_changed_at);
    EXPECT_TRUE(s.list_loading);
    EXPECT_EQ(s.list_status, 0);
    ASSERT_EQ(started.jobs, (std::vector<std::string>{"page " + base, "languages " + base, "page " + base,
                                                      "languages " + base}));
    EXPECT_EQ(started.generations, (std::vector<std::uint64_t>{1, 2}));
    // The last query sent. The search words and filters were set once, before the first refresh,
    // so finding them here shows that refreshing leaves them in the state.
    const PageQuery& q = started.queries.back();
    EXPECT_EQ(q.q, "rol");
    EXPECT_EQ(q.lang, "es");
    EXPECT_EQ(q.sort, "name");
    EXPECT_TRUE(q.free);
    EXPECT_FALSE(q.people);
    EXPECT_EQ(q.page, 1u);
    EXPECT_EQ(q.per, 50u);
    // The state keeps the query exactly as the worker got it, page number included.
    EXPECT_EQ(s.last_query, q);
}

TEST(ListQuery, ACodeInTheBoxIsNotSentAsSearchWords) {
    AppState s;
    s.search_text = "kalv-abcd";
    // The kind is set by hand beside the text, and it is the kind that empties q: the box still
    // holds "kalv-abcd". The page number passes through either way.
    s.search_kind = pasted::PartialCode{4, 20};
    EXPECT_EQ(list_query(s, 3).q, "");
    EXPECT_EQ(list_query(s, 3).page, 3u);
}

TEST(LoadMore, OnlyWhenLoadedIdleAndRowsAreMissing) {
    struct Case {
        const char* name;
        bool more_loading;
        // As the cases use it: 0 while the list loads, 1 after a failure, 2 once it is loaded.
        std::uint8_t status;
        std::size_t rows;
        std::uint32_t total;
        bool starts;
    };
    // The first case starts a page because 50 of 120 rows leave 70 to fetch. Each other case has
    // one thing in the way: no row missing, a page already on its way, or a status other than 2.
    // The last two do lack rows, so the status alone stops them.
    const Case cases[] = {
        {"rows missing", false, 2, 50, 120, true},
        {"every row here", false, 2, 50, 50, false},
        {"a page on its way", true, 2, 50, 120, false},
        {"still loading", false, 0, 0, 120, false},
        {"failed", false, 1, 0, 120, false},
    };
    for (const Case& c : cases) {
        Started started;
        AppState s = state_with(started);
        s.more_loading = c.more_loading;
        s.list_status = c.status;
        // Default rows will do, since it is their number that is compared with the total.
        s.list_rows.resize(c.rows);
        s.list_total = c.total;
        // Page 1 is the last one loaded, so the next request is for page 2. It carries generation
        // 4 unchanged: a further page belongs to the list already shown, and a new number is for a
        // refresh.
        s.list_page = 1;
        s.list_generation = 4;
        load_more(s);
        EXPECT_EQ(!started.jobs.empty(), c.starts) << c.name;
        if (c.starts) {
            EXPECT_TRUE(s.more_loading) << c.name;
            EXPECT_EQ(started.queries[0].page, 2u) << c.name;
            EXPECT_EQ(started.generations[0], 4u) << c.name;
            EXPECT_EQ(s.list_rows.size(), c.rows) << c.name;  // rows stay until the page comes
        }
    }
}

TEST(CodeLookup, OnePerCodeEveryFifteenSeconds) {
    Started started;
    AppState s = state_with(started);
    const Instant t0{};
    start_code_lookup(s, "abc234", t0);
    start_code_lookup(s, "abc234", t0 + 10s);
    start_code_lookup(s, "abc234", t0 + 14s + 999ms);  // 14 whole seconds
    start_code_lookup(s, "xyz789", t0 + 1s);           // another code is its own
    // The fifteen seconds count from the look-up that really started, at t0. Had the refused tries
    // at 10 s or 14.999 s moved that time forward, this one would be refused too.
    start_code_lookup(s, "abc234", t0 + 15s);
    EXPECT_EQ(started.jobs, (std::vector<std::string>{"lookup " + base + " abc234", "lookup " + base + " xyz789",
                                                      "lookup " + base + " abc234"}));
    // The recorded time is now that of the second start, so the next wait for this code runs from
    // here.
    EXPECT_EQ(s.lookups_started.at("abc234"), t0 + 15s);
}

TEST(StatusCheck, MarksTheAddressCheckingAndStartsTheQuery) {
    Started started;
    AppState s = state_with(started);
    // An earlier good answer is in place, to show that a new check replaces it at once and does
    // not leave the old status standing while the query runs.
    s.status_answers["10.0.0.1:30111"] = Result<ServerStatus>(ServerStatus{});
    start_status_check(s, "10.0.0.1:30111", "ab");
    ASSERT_TRUE(s.status_answers.contains("10.0.0.1:30111"));
    // The key stays with an empty value, which means a check is running. An address that was not
    // asked about has no key.
    EXPECT_FALSE(s.status_answers.at("10.0.0.1:30111").has_value());
    EXPECT_EQ(started.jobs, (std::vector<std::string>{"status 10.0.0.1:30111 ab"}));
}

TEST(LocalSearch, NeverTwiceAtOnceNorWithAFixture) {
    const Instant t0{};
    {
        Started started;
        AppState s = state_with(started);
        start_local_search(s, t0, false);
        start_local_search(s, t0 + 5s, false);  // still running
        EXPECT_EQ(started.jobs, (std::vector<std::string>{"local"}));
        EXPECT_TRUE(s.local_search_running);
        // The refused second start leaves the time of the running search as it was; t0 + 5s would
        // mean it had been counted.
        EXPECT_EQ(s.local_search_at, t0);
    }
    {
        Started started;
        AppState s = state_with(started);
        // Two separate states, so that each reason is tested alone: s is frozen and passes false,
        // while f is not frozen and is stopped by the last argument.
        s.frozen = true;
        start_local_search(s, t0, false);
        AppState f = state_with(started);
        start_local_search(f, t0, true);
        EXPECT_TRUE(started.jobs.empty());
        // A start that is refused must leave no trace. A running flag set without a worker would
        // never be cleared by an answer and would block later searches.
        EXPECT_FALSE(s.local_search_at);
        EXPECT_FALSE(f.local_search_running);
    }
}

TEST(LookupErrors, KindsInTheirOrder) {
    struct Case {
        const char* text;
        LookupError kind;
    };
    // The order shows where a text fits two kinds: "404 but not this code" holds a 404 as well,
    // yet comes out as NotThisCode, so that kind is decided first. Case counts, so "Not Listed"
    // falls through to Other, which keeps the text as it came.
    const Case cases[] = {
        {"the list's answer is not this code's", lookup_error::NotThisCode{}},
        {"404 but not this code", lookup_error::NotThisCode{}},
        {"HTTP 404 no such server", lookup_error::NotListed{}},
        {"not on the list now", lookup_error::NotListed{}},
        {"not listed", lookup_error::NotListed{}},
        {"Not Listed", lookup_error::Other{"Not Listed"}},
        {"timed out", lookup_error::Other{"timed out"}},
    };
    for (const Case& c : cases) EXPECT_EQ(classify_lookup_error(c.text), c.kind) << c.text;
}

TEST(MaskServerIdentity, AddressFingerprintAndHostBecomeEllipses) {
    const std::string fp = "abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789";
    // The same fingerprint in capitals: it must be masked too, although the caller passes the
    // lower-case form.
    std::string upper = fp;
    for (char& c : upper) c = static_cast<char>(std::toupper(c));
    // The address has to go as a whole, port included, before the bare host is looked for. The
    // other way round the host inside it would be replaced first and ":30111" would stay in the
    // text.
    EXPECT_EQ(mask_server_identity("cannot reach game.example.net:30111 (" + fp + ", " + upper + ") game.example.net",
                                   "game.example.net:30111", fp),
              "cannot reach … (…, …) …");
    // The brackets belong to the address but not to the host, so "::1" on its own is found as
    // well. The empty fingerprint masks nothing.
    EXPECT_EQ(mask_server_identity("refused by [::1]:30111 and ::1", "[::1]:30111", ""), "refused by … and …");
    // A host of two bytes is left alone: masking it would eat ordinary words.
    EXPECT_EQ(mask_server_identity("no answer from ab", "ab:1", ""), "no answer from ab");
}

TEST(DiffersIgnoringCase, Cases) {
    // An empty first value counts as nothing to compare with, so it does not differ from any text.
    EXPECT_FALSE(differs_ignoring_case("", "anything"));
    EXPECT_TRUE(differs_ignoring_case("abc", "abcd"));
    EXPECT_FALSE(differs_ignoring_case("AbC", "aBc"));
    EXPECT_TRUE(differs_ignoring_case("abc", "abd"));
}

TEST(DataFolders, TheProfilesFolderWinsOverLocalAppData) {
    test::TempDir home;
    AppState s;
    s.local_app_data = home / "local";
    EXPECT_EQ(current_data_folder(s), home / "local" / "mirn" / "mods-data" / "kalv");
    // The Profile's folder replaces the base alone; the tail mirn/mods-data/kalv is the same in
    // both cases.
    s.profile.local_app_data = home / "other";
    EXPECT_EQ(current_data_folder(s), home / "other" / "mirn" / "mods-data" / "kalv");
}

// The window finds the data folder by the rule the launch uses, whatever
// it knows of the runner so far.
TEST(DataFolders, TheRunnersLocalDataAsTheLaunchWouldUseIt) {
    test::TempDir home;
    const fs::path qeo_runner = home / "Qeo" / "mirn" / "mirn.exe";
    const fs::path plain_runner = home / "MIRN" / "bin" / "mirn.exe";
    // The text file lies one folder above the one with the Qeo runner's program, and the plain
    // runner gets none. Neither mirn.exe is written to disk, so the rule has to work from the path
    // and what lies around it.
    test::write_file(home / "Qeo" / "README-QEO.txt", "Qeo");
    RunnerSetup known;
    known.local_data = home / "setup-local";
    struct Case {
        const char* what;
        std::optional<fs::path> stored;         // the Profile's runner
        std::optional<fs::path> selected;       // the runner row selected
        // Three states: empty while the launch settings are not known, a value once they are, or
        // an error. An error counts like not known, so the selected runner decides again.
        std::optional<Result<RunnerSetup>> launch;
        std::optional<fs::path> own_local;      // the Profile's local_app_data
        fs::path base;
    };
    // Read as a ranking: a selected runner goes before the stored one, the Profile's own folder
    // before a Qeo runner's, and known launch settings before both the stored and the selected
    // runner.
    const Case cases[] = {
        {"nothing known", std::nullopt, std::nullopt, std::nullopt, std::nullopt, home / "local"},
        {"a stored plain runner", plain_runner, std::nullopt, std::nullopt, std::nullopt, home / "local"},
        {"a stored Qeo runner", qeo_runner, std::nullopt, std::nullopt, std::nullopt, home / "Qeo" / "Local"},
        {"a selected Qeo runner over a stored plain one", plain_runner, qeo_runner, std::nullopt, std::nullopt,
         home / "Qeo" / "Local"},
        {"local_app_data over a Qeo runner", qeo_runner, std::nullopt, std::nullopt, home / "own", home / "own"},
        {"the launch settings decide once known", qeo_runner, qeo_runner, known, std::nullopt, home / "setup-local"},
        {"launch settings that failed do not", std::nullopt, qeo_runner, fail(std::string("no game")), std::nullopt,
         home / "Qeo" / "Local"},
    };
    for (const Case& c : cases) {
        AppState s;
        s.local_app_data = home / "local";
        s.profile.mirn = c.stored;
        s.profile.local_app_data = c.own_local;
        if (c.selected) {
            RunnerRow row;
            row.record.program = *c.selected;
            s.runners.push_back(row);
            // An index into runners, so the row has to be added before it is selected.
            s.selected_runner = 0;
        }
        s.runner_launch = c.launch;
        EXPECT_EQ(data_folder_base(s), c.base) << c.what;
        EXPECT_EQ(current_data_folder(s), c.base / "mirn" / "mods-data" / "kalv") << c.what;
    }
}

TEST(FollowDataFolder, AnotherRunnersFolderBringsItsNameAndLooksForModsAgain) {
    test::TempDir home;
    std::vector<fs::path> asked;
    // Stands in for reading the stored name and notes every folder it is asked for. That lets the
    // test tell a reading that found no name from no reading at all.
    auto read_name = [&](const fs::path& folder) -> std::optional<std::string> {
        asked.push_back(folder);
        if (folder == home / "qeo-local" / "mirn" / "mods-data" / "kalv") return std::string("Ana");
        return std::nullopt;
    };
    AppState s;
    s.local_app_data = home / "local";
    s.player_name = s.name_input = "Old";
    // The first frame only notes where the data folder is (the start read
    // the name there already).
    EXPECT_FALSE(follow_data_folder(s, read_name));
    EXPECT_EQ(s.data_base, home / "local");
    // Set by hand so that the next call can show that an unchanged folder neither reads a name nor
    // starts the look for mods again.
    s.mods_startup_done = true;
    EXPECT_FALSE(follow_data_folder(s, read_name));
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(s.mods_startup_done);

    // The runner's settings arrive: its folder is elsewhere.
    RunnerSetup qeo;
    qeo.local_data = home / "qeo-local";
    s.runner_launch = qeo;
    EXPECT_TRUE(follow_data_folder(s, read_name));
    EXPECT_EQ(s.data_base, home / "qeo-local");
    // The reader gets the full data folder, while data_base above keeps only the base it is built
    // from.
    EXPECT_EQ(asked, std::vector<fs::path>{home / "qeo-local" / "mirn" / "mods-data" / "kalv"});
    EXPECT_EQ(s.player_name, "Ana");
    EXPECT_EQ(s.name_input, "Ana");
    // Cleared because the start-up check was done for the old folder; list_timed_work then runs it
    // once more for the new one.
    EXPECT_FALSE(s.mods_startup_done);

    // Back to a folder with no name stored: the name stays; while the name
    // entry is open its field is the player's.
    s.runner_launch.reset();
    s.mods_startup_done = true;
    s.name_input = "typing";
    s.overlay_page = overlay_name_entry;
    EXPECT_TRUE(follow_data_folder(s, read_name));
    EXPECT_EQ(s.player_name, "Ana");
    EXPECT_EQ(s.name_input, "typing");
    EXPECT_FALSE(s.mods_startup_done);
    // This folder does have a name, "Ana". The text in the field survives because the name entry
    // is open, not because there was nothing to put there.
    s.runner_launch = qeo;
    EXPECT_TRUE(follow_data_folder(s, read_name));
    EXPECT_EQ(s.name_input, "typing");
}


TEST(StartJoin, AnUnusableNameOpensTheNameEditorAndStartsNothing) {
    Started started;
    AppState s = state_with(started);
    Row row;
    row.code = "kalv-a";
    row.name = "Casa";
    // The next test shows that a row with version 11 goes ahead, so here the empty name is what
    // stops the join.
    row.version = 11;
    s.list_rows = {row};
    s.player_name = "";
    start_join(s, "kalv-a", Instant{}, false);
    EXPECT_EQ(s.overlay_page, overlay_name_entry);
    EXPECT_EQ(s.name_message, "Choose a name before you join.");
    EXPECT_FALSE(s.join);
    EXPECT_TRUE(started.jobs.empty());
}

TEST(StartJoin, AListedServerIsResolvedAnotherVersionFailsAtOnce) {
    test::TempDir home;
    Started started;
    std::vector<std::string> resolved;
    AppState s = state_with(started);
    // Started sets no join worker, so the test adds one. It keeps just the key's file name,
    // because the folder before it is a temporary one that changes with each run.
    s.list_workers.join = [&](const std::string& b, const std::filesystem::path& key, const std::string& code) {
        resolved.push_back(b + " " + key.filename().string() + " " + code);
    };
    s.local_app_data = home.path();
    s.player_name = "Ana";
    Row row;
    row.code = "kalv-a";
    row.name = "Casa";
    row.version = 11;
    row.entry = "approval";
    row.discord = "https://discord.example/x";
    // A copy that differs in code and version alone, so the different outcome below comes from the
    // version.
    Row old = row;
    old.code = "kalv-old";
    old.version = 10;
    s.list_rows = {row, old};
    // Five seconds past the zero time, so that the check of started_at cannot pass on a default
    // value.
    start_join(s, "kalv-a", Instant{} + 5s, false);
    EXPECT_EQ(s.overlay_page, overlay_join);
    ASSERT_TRUE(s.join);
    EXPECT_EQ(s.join->code, "kalv-a");
    EXPECT_EQ(s.join->access, "approval");
    EXPECT_EQ(s.join->discord, "https://discord.example/x");
    EXPECT_TRUE(s.join->first_join);  // no identity key yet
    EXPECT_EQ(s.join->started_at, Instant{} + 5s);
    EXPECT_EQ(resolved, (std::vector<std::string>{base + " identity.key kalv-a"}));

    start_join(s, "kalv-old", Instant{}, false);
    ASSERT_TRUE(s.join);
    // The row already tells the version, so the join begins in its failed stage without a worker;
    // resolved still has its one entry. The new progress replaces that of kalv-a.
    EXPECT_EQ(s.join->stage, JoinStage(JoinFailure(join_failure::VersionMismatch{})));
    EXPECT_EQ(resolved.size(), 1u);
    start_join(s, "kalv-unknown", Instant{}, false);  // no card: nothing changes
    EXPECT_EQ(s.join->code, "kalv-old");
}

// The actions' workers against a list service on loopback: a refresh brings
// page 1 and the languages, applied as the window applies them; a stale page
// of the generation before is dropped.
TEST(LoopbackList, ARefreshFillsTheListAndALookUpItsCode) {
    // The target must match in full, so the page is served only for a query without search words,
    // language or sorting. Every other target, the code look-up's included, gets the 404.
    test::FakeList list([](const test::FakeRequest& r) -> test::FakeReply {
        if (r.target == "/v1/servers?page=1&per=50")
            return {200, R"({"page":1,"per":50,"total":2,"servers":[)"
                         R"({"code":"kalv-aaaa","name":"Uno","tags":["rol"],"players":3},)"
                         R"({"code":"kalv-bbbb","name":"Dos","players":4}]})"};
        if (r.target == "/v1/languages") return {200, R"({"languages":[{"language":"es","servers":2}]})"};
        return {404, R"({"error":"no such page"})"};
    });
    ASSERT_FALSE(std::getenv("KALV_LIST_URL")) << "the test talks only to its own list";
    ResultChannel channel = make_channel<WorkerResult>();
    AppState s;
    s.profile.list = list.base();
    // The workers send their answers into the channel and the test applies them itself, so the
    // state changes only where apply_worker_result is called.
    s.list_workers = list_workers_for(channel.sender, {});
    refresh_list(s);
    refresh_list(s);  // the first generation's answers arrive stale
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int received = 0;
    // Four answers are due: a page and the languages for each of the two refreshes. Each wait
    // lasts at most a second, so the 30 s deadline is looked at again even when nothing arrives.
    while (received < 4 && std::chrono::steady_clock::now() < deadline) {
        auto message = channel.receiver.receive_for(std::chrono::seconds(1));
        if (!message) continue;
        ++received;
        apply_worker_result(s, std::move(*message), false);
    }
    ASSERT_EQ(received, 4);
    // Both page answers carry two rows. The one of generation 1 no longer matches and is dropped,
    // in whatever order they arrive; otherwise there would be four rows.
    EXPECT_EQ(s.list_generation, 2u);
    EXPECT_EQ(s.list_status, 2);
    ASSERT_EQ(s.list_rows.size(), 2u);  // once, not twice
    EXPECT_EQ(s.list_rows[0].name, "Uno");
    EXPECT_EQ(s.list_total, 2u);
    EXPECT_EQ(s.largest_total, 2u);
    EXPECT_EQ(s.language_counts.size(), 1u);
    // Gathered from the tags of the rows that arrived, not from a request of its own.
    EXPECT_TRUE(s.known_tags.contains("rol"));

    // Load more has nothing to fetch; a look-up of a code the list lacks
    // comes back as its error.
    load_more(s);
    EXPECT_FALSE(s.more_loading);
    start_code_lookup(s, "zzz999", std::chrono::steady_clock::now());
    auto message = channel.receiver.receive_for(std::chrono::seconds(30));
    ASSERT_TRUE(message);
    apply_worker_result(s, std::move(*message), false);
    // A failed look-up is stored under its code as an error, so the code counts as answered and
    // not as still unknown.
    ASSERT_TRUE(s.lookups.contains("zzz999"));
    EXPECT_FALSE(s.lookups.at("zzz999"));
}

}  // namespace
}  // namespace kalv
