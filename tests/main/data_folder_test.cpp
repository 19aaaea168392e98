// The data folder move: every state the first call can find (no old
// folder, a marked one, a filled or empty new folder), the copy when the
// rename fails, the fall-back to the old folder when the copy fails too,
// and many callers at once (threads of this process and two more
// processes, which are this test program started again in a helper role)
// moving the same old folder without losing a file.
#include "main/data_folder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.hpp"
#include "support/temp_dir.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;
using Tree = std::map<std::string, std::string>;  // relative path -> content ("<dir>" for folders)

const Tree player_data = {
    {"name.txt", "Ana"},
    {"last-server.txt", "127.0.0.1:30111 " + std::string(64, 'a')},
    {"keys.txt", "F1=menu\nF2=map\n"},
    {"aside", "<dir>"},
    {"aside/records.json", "{\"moved\":[\"x.dll\"]}"},
    {"aside/x.dll", std::string(3000, 'x')},
    {"aside/deeper", "<dir>"},
    {"aside/deeper/y.dll", "MZ y"},
};

void make_tree(const fs::path& root, const Tree& tree) {
    fs::create_directories(root);
    for (const auto& [rel, content] : tree) {
        if (content == "<dir>")
            fs::create_directories(root / rel);
        else
            test::write_file(root / rel, content);
    }
}

Tree read_tree(const fs::path& root) {
    Tree tree;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::string rel = fs::relative(it->path(), root).generic_string();
        tree[rel] = it->is_directory()      ? "<dir>"
                    : it->is_regular_file() ? test::read_file(it->path())
                                            : "<other>";  // never opened: a pipe would block
    }
    return tree;
}

const Tree marker_only = {{moved_marker_name, moved_marker_text}};

Tree with_marker(Tree tree) {
    tree[moved_marker_name] = moved_marker_text;
    return tree;
}

// Fails the rename of the old folder, as a folder held open elsewhere would.
std::error_code refuse_old_rename(const fs::path&, const fs::path&) {
    return std::make_error_code(std::errc::device_or_resource_busy);
}

using Kind = MoveOutcome::Kind;

class DataFolderTest : public ::testing::Test {
protected:
    test::TempDir dir;
    fs::path parent = dir / "mirn" / "mods-data";
    fs::path old_folder = parent / "tovy";
    fs::path new_folder = parent / "kalv";
};

TEST_F(DataFolderTest, NoOldFolderUsesTheNewPathWithoutCreatingIt) {
    EXPECT_EQ(mods_data_folder(dir.path()), new_folder);
    EXPECT_FALSE(fs::exists(parent));
    fs::create_directories(parent);
    auto choice = move_old_data_folder(parent);
    EXPECT_EQ(choice.folder, new_folder);
    EXPECT_EQ(choice.outcome.kind, Kind::nothing);
    EXPECT_EQ(test::list_dir(parent), std::vector<std::string>{});  // not even a lock file
}

TEST_F(DataFolderTest, OldFolderIsRenamedAndLeavesOnlyTheMarker) {
    make_tree(old_folder, player_data);
    EXPECT_EQ(mods_data_folder(dir.path()), new_folder);
    EXPECT_EQ(read_tree(new_folder), player_data);
    EXPECT_EQ(read_tree(old_folder), marker_only);
    EXPECT_EQ(test::read_file(old_folder / "MOVED-TO-KALV.txt"),
              "Kalv moved this folder to ..\\kalv. Nothing here is used any more; the player's data is there.\n");

    // The marker stops every later call, even once the new folder is gone.
    fs::remove_all(new_folder);
    auto again = move_old_data_folder(parent);
    EXPECT_EQ(again.folder, new_folder);
    EXPECT_EQ(again.outcome.kind, Kind::nothing);
    EXPECT_FALSE(fs::exists(new_folder));
}

TEST_F(DataFolderTest, RenameOutcomeIsMoved) {
    make_tree(old_folder, player_data);
    auto choice = move_old_data_folder(parent);
    EXPECT_EQ(choice.folder, new_folder);
    EXPECT_EQ(choice.outcome, (MoveOutcome{Kind::moved, {}}));
}

TEST_F(DataFolderTest, FilledNewFolderWinsAndNothingMoves) {
    make_tree(old_folder, player_data);
    make_tree(new_folder, {{"name.txt", "Newer"}});
    auto choice = move_old_data_folder(parent);
    EXPECT_EQ(choice.folder, new_folder);
    EXPECT_EQ(choice.outcome.kind, Kind::both_exist);
    EXPECT_EQ(read_tree(old_folder), player_data);
    EXPECT_EQ(read_tree(new_folder), (Tree{{"name.txt", "Newer"}}));
}

