// The per-user runtime folder (made private, links and foreign folders
// refused), the mapping of names into it, and the instance flag: exactly one
// holder among racing threads, a second process told it is taken, and the
// flag freed when its holder dies.
#include "platform/instance_lock.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <barrier>
#include <thread>
#include <vector>

#include "link/link_text.hpp"
#include "link/single_instance.hpp"
#include "platform/runtime_folder.hpp"
#include "support/temp_dir.hpp"

namespace kalv::platform {
namespace {

using test::ScopedEnv;
using test::TempDir;

// lstat reports on a symbolic link itself, not on its target. The mask keeps the set-id and sticky
// bits, so comparing with 0700 also proves that none of them is set.
unsigned mode_of(const std::filesystem::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0);
    return st.st_mode & 07777;
}

TEST(UserRuntimeFolder, IsAPrivateFolderInTheRuntimeDir) {
    TempDir dir;
    // Points the lookup at the test's own folder, so the real runtime folder of the user stays
    // untouched.
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().string());
    auto folder = user_runtime_folder();
    ASSERT_TRUE(folder) << folder.error().message();
    EXPECT_EQ(*folder, dir / "kalv");
    EXPECT_EQ(mode_of(*folder), 0700u);

    // An existing folder of this user that others could enter is closed.
    ::chmod(folder->c_str(), 0755);
    // Asking again must tighten the folder that is already there, from 0755 back to 0700, and not
    // merely accept it.
    ASSERT_TRUE(user_runtime_folder());
    EXPECT_EQ(mode_of(dir / "kalv"), 0700u);
}

TEST(UserRuntimeFolder, RefusesALinkOrAnotherUsersFolder) {
    TempDir dir;
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().string());
    std::filesystem::create_directories(dir / "elsewhere");
    // The link leads to a proper folder of the same user, so the link itself is the only ground
    // for refusal.
    std::filesystem::create_directory_symlink(dir / "elsewhere", dir / "kalv");
    EXPECT_FALSE(user_runtime_folder());
    std::filesystem::remove(dir / "kalv");

    std::filesystem::create_directories(dir / "kalv");
    // Giving a folder to another user takes root rights, so this test has to run with them.
    ASSERT_EQ(::chown((dir / "kalv").c_str(), ::geteuid() + 1, ::getegid()), 0);
    auto foreign = user_runtime_folder();
    ASSERT_FALSE(foreign);
    EXPECT_EQ(foreign.error(), std::make_error_code(std::errc::permission_denied));
}

TEST(UserRuntimeFolder, FallsBackWhenTheRuntimeDirIsNotUsable) {
    TempDir dir;
    // The effective user id is part of the name, so users sharing /tmp do not share a folder.
    const std::string fallback = "/tmp/kalv-" + std::to_string(::geteuid());
    // Three unusable settings: unset, not absolute, and absolute but not there. Each must lead to
    // the same fallback with the same private mode.
    for (std::optional<std::string> value : {std::optional<std::string>(), std::optional<std::string>("relative"),
                                             std::optional<std::string>((dir / "missing").string())}) {
        ScopedEnv runtime("XDG_RUNTIME_DIR", value);
        auto folder = user_runtime_folder();
        ASSERT_TRUE(folder) << folder.error().message();
        EXPECT_EQ(folder->string(), fallback);
        EXPECT_EQ(mode_of(*folder), 0700u);
    }
}

TEST(RuntimeEntry, TakesThePartAfterTheLastBackslash) {
    TempDir dir;
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().string());
    // Windows-style names map to plain file names: "Local\Kalv-app" with ".lock" becomes
    // Kalv-app.lock inside the private folder.
    EXPECT_EQ(runtime_entry("Local\\Kalv-app", ".lock").value(), dir / "kalv" / "Kalv-app.lock");
    EXPECT_EQ(runtime_entry("\\\\.\\pipe\\Kalv-app-09504c07b5de7a85", "").value(),
              dir / "kalv" / "Kalv-app-09504c07b5de7a85");
    EXPECT_EQ(runtime_entry("plain", "").value(), dir / "kalv" / "plain");
    // A slash or ".." could lead out of the folder, and nothing may be missing after the last
    // backslash. Spaces and non-ASCII bytes are refused too.
    for (std::string_view bad : {"", "Local\\", "a/b", "..", "Local\\..", "x y", "caf\xc3\xa9"})
        EXPECT_FALSE(runtime_entry(bad, "")) << bad;
    // 65 characters are already too many, even when each one is allowed.
    EXPECT_FALSE(runtime_entry(std::string(65, 'a'), ""));
}

TEST(InstanceLock, ExactlyOneOfRacingThreadsTakesIt) {
    TempDir dir;
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().string());
    constexpr int racers = 8;
    for (int round = 0; round < 5; ++round) {
        // Releases all eight threads together so that their attempts overlap; a new barrier serves
        // each round.
        std::barrier start(racers);
        // Each thread writes only its own slot, so no mutex is needed. The results outlive the
        // threads, so a winner keeps the lock until all have tried and no second thread can win
        // after it.
        std::vector<InstanceCheck> checks(racers);
        std::vector<std::thread> threads;
        for (int i = 0; i < racers; ++i)
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                // The racers share one process, so the lock has to exclude threads as well; one
                // owned by the whole process would let all eight in.
                checks[i] = take_instance_lock("Local\\Kalv-race");
            });
        for (auto& t : threads) t.join();
        int held = 0, told = 0;
        for (const auto& c : checks) {
            held += c.lock.has_value();
            told += c.another_running;
            // Exactly one of the two must be true; a flag that could not be made would give
            // neither and fail here.
            EXPECT_NE(c.lock.has_value(), c.another_running);
        }
        EXPECT_EQ(held, 1);
        EXPECT_EQ(told, racers - 1);
        // checks go out of scope: the lock is free for the next round.
    }
}

