// Starting programs: arguments arrive exactly as given, the working folder
// and the environment changes hold, output goes where the command says,
// nothing but the three standard streams reaches the program, and every
// child is reaped.
#include "platform/process_start.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "platform/file_manager.hpp"
#include "support/recording_program.hpp"
#include "support/temp_dir.hpp"

namespace kalv::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs the command to its end within a generous limit.
ExitStatus run_to_end(const Command& command) {
    auto process = start_process(command);
    EXPECT_TRUE(process) << process.error();
    // EXPECT_TRUE records the failure and goes on, so this return is needed before process is
    // used. The code -1 stands for "no proper end" and compares unequal to the statuses the tests
    // expect.
    if (!process) return {-1, 0};
    auto ended = process->wait_for(30s);
    // Two levels: the outer result says whether waiting worked, the inner optional is empty while
    // the program still runs.
    EXPECT_TRUE(ended && *ended) << "did not end";
    // A program that hangs is killed and then waited for, so it doesn't outlive the test that
    // started it.
    if (!ended || !*ended) {
        (void)process->kill();
        (void)process->wait();
        return {-1, 0};
    }
    return **ended;
}

FileHandle open_log(const fs::path& path) {
    // O_APPEND puts every write at the current end of the file. Two handles on one log each have
    // their own position, and without the flag the second would write over the first. O_CLOEXEC
    // keeps the descriptor itself from passing through an exec.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    EXPECT_GE(fd, 0);
    return FileHandle(fd);
}

TEST(StartProcess, ArgumentsArriveExactlyAndNoShellReadsThePath) {
    test::TempDir dir;
    // A folder name a shell would expand or split.
    fs::path program = dir / "a folder $HOME `x` ;" / "runner.exe";
    test::write_recording_program(program, dir / "record");
    // Each entry would change if a shell or a joined command line came between: the empty one
    // would vanish, the one with a space would split, and $HOME, `id` and * would be expanded.
    const std::vector<std::string> arguments{
        "plain", "with space", "", "\"quoted\"", "'single'", "$HOME", "`id`", "a;b|c&d", "new\nline", "*", "-x", "%PATH%"};
    Command command;
    command.program = program;
    command.arguments = arguments;
    EXPECT_TRUE(run_to_end(command).success());
    auto recorded = test::wait_for_record(dir / "record");
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->arguments, arguments);
}

TEST(StartProcess, WorkingFolderAndEnvironmentChanges) {
    test::TempDir dir;
    fs::path program = dir / "bin" / "runner.exe";
    test::write_recording_program(program, dir / "record");
    fs::create_directories(dir / "work here");
    // These three are set in the launcher's own environment, the base on which the command's
    // changes work.
    test::ScopedEnv inherited("KALV_TEST_INHERITED", "kept");
    test::ScopedEnv removed("KALV_TEST_REMOVED", "gone");
    test::ScopedEnv replaced("KALV_TEST_REPLACED", "old");

    Command command;
    command.program = program;
    command.working_folder = dir / "work here";
    command.remove_env("KALV_TEST_REMOVED");
    // Set again two lines below; the later value has to win. In the same way a removal after a set
    // leaves the name out.
    command.set_env("KALV_TEST_REPLACED", "first");
    // Only the first = separates name and value, so the second one must survive as part of the
    // value.
    command.set_env("KALV_TEST_NEW", "value with = and spaces");
    command.set_env("KALV_TEST_REPLACED", "last");
    command.set_env("KALV_TEST_SET_THEN_REMOVED", "x");
    command.remove_env("KALV_TEST_SET_THEN_REMOVED");
    EXPECT_TRUE(run_to_end(command).success());

    auto recorded = test::wait_for_record(dir / "record");
    ASSERT_TRUE(recorded);
    // canonical resolves symbolic links, since the temporary folder may be reached through one
    // while the program reports the real path.
    EXPECT_EQ(recorded->working_folder, fs::canonical(dir / "work here"));
    const auto& env = recorded->environment;
    EXPECT_EQ(env.at("KALV_TEST_INHERITED"), "kept");
    EXPECT_FALSE(env.contains("KALV_TEST_REMOVED"));
    EXPECT_EQ(env.at("KALV_TEST_REPLACED"), "last");
    EXPECT_EQ(env.at("KALV_TEST_NEW"), "value with = and spaces");
    EXPECT_FALSE(env.contains("KALV_TEST_SET_THEN_REMOVED"));
}

