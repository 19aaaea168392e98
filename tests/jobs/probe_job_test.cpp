// The probe job over an injected status query (the answers are read from
// real status-line bytes): the row built from the listing of the asked
// fingerprint, cut to its limits, and no row for other fingerprints, an
// error, a query that throws, or an answer later than the job waits; and
// the job's own status query over QUIC against the ngtcp2 test peer.
#include "jobs/probe_job.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "net/status/status_lines.hpp"
#include "support/job_inbox.hpp"
#include "support/quic_peer.hpp"
#include "support/temp_dir.hpp"

namespace kalv {

// GoogleTest finds this through argument-dependent lookup, so it has to stay in ProbeRow's own
// namespace and not move into the unnamed one below. Players and tags print as counts only: two
// rows that differ just in a player's name look the same in a failure message.
void PrintTo(const ProbeRow& r, std::ostream* os) {
    *os << "{" << r.name << " | " << r.description << " | " << r.players.size() << " players | " << r.tags.size()
        << " tags | " << r.shown << "/" << r.max_players << " | " << r.round_trip_ms << " ms}";
}

namespace {

using namespace std::chrono_literals;
using test::JobInbox;

const std::string fp_a(64, 'a');
const std::string fp_b(64, 'b');

// Both `name` and `extra` are pasted in as raw JSON. A control character in the name must
// therefore arrive as a JSON escape, and `extra` must begin with a comma because it lands right
// after the version field.
std::string status_line(const std::string& fingerprint, const std::string& name, const std::string& extra = "") {
    return std::string(status_tag) + R"({"key":"k","join":"x","seen":1,"name":")" + name +
           R"(","port":30111,"max_players":32,"fingerprint":")" + fingerprint + R"(","version":3)" + extra + "}";
}

// The answer a server with these status lines gives, as the query reads it.
StatusAnswer answer_of(const std::string& text, std::chrono::nanoseconds handshake) {
    auto lines = answer_lines(text);
    EXPECT_TRUE(lines.has_value());
    return StatusAnswer{parse_status_lines(*lines, "127.0.0.1:30111"), handshake};
}

// The query holds its own copies of the result and of the shared pointer, so it stays valid on
// whichever thread the job calls it and for however long. When `asked` is given, each call appends
// "address fingerprint milliseconds" to it.
StatusQuery answering(Result<StatusAnswer> result, std::shared_ptr<std::vector<std::string>> asked = nullptr) {
    return [result, asked](const std::string& address, const std::string& fingerprint, std::chrono::milliseconds t) {
        if (asked) asked->push_back(address + " " + fingerprint + " " + std::to_string(t.count()));
        return result;
    };
}

TEST(ProbeJob, SendsTheRowOfTheListingWithTheAskedFingerprint) {
    // Three listings, two of which carry the asked fingerprint. The middle one spells it in upper
    // case while the job is asked for the lower-case form, so getting its row shows that case is
    // ignored and that the first match wins over "Second with same print". In the name, the JSON
    // escape \t becomes a tab, which cleaning removes along with the outer spaces: "CasaNorte".
    const std::string text = status_line(fp_b, "Other") + "\n" +
                             status_line(std::string(64, 'A'), "  Casa\\tNorte  ",
                                         R"(,"description":"Rol\u0007 y carreras","tags":["rp"],)"
                                         R"("players":["ana","  ","\u0001"],"player_count":5)") +
                             "\r\n" + status_line(fp_a, "Second with same print");
    auto asked = std::make_shared<std::vector<std::string>>();
    JobInbox inbox;
    probe_job("127.0.0.1:30111", fp_a, answering(answer_of(text, 1234567891ns), asked), inbox.sender());
    auto probe = inbox.only<worker_result::Probe>();
    ASSERT_TRUE(probe) << inbox.problem;
    EXPECT_EQ(probe->address, "127.0.0.1:30111");
    ASSERT_TRUE(probe->row);
    ProbeRow expected;
    expected.name = "CasaNorte";
    expected.description = "Rol y carreras";
    // The blank name and the lone control character are empty once cleaned, so both are dropped.
    // `shown` is still 5, because it follows the listing's player_count and not the one name left.
    expected.players = {"ana"};
    expected.tags = {"rp"};
    expected.shown = 5;
    expected.max_players = 32;
    // 1234567891 ns is 1234.567891 ms; the fraction is cut off, not rounded up to 1235.
    expected.round_trip_ms = 1234;
    EXPECT_EQ(*probe->row, expected);
    // One entry means the query ran exactly once, with the address and fingerprint passed on
    // unchanged and a limit of 2000 ms.
    EXPECT_EQ(*asked, std::vector<std::string>{"127.0.0.1:30111 " + fp_a + " 2000"});
}

