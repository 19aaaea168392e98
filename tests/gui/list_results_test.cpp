// Applying the list workers' answers: pages of the current generation only,
// page 1 replacing and later pages adding with a notice, failures, largest
// totals, language counts, look-ups of short codes, the Local tab's dot and
// status answers. The last tests run the actions' real workers against a
// loopback list service and apply what comes back.
#include "gui/lista/list_results.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "gui/lista/list_actions.hpp"
#include "support/fake_list.hpp"

namespace kalv {
namespace {

Row row(std::string code, std::string name, std::vector<std::string> tags = {}, std::uint32_t players = 0) {
    Row r;
    r.code = std::move(code);
    r.name = std::move(name);
    r.tags = std::move(tags);
    r.players = players;
    return r;
}

// The page number goes both into the answer and into the message around it. A failed answer has no
// page inside, so the tests of failures build the message by hand and the number beside the answer
// is all that tells which page failed.
WorkerResult page(std::uint64_t generation, std::uint32_t number, std::vector<Row> rows, std::uint32_t total) {
    PageAnswer answer;
    answer.page.page = number;
    answer.page.total = total;
    answer.page.servers = std::move(rows);
    return worker_result::ListPage{answer, generation, number};
}

// The state is at generation 3 and the message carries 2. It counts as handled, which says only
// that its kind was recognised, yet the row stays, the total stays 0 instead of 99, and
// more_loading stays true because that flag belongs to a request of the current generation.
TEST(ListPages, AnOlderGenerationChangesNothing) {
    AppState s;
    s.list_generation = 3;
    s.list_rows = {row("c1", "Uno")};
    s.list_status = 2;
    s.more_loading = true;
    WorkerResult old = page(2, 1, {row("c9", "Viejo")}, 99);
    EXPECT_TRUE(apply_list_result(s, old, false).handled);
    EXPECT_EQ(s.list_rows.size(), 1u);
    EXPECT_TRUE(s.more_loading);
    EXPECT_EQ(s.list_total, 0u);
}

TEST(ListPages, PageOneReplacesLaterPagesAddWithANotice) {
    AppState s;
    s.list_generation = 1;
    // "rol" stands in both rows, so the known tags come to two, not three.
    WorkerResult first = page(1, 1, {row("c1", "Uno", {"rol"}), row("c2", "Dos", {"carreras", "rol"})}, 3);
    apply_list_result(s, first, false);
    EXPECT_EQ(s.list_status, 2);
    EXPECT_EQ(s.list_total, 3u);
    EXPECT_EQ(s.largest_total, 3u);
    EXPECT_EQ(s.list_page, 1u);
    EXPECT_EQ(s.known_tags, (std::set<std::string>{"carreras", "rol"}));
    EXPECT_TRUE(s.lookups.contains("c2"));
    EXPECT_TRUE(s.notice_text.empty());
    // Set by hand as if a further page were on its way; the arrival of page 2 has to clear it, or
    // the list would go on waiting.
    s.more_loading = true;
    WorkerResult second = page(1, 2, {row("c3", "Tres")}, 3);
    // With true as the last argument the notice comes in Spanish. Its first number is the rows
    // held after adding, 2 + 1 = 3, and its second is the answer's total.
    apply_list_result(s, second, true);
    ASSERT_EQ(s.list_rows.size(), 3u);
    EXPECT_EQ(s.list_rows[2].name, "Tres");
    EXPECT_EQ(s.list_page, 2u);
    EXPECT_FALSE(s.more_loading);
    EXPECT_EQ(s.notice_text, "Cargados 3 de 3.");
}

TEST(ListPages, FailuresKeepRowsAndShowTheText) {
    AppState s;
    s.list_generation = 1;
    s.list_rows = {row("c1", "Uno")};
    s.list_status = 2;
    // A failed later page leaves status 2 in place, since the rows already shown are still good;
    // only the notice tells of the failure.
    WorkerResult second = worker_result::ListPage{fail(std::string("busy")), 1, 2};
    apply_list_result(s, second, false);
    EXPECT_EQ(s.list_status, 2);
    EXPECT_EQ(s.list_rows.size(), 1u);
    EXPECT_EQ(s.notice_text, "busy");
    // The same kind of failure on page 1 does change the status, to 1, because page 1 decides
    // whether there is a list at all.
    WorkerResult first = worker_result::ListPage{fail(std::string("down")), 1, 1};
    apply_list_result(s, first, false);
    EXPECT_EQ(s.list_status, 1);
}

TEST(ListPages, AFilteredTotalRaisesTheLargestOnlyWhenLarger) {
    AppState s;
    s.list_generation = 1;
    s.largest_total = 40;
    // A search text makes the total a partial one, so 5 may not lower the 40 already known.
    s.last_query.q = "rol";
    WorkerResult small = page(1, 1, {}, 5);
    apply_list_result(s, small, false);
    EXPECT_EQ(s.largest_total, 40u);
    // With no filter the total speaks for the whole list and is taken as it is, even when smaller:
    // 30 replaces 40.
    s.last_query = {};
    WorkerResult unfiltered = page(1, 1, {}, 30);
    apply_list_result(s, unfiltered, false);
    EXPECT_EQ(s.largest_total, 30u);
}

TEST(LanguageCounts, ReplaceAndRaiseTheLargestTotal) {
    AppState s;
    s.largest_total = 3;
    // The counts are added up, 4 + 2 = 6, and the sum passes the 3 known so far, so it becomes the
    // largest total.
    WorkerResult counts = worker_result::LanguageList{Languages{{{"es", 4}, {"en", 2}}}};
    apply_list_result(s, counts, false);
    EXPECT_EQ(s.language_counts.size(), 2u);
    EXPECT_EQ(s.largest_total, 6u);
    // A failed answer leaves the earlier counts standing instead of emptying them.
    WorkerResult failed = worker_result::LanguageList{fail(std::string("down"))};
    apply_list_result(s, failed, false);
    EXPECT_EQ(s.language_counts.size(), 2u);
}

TEST(Lookups, AShortCodesRowIsKeptUnderBothAndThePageFollows) {
    AppState s;
    s.screen = screen::ServerPage{"abc234"};
    Saved saved;
    saved.code = "kalv-long";
    saved.name = "Old name";
    s.profile.servers = {saved};
    // The look-up was made with abc234 but the row names itself kalv-long. The row is filed under
    // both, the open page moves to the long code, and the saved server of that code takes the new
    // name. That last change touches the profile, which is why save_choices comes back true.
    WorkerResult found = worker_result::CodeRow{"abc234", row("kalv-long", "New name", {"rol"})};
    EXPECT_TRUE(apply_list_result(s, found, false).save_choices);
    EXPECT_TRUE(s.lookups.at("abc234"));
    EXPECT_TRUE(s.lookups.at("kalv-long"));
    EXPECT_EQ(s.screen, Screen(screen::ServerPage{"kalv-long"}));
    EXPECT_EQ(s.profile.servers[0].name, "New name");
    EXPECT_TRUE(s.known_tags.contains("rol"));
    // A failure is stored too, as an entry without a row. The at() below would throw if nothing
    // had been stored, so the check covers both the entry and its error. No saved server changed,
    // so there is nothing to save.
    WorkerResult missing = worker_result::CodeRow{"zzz999", fail(std::string("not on the list now"))};
    EXPECT_FALSE(apply_list_result(s, missing, false).save_choices);
    EXPECT_FALSE(s.lookups.at("zzz999"));
}

// The code is built from the name, so calls with the same name give the same server again and
// different names never share a code.
LocalRow local(std::string name) {
    LocalRow r;
    r.name = std::move(name);
    r.code = "local " + r.name;
    return r;
}

TEST(LocalServers, TheDotShowsForNewServersTheTabDidNotShow) {
    AppState s;
    s.local_search_running = true;
    set_local_servers(s, {local("Casa")}, false);
    EXPECT_FALSE(s.local_search_running);
    EXPECT_TRUE(s.local_searched);
    EXPECT_TRUE(s.local_new_marker);
    set_local_servers(s, {local("Casa")}, false);  // nothing new: left as it was
    EXPECT_TRUE(s.local_new_marker);
    set_local_servers(s, {local("Casa")}, true);  // seen
    EXPECT_FALSE(s.local_new_marker);
    // "Taller" is new, but the last argument says the tab is in view, so the dot stays off.
    set_local_servers(s, {local("Casa"), local("Taller")}, true);
    EXPECT_FALSE(s.local_new_marker);
    // An empty result replaces the servers and has nothing new in it, so no dot appears even with
    // the tab out of view.
    set_local_servers(s, {}, false);
    EXPECT_FALSE(s.local_new_marker);
    EXPECT_TRUE(s.local_servers.empty());
    // The message: viewing means the Local tab of the list with no page over it.
    s.list_tab = 3;
    // The server list was just emptied, so "Nuevo" is new; the tab being in view is all that keeps
    // the dot off. The false passed below is not the viewing flag, which is worked out from the
    // state.
    WorkerResult found = worker_result::LocalServers{{local("Nuevo")}};
    apply_list_result(s, found, false);
    EXPECT_FALSE(s.local_new_marker);
}

TEST(Status, AnAnswerOrNoneReplacesTheEntry) {
    AppState s;
    // An entry has two levels: the outer one is empty until an answer is in, the inner one is
    // empty when the server gave none.
    s.status_answers["10.0.0.1:30111"] = std::nullopt;
    ProbeRow answer;
    answer.name = "Casa";
    answer.shown = 3;
    answer.max_players = 8;
    answer.round_trip_ms = 41;
    WorkerResult ok = worker_result::Probe{"10.0.0.1:30111", answer};
    apply_list_result(s, ok, false);
    const StatusEntry& entry = s.status_answers.at("10.0.0.1:30111");
    ASSERT_TRUE(entry && *entry);
    EXPECT_EQ((*entry)->ping_ms, 41u);
    EXPECT_EQ((*entry)->players, 3u);
    EXPECT_EQ((*entry)->name, "Casa");
    // No reply also replaces the good answer before it: the outer level stays set and the inner
    // one becomes empty, so old player counts do not linger.
    WorkerResult none = worker_result::Probe{"10.0.0.1:30111", std::nullopt};
    apply_list_result(s, none, false);
    ASSERT_TRUE(s.status_answers.at("10.0.0.1:30111"));
    EXPECT_FALSE(*s.status_answers.at("10.0.0.1:30111"));
    // A message of another kind is reported as not handled, so the caller can tell it was not one
    // for the list.
    WorkerResult other = worker_result::Runners{};
    EXPECT_FALSE(apply_list_result(s, other, false).handled);
}

// The actions' workers against a list service on loopback: a refresh brings
// page 1 and the languages, applied as the window applies them; a stale page
// of the generation before is dropped.
TEST(LoopbackList, ARefreshFillsTheListAndALookUpItsCode) {
    // Targets are compared whole, query included, so a request with another page number or page
    // size gets the 404 and shows up as a failure below.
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
    s.list_workers = list_workers_for(channel.sender, {});
    // Each refresh asks for page 1 and for the languages, so two of them bring 2 x 2 = 4 messages
    // and raise the generation from 0 to 2.
    refresh_list(s);
    refresh_list(s);  // the first generation's answers arrive stale
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int received = 0;
    // All four messages are awaited, so the stale ones are applied as well and their order of
    // arrival does not matter. The one-second waits let the loop look at the deadline between
    // messages.
    while (received < 4 && std::chrono::steady_clock::now() < deadline) {
        auto message = channel.receiver.receive_for(std::chrono::seconds(1));
        if (!message) continue;
        ++received;
        apply_list_result(s, *message, false);
    }
    ASSERT_EQ(received, 4);
    EXPECT_EQ(s.list_generation, 2u);
    EXPECT_EQ(s.list_status, 2);
    ASSERT_EQ(s.list_rows.size(), 2u);  // once, not twice
    EXPECT_EQ(s.list_rows[0].name, "Uno");
    EXPECT_EQ(s.list_total, 2u);
    EXPECT_EQ(s.largest_total, 2u);
    // The language message carries no generation, so both are applied; the second replaces the
    // first and the count stays 1.
    EXPECT_EQ(s.language_counts.size(), 1u);
    EXPECT_TRUE(s.known_tags.contains("rol"));

    // Load more has nothing to fetch; a look-up of a code the list lacks
    // comes back as its error.
    load_more(s);
    // Two rows are held of a total of 2, so no request starts and the next message in the channel
    // can only be the look-up's.
    EXPECT_FALSE(s.more_loading);
    start_code_lookup(s, "zzz999", std::chrono::steady_clock::now());
    auto message = channel.receiver.receive_for(std::chrono::seconds(30));
    ASSERT_TRUE(message);
    apply_list_result(s, *message, false);
    ASSERT_TRUE(s.lookups.contains("zzz999"));
    EXPECT_FALSE(s.lookups.at("zzz999"));
}

}  // namespace
}  // namespace kalv