TEST(StartProcess, RelativeProgramIsTakenFromTheLauncherFolderNotTheWorkingFolder) {
    test::TempDir dir;
    test::write_recording_program(dir / "runner.exe", dir / "record");
    fs::create_directories(dir / "elsewhere");
    fs::path before = fs::current_path();
    fs::current_path(dir.path());
    Command command;
    // The program exists in the current folder but not in the working folder. If the path were
    // looked up after the change of folder, the start would fail.
    command.program = "./runner.exe";
    command.working_folder = dir / "elsewhere";
    auto process = start_process(command);
    // The current folder belongs to the whole process, so it is put back before the first ASSERT,
    // which could leave the test early.
    fs::current_path(before);
    ASSERT_TRUE(process) << process.error();
    ASSERT_TRUE(process->wait());
    auto recorded = test::wait_for_record(dir / "record");
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->working_folder, fs::canonical(dir / "elsewhere"));
}

TEST(MergedEnvironment, LastChangeOfANameWinsAndBaseOrderStays) {
    struct Case {
        std::vector<std::string> base;
        // A change with a value sets the name, one with nullopt removes it.
        std::vector<EnvChange> changes;
        std::vector<std::string> expected;
    } cases[] = {
        {{"A=1", "B=2"}, {}, {"A=1", "B=2"}},
        {{"A=1", "B=2"}, {{"A", "9"}}, {"A=9", "B=2"}},
        {{"A=1", "B=2"}, {{"A", std::nullopt}}, {"B=2"}},
        {{"A=1"}, {{"C", "3"}, {"B", "2"}}, {"A=1", "C=3", "B=2"}},
        {{"A=1"}, {{"A", std::nullopt}, {"A", "back"}}, {"A=back"}},
        {{"A=1"}, {{"N", "x"}, {"N", std::nullopt}}, {"A=1"}},
        {{"A=1", "A=2"}, {{"A", "3"}}, {"A=3"}},
        {{"A=1", "AB=2"}, {{"A", std::nullopt}}, {"AB=2"}},
        {{"a=1"}, {{"A", "2"}}, {"a=1", "A=2"}},  // names are exact
    };
    // New names go to the end in the order of the changes, so C comes before B. A name that occurs
    // twice in the base ends up once. A removal of A must leave AB alone, so names have to be
    // compared up to the =, not as a prefix.
    for (const auto& c : cases) EXPECT_EQ(merged_environment(c.base, c.changes), c.expected);
}

TEST(StartProcess, OutputAndErrorsGoToTheGivenFileAndInputIsEmpty) {
    test::TempDir dir;
    fs::path log = dir / "game.log";
    test::write_file(log, "earlier\n");
    Command command;
    command.program = "/bin/sh";
    // cat comes first and copies the input. With empty input it ends at once and adds nothing; an
    // inherited terminal would keep it waiting, and inherited text would show up in the log.
    command.arguments = {"-c", "cat; echo to-out; echo to-err >&2"};
    command.output = open_log(log);
    command.errors = open_log(log);
    EXPECT_TRUE(run_to_end(command).success());
    EXPECT_EQ(test::read_file(log), "earlier\nto-out\nto-err\n");
}

TEST(StartProcess, OnlyTheStandardStreamsReachTheProgram) {
    test::TempDir dir;
    // A descriptor left inheritable by mistake elsewhere in the launcher.
    int leaked = ::open(dir.path().c_str(), O_RDONLY);
    // Opened without O_CLOEXEC, so an exec would normally hand it on. It must be 3 or higher to be
    // told apart from the standard streams.
    ASSERT_GE(leaked, 3);
    fs::path out = dir / "fds.txt";
    Command command;
    command.program = "/bin/sh";
    command.arguments = {"-c", "for f in /proc/$$/fd/*; do echo ${f##*/}; done"};
    command.output = open_log(out);
    EXPECT_TRUE(run_to_end(command).success());
    ::close(leaked);
    // 3 is the shell's own listing of the folder.
    EXPECT_EQ(test::read_file(out), "0\n1\n2\n3\n");
}

