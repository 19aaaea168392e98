// Freedesktop text rules: key-file escapes, Exec quoting read back to the
// same program, and setting one key of a key file with every other line
// kept.
#include "platform/posix/desktop_entry.hpp"

#include <gtest/gtest.h>

#include "support/case_name.hpp"

namespace kalv::platform::posix {
namespace {

TEST(KeyFileEscapes, RoundTripAndKnownForms) {
    EXPECT_EQ(keyfile_escape("a\\b\nc\td\re"), "a\\\\b\\nc\\td\\re");
    // Reading also accepts \s for a space, a form that the expected output of writing above does
    // not use.
    EXPECT_EQ(keyfile_unescape("a\\\\b\\nc\\td\\re\\sf"), "a\\b\nc\td\re f");
    // Unknown escapes and a lone trailing backslash stay as written.
    EXPECT_EQ(keyfile_unescape("\\\"x\\"), "\\\"x\\");
    // The last value holds both a real line break and a backslash followed by n; the two must stay
    // distinct on the way back.
    for (std::string v : {"", "plain", "\\\\", "\"$`%", "line\nbreak\\n"}) EXPECT_EQ(keyfile_unescape(keyfile_escape(v)), v);
}

// One Exec line and the program read from it, or nullopt when no program can be read.
struct ProgramCase {
    std::string command;
    std::optional<std::string> program;
};
// GoogleTest finds this through the namespace of ProgramCase, so it must stay beside the type for
// failures to show the command.
void PrintTo(const ProgramCase& c, std::ostream* os) { *os << test::case_name(c.command); }

class ExecProgram : public testing::TestWithParam<ProgramCase> {};
TEST_P(ExecProgram, Reads) { EXPECT_EQ(exec_program(GetParam().command), GetParam().program); }

// Inside quotes a backslash is dropped only before a character that needs escaping, so C:\Apps
// keeps its own while \$ becomes $. Without quotes the program ends at the first white space, and
// U+3000 counts as such. An unclosed quote gives no program.
INSTANTIATE_TEST_SUITE_P(
    Commands, ExecProgram,
    testing::Values(ProgramCase{"\"/opt/kalv/kalv\" %u", "/opt/kalv/kalv"},
                    ProgramCase{"  \"/opt/a b/kalv\" %u  ", "/opt/a b/kalv"},
                    ProgramCase{"\"/opt/a\\\\b\\$c\\`d\\\"e\" %u", "/opt/a\\b$c`d\"e"},
                    ProgramCase{"\"/opt/100%%/kalv\" %u", "/opt/100%/kalv"},
                    // The Windows form reads the same way.
                    ProgramCase{"\"C:\\Apps\\kalv.exe\" \"%1\"", "C:\\Apps\\kalv.exe"},
                    ProgramCase{"firefox %u", "firefox"},
                    ProgramCase{"/usr/bin/dorrel\u3000--open %u", "/usr/bin/dorrel"},
                    ProgramCase{"\"\" %u", std::nullopt},
                    ProgramCase{"\"/opt/kalv %u", std::nullopt},
                    ProgramCase{" \t ", std::nullopt},
                    ProgramCase{"", std::nullopt}));

TEST(ExecQuote, IsReadBackAsTheSameProgram) {
    for (std::string path : {"/opt/kalv/kalv", "/home/a b/kalv", "/x/\\/$HOME/`id`/100%/\"q\"/kalv", "/é/kalv"}) {
        // The field code after the quoted path must not leak into the program that is read back.
        std::string command = exec_quote(path) + " %u";
        EXPECT_EQ(exec_program(command), path) << command;
        // Through the key file as well.
        EXPECT_EQ(exec_program(keyfile_unescape(keyfile_escape(command))), path);
    }
    // A percent sign is doubled because a single one starts a field code such as %u.
    EXPECT_EQ(exec_quote("/a\\b$c`d%e"), "\"/a\\\\b\\$c\\`d%%e\"");
}

// The same key stands in two groups, once with spaces around the equals sign, so a lookup must
// respect the group and trim both sides.
const std::string list =
    "# user defaults\n"
    "[Added Associations]\n"
    "x-scheme-handler/kalv=other.desktop;\n"
    "\n"
    "[Default Applications]\n"
    "text/html=firefox.desktop\n"
    "x-scheme-handler/kalv = dorrel.desktop;\n"
    "image/png=eog.desktop\n";

TEST(KeyFileValue, FindsTheKeyOfTheGroupOnly) {
    EXPECT_EQ(keyfile_value(list, "Default Applications", "x-scheme-handler/kalv"), "dorrel.desktop;");
    EXPECT_EQ(keyfile_value(list, "Added Associations", "x-scheme-handler/kalv"), "other.desktop;");
    EXPECT_EQ(keyfile_value(list, "Default Applications", "x-scheme-handler/http"), std::nullopt);
    // Carriage returns are not part of the value, and a commented-out key does not count.
    EXPECT_EQ(keyfile_value("[Desktop Entry]\r\nExec=a %u\r\n#Exec=b\n", "Desktop Entry", "Exec"), "a %u");
    // A key above the first group header belongs to no group.
    EXPECT_EQ(keyfile_value("Exec=outside\n[Desktop Entry]\n", "Desktop Entry", "Exec"), std::nullopt);
}

TEST(KeyFileSet, ReplacesAddsOrAppendsKeepingTheRest) {
    const std::string key = "x-scheme-handler/kalv";
    // The replaced line loses its spaces around the equals sign, and the same key under Added
    // Associations stays untouched.
    EXPECT_EQ(keyfile_set(list, "Default Applications", key, "kalv.desktop;"),
              "# user defaults\n"
              "[Added Associations]\n"
              "x-scheme-handler/kalv=other.desktop;\n"
              "\n"
              "[Default Applications]\n"
              "text/html=firefox.desktop\n"
              "x-scheme-handler/kalv=kalv.desktop;\n"
              "image/png=eog.desktop\n");
    // A key new to an existing group goes straight below the header, so the last line keeps its
    // missing line break.
    EXPECT_EQ(keyfile_set("[Default Applications]\ntext/html=firefox.desktop", "Default Applications", key, "k;"),
              "[Default Applications]\nx-scheme-handler/kalv=k;\ntext/html=firefox.desktop");
    // For a new group the unfinished last line is ended first; otherwise the header would run into
    // a=b.
    EXPECT_EQ(keyfile_set("[Other]\na=b", "Default Applications", key, "k;"),
              "[Other]\na=b\n[Default Applications]\nx-scheme-handler/kalv=k;\n");
    EXPECT_EQ(keyfile_set("", "Default Applications", key, "k;"), "[Default Applications]\nx-scheme-handler/kalv=k;\n");
}

}  // namespace
}  // namespace kalv::platform::posix
