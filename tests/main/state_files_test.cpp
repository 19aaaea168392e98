// The data folder's state files, byte for byte: the name, the last server,
// the join hand-off with its ticket rule, the game's own server list (its
// merge, its exact JSON form, and what happens to a file that cannot be
// used or cannot be read), and the autojoin switch.
#include "main/state_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/case_name.hpp"
#include "support/temp_dir.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;
using test::case_name;
using test::list_dir;
using test::read_file;
using test::write_file;

const std::string fp(64, 'a');

class StateFilesTest : public ::testing::Test {
protected:
    test::ScopedEnv lang{"KALV_LANG", "en"};
    test::TempDir dir;
    // Built from dir, so it must be declared after it. The fixture does not create this folder,
    // which leaves that to the writers under test.
    fs::path data = dir / "mirn" / "mods-data" / "kalv";
    ServerLine line{"play.example:30111", fp, ""};
};

TEST_F(StateFilesTest, WriteStateFileCreatesTheFolderAndWritesExactBytes) {
    ASSERT_TRUE(write_state_file(data, "x.txt", "one"));
    ASSERT_TRUE(write_state_file(data, "x.txt", "two"));
    EXPECT_EQ(read_file(data / "x.txt"), "two");
    EXPECT_EQ(list_dir(data), std::vector<std::string>{"x.txt"});  // no temporary left

    write_file(dir / "file", "");
    // A plain file stands where a parent folder is needed, so the folder cannot be made.
    EXPECT_FALSE(write_state_file(dir / "file" / "below", "x.txt", "y"));
}

TEST_F(StateFilesTest, PlayerNameIsStoredNormalisedAndReadBack) {
    EXPECT_EQ(read_player_name(data), std::nullopt);
    // Outer blanks go, and the inner run of blank, tab and blank becomes one space.
    EXPECT_EQ(save_player_name(data, "  Ana \t Pedro "), "Ana Pedro");
    EXPECT_EQ(read_file(data / "name.txt"), "Ana Pedro");  // no BOM, no final line feed
    EXPECT_EQ(read_player_name(data), "Ana Pedro");

    // A refused name writes nothing.
    EXPECT_EQ(save_player_name(data, "Player"), std::unexpected<std::string>("Choose another name."));
    EXPECT_EQ(read_file(data / "name.txt"), "Ana Pedro");

    // A file error is the system's text.
    write_file(dir / "plain-file", "");
    auto failed = save_player_name(dir / "plain-file", "Ana");
    ASSERT_FALSE(failed);
    EXPECT_NE(failed.error(), "");
}

// A stored name goes through the rules again when it is read, since the file may have been edited
// by hand. The read cap counts the raw bytes before trimming: 4000 blanks and "Ana" are read, 5000
// blanks and "Ana" are not.
TEST_F(StateFilesTest, StoredNameMustPassTheRules) {
    struct Case {
        std::string stored;
        std::optional<std::string> read;
    } cases[] = {
        {"Ana\n", "Ana"},
        {"\xEF\xBB\xBF" "Ana", std::nullopt},          // a BOM is not a letter
        {"  Zo\xC3\xAB  \r\n", "Zo\xC3\xAB"},
        {"Ana  Pedro", "Ana Pedro"},
        {"ab", std::nullopt},
        {"unnamed", std::nullopt},
        {"An\xFF" "a", std::nullopt},                  // not UTF-8
        {std::string(5000, ' ') + "Ana", std::nullopt},  // over the read cap
        {std::string(4000, ' ') + "Ana", "Ana"},
    };
    for (const auto& c : cases) {
        write_file(data / "name.txt", c.stored);
        EXPECT_EQ(read_player_name(data), c.read) << case_name(c.stored);
    }
    fs::remove(data / "name.txt");
    // A folder in the file's place counts as having no name, not as an error.
    fs::create_directories(data / "name.txt");
    EXPECT_EQ(read_player_name(data), std::nullopt);
}

TEST_F(StateFilesTest, LastServerWritesBothFilesOrStopsAtTheFirst) {
    ASSERT_TRUE(write_last_server(data, line));
    EXPECT_EQ(read_file(data / "last-server.txt"), "play.example:30111 " + fp);
    EXPECT_EQ(read_file(data / "last-server-mode.txt"), "free");

    test::TempDir other;
    fs::create_directories(other / "last-server.txt" / "x");  // a filled folder cannot be replaced
    EXPECT_FALSE(write_last_server(other.path(), line));
    // The mode file is written second, so its absence shows that the first failure ended the work.
    EXPECT_FALSE(fs::exists(other / "last-server-mode.txt"));
}