TEST_F(DataFolderTest, EmptyNewFolderIsReplacedByTheRename) {
    make_tree(old_folder, player_data);
    fs::create_directories(new_folder);
    auto choice = move_old_data_folder(parent);
    EXPECT_EQ(choice.outcome.kind, Kind::moved);
    EXPECT_EQ(read_tree(new_folder), player_data);
    EXPECT_EQ(read_tree(old_folder), marker_only);
}

TEST_F(DataFolderTest, FailedRenameCopiesAndKeepsTheOldFilesBesideTheMarker) {
    make_tree(old_folder, player_data);
    auto choice = move_old_data_folder(parent, refuse_old_rename);
    EXPECT_EQ(choice.folder, new_folder);
    EXPECT_EQ(choice.outcome.kind, Kind::copied);
    EXPECT_EQ(read_tree(new_folder), player_data);
    EXPECT_EQ(read_tree(old_folder), with_marker(player_data));
    // No temporary copy is left beside the two folders.
    EXPECT_EQ(test::list_dir(parent), (std::vector<std::string>{move_lock_name, "kalv", "tovy"}));
}

TEST_F(DataFolderTest, FailedCopyKeepsTheOldFolderInUseAndLeavesNothingBehind) {
    make_tree(old_folder, player_data);
    // A named pipe is not a file the copy can read.
    ASSERT_EQ(::mkfifo((old_folder / "aside" / "pipe").c_str(), 0600), 0);
    auto choice = move_old_data_folder(parent, refuse_old_rename);
    EXPECT_EQ(choice.folder, old_folder);
    EXPECT_EQ(choice.outcome.kind, Kind::failed);
    EXPECT_TRUE(choice.outcome.failure.starts_with("rename: " +
                                                   platform::describe(std::make_error_code(std::errc::device_or_resource_busy)) +
                                                   "; copy: "))
        << choice.outcome.failure;
    EXPECT_GT(choice.outcome.failure.size(), std::string("rename: ; copy: ").size() + 10);
    EXPECT_FALSE(fs::exists(new_folder));
    EXPECT_FALSE(fs::exists(old_folder / moved_marker_name));
    EXPECT_EQ(test::list_dir(parent), (std::vector<std::string>{move_lock_name, "tovy"}));

    // The next call tries again and, with the pipe gone, moves.
    fs::remove(old_folder / "aside" / "pipe");
    EXPECT_EQ(move_old_data_folder(parent, refuse_old_rename).outcome.kind, Kind::copied);
    EXPECT_EQ(read_tree(new_folder), player_data);
}

TEST_F(DataFolderTest, FailedCopyNeverRemovesFilesItDidNotWrite) {
    make_tree(old_folder, player_data);
    ASSERT_EQ(::mkfifo((old_folder / "pipe").c_str(), 0600), 0);
    // Someone else writes into the new folder while this call copies.
    auto rename_while_another_writes = [&](const fs::path& from, const fs::path& to) {
        test::write_file(new_folder / "name.txt", "Written meanwhile");
        return refuse_old_rename(from, to);
    };
    auto choice = move_old_data_folder(parent, rename_while_another_writes);
    EXPECT_EQ(choice.outcome.kind, Kind::failed);
    EXPECT_EQ(choice.folder, new_folder);  // it has entries now
    EXPECT_EQ(read_tree(new_folder), (Tree{{"name.txt", "Written meanwhile"}}));
    EXPECT_EQ(read_tree(old_folder).size(), player_data.size() + 1);
}

TEST(CopyFolderTree, CopiesFilesFoldersAndLinksWithoutFollowingThem) {
    test::TempDir dir;
    make_tree(dir / "from", player_data);
    test::write_file(dir / "outside.txt", "not to be copied");
    fs::create_symlink(dir / "outside.txt", dir / "from" / "link");
    ASSERT_TRUE(copy_folder_tree(dir / "from", dir / "a" / "b" / "to"));
    EXPECT_TRUE(fs::is_symlink(dir / "a" / "b" / "to" / "link"));
    EXPECT_EQ(fs::read_symlink(dir / "a" / "b" / "to" / "link"), dir / "outside.txt");
    fs::remove(dir / "from" / "link");
    fs::remove(dir / "a" / "b" / "to" / "link");
    EXPECT_EQ(read_tree(dir / "a" / "b" / "to"), player_data);

    // Nothing at the target is replaced: the first clash is the error.
    test::write_file(dir / "clash" / "name.txt", "mine");
    auto clash = copy_folder_tree(dir / "from", dir / "clash");
    EXPECT_FALSE(clash);
    EXPECT_EQ(test::read_file(dir / "clash" / "name.txt"), "mine");
    EXPECT_FALSE(copy_folder_tree(dir / "missing", dir / "to2"));
}

