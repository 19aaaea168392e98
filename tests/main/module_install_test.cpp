// Installing the carried modules into fixture folders: a fresh install, a
// second one that finds everything in place and writes nothing, a replaced
// module with its one first backup, the refusals that must leave the
// folders as they were, and setting older copies aside without ever
// touching the module just installed.
#include "main/module_install.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "main/say.hpp"
#include "util/hex.hpp"
#include "platform/files.hpp"
#include "support/temp_dir.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;
using test::list_dir;
using test::read_file;
using test::write_file;

const std::string client_bytes = "MZ client module, release two";
const std::string host_bytes = "MZ host module, release two";
const std::string client_digest = sha256_hex(client_bytes);
const std::string host_digest = sha256_hex(host_bytes);

// Lines said while the object lives.
struct SaidLines {
    std::vector<std::string> lines;
    SaidLines() {
        install_message_sink([this](std::string line) { lines.push_back(std::move(line)); });
    }
    ~SaidLines() { install_message_sink({}); }
};

// A process list that counts how often it was asked.
struct FakeProcesses {
    std::vector<std::string> running;
    bool broken = false;
    int asked = 0;
    ProcessLister lister() {
        return [this]() -> Result<std::vector<std::string>> {
            ++asked;
            if (broken) return fail("Could not check for a running runner.");
            return running;
        };
    }
};

// Every file under a folder with its bytes and modification time.
struct Snapshot {
    std::vector<std::string> paths;
    std::vector<std::string> bytes;
    std::vector<fs::file_time_type> times;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const fs::path& root) {
    Snapshot s;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        s.paths.push_back(fs::relative(entry.path(), root).generic_string());
        if (entry.is_symlink()) {
            s.bytes.push_back("<link> " + fs::read_symlink(entry.path()).string());
            s.times.emplace_back();
            continue;
        }
        s.bytes.push_back(entry.is_regular_file() ? read_file(entry.path()) : "<dir>");
        s.times.push_back(fs::last_write_time(entry.path()));
    }
    return s;
}

// Moves every modification time far into the past, so a rewrite shows.
void age(const fs::path& root) {
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (!entry.is_symlink()) fs::last_write_time(entry.path(), past);
}

class ModuleInstallTest : public ::testing::Test {
protected:
    test::ScopedEnv lang{"KALV_LANG", "en"};
    test::TempDir dir;
    fs::path mods = dir / "game" / "mods";
    fs::path client_folder = mods / "kalv";
    ModuleImages images{{client_bytes, client_digest}, {host_bytes, host_digest}};
    FakeProcesses processes;
};

TEST_F(ModuleInstallTest, FreshInstallWritesBothModulesAndSaysSo) {
    SaidLines said;
    ASSERT_TRUE(install_modules(client_folder, mods, images, processes.lister()));
    EXPECT_EQ(read_file(client_folder / "kalv.dll"), client_bytes);
    EXPECT_EQ(read_file(mods / "kalv_host.dll"), host_bytes);
    EXPECT_EQ(list_dir(mods), (std::vector<std::string>{"kalv", "kalv_host.dll"}));  // no backup, no temporary
    EXPECT_EQ(list_dir(client_folder), std::vector<std::string>{"kalv.dll"});
    EXPECT_EQ(said.lines, std::vector<std::string>{"Kalv installed: " + client_folder.string()});
    EXPECT_EQ(processes.asked, 2);
}

TEST_F(ModuleInstallTest, SecondInstallIsAlreadyInPlaceAndWritesNothing) {
    ASSERT_TRUE(install_modules(client_folder, mods, images, processes.lister()));
    age(dir.path());
    const Snapshot before = snapshot(dir.path());

    // A runner that started meanwhile does not matter: nothing is to change.
    processes.running = {"mirn.exe"};
    processes.asked = 0;
    SaidLines said;
    ASSERT_TRUE(install_modules(client_folder, mods, images, processes.lister()));
    EXPECT_EQ(snapshot(dir.path()), before);
    EXPECT_EQ(processes.asked, 0);
    EXPECT_EQ(said.lines, std::vector<std::string>{"Kalv already in place: " + client_folder.string()});
    EXPECT_EQ(install_module_file(mods / "kalv_host.dll", host_bytes, host_digest, processes.lister()), false);
}