// A ticket is two non-empty runs of hex digits joined by a single dot, at most 2048 bytes in all:
// 1000 + 1 + 1047 just fits. A ticket that breaks this is left out, but the join file is still
// written and the call succeeds.
TEST_F(StateFilesTest, LaunchJoinCarriesOnlyAValidTicket) {
    struct Case {
        std::string ticket;
        bool kept;
    } cases[] = {
        {"", false},
        {"0a1b.C2d3", true},
        {"a.b", true},
        {std::string(1000, 'a') + "." + std::string(1047, 'b'), true},  // 2048 bytes
        {std::string(1000, 'a') + "." + std::string(1048, 'b'), false},
        {"a.b.c", false},
        {"ab.", false},
        {".ab", false},
        {"ab", false},
        {"ag.12", false},
        {"ab. 12", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(valid_ticket(c.ticket), c.kept) << case_name(c.ticket);
        ServerLine with{"[::1]:+5", fp, c.ticket};
        ASSERT_TRUE(write_launch_join(data, with));
        // The blank before the ticket is written only along with it, so a line without one ends at
        // "free".
        EXPECT_EQ(read_file(data / "launch-join.txt"), "[::1]:+5 " + fp + " free" + (c.kept ? " " + c.ticket : ""))
            << case_name(c.ticket);
    }
}

TEST_F(StateFilesTest, GameListStartsWithTheNewServerInCompactSortedJson) {
    ASSERT_TRUE(update_game_server_list(data, line, "Casa"));
    EXPECT_EQ(read_file(data / "servers.json"),
              R"({"servers":[{"address":"play.example:30111","fingerprint":")" + fp + R"(","name":"Casa"}]})");

    // Other members stay and every object's members come out in byte order.
    write_file(data / "servers.json",
               R"({"zeta":{"b":1,"a":[{"y":true,"X":null}]},"servers":[{"name":"Old","fingerprint":"f","address":"old:1","extra":"é"}],"Alpha":2.5})");
    // The new server goes in front of the old ones. Sorting applies to member names only, with
    // capitals first ("Alpha" before "servers", "X" before "y"), while the entries of an array
    // keep their order.
    ASSERT_TRUE(update_game_server_list(data, line, "Casa"));
    EXPECT_EQ(read_file(data / "servers.json"),
              R"({"Alpha":2.5,"servers":[{"address":"play.example:30111","fingerprint":")" + fp +
                  R"(","name":"Casa"},{"address":"old:1","extra":"é","fingerprint":"f","name":"Old"}],"zeta":{"a":[{"X":null,"y":true}],"b":1}})");
    EXPECT_EQ(list_dir(data), std::vector<std::string>{"servers.json"});
}

TEST_F(StateFilesTest, GameListDropsTheSameAddressAndKeepsForty) {
    json::Value old = json::Value::object();
    old["servers"] = json::Value::array();
    old["servers"].push_back("not an object");
    old["servers"].push_back({{"name", "no address"}});
    old["servers"].push_back({{"address", 7}});
    // Equal to the new address once letter case and outer blanks are ignored. The last three bytes
    // are the ideographic space U+3000, so trimming must cover more than ASCII blanks.
    old["servers"].push_back({{"address", " \t" + std::string("PLAY.Example:30111") + "\xE3\x80\x80"}, {"name", "dup"}});
    for (int i = 0; i < 40; ++i) old["servers"].push_back({{"address", "s" + std::to_string(i) + ":1"}});
    write_file(data / "servers.json", *json::dump(old));

    ASSERT_TRUE(update_game_server_list(data, line, "New"));
    auto stored = json::parse(read_file(data / "servers.json"));
    ASSERT_TRUE(stored);
    const auto& servers = (*stored)["servers"];
    // 44 entries were stored. The duplicate goes and the new one comes, which makes 44 again, and
    // the last four are cut: s0 is at index 4, so index 39 holds s35, and s36 to s39 are lost.
    ASSERT_EQ(servers.size(), 40u);
    EXPECT_EQ(servers[0]["address"], "play.example:30111");
    // Entries with no text address cannot match the new server, so they are kept as they are and
    // count towards the forty.
    EXPECT_EQ(servers[1], "not an object");
    EXPECT_EQ(servers[2]["name"], "no address");
    EXPECT_EQ(servers[3]["address"], 7);
    EXPECT_EQ(servers[4]["address"], "s0:1");  // the duplicate is gone
    EXPECT_EQ(servers[39]["address"], "s35:1");
}

TEST_F(StateFilesTest, ServerNameLosesControlCharactersAndIsCutTo64) {
    std::string name = std::string(10, 'a') + "\t" + std::string(89, 'b');  // 100 characters
    auto merged = merged_game_server_list(json::Value::object(), line, name);
    // The tab is removed before the cut: 99 characters remain, and the first 64 are 10 times 'a'
    // and 54 times 'b'. Cutting first would leave only 63.
    EXPECT_EQ(merged["servers"][0]["name"], std::string(10, 'a') + std::string(54, 'b'));

    // Only control characters go: outer blanks and other letters stay.
    std::string spaced = "  \xC3\xB1" "\x7F" "\xC2\x85" "x  ";
    // DEL is one byte and U+0085 two bytes in UTF-8; both are control characters and vanish, while
    // the two bytes of the accented letter stay together.
    merged = merged_game_server_list(json::Value::object(), line, spaced);
    EXPECT_EQ(merged["servers"][0]["name"], "  \xC3\xB1x  ");
}

