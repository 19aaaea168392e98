// The list jobs against a loopback list service and with the offline list:
// each sends exactly one message of its variant carrying the request's
// number, marker or code, failures arrive as the error text inside it, and
// with the offline list the resolve and the report never reach the network.
#include "jobs/list_jobs.hpp"

#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "net/kalv_list/codes.hpp"
#include "support/fake_list.hpp"
#include "support/job_inbox.hpp"
#include "support/temp_dir.hpp"

namespace kalv {
namespace {

using test::FakeList;
using test::FakeListByPath;
using test::FakeReply;
using test::JobInbox;

constexpr const char* fp = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
constexpr const char* salt = "00112233445566778899aabbccddeeff";

// The pointer itself is not null: it points to an empty optional, which is how the jobs are told
// to use the network. Tests here dereference it to call has_value().
ListFixture no_fixture() { return std::make_shared<const std::optional<Fixture>>(); }

Row fixture_row(std::string name, std::string code, std::string short_code, std::string language) {
    Row r;
    r.name = std::move(name);
    r.code = std::move(code);
    r.short_code = std::move(short_code);
    r.language = std::move(language);
    return r;
}

// The rows are out of name order and only Beta has a short code, so sorting and both ways of
// looking up a code can be told apart. With down set, the page and language jobs answer with an
// error instead of rows.
ListFixture offline(bool down = false) {
    Fixture f;
    f.servers = {fixture_row("Beta", "code-b", "bbbbbb", "es"), fixture_row("Alfa", "code-a", "", "en"),
                 fixture_row("Casa", "code-c", "", "es")};
    f.down = down;
    return std::make_shared<const std::optional<Fixture>>(f);
}

// Nothing listens here: a job that asked the network would fail.
const std::string nowhere = "http://127.0.0.1:1";

TEST(PageJobs, FirstPageAndRefreshCarryTheRequestNumberAndTheirMarker) {
    FakeListByPath list;
    // Both jobs ask for this same path, so the first-page job also fetches page 3 when the query
    // says so.
    list.set("/v1/servers?page=3&q=casa",
             {200, R"({"page":3,"per":20,"total":41,"servers":[{"code":"c","name":"Casa"}]})"});
    PageQuery query;
    query.q = "casa";
    query.page = 3;

    struct Case {
        bool refresh;
        std::uint64_t request;
        std::uint32_t marker;
    };
    // The first-page job sends marker 1 whatever page the query names, while a refresh sends the
    // page number, here 3. The first request number is the largest 64-bit value, so any narrowing
    // or signed conversion on the way would show.
    for (const Case& c : {Case{false, 18446744073709551615ull, 1}, Case{true, 7, 3}}) {
        JobInbox inbox;
        if (c.refresh)
            refresh_page_job(list.peer.base(), query, c.request, inbox.sender(), no_fixture());
        else
            first_page_job(list.peer.base(), query, c.request, inbox.sender(), no_fixture());
        auto page = inbox.only<worker_result::ListPage>();
        ASSERT_TRUE(page) << inbox.problem;
        EXPECT_EQ(page->request, c.request);
        EXPECT_EQ(page->marker, c.marker);
        ASSERT_TRUE(page->page) << page->page.error();
        // The query travels back with the page, so the receiver can tell which search the rows
        // belong to.
        EXPECT_EQ(page->page->query, query);
        // The total is the service's own count of 41 and is not worked out from the single row in
        // this answer.
        EXPECT_EQ(page->page->page.total, 41u);
        ASSERT_EQ(page->page->page.servers.size(), 1u);
        EXPECT_EQ(page->page->page.servers[0].name, "Casa");
    }
}

TEST(PageJobs, AFailedFetchIsTheErrorText) {
    FakeListByPath list;
    list.set("/v1/servers?page=2", {503, R"({"error":"busy"})"});
    PageQuery query;
    query.page = 2;
    JobInbox inbox;
    refresh_page_job(list.peer.base(), query, 5, inbox.sender(), no_fixture());
    auto page = inbox.only<worker_result::ListPage>();
    ASSERT_TRUE(page) << inbox.problem;
    EXPECT_EQ(page->request, 5u);
    EXPECT_EQ(page->marker, 2u);
    // The message itself still arrives, with its request number and marker; only the page inside
    // it is an error. The text is the service's error field alone, without the 503.
    ASSERT_FALSE(page->page);
    EXPECT_EQ(page->page.error(), "busy");
}

TEST(PageJobs, TheOfflineListAnswersWithoutTheNetwork) {
    PageQuery query;
    query.sort = "name";
    query.per = 2;
    JobInbox inbox;
    // The address leads nowhere, so these rows can only come from the offline list. It is sorted
    // by name and then cut to two per page: Alfa and Beta are returned, Casa is left out, and the
    // total still counts all three.
    first_page_job(nowhere, query, 1, inbox.sender(), offline());
    auto page = inbox.only<worker_result::ListPage>();
    ASSERT_TRUE(page) << inbox.problem;
    ASSERT_TRUE(page->page) << page->page.error();
    ASSERT_EQ(page->page->page.servers.size(), 2u);
    EXPECT_EQ(page->page->page.servers[0].name, "Alfa");
    EXPECT_EQ(page->page->page.servers[1].name, "Beta");
    EXPECT_EQ(page->page->page.total, 3u);

    // A second inbox, because only() expects a single message and the first inbox already has its
    // own.
    JobInbox down;
    query.page = 4;
    refresh_page_job(nowhere, query, 9, down.sender(), offline(true));
    auto failed = down.only<worker_result::ListPage>();
    ASSERT_TRUE(failed) << down.problem;
    EXPECT_EQ(failed->marker, 4u);
    EXPECT_EQ(failed->request, 9u);
    EXPECT_EQ(failed->page.error(), "the list did not answer");
}

TEST(LanguagesJob, FromTheListOrTheOfflineList) {
    FakeListByPath list;
    list.set("/v1/languages", {200, R"({"languages":[{"language":"es","servers":3}]})"});
    JobInbox online;
    languages_job(list.peer.base(), online.sender(), no_fixture());
    auto langs = online.only<worker_result::LanguageList>();
    ASSERT_TRUE(langs) << online.problem;
    ASSERT_TRUE(langs->languages) << langs->languages.error();
    EXPECT_EQ(langs->languages->languages, (std::vector<Language>{{"es", 3}}));

    // A 200 answer is not enough: a body without the languages field is reported as an error that
    // names the missing field.
    list.set("/v1/languages", {200, "{}"});
    JobInbox bad;
    languages_job(list.peer.base(), bad.sender(), no_fixture());
    auto failed = bad.only<worker_result::LanguageList>();
    ASSERT_TRUE(failed) << bad.problem;
    EXPECT_EQ(failed->languages.error(), "the list's answer: missing field `languages`");

    JobInbox fixture;
    languages_job(nowhere, fixture.sender(), offline());
    auto counted = fixture.only<worker_result::LanguageList>();
    ASSERT_TRUE(counted) << fixture.problem;
    // Counted from the offline rows: Beta and Casa are es, Alfa is en.
    EXPECT_EQ(counted->languages->languages, (std::vector<Language>{{"es", 2}, {"en", 1}}));

    JobInbox down;
    languages_job(nowhere, down.sender(), offline(true));
    // The offline list's own text for this job is "down", unlike the page job's "the list did not
    // answer".
    EXPECT_EQ(down.only<worker_result::LanguageList>()->languages.error(), "down");
}

TEST(CodeRowJob, CarriesTheCodeAsAskedWithTheRowOrTheError) {
    FakeListByPath list;
    const std::string code = "kalv-1234-abcd-efgh-jkmn-pqrs";
    list.set("/v1/servers/abcdef", {200, "{\"short\":\"abcdef\",\"code\":\"" + code + "\",\"name\":\"A\"}"});
    struct Case {
        std::string asked;
        ListFixture fixture;
        // Also picks the branch in the loop below: a case with a name expects a row, one without
        // expects the error text.
        std::string name;   // empty: an error
        std::string error;
    };
    // Against the service, ABCDEF is asked for as abcdef, the only path set above. The offline
    // list compares the code as typed: bbbbbb matches Beta's short code and code-c matches Casa's
    // full code, but BBBBBB finds nothing.
    const Case cases[] = {
        {"ABCDEF", no_fixture(), "A", ""},
        {"hello world", no_fixture(), "", "`hello world` is no server code"},
        {"bbbbbb", offline(), "Beta", ""},
        {"code-c", offline(), "Casa", ""},
        {"BBBBBB", offline(), "", "not on the list now"},
    };
    for (const Case& c : cases) {
        JobInbox inbox;
        // Offline cases get the address where nothing listens, so a job that went to the network
        // would fail the case.
        code_row_job(c.fixture->has_value() ? nowhere : list.peer.base(), c.asked, inbox.sender(), c.fixture);
        auto row = inbox.only<worker_result::CodeRow>();
        ASSERT_TRUE(row) << c.asked << ": " << inbox.problem;
        // The code comes back exactly as it was asked, capitals included, so the receiver can
        // match the answer to what it sent.
        EXPECT_EQ(row->code, c.asked);
        if (c.name.empty()) {
            ASSERT_FALSE(row->row) << c.asked;
            EXPECT_EQ(row->row.error(), c.error) << c.asked;
        } else {
            ASSERT_TRUE(row->row) << c.asked << ": " << row->row.error();
            EXPECT_EQ(row->row->name, c.name) << c.asked;
        }
    }
}

TEST(JoinJob, ResolvesThroughTheListWithTheIdentityKey) {
    test::TempDir dir;
    FakeListByPath list;
    // The code is derived from the certificate's fingerprint and the salt, so an answer with this
    // same pair passes the job's check.
    const std::string code = *code_for_certificate(fp, salt);
    list.set("/v1/resolve", {200, std::string("{\"address\":\"127.0.0.1:30111\",\"fingerprint\":\"") + fp +
                                      "\",\"salt\":\"" + salt + "\",\"ticket\":\"tk\"}"});
    JobInbox inbox;
    // Neither the data folder nor the key file exists yet. The job makes both, as the check at the
    // end of this half shows.
    join_job(list.peer.base(), dir / "data" / "identity.key", code, inbox.sender(), no_fixture());
    auto join = inbox.only<worker_result::Join>();
    ASSERT_TRUE(join) << inbox.problem;
    EXPECT_EQ(join->code, code);
    ASSERT_TRUE(join->target) << join->target.error();
    // The salt serves only the check and is not part of the target, while the ticket is passed on.
    EXPECT_EQ(*join->target, (JoinTarget{code, "127.0.0.1:30111", fp, "tk"}));
    // The last request received is the resolve just made, and it must carry a valid signature.
    EXPECT_TRUE(test::inspect_signed(list.peer.requests().back()).signature);
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "identity.key"));

