// The kalv:// registration: the decision as a table (what is registered,
// whether its program exists), the input checks of the writer, the files
// written into a temporary XDG home and read back, lines of other programs
// kept, and the whole job's log lines.
#include "link/url_scheme.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

#include "platform/files.hpp"
#include "platform/url_scheme.hpp"
#include "support/case_name.hpp"
#include "support/temp_dir.hpp"

namespace kalv {
namespace {

using test::ScopedEnv;
using test::TempDir;

TEST(UrlSchemeName, LettersDigitsPlusMinusDot) {
    for (std::string_view ok : {"kalv", "web+kalv", "a.b-c", "K4"}) EXPECT_TRUE(is_url_scheme_name(ok)) << ok;
    // The empty name is refused, and so is a letter outside ASCII: the last text ends in the two
    // UTF-8 bytes of an accented e.
    for (std::string_view bad : {"", "ka lv", "kalv:", "k/v", "k\\v", "caf\xc3\xa9"}) EXPECT_FALSE(is_url_scheme_name(bad)) << bad;
}

// A read's outcome as one text, for comparisons.
std::string show(const Result<std::optional<std::string>>& read) {
    // Keeps three outcomes apart: a failed read, a read that found no registration, and a
    // registered command. An empty command shows as "command: ", which is not the same as
    // "nothing".
    if (!read) return "error: " + read.error();
    return *read ? "command: " + **read : std::string("nothing");
}

const std::filesystem::path me = "/opt/kalv/kalv";
// The exact command a registration of `me` consists of: the path in quotes, then %u, the desktop
// entry field that is replaced by the opened address.
const std::string my_command = "\"/opt/kalv/kalv\" %u";

struct DecisionCase {
    // No value means nothing is registered; an empty text means an entry exists but names no
    // command. Both lead to a write, yet they reach should_register as different inputs.
    std::optional<std::string> registered;
    bool write;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DecisionCase; otherwise a failing case is printed as raw bytes.
void PrintTo(const DecisionCase& c, std::ostream* os) {
    *os << (c.registered ? test::case_name(*c.registered) : std::string("nothing"));
}

class ShouldRegister : public testing::TestWithParam<DecisionCase> {};

TEST_P(ShouldRegister, Decides) {
    // These programs exist; everything else is missing.
    const std::set<std::string> existing = {"/usr/bin/dorrel", "dorrel", "/opt/kalv/kalv", "/home/a/KaLv.AppImage",
                                            "/srv/Kalv"};
    // Stands in for the platform's program test, so the decisions do not depend on what is
    // installed on the machine. It matches the whole text exactly, so a program counts as existing
    // only under the spelling in the set.
    auto exists = [&](const std::string& p) { return existing.contains(p); };
    EXPECT_EQ(should_register(GetParam().registered, me, exists), GetParam().write);
}

// The order of the checks shows in pairs of cases. "/opt/kalv/kalv" with an extra --x is not the
// exact command, so it falls under the rule for copies and is replaced. A copy is known by its
// file name without regard to case or extension, as KaLv.AppImage and KALV.exe show. An opening
// quote that is never closed yields no program, so that entry is replaced although /usr/bin/dorrel
// exists.
INSTANTIATE_TEST_SUITE_P(
    Registered, ShouldRegister,
    testing::Values(DecisionCase{std::nullopt, true},
                    DecisionCase{"", true},
                    DecisionCase{"   \t", true},
                    // Already this program: left.
                    DecisionCase{my_command, false},
                    DecisionCase{"  " + my_command + " \n", false},
                    // Another copy of this program, wherever it is: replaced
                    // even though it exists.
                    DecisionCase{"\"/srv/Kalv\" %u", true},
                    DecisionCase{"\"/home/a/KaLv.AppImage\" %u", true},
                    DecisionCase{"\"/opt/kalv/kalv\" --x %u", true},
                    DecisionCase{"\"C:\\Games\\KALV.exe\" \"%1\"", true},
                    // Another installed program: left; gone: replaced.
                    DecisionCase{"\"/usr/bin/dorrel\" %u", false},
                    DecisionCase{"dorrel --open %u", false},
                    DecisionCase{"\"/usr/bin/gone\" %u", true},
                    DecisionCase{"gone %u", true},
                    // No program to read: replaced.
                    DecisionCase{"\"/usr/bin/dorrel %u", true},
                    DecisionCase{"\"\" %u", true}));

TEST(ShouldRegister, UsesThePlatformsProgramTestByDefault) {
    TempDir dir;
    test::write_file(dir / "dorrel", "#!/bin/sh\n");
    // Without a third argument the real file system is asked, so the two calls differ only in
    // whether the named file is there.
    EXPECT_FALSE(should_register("\"" + (dir / "dorrel").string() + "\" %u", me));
    EXPECT_TRUE(should_register("\"" + (dir / "gone").string() + "\" %u", me));
}

TEST(IsExistingProgram, FilesLinksFoldersAndThePath) {
    TempDir dir;
    test::write_file(dir / "bin" / "tool", "x");
    ::chmod((dir / "bin" / "tool").c_str(), 0755);
    test::write_file(dir / "bin" / "plain", "x");
    ::chmod((dir / "bin" / "plain").c_str(), 0644);
    std::filesystem::create_symlink(dir / "bin" / "tool", dir / "link");
    std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
    // The first PATH entry is relative and leads nowhere useful; the search has to go on to the
    // second to find "tool".
    ScopedEnv path("PATH", "relative:" + (dir / "bin").string());
    EXPECT_TRUE(platform::is_existing_program((dir / "bin" / "tool").string()));
    // Links are followed to their target: this one ends at an executable file and counts, while
    // the dangling one below ends at nothing and does not.
    EXPECT_TRUE(platform::is_existing_program((dir / "link").string()));
    EXPECT_FALSE(platform::is_existing_program((dir / "dangling").string()));
    // A folder usually carries execute permission too, so the permission bits alone would not tell
    // it from a program.
    EXPECT_FALSE(platform::is_existing_program((dir / "bin").string()));
    EXPECT_FALSE(platform::is_existing_program((dir / "none").string()));
    EXPECT_TRUE(platform::is_existing_program("tool"));
    EXPECT_FALSE(platform::is_existing_program("plain"));  // not executable: PATH skips it
    EXPECT_FALSE(platform::is_existing_program("bin/tool"));
    EXPECT_FALSE(platform::is_existing_program(""));
}

// A temporary home: the user's data and config folders, and no system
// folders, so nothing of the machine's own settings is seen or touched.
class Registration : public testing::Test {
protected:
    // The entry is named after the scheme and lies below XDG_DATA_HOME; which entry is the default
    // is a separate matter, kept in mimeapps.list below XDG_CONFIG_HOME. A working registration
    // needs both files.
    std::filesystem::path desktop() const { return dir / "data" / "applications" / "kalv.desktop"; }
    std::filesystem::path mimeapps() const { return dir / "config" / "mimeapps.list"; }
    // Another program's entry, chosen as the default.
    void register_other(const std::filesystem::path& program) {
        // The command carries --link, so it never equals the command this program would write,
        // whatever path is passed in.
        test::write_file(dir / "data" / "applications" / "dorrel.desktop",
                         "[Desktop Entry]\nType=Application\nName=Dorrel\nExec=\"" + program.string() +
                             "\" --link %u\nMimeType=x-scheme-handler/kalv;\n");
        test::write_file(mimeapps(), "[Default Applications]\nx-scheme-handler/kalv=dorrel.desktop;\n");
    }