TEST(ProbeJob, NoRowForOtherFingerprintsErrorsOrAThrowingQuery) {
    const StatusQuery throwing = [](const std::string&, const std::string&, std::chrono::milliseconds)
        -> Result<StatusAnswer> { throw std::runtime_error("boom"); };
    struct Case {
        const char* what;
        StatusQuery query;
    };
    // Each of these ways to get no listing must still end in one Probe message that names the
    // asked address, with the row left empty; the job may neither stay silent nor let the
    // exception out.
    const Case cases[] = {
        {"other prints only", answering(answer_of(status_line(fp_b, "B") + "\n" + status_line(fp_b, "C"), 1ms))},
        {"empty answer", answering(StatusAnswer{})},
        {"error", answering(fail(std::string(no_answer_in_time)))},
        {"throws", throwing},
        {"no query", StatusQuery{}},
    };
    for (const Case& c : cases) {
        JobInbox inbox;
        const auto t0 = std::chrono::steady_clock::now();
        probe_job("[::1]:30112", fp_a, c.query, inbox.sender());
        auto probe = inbox.only<worker_result::Probe>();
        ASSERT_TRUE(probe) << c.what << ": " << inbox.problem;
        EXPECT_EQ(probe->address, "[::1]:30112") << c.what;
        EXPECT_FALSE(probe->row) << c.what;
        // None of these waits for the full 2.2 s.
        EXPECT_LT(std::chrono::steady_clock::now() - t0, 2s) << c.what;
    }
}

// A server that answers only when the test lets it, counting late results.
struct HeldServer {
    // Guards both flags below. One condition variable serves both directions, the test setting
    // `released` and the query setting `answered`, so each side waits with a predicate on its own
    // flag and ignores the other's wake-ups.
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    bool answered = false;
};

TEST(ProbeJob, AnAnswerLaterThanTheWaitGivesNoRowAndIsDropped) {
    // Shared, not a local object, because the query keeps running after the job has returned; its
    // captured copy keeps the mutex and flags alive until it ends.
    auto server = std::make_shared<HeldServer>();
    StatusQuery slow = [server](const std::string&, const std::string&, std::chrono::milliseconds) {
        std::unique_lock lock(server->mutex);
        // The time limit passed to the query is ignored on purpose, so only the job's own wait can
        // end this probe. The 60 s bound keeps the thread from hanging forever if the test fails
        // before releasing it.
        server->changed.wait_for(lock, 60s, [&] { return server->released; });
        server->answered = true;
        server->changed.notify_all();
        return Result<StatusAnswer>(answer_of(status_line(fp_a, "Late"), 1ms));
    };
    JobInbox inbox;
    const auto t0 = std::chrono::steady_clock::now();
    probe_job("127.0.0.1:30111", fp_a, slow, inbox.sender());
    auto probe = inbox.only<worker_result::Probe>();
    const auto took = std::chrono::steady_clock::now() - t0;
    ASSERT_TRUE(probe) << inbox.problem;
    EXPECT_FALSE(probe->row);
    EXPECT_GE(took, probe_wait);
    // The query thread outlives the job; its answer now goes nowhere.
    std::unique_lock lock(server->mutex);
    // Set while holding the mutex; the wait below gives the mutex up, which lets the query thread
    // wake, see the flag and report back. Waiting for `answered` makes sure that the late path
    // really ran before the test ends.
    server->released = true;
    server->changed.notify_all();
    EXPECT_TRUE(server->changed.wait_for(lock, 60s, [&] { return server->answered; }));
}