TEST(FolderHasEntries, OnlyAListableFolderWithSomethingInIt) {
    test::TempDir dir;
    EXPECT_FALSE(folder_has_entries(dir / "missing"));
    fs::create_directories(dir / "empty");
    EXPECT_FALSE(folder_has_entries(dir / "empty"));
    test::write_file(dir / "file", "x");
    EXPECT_FALSE(folder_has_entries(dir / "file"));
    EXPECT_TRUE(folder_has_entries(dir.path()));
}

// ---- Many callers at once ----
//
// Each round is its own base folder holding an old folder; every caller
// walks the rounds in the same order, so the callers keep meeting on the
// same move. A helper process is this program started with
// KALV_DATA_RACE_ROOT set: it waits for the go file, walks the rounds and
// prints the folder it got for each, one a line.

constexpr int race_rounds = 25;

fs::path round_base(const fs::path& root, int round) { return root / ("base-" + std::to_string(round)); }

fs::path call_once(const fs::path& base, bool copy) {
    if (!copy) return mods_data_folder(base);
    return move_old_data_folder(base / "mirn" / "mods-data", refuse_old_rename).folder;
}

void wait_for(const fs::path& file) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(file) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The helper role, run before the tests when the variable is set.
const bool helper_role_done = [] {
    const char* root = std::getenv("KALV_DATA_RACE_ROOT");
    if (!root) return false;
    const bool copy = std::getenv("KALV_DATA_RACE_COPY") != nullptr;
    const fs::path root_path(root);
    test::write_file(root_path / ("ready-" + std::to_string(::getpid())), "");
    wait_for(root_path / "go");
    std::string out;
    for (int round = 0; round < race_rounds; ++round)
        out += call_once(round_base(root_path, round), copy).string() + "\n";
    std::fputs(out.c_str(), stdout);
    std::fflush(stdout);
    std::exit(0);
    return true;
}();

void race(bool copy) {
    test::TempDir dir;
    for (int round = 0; round < race_rounds; ++round)
        make_tree(round_base(dir.path(), round) / "mirn" / "mods-data" / "tovy", player_data);

    constexpr int helper_count = 2, thread_count = 4;
    auto self = platform::own_program_path();
    ASSERT_TRUE(self);
    std::vector<test::RunResult> helper_results(helper_count);
    std::vector<std::thread> helpers;
    for (int i = 0; i < helper_count; ++i) {
        helpers.emplace_back([&, i] {
            test::RunOptions options;
            options.env["KALV_DATA_RACE_ROOT"] = dir.path().string();
            if (copy) options.env["KALV_DATA_RACE_COPY"] = "1";
            helper_results[i] = test::run_program(*self, {}, options);
        });
    }
    // Start together: the helpers are up and waiting before anyone moves.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto ready_count = [&] {
        int n = 0;
        for (const auto& name : test::list_dir(dir.path())) n += name.starts_with("ready-");
        return n;
    };
    while (ready_count() < helper_count && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(ready_count(), helper_count);

    std::vector<std::vector<fs::path>> thread_results(thread_count);
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < race_rounds; ++round)
                thread_results[t].push_back(call_once(round_base(dir.path(), round), copy));
        });
    }
    test::write_file(dir / "go", "");
    for (auto& t : threads) t.join();
    for (auto& h : helpers) h.join();

    std::vector<std::vector<fs::path>> all = thread_results;
    for (const auto& result : helper_results) {
        ASSERT_EQ(result.exit_code, 0) << result.err;
        std::vector<fs::path> lines;
        std::size_t pos = 0;
        while (pos < result.out.size()) {
            std::size_t end = result.out.find('\n', pos);
            lines.emplace_back(result.out.substr(pos, end - pos));
            pos = end + 1;
        }
        all.push_back(std::move(lines));
    }

    for (int round = 0; round < race_rounds; ++round) {
        const fs::path parent = round_base(dir.path(), round) / "mirn" / "mods-data";
        SCOPED_TRACE("round " + std::to_string(round));
        for (const auto& caller : all) {
            ASSERT_EQ(caller.size(), static_cast<std::size_t>(race_rounds));
            EXPECT_EQ(caller[round], parent / "kalv");
        }
        EXPECT_EQ(read_tree(parent / "kalv"), player_data);
        EXPECT_EQ(read_tree(parent / "tovy"), copy ? with_marker(player_data) : marker_only);
        EXPECT_EQ(test::list_dir(parent), (std::vector<std::string>{move_lock_name, "kalv", "tovy"}));
    }
}

TEST(DataFolderRace, ThreadsAndProcessesRenamingLoseNothing) { race(false); }

TEST(DataFolderRace, ThreadsAndProcessesCopyingLoseNothing) { race(true); }

}  // namespace
}  // namespace kalv