    // Has to stay the first member: the ones below build their values from its path, and since
    // members are destroyed in reverse order, the folder outlives the environment settings that
    // point into it.
    TempDir dir;
    ScopedEnv data{"XDG_DATA_HOME", (dir / "data").string()};
    ScopedEnv config{"XDG_CONFIG_HOME", (dir / "config").string()};
    // Points into the temporary tree at a folder that does not exist until a test fills it, so
    // system entries are seen only where a test puts them.
    ScopedEnv dirs{"XDG_DATA_DIRS", (dir / "system").string()};
    ScopedEnv home{"HOME", (dir / "home").string()};
    // Given no value, so that a "1" in the environment of the test run cannot turn every
    // registration below into a skip.
    ScopedEnv no_skip{"KALV_NO_PROTOCOL", std::nullopt};
    std::filesystem::path program = dir / "bin" / "kalv";
};

TEST_F(Registration, WritesTheEntryAndTheDefaultAndReadsThemBack) {
    // An empty home is no error: the read succeeds and reports that nothing is registered.
    EXPECT_EQ(show(read_scheme_command("kalv")), "nothing");
    ASSERT_TRUE(write_scheme_registration("kalv", program, "Kalv"));
    // The whole file is compared, so a change in the order of the keys or an added key has to be
    // made here as well.
    EXPECT_EQ(test::read_file(desktop()),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Kalv\n"
              "Exec=\"" + program.string() + "\" %u\n"
              "MimeType=x-scheme-handler/kalv;\n"
              "NoDisplay=true\n");
    EXPECT_EQ(test::read_file(mimeapps()), "[Default Applications]\nx-scheme-handler/kalv=kalv.desktop;\n");
    auto read = read_scheme_command("kalv");
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, "\"" + program.string() + "\" %u");
    // Closes the circle: the command read back must count as this program's own, or every start
    // would register again.
    EXPECT_FALSE(should_register(*read, program));
}

TEST_F(Registration, APathWithShellAndFieldCharactersIsQuotedForTheDesktop) {
    const std::filesystem::path odd = dir / "a b" / "x\\$HOME`id`100%" / "kalv";
    ASSERT_TRUE(write_scheme_registration("kalv", odd, "Kalv"));
    std::string file = test::read_file(desktop());
    // Exec quoting first (\\ \$ \` and %%), then the key file's own escape of
    // every backslash.
    EXPECT_NE(file.find("Exec=\"" + (dir / "a b").string() + "/x\\\\\\\\\\\\$HOME\\\\`id\\\\`100%%/kalv\" %u\n"),
              std::string::npos)
        << file;
    auto read = read_scheme_command("kalv");
    ASSERT_TRUE(read && *read);
    // Reading has to undo both layers in reverse order; a layer missed on either side would give a
    // path other than the one registered.
    EXPECT_EQ(command_program(**read), odd.string());
    EXPECT_FALSE(should_register(*read, odd));
}

TEST_F(Registration, KeepsTheUsersOtherDefaults) {
    // The two text/html lines differ in their final semicolon on purpose of the comparison below:
    // lines of other types come back byte for byte, not in a tidied form. Only the value for this
    // scheme changes, in its old place.
    test::write_file(mimeapps(),
                     "[Added Associations]\ntext/html=firefox.desktop;\n\n"
                     "[Default Applications]\ntext/html=firefox.desktop\nx-scheme-handler/kalv=old.desktop;\n");
    ASSERT_TRUE(write_scheme_registration("kalv", program, "Kalv"));
    EXPECT_EQ(test::read_file(mimeapps()),
              "[Added Associations]\ntext/html=firefox.desktop;\n\n"
              "[Default Applications]\ntext/html=firefox.desktop\nx-scheme-handler/kalv=kalv.desktop;\n");
}

TEST_F(Registration, ReadsAnEntryFromTheSystemFoldersAndSkipsMissingOnes) {
    test::write_file(dir / "system" / "applications" / "dorrel.desktop",
                     "[Desktop Entry]\nExec=dorrel %u\n");
    // The ids are tried from left to right. No folder holds missing.desktop, so the read moves on
    // to dorrel.desktop instead of giving up at the first one.
    test::write_file(mimeapps(), "[Default Applications]\nx-scheme-handler/kalv=missing.desktop;dorrel.desktop;\n");
    EXPECT_EQ(show(read_scheme_command("kalv")), "command: " + std::string("dorrel %u"));
    // An entry without Exec reads as an empty command; ids never leave the
    // applications folder.
    test::write_file(dir / "system" / "applications" / "dorrel.desktop", "[Desktop Entry]\nName=D\n");
    EXPECT_EQ(show(read_scheme_command("kalv")), "command: " + std::string(""));
    test::write_file(dir / "system" / "x.desktop", "[Desktop Entry]\nExec=x\n");
    // Joined to the applications folder, this id would lead to system/x.desktop, which was just
    // written and has a command. The answer "nothing" therefore shows that the id was refused, not
    // that a file was missing.
    test::write_file(mimeapps(), "[Default Applications]\nx-scheme-handler/kalv=../x.desktop;\n");
    EXPECT_EQ(show(read_scheme_command("kalv")), "nothing");
}

TEST_F(Registration, RefusesBadInputWithoutWriting) {
    EXPECT_EQ(read_scheme_command("ka lv").error(), "`ka lv` is no URL scheme");
    EXPECT_EQ(write_scheme_registration("", program, "Kalv").error(), "`` is no URL scheme");
    EXPECT_EQ(write_scheme_registration("kalv", dir / "a\"b" / "kalv", "Kalv").error(),
              "the program's path must be absolute and without quotes");
    EXPECT_EQ(write_scheme_registration("kalv", "bin/kalv", "Kalv").error(),
              "the program's path must be absolute and without quotes");
    // The byte ff cannot occur in UTF-8, so this path is absolute and free of quotes and still
    // fails, at a check of its own.
    EXPECT_EQ(write_scheme_registration("kalv", dir / "\xff" / "kalv", "Kalv").error(),
              "the program's path is not Unicode");
    // Neither base folder was made, so each check above comes before the first step that touches
    // the disk.
    EXPECT_FALSE(std::filesystem::exists(dir / "data"));
    EXPECT_FALSE(std::filesystem::exists(dir / "config"));
}

TEST_F(Registration, RegistersOnceThenLeavesItAsItIs) {
    EXPECT_EQ(register_url_scheme_for(program), "kalv:// registered for this app");
    std::string written = test::read_file(desktop());
    // The second call decides from what the first one wrote. The sentence is the same for this
    // program's own entry and for another installed program, so the log line alone does not tell
    // which was found.
    EXPECT_EQ(register_url_scheme_for(program), "kalv:// left as it is (already this app, or Dorrel's launcher)");
    EXPECT_EQ(test::read_file(desktop()), written);
}

TEST_F(Registration, LeavesAnotherInstalledProgramAndReplacesAGoneOne) {
    // The file has to exist: the decision to leave the entry rests on its program being found, as
    // the second half of this test shows by removing it.
    test::write_file(dir / "bin" / "dorrel", "#!/bin/sh\n");
    register_other(dir / "bin" / "dorrel");
    const std::string list = test::read_file(mimeapps());
    EXPECT_EQ(register_url_scheme_for(program), "kalv:// left as it is (already this app, or Dorrel's launcher)");
    EXPECT_FALSE(std::filesystem::exists(desktop()));
    EXPECT_EQ(test::read_file(mimeapps()), list);

    // Only the program goes; its entry and its place in mimeapps.list stay. The registered command
    // is thus still read, but it now names a missing file, and that alone turns the decision
    // round.
    std::filesystem::remove(dir / "bin" / "dorrel");
    EXPECT_EQ(register_url_scheme_for(program), "kalv:// registered for this app");
    EXPECT_EQ(show(read_scheme_command("kalv")), "command: " + std::string("\"" + program.string() + "\" %u"));
    // The other program's entry itself is not touched.
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "applications" / "dorrel.desktop"));
}