TEST(StartProcess, IgnoredSignalsAndBlockedSignalsAreNotPassedOn) {
    test::TempDir dir;
    fs::path out = dir / "status.txt";
    struct sigaction ignore {}, old {};
    // An ignored signal stays ignored across exec, and so does the mask of blocked signals.
    // Without a reset in the child, the program would start with the launcher's settings.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old);
    sigset_t block, old_mask;
    sigemptyset(&block);
    sigaddset(&block, SIGUSR1);
    // The mask belongs to the calling thread, and a new process takes over the mask of the thread
    // that starts it.
    pthread_sigmask(SIG_BLOCK, &block, &old_mask);

    Command command;
    // A bare name without a slash, so this start also relies on the lookup in PATH.
    command.program = "grep";
    command.arguments = {"-E", "^Sig(Ign|Blk):", "/proc/self/status"};
    command.output = open_log(out);
    ExitStatus status = run_to_end(command);
    // Both settings are put back before the checks, so later tests in this process run with the
    // old ones.
    sigaction(SIGPIPE, &old, nullptr);
    pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
    EXPECT_TRUE(status.success());
    // Signals 1 to 31; the C library keeps two real-time ones of its own.
    std::istringstream lines(test::read_file(out));
    std::string blocked, ignored;
    // Each line is a label and a hex number; the second read overwrites the label. The kernel
    // prints SigBlk before SigIgn, whatever the order in the pattern.
    lines >> blocked >> blocked >> ignored >> ignored;
    // Bit n - 1 stands for signal n, so the mask 0x7fffffff keeps bits 0 to 30. A SIGPIPE (13)
    // still ignored would show as 0x1000 in the other number.
    EXPECT_EQ(std::stoull(blocked, nullptr, 16) & 0x7fffffffULL, 0u) << blocked;
    EXPECT_EQ(std::stoull(ignored, nullptr, 16) & 0x7fffffffULL, 0u) << ignored;
}

// The session id (field 6 of /proc/<pid>/stat) the child reports for itself.
long session_of_child(bool no_window) {
    test::TempDir dir;
    fs::path out = dir / "stat.txt";
    Command command;
    command.program = "cat";
    command.arguments = {"/proc/self/stat"};
    command.no_window = no_window;
    command.output = open_log(out);
    auto process = start_process(command);
    EXPECT_TRUE(process) << process.error();
    if (!process) return -1;
    const int pid = process->id();
    EXPECT_TRUE(process->wait());
    std::string stat = test::read_file(out);
    // The second field is the program's name in parentheses and may itself hold spaces or
    // parentheses. Reading therefore starts after the last ), with + 2 to skip it and the space.
    std::istringstream rest(stat.substr(stat.rfind(')') + 2));
    std::string state;
    long parent = 0, group = 0, session = 0;
    rest >> state >> parent >> group >> session;
    // 0 means that the child leads a session of its own, whose id is then its process id. Any
    // other result is the session it joined, or -1 if it did not start.
    return session == pid ? 0 : session;
}

TEST(StartProcess, NoWindowStartsANewSession) {
    EXPECT_EQ(session_of_child(true), 0);
    EXPECT_EQ(session_of_child(false), ::getsid(0));
}

TEST(StartProcess, ARefusedCommandStartsNothing) {
    struct Case {
        const char* what;
        Command command;
    };
    std::vector<Case> cases;
    // Starts from a command that would run and spoils one thing, so the refusal can only come from
    // that.
    auto add = [&](const char* what, auto change) {
        Command command;
        command.program = "/bin/true";
        change(command);
        cases.push_back({what, std::move(command)});
    };
    add("empty program", [](Command& c) { c.program.clear(); });
    // The length 3 is needed: without it the string would end at the NUL. exec takes C strings, so
    // the program would see only "a".
    add("NUL in an argument", [](Command& c) { c.arguments.push_back(std::string("a\0b", 3)); });
    add("NUL in a value", [](Command& c) { c.set_env("X", std::string("a\0b", 3)); });
    add("empty name", [](Command& c) { c.set_env("", "x"); });
    // Joined as "A=B=x" this would be read as A with the value "B=x", a different variable than
    // the one asked for.
    add("= in a name", [](Command& c) { c.set_env("A=B", "x"); });
    // This case and the two after it are well-formed commands that the system turns down. The
    // failure has to come back from start_process itself and not as an early exit of a child.
    add("missing program", [](Command& c) { c.program = "/no/such/folder/runner.exe"; });
    add("missing working folder", [](Command& c) { c.working_folder = "/no/such/folder"; });
    add("program is a folder", [](Command& c) { c.program = "/tmp"; });
    for (auto& c : cases) {
        auto process = start_process(c.command);
        EXPECT_FALSE(process) << c.what;
        if (!process) {
            EXPECT_FALSE(process.error().empty()) << c.what;
        }
    }
}

