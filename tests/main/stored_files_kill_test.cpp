// Each stored file's writer killed at random points in a loop: after every
// kill the file still reads whole, and what the killed write left behind
// (at most its one temporary file) is gone once the next write has run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <random>

#include "main/mods_aside.hpp"
#include "main/profile.hpp"
#include "main/state_files.hpp"
#include "platform/files.hpp"
#include "support/temp_dir.hpp"
#include "util/json.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;

struct Writer {
    const char* what;
    std::function<void(int round)> write;
    std::function<bool()> whole;  // the stored file reads as a whole document
};

// The temporary files of the writers in the folders (missing ones hold none).
std::vector<std::string> temporaries_in(const std::vector<fs::path>& folders) {
    std::vector<std::string> found;
    for (const fs::path& folder : folders)
        if (fs::is_directory(folder))
            for (const std::string& name : test::list_dir(folder))
                if (platform::is_temporary_name(name)) found.push_back((folder / name).string());
    return found;
}

// Runs `write` in a child until it has finished `before_kill` writes (it
// reports each on a pipe), then kills it with SIGKILL while it is on the
// next one.
void kill_midway(const Writer& w, int round, int before_kill) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fds[0]);
        for (int i = 0;; ++i) {
            w.write(round * 1000 + i);
            if (::write(fds[1], "w", 1) != 1) ::_exit(1);
        }
    }
    ::close(fds[1]);
    char got[64];
    for (int seen = 0; seen < before_kill;) {
        const ssize_t n = ::read(fds[0], got, std::min<std::size_t>(sizeof got, static_cast<std::size_t>(before_kill - seen)));
        ASSERT_GT(n, 0) << w.what << ": the writer stopped on its own";
        seen += static_cast<int>(n);
    }
    ::kill(pid, SIGKILL);
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status)) << w.what;
}

TEST(StoredFilesKilled, EveryFileStaysWholeAndNoStaleTemporaryOutlivesTheNextWrite) {
    test::TempDir dir;
    const fs::path app = dir / "Kalv";
    const fs::path data = dir / "data";
    const fs::path mods = dir / "mods";
    fs::create_directories(app);
    fs::create_directories(data);
    fs::create_directories(mods);
    const ServerLine line{"127.0.0.1:30111", std::string(64, 'a'), ""};
    // Many servers make app.json long enough for a kill to land inside its write.
    auto profile_of = [](int round) {
        Profile p;
        for (int i = 0; i < 40; ++i) {
            Saved s;
            s.address = "127.0.0." + std::to_string(i % 250) + ":" + std::to_string(30000 + round % 30000);
            s.name = std::string(200, static_cast<char>('a' + i % 26));
            p.servers.push_back(s);
        }
        return p;
    };
    test::write_file(mods / "a.dll", "mod a");
    test::write_file(mods / "b.asi", "mod b");

    const std::vector<Writer> writers = {
        {"app.json", [&](int round) { (void)write_profile(profile_of(round), app / "app.json"); },
         [&] { return read_profile(app / "app.json").has_value(); }},
        {"name.txt", [&](int round) { (void)save_player_name(data, "Player " + std::to_string(round)); },
         [&] { return read_player_name(data).has_value(); }},
        {"servers.json",
         [&](int round) { (void)update_game_server_list(data, line, "Server " + std::to_string(round)); },
         [&] {
             auto parsed = json::parse(test::read_file(data / "servers.json"));
             return parsed.has_value() && parsed->is_object();
         }},
        // The set-aside records: the folder list and "registro.txt" are
        // written on the way out and on the way back.
        {"registro.txt",
         [&](int) {
             (void)set_mods_aside(foreign_mods_in({mods}), data);
             (void)bring_mods_back(data);
         },
         [&] {
             // Both mods are either back or recorded where they lie.
             std::size_t home = fs::exists(mods / "a.dll") + fs::exists(mods / "b.asi");
             const fs::path record = mods / std::string(aside_folder_name) / std::string(aside_record_name);
             std::size_t recorded = fs::exists(record) ? parse_aside_record(test::read_file(record)).size() : 0;
             return home + recorded >= 2;
         }},
    };
    const std::vector<fs::path> folders = {app, data, mods / std::string(aside_folder_name)};
    std::mt19937 random(20261231);
    int kills_in_a_write = 0;  // kills that left a temporary file: the hazard was met
    for (const Writer& w : writers) {
        w.write(0);
        ASSERT_TRUE(w.whole()) << w.what;
        for (int round = 1; round <= 40; ++round) {
            kill_midway(w, round, 1 + static_cast<int>(random() % 3));
            EXPECT_TRUE(w.whole()) << w.what << " after kill " << round;
            // The killed write may have left its one temporary file (an
            // earlier one was removed by the child's first write).
            const std::size_t left = temporaries_in(folders).size();
            EXPECT_LE(left, 1u) << w.what << " after kill " << round;
            kills_in_a_write += left > 0;
        }
        w.write(99999);
        EXPECT_TRUE(w.whole()) << w.what;
        EXPECT_EQ(temporaries_in(folders), std::vector<std::string>()) << w.what;
    }
    EXPECT_GT(kills_in_a_write, 0);
    // The mods all came back, byte for byte, and their set-aside folder went.
    (void)bring_mods_back(data);
    EXPECT_EQ(test::read_file(mods / "a.dll"), "mod a");
    EXPECT_EQ(test::read_file(mods / "b.asi"), "mod b");
    EXPECT_FALSE(fs::exists(mods / std::string(aside_folder_name)));
}

}  // namespace
}  // namespace kalv