TEST_F(StateFilesTest, UnusableGameListIsKeptBesideBeforeItIsReplaced) {
    // Well-formed JSON, so its size alone makes it unusable.
    const std::string big = R"({"servers":[],"pad":")" + std::string(262144, 'p') + "\"}";
    struct Case {
        std::string what, bytes;
    } cases[] = {
        {"not JSON", "{\"servers\": ["},
        {"not an object", "[1,2]"},
        {"over the cap", big},
        {"trailing text", "{} x"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(data / "servers.json", c.bytes);
        ASSERT_TRUE(update_game_server_list(data, line, "Casa"));
        // Counts along with the suffix expected for this round's copy, from bad-1 to bad-4.
        ++n;
        // Each broken file keeps its own copy; an earlier copy is never replaced.
        EXPECT_EQ(read_file(data / ("servers.json.bad-" + std::to_string(n))), c.bytes);
        EXPECT_EQ(read_file(data / "servers.json"),
                  R"({"servers":[{"address":"play.example:30111","fingerprint":")" + fp + R"(","name":"Casa"}]})");
    }
    EXPECT_EQ(read_file(data / "servers.json.bad-1"), cases[0].bytes);
}

TEST_F(StateFilesTest, GameListOfExactlyTheCapIsRead) {
    std::string body = R"({"servers":[],"pad":")";
    // The 2 leaves room for the closing quote and brace. The opening part has 21 bytes, so 262121
    // letters of padding reach the cap exactly.
    body += std::string(262144 - body.size() - 2, 'p') + "\"}";
    ASSERT_EQ(body.size(), 262144u);
    write_file(data / "servers.json", body);
    ASSERT_TRUE(update_game_server_list(data, line, "Casa"));
    auto stored = json::parse(read_file(data / "servers.json"));
    ASSERT_TRUE(stored);
    // The padding survives only if the old file was really read and merged; a replaced file would
    // hold just the server list.
    EXPECT_TRUE(stored->contains("pad"));
    EXPECT_FALSE(fs::exists(data / "servers.json.bad-1"));
}

TEST_F(StateFilesTest, UnreadableGameListIsLeftAloneAndReported) {
    // A folder where the file should be cannot be read, but it is not
    // missing either: nothing is replaced and the error says where.
    fs::create_directories(data / "servers.json");
    // Makes the folder non-empty, so that the check below can show its content was not touched.
    write_file(data / "servers.json" / "inside", "keep");
    auto updated = update_game_server_list(data, line, "Casa");
    ASSERT_FALSE(updated);
    EXPECT_TRUE(updated.error().find("servers.json") != std::string::npos) << updated.error();
    EXPECT_EQ(read_file(data / "servers.json" / "inside"), "keep");
    // No copy was set aside and no temporary file stayed behind.
    EXPECT_EQ(list_dir(data), std::vector<std::string>{"servers.json"});

    // A link that cannot be followed could be replaced, but is not.
    fs::remove_all(data / "servers.json");
    // The link points to itself, so following it never reaches a file and opening it fails with an
    // error other than "not found".
    fs::create_symlink("servers.json", data / "servers.json");
    ASSERT_FALSE(update_game_server_list(data, line, "Casa"));
    // Looks at the link itself without following it, which shows that the failed call did not
    // replace it.
    EXPECT_TRUE(fs::is_symlink(data / "servers.json"));
    EXPECT_EQ(list_dir(data), std::vector<std::string>{"servers.json"});
}

TEST_F(StateFilesTest, RepeatedKeyInTheGameListKeepsTheList) {
    write_file(data / "servers.json", R"({"servers":[{"address":"a:1"}],"servers":[{"address":"b:1"}]})");
    ASSERT_TRUE(update_game_server_list(data, line, "Casa"));
    auto stored = json::parse(read_file(data / "servers.json"));
    ASSERT_TRUE(stored);
    ASSERT_EQ((*stored)["servers"].size(), 2u);
    // Of two members with the same name the later one counts, so "a:1" is dropped and "b:1"
    // follows the new server.
    EXPECT_EQ((*stored)["servers"][1]["address"], "b:1");
}

TEST_F(StateFilesTest, AutojoinIsOffWhenAnythingHasTheName) {
    EXPECT_FALSE(autojoin_disabled(data));
    fs::create_directories(data / "no-autojoin.txt");
    EXPECT_TRUE(autojoin_disabled(data));
    fs::remove(data / "no-autojoin.txt");
    // The link's target does not exist. A check that follows links would find nothing here, so
    // autojoin_disabled has to look at the name itself.
    fs::create_symlink(dir / "nowhere", data / "no-autojoin.txt");
    EXPECT_TRUE(autojoin_disabled(data));
}

}  // namespace
}  // namespace kalv