    // A certificate that is not the code's is refused inside the message.
    list.set("/v1/resolve", {200, std::string("{\"address\":\"127.0.0.1:30111\",\"fingerprint\":\"") + fp +
                                      "\",\"salt\":\"ffffffffffffffffffffffffffffffff\"}"});
    JobInbox refused;
    join_job(list.peer.base(), dir / "data" / "identity.key", code, refused.sender(), no_fixture());
    auto bad = refused.only<worker_result::Join>();
    ASSERT_TRUE(bad) << refused.problem;
    EXPECT_EQ(bad->code, code);
    EXPECT_EQ(bad->target.error(), "refused: the list gave a certificate that is not this code's: not joined");
}

TEST(JoinAndReportJobs, TheOfflineListResolvesNothingAndTakesEveryReportWithoutTraffic) {
    test::TempDir dir;
    FakeListByPath list;  // would answer, but must not be asked
    const std::string code = *code_for_certificate(fp, salt);
    JobInbox join_inbox;
    join_job(list.peer.base(), dir / "identity.key", code, join_inbox.sender(), offline());
    auto join = join_inbox.only<worker_result::Join>();
    ASSERT_TRUE(join) << join_inbox.problem;
    EXPECT_EQ(join->code, code);
    EXPECT_EQ(join->target.error(), "the fixture resolves nothing");

    JobInbox report_inbox;
    // The reason is not a valid one, yet the report counts as sent: with the offline list the job
    // answers before the reason matters.
    report_job(list.peer.base(), dir / "identity.key", code, "Not a reason", "text", report_inbox.sender(), offline());
    auto report = report_inbox.only<worker_result::Report>();
    ASSERT_TRUE(report) << report_inbox.problem;
    EXPECT_EQ(report->code, code);
    EXPECT_TRUE(report->sent);

    // Both jobs have to turn to the offline list before they contact the service or create the
    // identity key, so neither a request nor a key file may be left behind.
    EXPECT_TRUE(list.peer.requests().empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "identity.key"));
}