TEST(ProbeJob, ItsOwnQueryReadsTheServerOverQuic) {
    test::TempDir dir;
    test::TestCert cert = test::make_test_cert(dir.path(), "server", test::CertKey::ed25519, "tovy");
    // The listing with the peer's own fingerprint comes second, so the job has to pick it by
    // fingerprint and cannot just take the first line.
    const std::string text = status_line(fp_b, "Other") + "\n" + status_line(cert.fingerprint, "Casa") + "\n";
    {
        test::QuicPeer peer(cert, {"--answer", text});
        JobInbox inbox;
        // This overload takes no query, so the job uses its own one over QUIC.
        probe_job(peer.address(), cert.fingerprint, inbox.sender());
        auto probe = inbox.only<worker_result::Probe>();
        ASSERT_TRUE(probe) << inbox.problem;
        EXPECT_EQ(probe->address, peer.address());
        ASSERT_TRUE(probe->row);
        EXPECT_EQ(probe->row->name, "Casa");
        EXPECT_EQ(probe->row->max_players, 32u);
        EXPECT_EQ(peer.wait_for("client_close"), "application 0 read");
    }
    // A server that answers after 8 s: the query gives up at its 2 s, and
    // the job is back long before the answer (a loaded machine may be slow
    // to wake it, so the bound leaves room).
    test::QuicPeer late(cert, {"--answer", text, "--delay-ms", "8000"});
    JobInbox inbox;
    const auto t0 = std::chrono::steady_clock::now();
    probe_job(late.address(), cert.fingerprint, inbox.sender());
    auto probe = inbox.only<worker_result::Probe>();
    const auto took = std::chrono::steady_clock::now() - t0;
    ASSERT_TRUE(probe) << inbox.problem;
    EXPECT_FALSE(probe->row);
    // The lower bound shows that the query waited its full time. The upper one, 2.2 s plus 3 s,
    // stays well under the 8 s delay, so a job that waited for the answer would fail it.
    EXPECT_GE(took, probe_query_time_out);
    EXPECT_LT(took, probe_wait + 3s);
}

TEST(ProbeRowOf, ListsAreCutBeforeEmptyEntriesAreDropped) {
    Listing listing;
    listing.name = std::string(70, 'n');
    listing.description = std::string(310, 'd');
    // Entry 1 is only a tab and cleans to nothing. Cutting first keeps entries 0 to 255 and then
    // drops that one, leaving 255 names that end in "p255"; dropping first would leave 256 names
    // ending in "p256".
    for (int i = 0; i < 300; ++i) listing.players.push_back(i == 1 ? "\t" : "p" + std::to_string(i));
    listing.players[0] = std::string(40, 'x');
    for (int i = 0; i < 20; ++i) listing.tags.push_back("t" + std::to_string(i));
    listing.tags[0] = std::string(30, 'g');
    // Spaces around a no-break space must count as blank too. Of the first eight tags, t0 to t7,
    // this one is dropped, which leaves seven.
    listing.tags[2] = " \u00a0 ";
    listing.max_players = 4000000000u;
    // The longest duration is about 9.2 million million milliseconds, far beyond 32 bits, so the
    // row must hold the largest 32-bit value instead of a wrapped one.
    ProbeRow row = probe_row(listing, std::chrono::nanoseconds::max());
    EXPECT_EQ(row.name, std::string(64, 'n'));
    EXPECT_EQ(row.description, std::string(300, 'd'));
    ASSERT_EQ(row.players.size(), 255u);  // 256 taken, one of them empty once cleaned
    EXPECT_EQ(row.players[0], std::string(32, 'x'));
    EXPECT_EQ(row.players.back(), "p255");
    ASSERT_EQ(row.tags.size(), 7u);
    EXPECT_EQ(row.tags[0], std::string(24, 'g'));
    EXPECT_EQ(row.tags.back(), "t7");
    EXPECT_EQ(row.shown, 300u);  // names listed, no count
    EXPECT_EQ(row.max_players, 4000000000u);
    EXPECT_EQ(row.round_trip_ms, 4294967295u);

    struct Case {
        std::optional<std::uint32_t> count;
        std::uint32_t max;
        std::size_t names;
        std::uint32_t shown;
    };
    // `shown` is the larger of the count and the number of names, capped at the maximum: a count
    // of 9 with room for 5 gives 5, and a count of 1 with three names gives 3. The first case
    // checks that the largest 32-bit values pass through unchanged.
    for (const Case& c : {Case{4294967295u, 4294967295u, 0, 4294967295u}, Case{9, 5, 2, 5}, Case{1, 5, 3, 3}}) {
        Listing l;
        l.player_count = c.count;
        l.max_players = c.max;
        l.players.assign(c.names, "p");
        EXPECT_EQ(probe_row(l, 999999ns).shown, c.shown);
        // One nanosecond short of a millisecond still counts as 0 ms.
        EXPECT_EQ(probe_row(l, 999999ns).round_trip_ms, 0u);
    }
    EXPECT_EQ(probe_row(Listing{}, 2s + 5ms + 999999ns).round_trip_ms, 2005u);
    // A negative duration becomes 0; converted straight to unsigned, it would turn into a huge
    // number.
    EXPECT_EQ(probe_row(Listing{}, -5ms).round_trip_ms, 0u);
}

}  // namespace
}  // namespace kalv