TEST_F(Registration, ReplacesAnotherCopyOfThisProgram) {
    // The file exists, so the rule for other installed programs would leave it. Its name equals
    // this program's apart from case, and that makes it a copy to be replaced.
    test::write_file(dir / "old" / "KALV", "x");
    register_other(dir / "old" / "KALV");
    EXPECT_EQ(register_url_scheme_for(program), "kalv:// registered for this app");
}

TEST_F(Registration, FailuresBecomeLogLines) {
    EXPECT_EQ(register_url_scheme_for(std::nullopt), "kalv:// not registered: no path for this program");
    EXPECT_EQ(register_url_scheme_for(dir / "q\"uote" / "kalv"),
              "kalv:// not registered: the program's path must be absolute and without quotes");
    // A folder in the place of the list makes that file impossible to write, while the path of the
    // program itself is fine.
    std::filesystem::create_directories(mimeapps());
    EXPECT_EQ(register_url_scheme_for(program),
              "kalv:// not registered: " + mimeapps().string() + ": " +
                  platform::describe(std::make_error_code(std::errc::is_a_directory)));
    // A registration that fails at the list leaves no entry behind, so there is no half-made state
    // with one file and not the other.
    EXPECT_FALSE(std::filesystem::exists(desktop()));
}

TEST_F(Registration, OnlyExactlyOneSkipsIt) {
    {
        // Lives only in this block, so the value is gone again before the loop below sets its own.
        ScopedEnv skip("KALV_NO_PROTOCOL", "1");
        EXPECT_EQ(register_url_scheme_for(program), "kalv:// not registered (debug build or KALV_NO_PROTOCOL)");
        EXPECT_EQ(register_url_scheme(), "kalv:// not registered (debug build or KALV_NO_PROTOCOL)");
        EXPECT_FALSE(std::filesystem::exists(desktop()));
    }
    // The value is compared exactly, not read as a number or a truth value: "11", " 1" and "true"
    // all still register.
    for (std::string value : {"true", "0", "11", "", " 1"}) {
        ScopedEnv other("KALV_NO_PROTOCOL", value);
        // mimeapps.list still names kalv.desktop from the round before, but with the entry gone
        // the read finds nothing and the call registers again. Without this line the second round
        // would be answered with "left as it is".
        std::filesystem::remove_all(dir / "data");
        EXPECT_EQ(register_url_scheme_for(program), "kalv:// registered for this app") << value;
    }
}

TEST_F(Registration, TheRunningProgramRegistersItself) {
    EXPECT_EQ(register_url_scheme(), "kalv:// registered for this app");
    auto own = platform::own_program_path();
    ASSERT_TRUE(own);
    // The path of the running test program differs from build to build, so the expected command is
    // made from the path the platform reports.
    EXPECT_EQ(show(read_scheme_command("kalv")), "command: " + std::string(platform::scheme_handler_command(*own)));
}

}  // namespace
}  // namespace kalv