TEST(ReportJob, SignedAndSentOrTheListsRefusal) {
    test::TempDir dir;
    FakeListByPath list;
    const std::string code = "kalv-1234-abcd-efgh-jkmn-pqrs";
    list.set("/v1/report", {200, "{}"});
    JobInbox sent_inbox;
    report_job(list.peer.base(), dir / "identity.key", code, "cheats", "aimbot", sent_inbox.sender(), no_fixture());
    auto sent = sent_inbox.only<worker_result::Report>();
    ASSERT_TRUE(sent) << sent_inbox.problem;
    EXPECT_EQ(sent->code, code);
    EXPECT_TRUE(sent->sent) << sent->sent.error();
    // The reason and the text are read back from the signed request, which shows that they arrive
    // as separate fields and are not swapped.
    auto post = test::inspect_signed(list.peer.requests().back());
    EXPECT_TRUE(post.signature);
    EXPECT_EQ(post.reason, "cheats");
    EXPECT_EQ(post.text, "aimbot");

    list.set("/v1/report", {429, "{\"error\":\"too many\"}"});
    JobInbox limited;
    report_job(list.peer.base(), dir / "identity.key", code, "name", "x", limited.sender(), no_fixture());
    auto refused = limited.only<worker_result::Report>();
    ASSERT_TRUE(refused) << limited.problem;
    EXPECT_EQ(refused->code, code);
    // Unlike a failed page fetch, a refused report keeps the status number in its text, in front
    // of the service's own words.
    EXPECT_EQ(refused->sent.error(), "refused: the list said 429: too many");
}

TEST(ListFixtureOfTheProcess, IsTheOneLoadedOnce) {
    ListFixture a = process_list_fixture();
    ListFixture b = process_list_fixture();
    // Without the variable the process still gets a valid pointer to an empty optional, the same
    // shape as no_fixture(), so callers need no null check. Both calls return the same object.
    ASSERT_TRUE(a);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_FALSE(a->has_value());  // KALV_LIST_FIXTURE is not set for tests
}

}  // namespace
}  // namespace kalv