// An ended child keeps its entry in /proc as a zombie until it is waited for, so only a missing
// entry proves that it was reaped.
bool is_collected(int pid) { return !fs::exists("/proc/" + std::to_string(pid)); }

TEST(Process, ALetGoChildIsStillReaped) {
    Command command;
    command.program = "/bin/true";
    int pid = -1;
    {
        auto process = start_process(command);
        ASSERT_TRUE(process) << process.error();
        // Kept outside the block, as the process object is gone when the polling starts.
        pid = process->id();
    }  // dropped without a wait
    // The reaping may happen some time after the object is dropped, so the test polls up to a
    // deadline.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!is_collected(pid) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(is_collected(pid)) << "a zombie stays behind";
}

TEST(Process, WaitForKillAndTheSameStatusAgain) {
    Command command;
    command.program = "/bin/sh";
    // exec replaces the shell with cat, so the kill hits the endless program itself and leaves no
    // cat running behind a dead shell.
    command.arguments = {"-c", "exec cat /dev/zero > /dev/null"};
    auto process = start_process(command);
    ASSERT_TRUE(process) << process.error();
    auto early = process->wait_for(10ms);
    // The wait itself worked, and the empty inner value says that the program was still running
    // after 10 ms.
    ASSERT_TRUE(early);
    EXPECT_FALSE(*early);
    ASSERT_TRUE(process->kill());
    auto ended = process->wait();
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->signal, SIGKILL);
    EXPECT_FALSE(ended->success());
    // The system hands out a child's status only once, so a second wait has to answer from a
    // stored copy.
    EXPECT_EQ(process->wait(), *ended);
    EXPECT_TRUE(process->kill());  // nothing left to end

    Command failing;
    failing.program = "/bin/sh";
    failing.arguments = {"-c", "exit 3"};
    // The first number is the exit code, the second the signal, which is 0 for a program that
    // ended by itself.
    EXPECT_EQ(run_to_end(failing), (ExitStatus{3, 0}));
}

TEST(FolderOpener, TheWindowsFolderElseTheDesktopOpenerInPath) {
    test::TempDir dir;
    test::write_recording_program(dir / "bin" / "xdg-open", dir / "unused");
    test::write_file(dir / "plain" / "xdg-open", "not executable");
    const std::string bin = (dir / "bin").string(), plain = (dir / "plain").string();
    // The Windows folder wins even though bin holds an opener. Neither the folder nor explorer.exe
    // exists here, so the path is built without a look at the disk.
    EXPECT_EQ(folder_opener(dir / "Windows", bin), dir / "Windows" / "explorer.exe");
    // The first folder in the list has a file of the right name, but it is not executable, so the
    // search goes on to the next.
    EXPECT_EQ(folder_opener(std::nullopt, plain + ":" + bin), dir / "bin" / "xdg-open");
    EXPECT_EQ(folder_opener(fs::path("Windows"), bin), dir / "bin" / "xdg-open");  // relative: not used
    EXPECT_EQ(folder_opener(std::nullopt, plain), std::nullopt);
    EXPECT_EQ(folder_opener(std::nullopt, std::optional<std::string>{}), std::nullopt);
    // The list is "bin::", that is "bin" and two empty entries. An empty entry in PATH
    // traditionally means the current folder, so it counts as relative too.
    EXPECT_EQ(folder_opener(std::nullopt, std::string("bin:") + ":"), std::nullopt);  // relative entries skipped
}

TEST(OpenFolder, TheFolderIsTheOpenersOneArgument) {
    test::TempDir dir;
    fs::path opener = dir / "Windows" / "explorer.exe";
    test::write_recording_program(opener, dir / "record");
    // With a shell in between, this name would split at the spaces and run the command in it; it
    // must arrive as one argument.
    fs::path folder = dir / "my mods; $(rm -rf x) \"quoted\"";
    fs::create_directories(folder);
    auto process = open_folder(folder, opener);
    ASSERT_TRUE(process) << process.error();
    ASSERT_TRUE(process->wait());
    auto recorded = test::wait_for_record(dir / "record");
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->arguments, std::vector<std::string>{folder.string()});

    // An opener that is missing gives an error at once, with no process to wait for.
    EXPECT_FALSE(open_folder(folder, dir / "Windows" / "missing.exe"));
}

}  // namespace
}  // namespace kalv::platform