TEST_F(ModuleInstallTest, AFileThatIsNearlyTheImageIsReplaced) {
    // An image of several read pieces, so a difference in any piece and at
    // the pieces' edges shows.
    std::string image = "MZ";
    for (std::size_t i = 0; image.size() < 700'000; ++i) image.push_back(static_cast<char>('a' + i % 23));
    const std::string digest = sha256_hex(image);
    auto flipped = [&](std::size_t at) {
        std::string bytes = image;
        bytes[at] = static_cast<char>(bytes[at] ^ 1);
        return bytes;
    };
    struct Case {
        const char* what;
        std::string current;
    };
    const Case cases[] = {
        {"first byte", flipped(0)},
        {"last byte of the first piece", flipped((256u << 10) - 1)},
        {"first byte of the second piece", flipped(256u << 10)},
        {"last byte", flipped(image.size() - 1)},
        {"one byte short", image.substr(0, image.size() - 1)},
        {"one byte more", image + "x"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = dir / c.what;
        write_file(folder / "kalv.dll", c.current);
        EXPECT_EQ(install_module_file(folder / "kalv.dll", image, digest, processes.lister()), true);
        EXPECT_EQ(read_file(folder / "kalv.dll"), image);
        EXPECT_EQ(read_file(folder / "kalv.dll.antes-de-kalv.bak"), c.current);
        EXPECT_EQ(install_module_file(folder / "kalv.dll", image, digest, processes.lister()), false);
    }
}

TEST_F(ModuleInstallTest, ReplacedModuleKeepsItsFirstBackupForever) {
    write_file(client_folder / "kalv.dll", "MZ the player's own first module");
    EXPECT_EQ(install_module_file(client_folder / "kalv.dll", client_bytes, client_digest, processes.lister()), true);
    EXPECT_EQ(read_file(client_folder / "kalv.dll"), client_bytes);
    EXPECT_EQ(read_file(client_folder / "kalv.dll.antes-de-kalv.bak"), "MZ the player's own first module");

    // A later release replaces the module again: the first backup stays.
    const std::string next = "MZ client module, release three";
    EXPECT_EQ(install_module_file(client_folder / "kalv.dll", next, sha256_hex(next), processes.lister()), true);
    EXPECT_EQ(read_file(client_folder / "kalv.dll"), next);
    EXPECT_EQ(read_file(client_folder / "kalv.dll.antes-de-kalv.bak"), "MZ the player's own first module");
    EXPECT_EQ(list_dir(client_folder), (std::vector<std::string>{"kalv.dll", "kalv.dll.antes-de-kalv.bak"}));
}

TEST_F(ModuleInstallTest, BackupNameTakenByAFolderIsLeftAlone) {
    write_file(mods / "kalv_host.dll", "MZ old host");
    write_file(mods / "kalv_host.dll.antes-de-kalv.bak" / "inside", "kept");
    EXPECT_EQ(install_module_file(mods / "kalv_host.dll", host_bytes, host_digest, processes.lister()), true);
    EXPECT_EQ(read_file(mods / "kalv_host.dll"), host_bytes);
    EXPECT_EQ(read_file(mods / "kalv_host.dll.antes-de-kalv.bak" / "inside"), "kept");
    EXPECT_EQ(list_dir(mods), (std::vector<std::string>{"kalv_host.dll", "kalv_host.dll.antes-de-kalv.bak"}));
}

TEST_F(ModuleInstallTest, RefusalsLeaveTheFoldersAsTheyWere) {
    write_file(client_folder / "kalv.dll", "MZ differs");
    write_file(dir / "plain-file", "");
    fs::create_directories(mods / "kalv_host.dll");  // where a file is expected
    // A link to nowhere reads as "not found" but cannot become a folder.
    fs::create_symlink(dir / "nowhere", dir / "dangling");

    struct Case {
        std::string what;
        fs::path target;
        std::string image, digest;
        std::vector<std::string> running;
        bool broken_list;
        std::string error;
    } cases[] = {
        {"damaged image", client_folder / "kalv.dll", "MZ client module, release tw0", client_digest, {}, false,
         "This copy of Kalv is damaged. Download it again."},
        {"image without MZ", client_folder / "kalv.dll", "ZM", sha256_hex("ZM"), {}, false,
         "This copy of Kalv is damaged. Download it again."},
        {"runner running", client_folder / "kalv.dll", client_bytes, client_digest, {"bash", "mirn.exe"}, false,
         "The game started meanwhile. Close it and try again: nothing was changed."},
        {"runner in capitals", client_folder / "kalv.dll", client_bytes, client_digest, {"BRISKLET.EXE"}, false,
         "The game started meanwhile. Close it and try again: nothing was changed."},
        {"process list broken", client_folder / "kalv.dll", client_bytes, client_digest, {}, true,
         "Could not check for a running runner."},
        {"unreadable current file", mods / "kalv_host.dll", host_bytes, host_digest, {}, false,
         (mods / "kalv_host.dll").string() + ": " + platform::describe(std::make_error_code(std::errc::is_a_directory))},
        {"uncreatable folder", dir / "dangling" / "mods" / "kalv_host.dll", host_bytes, host_digest, {}, false,
         "Cannot create the mods folder " + (dir / "dangling" / "mods").string() + ": " +
             platform::describe(std::make_error_code(std::errc::file_exists))},
        {"no folder at all", "kalv.dll", client_bytes, client_digest, {}, false, "Missing mods folder"},
    };
    age(dir.path());
    const Snapshot before = snapshot(dir.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        processes.running = c.running;
        processes.broken = c.broken_list;
        auto installed = install_module_file(c.target, c.image, c.digest, processes.lister());
        ASSERT_FALSE(installed);
        EXPECT_EQ(installed.error(), c.error);
        EXPECT_EQ(snapshot(dir.path()), before);
    }
}

TEST_F(ModuleInstallTest, DamagedHostImageStopsBeforeAnyFileIsTouched) {
    images.host.bytes = "MZ host module, release 2";
    ASSERT_FALSE(install_modules(client_folder, mods, images, processes.lister()));
    EXPECT_FALSE(fs::exists(mods));
    EXPECT_EQ(processes.asked, 0);
}

TEST_F(ModuleInstallTest, HostFailureKeepsTheClientWrittenBeforeIt) {
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    auto installed = install_modules(client_folder, dir / "dangling" / "mods", images, processes.lister());
    ASSERT_FALSE(installed);
    EXPECT_TRUE(installed.error().starts_with("Cannot create the mods folder ")) << installed.error();
    EXPECT_EQ(read_file(client_folder / "kalv.dll"), client_bytes);
}

// ---- Older copies ----

class OldCopiesTest : public ModuleInstallTest {};

TEST_F(OldCopiesTest, OldCopiesInTheModsFolderAndTovyAreSetAsideOnce) {
    ASSERT_TRUE(install_modules(client_folder, mods, images, processes.lister()));
    write_file(mods / "kalv.dll", "MZ an older kalv");
    write_file(mods / "tovy" / "tovy.dll", "MZ tovy");
    processes.asked = 0;

    SaidLines said;
    auto handled = set_old_copies_aside({mods}, mods, client_folder / "kalv.dll", processes.lister());
    ASSERT_TRUE(handled) << handled.error();
    EXPECT_EQ(*handled, (std::vector<fs::path>{mods / "kalv.dll", mods / "tovy" / "tovy.dll"}));
    EXPECT_EQ(read_file(mods / "kalv.dll.antes-de-kalv.bak"), "MZ an older kalv");
    EXPECT_EQ(read_file(mods / "tovy" / "tovy.dll.antes-de-kalv.bak"), "MZ tovy");
    EXPECT_FALSE(fs::exists(mods / "kalv.dll"));
    EXPECT_FALSE(fs::exists(mods / "tovy" / "tovy.dll"));
    EXPECT_EQ(read_file(client_folder / "kalv.dll"), client_bytes);
    EXPECT_EQ(said.lines, (std::vector<std::string>{
                              "Set aside, so it is not loaded twice: " + (mods / "kalv.dll").string(),
                              "Set aside, so it is not loaded twice: " + (mods / "tovy" / "tovy.dll").string(),
                          }));
    EXPECT_EQ(processes.asked, 1);

    // Nothing is left to find: no process check either.
    processes.asked = 0;
    auto again = set_old_copies_aside({mods}, mods, client_folder / "kalv.dll", processes.lister());
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->empty());
    EXPECT_EQ(processes.asked, 0);
}

TEST_F(OldCopiesTest, TakenSetAsideNameMeansTheOldCopyIsDeleted) {
    write_file(mods / "tovy_host.dll", "MZ newer old host");
    write_file(mods / "tovy_host.dll.antes-de-kalv.bak", "MZ oldest host");
    auto handled = set_old_copies_aside({}, mods, client_folder / "kalv.dll", processes.lister());
    ASSERT_TRUE(handled);
    EXPECT_EQ(*handled, std::vector<fs::path>{mods / "tovy_host.dll"});
    EXPECT_FALSE(fs::exists(mods / "tovy_host.dll"));
    EXPECT_EQ(read_file(mods / "tovy_host.dll.antes-de-kalv.bak"), "MZ oldest host");
}

TEST_F(OldCopiesTest, EveryFolderReadIsScannedOnceInOrder) {
    const fs::path other = dir / "other-mods";
    write_file(other / "tovy.dll", "MZ a");
    write_file(other / "kalv.dll", "MZ b");
    write_file(mods / "tovy_host.dll", "MZ c");
    fs::create_directories(mods / "tovy.dll");  // a folder of that name is no candidate
    fs::path other_again = other;
    other_again += "/";
    auto handled = set_old_copies_aside({other, other_again, dir / "OTHER-MODS", mods}, mods,
                                        client_folder / "kalv.dll", processes.lister());
    ASSERT_TRUE(handled) << handled.error();
    EXPECT_EQ(*handled, (std::vector<fs::path>{other / "kalv.dll", other / "tovy.dll", mods / "tovy_host.dll"}));
    EXPECT_TRUE(fs::is_directory(mods / "tovy.dll"));
}

TEST_F(OldCopiesTest, TheModuleJustInstalledIsNeverSetAside) {
    // The runner reads the client folder itself, and reaches it once more
    // through a link.
    ASSERT_TRUE(install_modules(client_folder, mods, images, processes.lister()));
    fs::create_directory_symlink(client_folder, dir / "linked");
    auto handled = set_old_copies_aside({client_folder, dir / "linked", mods / "." / "kalv"}, mods,
                                        client_folder / "kalv.dll", processes.lister());
    ASSERT_TRUE(handled) << handled.error();
    EXPECT_TRUE(handled->empty());
    EXPECT_EQ(read_file(client_folder / "kalv.dll"), client_bytes);
    EXPECT_EQ(list_dir(client_folder), std::vector<std::string>{"kalv.dll"});
}

TEST_F(OldCopiesTest, RunningRunnerRefusesBeforeAnyMove) {
    write_file(mods / "kalv.dll", "MZ old");
    processes.running = {"pelta.exe"};
    auto handled = set_old_copies_aside({}, mods, client_folder / "kalv.dll", processes.lister());
    ASSERT_FALSE(handled);
    EXPECT_EQ(handled.error(), "The game started meanwhile. Close it and try again.");
    EXPECT_EQ(read_file(mods / "kalv.dll"), "MZ old");
    EXPECT_EQ(list_dir(mods), std::vector<std::string>{"kalv.dll"});
}

TEST_F(OldCopiesTest, FailedMoveStopsAndKeepsTheEarlierOnesAside) {
    // The second folder's path is so long that its set-aside name is over
    // the system's path limit, while the old copy itself is still reachable.
    const fs::path short_folder = dir / "short";
    write_file(short_folder / "kalv.dll", "MZ first");
    fs::path long_folder = dir.path();
    while (long_folder.string().size() + 200 < 4096 - 30) long_folder /= std::string(199, 'd');
    long_folder /= std::string(4096 - 20 - long_folder.string().size(), 'e');
    const fs::path second = long_folder / "tovy_host.dll";
    ASSERT_LT(second.string().size(), 4096u);
    write_file(second, "MZ second");

    auto handled = set_old_copies_aside({short_folder}, long_folder, client_folder / "kalv.dll", processes.lister());
    ASSERT_FALSE(handled);
    EXPECT_EQ(handled.error(), "Could not set " + second.string() + " aside (is the game open?): " +
                                   platform::describe(std::make_error_code(std::errc::filename_too_long)) +
                                   ". Close the game and try again.");
    EXPECT_EQ(read_file(short_folder / "kalv.dll.antes-de-kalv.bak"), "MZ first");
    EXPECT_FALSE(fs::exists(short_folder / "kalv.dll"));
    EXPECT_EQ(read_file(second), "MZ second");
}

}  // namespace
}  // namespace kalv
