/*
 * Turns the answers servers give on the local network into rows for the list, and checks each
 * stage of that. An answer is first judged by its join address and fingerprint, and its texts are
 * cleaned and cut. Answers of one server are then merged: game modes on one address become one
 * row, and of several addresses with one fingerprint a single row stays, a loopback one by
 * preference. The rows are sorted last, loopback first. Most tests build answers by hand, while
 * the last one sends real datagrams through the search.
 */
#include "server_list/local_rows.hpp"

#include <gtest/gtest.h>

#include "support/udp_responder.hpp"
#include "util/text.hpp"

namespace kalv {
namespace {

// Two different fingerprints of exactly 64 hex digits, the length a row needs to be kept.
const std::string fp_a(64, 'a');
const std::string fp_b(64, 'b');

// Builds an answer that is kept whenever its join address and fingerprint qualify. Every answer
// gets the same key, so nothing in these tests can depend on the key to tell servers apart.
Listed answer(std::string_view join, std::string_view fp, std::string_view name) {
    Listed l;
    l.key = "k";
    l.join = join;
    l.listing.name = name;
    l.listing.fingerprint = fp;
    l.listing.max_players = 8;
    l.listing.version = 3;
    return l;
}

// Folds each row into name@address, with " L" added for loopback. Comparing the whole list checks
// the order of the rows along with their content.
std::vector<std::string> summary(const std::vector<LocalRow>& rows) {
    std::vector<std::string> out;
    for (const LocalRow& r : rows) out.push_back(r.name + "@" + r.address + (r.loopback ? " L" : ""));
    return out;
}

// Each field is sent longer than its limit: a name is cut to 64 characters, a tag to 32, the tags
// to 8 and the player names to 64.
TEST(LocalRows, RowFieldsAreCleanedAndCut) {
    Listed a = answer("192.168.1.5:30111", std::string(64, 'C'), std::string(70, 'n'));
    // The newline is a control character and is dropped, not replaced by a blank, which is why the
    // result reads "oneline".
    a.listing.description = "line one\nline two";
    for (int i = 0; i < 10; ++i) a.listing.tags.push_back("t" + std::to_string(i));
    a.listing.tags[1] = std::string(40, 'x');
    for (int i = 0; i < 100; ++i) a.listing.players.push_back(" p" + std::to_string(i) + "\t");
    // The stated count is far below the 100 names sent, and the row must show the larger figure.
    a.listing.player_count = 7;
    a.listing.max_players = 200;
    a.listing.version = 9;
    auto rows = local_rows({a});
    ASSERT_EQ(rows.size(), 1u);
    const LocalRow& r = rows[0];
    EXPECT_EQ(r.code, "local 192.168.1.5:30111");
    EXPECT_EQ(r.address, "192.168.1.5:30111");
    EXPECT_EQ(r.fingerprint, std::string(64, 'c'));
    EXPECT_EQ(r.name, std::string(64, 'n'));
    EXPECT_EQ(r.description, "line oneline two");
    ASSERT_EQ(r.tags.size(), 8u);
    EXPECT_EQ(r.tags[1], std::string(32, 'x'));
    EXPECT_EQ(r.tags[7], "t7");
    ASSERT_EQ(r.players.size(), 64u);
    EXPECT_EQ(r.players[0], "p0");
    EXPECT_EQ(r.players[63], "p63");
    EXPECT_EQ(r.shown, 100u);  // shown counts every name sent, not only those kept
    EXPECT_EQ(r.max_players, 200u);
    EXPECT_EQ(r.version, 9u);
    EXPECT_FALSE(r.loopback);
}

TEST(LocalRows, CleanText) {
    EXPECT_EQ(text::clean_text("   ", 64), "");
    // Control characters go first, including U+0085, which takes two bytes in UTF-8. The blanks
    // left at both ends are trimmed after that.
    EXPECT_EQ(text::clean_text("\x01 a\x7f b \xC2\x85", 64), "a b");
    EXPECT_EQ(text::clean_text("\u3000Casa\u3000", 64), "Casa");
    // The limit counts characters, not bytes: the three kept here take five bytes, and a cut by
    // bytes would split a character.
    EXPECT_EQ(text::clean_text("ñañaña", 3), "ñañ");
    EXPECT_EQ(text::clean_text("ab   cd", 4), "ab");  // cut first, then trimmed
    // The second argument limits how many entries stay. Each entry is also cleaned and cut to 32
    // characters by itself.
    EXPECT_EQ(clean_list({"a", " b ", "c"}, 2), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(clean_list({std::string(40, 'z')}, 8), std::vector<std::string>{std::string(32, 'z')});
}

TEST(LocalRows, WhichAnswersAreKept) {
    struct Case {
        std::string join, fp;
        bool kept;
        bool loopback = false;
    };
    // The fingerprint has to be 64 hex digits. The row ending in \xC3\xA1 is 64 characters but 65
    // bytes long, so it fails under either way of counting. Upper-case digits are accepted.
    for (const Case& c : std::vector<Case>{
             {"192.168.1.5:30111", fp_a, true},
             {"[::ffff:192.168.1.5]:30111", fp_a, true},
             {"[::ffff:127.0.0.1]:30111", fp_a, true, true},
             {"127.0.0.1:30111", fp_a, true, true},
             {"127.3.2.1:30111", fp_a, true, true},
             {"[::1]:30111", fp_a, true, true},
             {"169.254.10.20:30111", fp_a, true},
             {"203.0.113.7:30111", fp_a, false},
             {"[fe80::1]:30111", fp_a, false},
             {"192.168.1.5", fp_a, false},
             {"casa.local:30111", fp_a, false},
             {"", fp_a, false},
             {"10.0.0.1:1", std::string(63, 'a'), false},
             {"10.0.0.1:1", std::string(65, 'a'), false},
             {"10.0.0.1:1", std::string(63, 'a') + "g", false},
             {"10.0.0.1:1", std::string(63, 'a') + "\xC3\xA1", false},
             {"10.0.0.1:1", std::string(64, 'F'), true},
         }) {
        auto rows = local_rows({answer(c.join, c.fp, "n")});
        // This must be an ASSERT, since the lines below read the first row.
        ASSERT_EQ(rows.size(), c.kept ? 1u : 0u) << c.join << " " << c.fp;
        if (c.kept) {
            EXPECT_EQ(rows[0].loopback, c.loopback) << c.join;
            // The address stays as it was sent, even when a mapped form was unwrapped to judge it.
            EXPECT_EQ(rows[0].address, c.join);
        }
    }
}

// Merging on one address and choosing between addresses are separate steps. The first joins
// answers into one row, the second keeps one row per fingerprint and drops the others whole.
TEST(LocalRows, MergesAndPreferences) {
    auto mode = [](std::string_view join, std::string_view fp, std::string_view name, std::uint32_t count,
                   std::vector<std::string> tags, std::vector<std::string> players = {}) {
        Listed l = answer(join, fp, name);
        l.listing.player_count = count;
        l.listing.max_players = 4294967295u;
        l.listing.tags = std::move(tags);
        l.listing.players = std::move(players);
        return l;
    };
    struct Case {
        const char* what;
        std::vector<Listed> answers;
        std::vector<std::string> want;
    };
    const std::vector<Case> cases = {
        {"two game modes of one server: one row without the mode",
         {mode("192.168.1.5:30111", fp_a, "Casa (free roam)", 2, {"es", "freeroam", "pvp"}),
          mode("192.168.1.5:30111", fp_a, "Casa (story mode)", 3, {"story", "es"})},
         {"Casa@192.168.1.5:30111"}},
        {"only one mode suffix goes", {answer("10.0.0.1:1", fp_a, "X (story mode) (free roam)"), answer("10.0.0.1:1", fp_a, "y")},
         {"X (story mode)@10.0.0.1:1"}},
        {"network first, loopback second: the loopback row in the first place",
         {answer("192.168.1.5:30111", fp_a, "Casa"), answer("192.168.1.9:30111", fp_b, "Otra"),
          answer("127.0.0.1:30111", fp_a, "Casa aquí")},
         {"Casa aquí@127.0.0.1:30111 L", "Otra@192.168.1.9:30111"}},
        {"loopback first, network second: the second is dropped",
         {answer("127.0.0.1:30111", fp_a, "Casa"), answer("192.168.1.5:30111", fp_a, "Casa lan")},
         {"Casa@127.0.0.1:30111 L"}},
        {"network twice on other addresses: the first stays",
         {answer("10.0.0.1:1", fp_a, "uno"), answer("10.0.0.2:1", fp_a, "dos")}, {"uno@10.0.0.1:1"}},
        {"fingerprints compared after lowering",
         {answer("10.0.0.1:1", std::string(64, 'A'), "uno"), answer("127.0.0.1:1", fp_a, "dos")},
         {"dos@127.0.0.1:1 L"}},
        {"loopback rows first, by name without case, then by address",
         {answer("192.168.1.2:1", fp_a, "alfa"), answer("127.0.0.1:2", fp_b, "zeta"),
          answer("127.0.0.1:1", std::string(64, 'c'), "Beta"), answer("10.0.0.1:1", std::string(64, 'd'), "Alfa"),
          answer("[::1]:1", std::string(64, 'e'), "beta"), answer("10.0.0.1:2", std::string(64, 'f'), "Ábaco"),
          answer("10.0.0.1:3", std::string(64, '1'), "alfa b")},
         {"Beta@127.0.0.1:1 L", "beta@[::1]:1 L", "zeta@127.0.0.1:2 L", "Alfa@10.0.0.1:1", "alfa@192.168.1.2:1",
          "alfa b@10.0.0.1:3", "Ábaco@10.0.0.1:2"}},
        {"nothing qualifies", {answer("8.8.8.8:1", fp_a, "x")}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(summary(local_rows(c.answers)), c.want) << c.what;
}

// The two counts add up to 2 + 3 = 5, and the names follow in the order of the answers. The mode
// tags freeroam and story are removed by exact case, so "Story" stays as a tag like any other.
TEST(LocalRows, MergedRowSumsPlayersAndDropsModeTags) {
    Listed free = answer("192.168.1.5:30111", fp_a, "Casa (free roam)");
    free.listing.player_count = 2;
    free.listing.max_players = 10;
    free.listing.players = {"ana"};
    free.listing.tags = {"es", "freeroam", "story", "pvp", "Story"};
    Listed story = answer("192.168.1.5:30111", fp_a, "Casa (story mode)");
    story.listing.player_count = 3;
    story.listing.max_players = 10;
    story.listing.players = {"bea", "cid"};
    story.listing.tags = {"story"};
    story.listing.version = 77;
    auto rows = local_rows({free, story});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "Casa");
    EXPECT_EQ(rows[0].shown, 5u);
    EXPECT_EQ(rows[0].players, (std::vector<std::string>{"ana", "bea", "cid"}));
    EXPECT_EQ(rows[0].tags, (std::vector<std::string>{"es", "pvp", "Story"}));
    EXPECT_EQ(rows[0].version, 3u);  // the other fields are the first answer's
}

// In 32 bits 4294967295 + 2 would wrap round to 1 and show a full server as nearly empty. The sum
// stops at the largest value instead.
TEST(LocalRows, MergedPlayerCountStopsAtTheTopInsteadOfWrapping) {
    Listed a = answer("10.0.0.1:1", fp_a, "x (free roam)");
    a.listing.player_count = 4294967295u;
    a.listing.max_players = 4294967295u;
    // Copying the first answer keeps address and fingerprint equal, which is what makes the two
    // merge.
    Listed b = a;
    b.listing.name = "x (story mode)";
    b.listing.player_count = 2;
    auto rows = local_rows({a, b});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].shown, 4294967295u);
}

// The mark is "local" with the blank after it, in lower case, as local_rows writes it in front of
// the address. The mark alone is enough, as nothing after it is checked.
TEST(LocalRows, LocalRowCodes) {
    EXPECT_TRUE(is_local_row_code("local 127.0.0.1:30111"));
    EXPECT_TRUE(is_local_row_code("local "));
    EXPECT_FALSE(is_local_row_code("local"));
    EXPECT_FALSE(is_local_row_code("Local 1.2.3.4:1"));
    EXPECT_FALSE(is_local_row_code("kalv-abcd"));
}

TEST(LocalRows, FoundOverLoopbackResponders) {
    // One server answers once per game mode, under a key of each mode.
    auto reply = [](std::string_view name, std::string_view fp, int count) {
        // The join value and the port in the reply don't match the responder. The row's address
        // must come from where the answer was received, as the check against both_modes.port()
        // shows.
        return R"(tovy-near!1 {"key":")" + std::string(name) + R"(","join":"x","seen":1,"name":")" + std::string(name) +
               R"(","port":30111,"max_players":8,"fingerprint":")" + std::string(fp) +
               R"(","version":3,"player_count":)" + std::to_string(count) + "}";
    };
    test::UdpResponder both_modes({reply("Casa (free roam)", std::string(64, 'A'), 2),
                                   reply("Casa (story mode)", std::string(64, 'A'), 3)});
    // This responder answers with a fingerprint of 10 digits, so it is reached but gives no row.
    test::UdpResponder bad_fp({reply("Rota", std::string(10, 'a'), 1)});
    DiscoveryPlan plan;
    plan.ports = {both_modes.port(), bad_fp.port()};
    // The list of broadcast addresses is empty, and the responders on loopback must be found all
    // the same.
    plan.broadcast_addresses = [] { return std::vector<Ipv4>{}; };
    auto rows = find_local_servers(plan);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "Casa");
    EXPECT_EQ(rows[0].shown, 5u);
    EXPECT_TRUE(rows[0].loopback);
    EXPECT_EQ(rows[0].address, "127.0.0.1:" + std::to_string(both_modes.port()));
    EXPECT_EQ(rows[0].fingerprint, std::string(64, 'a'));
}

}  // namespace
}  // namespace kalv