// Runs the check in a child process; its exit code tells what it saw.
int check_in_child(std::string_view name) {
    pid_t pid = ::fork();
    if (pid == 0) {
        // The codes are 10 for taken, 20 for another running and 30 for neither. The child leaves
        // through _exit, so it runs no destructors or test code copied from the parent, and the
        // system releases what it held.
        InstanceCheck c = take_instance_lock(name);
        ::_exit(c.lock ? 10 : c.another_running ? 20 : 30);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code; -1 matches none of the expected ones.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InstanceLock, AnotherProcessIsToldItIsTakenUntilItIsFreed) {
    TempDir dir;
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().string());
    {
        InstanceCheck mine = take_instance_lock("Local\\Kalv-app");
        ASSERT_TRUE(mine.lock);
        EXPECT_FALSE(mine.another_running);
        EXPECT_EQ(check_in_child("Local\\Kalv-app"), 20);
        // Moving the lock keeps it held.
        InstanceCheck moved = std::move(mine);
        EXPECT_EQ(check_in_child("Local\\Kalv-app"), 20);
        // Another name is another flag.
        EXPECT_EQ(check_in_child("Local\\Kalv-other"), 10);
    }
    // The block above has ended and its lock with it, so the same name can be taken again.
    EXPECT_EQ(check_in_child("Local\\Kalv-app"), 10);
}

TEST(InstanceLock, DiesWithItsHolder) {
    TempDir dir;
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().string());
    // The child reports through this pipe once it has tried the lock, so the parent needs no
    // guessed delay.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        InstanceCheck c = take_instance_lock("Local\\Kalv-app");
        char b = c.lock ? 'y' : 'n';
        (void)!::write(ready[1], &b, 1);
        // Waits forever with c still in scope, so its destructor never runs and only the death of
        // the process can free the lock.
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char b = 0;
    // Blocks until the child has reported. The parent has closed its own write end by now, so a
    // child that dies early gives end of file and a failed check, not a hang.
    ASSERT_EQ(::read(ready[0], &b, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(b, 'y');
    EXPECT_TRUE(take_instance_lock("Local\\Kalv-app").another_running);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // Tried only after waitpid has returned, when the killed process is surely gone and its lock
    // released.
    EXPECT_TRUE(take_instance_lock("Local\\Kalv-app").lock);
}

TEST(InstanceLock, AFlagThatCannotBeMadeCountsAsNoneRunning) {
    TempDir dir;
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().string());
    // A folder standing where the lock file belongs keeps the file from being opened.
    std::filesystem::create_directories(dir / "kalv" / "Kalv-app.lock");
    InstanceCheck c = take_instance_lock("Local\\Kalv-app");
    // Neither field is set, so callers cannot take a missing lock to mean that another instance
    // runs; they have to look at another_running.
    EXPECT_FALSE(c.another_running);
    EXPECT_FALSE(c.lock);
}

TEST(SingleInstanceLock, UsesTheAppFlag) {
    TempDir dir;
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().string());
    // Kept in a variable because the lock lasts as long as the result; a temporary would free it
    // before the second attempt.
    InstanceCheck first = kalv::single_instance_lock();
    ASSERT_TRUE(first.lock);
    EXPECT_TRUE(std::filesystem::exists(dir / "kalv" / "Kalv-app.lock"));
    EXPECT_TRUE(kalv::single_instance_lock().another_running);
}

TEST(LinkPipeName, ReadsTheUserAndTheDataFolder) {
    ScopedEnv domain("USERDOMAIN", "WORKGROUP");
    ScopedEnv user("USERNAME", "ana");
    ScopedEnv data("LOCALAPPDATA", "C:\\Users\\ana\\AppData\\Local");
    // The expected name is fixed, so a change in how the suffix is derived shows here. Removing
    // USERDOMAIN alone must already give another one.
    EXPECT_EQ(kalv::link_pipe_name(), "\\\\.\\pipe\\Kalv-app-1a3f697856e6b9fc");
    ScopedEnv no_domain("USERDOMAIN", std::nullopt);
    EXPECT_EQ(kalv::link_pipe_name(), "\\\\.\\pipe\\Kalv-app-5bcc21f4a3ef745e");
    // The byte 0xFF cannot occur in UTF-8, so this user name is not valid text. With LOCALAPPDATA
    // unset as well, the data folder comes from XDG_DATA_HOME.
    ScopedEnv bad_user("USERNAME", "\xff");
    ScopedEnv other_data("LOCALAPPDATA", std::nullopt);
    ScopedEnv xdg("XDG_DATA_HOME", "/home/ana/.local/share");
    EXPECT_EQ(kalv::link_pipe_name(), kalv::link_pipe_name_from("", "", "/home/ana/.local/share"));
}

}  // namespace
}  // namespace kalv::platform
