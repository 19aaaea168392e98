/*
 * Checks how a list of arguments becomes options, an immediate request or an error text, and which
 * options may stand together. Most tests go through `read`, which supplies a fixed current folder,
 * so no expected path depends on where the tests run. The rules on combinations are a second
 * stage: `check_combinations` takes the options of a line that has already been read.
 */
#include "entry/console_options.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;

const std::string fp(64, 'b');

Result<CommandLine> read(const std::vector<std::string>& args) {
    // Relative paths are joined to this folder: "bin/mirn.exe" becomes "/work/here/bin/mirn.exe".
    // It is passed as a function returning a Result, so a test can also make the lookup fail.
    return read_console_options(args, [] { return Result<fs::path>(fs::path("/work/here")); });
}

class ConsoleOptionsTest : public ::testing::Test {
    // Set before each test body, because the expected messages are compared word for word in
    // English.
    test::ScopedEnv lang{"KALV_LANG", "en"};
};

TEST_F(ConsoleOptionsTest, ValuesAreReadAndPathsResolved) {
    // The byte 0xFF is never valid UTF-8, so the name shows that values are not converted. The
    // escape ends before "l", which is no hex digit. Giving the flag `--check` twice is no error.
    auto line = read({"--runner", "bin/mirn.exe", "--mods-dir", "/abs/mods", "--join", "h:1 " + fp, "--name",
                      "P\xFFlayer", "--console", "series-s", "--quendris-dir", "rel", "--check", "--check"});
    ASSERT_TRUE(line) << line.error();
    EXPECT_FALSE(line->immediate);
    const auto& o = line->options;
    EXPECT_EQ(o.runner, fs::path("/work/here/bin/mirn.exe"));
    EXPECT_EQ(o.mods_dir, fs::path("/abs/mods"));
    // Must be an ASSERT: the next line dereferences the optional.
    ASSERT_TRUE(o.join);
    EXPECT_EQ(o.join->address, "h:1");
    EXPECT_EQ(o.name, "P\xFFlayer");  // kept as the system gave it
    EXPECT_EQ(o.console, "series-s");
    EXPECT_EQ(o.launcher_dir, "rel");  // not resolved
    EXPECT_TRUE(o.check);
}

TEST_F(ConsoleOptionsTest, ARepeatedOptionReplacesTheEarlierValue) {
    auto line = read({"--name", "one", "--name", "two"});
    ASSERT_TRUE(line);
    EXPECT_EQ(line->options.name, "two");
}

TEST_F(ConsoleOptionsTest, AValueIsTheNextArgumentWhateverItLooksLike) {
    auto line = read({"--name", "--help"});
    ASSERT_TRUE(line);
    EXPECT_FALSE(line->immediate);
    EXPECT_EQ(line->options.name, "--help");
}

// Arguments after the immediate option are not judged: "--bogus" would be unknown and a last
// "--runner" would lack its value, yet both lines read well. Options before it, such as "--list",
// don't hinder it.
TEST_F(ConsoleOptionsTest, ImmediateOptionsEndReadingAtOnce) {
    struct Case {
        std::vector<std::string> args;
        ImmediateOption expected;
    } cases[] = {
        {{"-h"}, ImmediateOption::usage},
        {{"/?", "--bogus"}, ImmediateOption::usage},
        {{"--list", "--help", "--runner"}, ImmediateOption::usage},
        {{"--version"}, ImmediateOption::version},
        {{"--verify-bundle", "x"}, ImmediateOption::verify_bundle},
    };
    for (const auto& c : cases) {
        auto line = read(c.args);
        ASSERT_TRUE(line) << c.args[0];
        EXPECT_EQ(line->immediate, c.expected) << c.args[0];
    }
}

// Reading goes left to right and stops at the first error, so "--bogus" wins over a later
// "--help". In messages an invalid byte is shown as U+FFFD (EF BF BD), unlike in stored values. A
// missing value and an unsuitable one have different texts.
TEST_F(ConsoleOptionsTest, Errors) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--bogus", "--help"}, "Unknown option: --bogus"},
        {{"-x"}, "Unknown option: -x"},
        {{"-"}, "Unknown option: -"},
        {{"--abcdefghijklmn"}, "Unknown option: --abcdefghijklmn"},
        {{"--CHECK"}, "Unknown option: --CHECK"},
        {{"--check=1"}, "Unknown option: --check=1"},
        {{"--list", "extra"}, "Unknown option: extra"},
        {{"--li\xFF"}, "Unknown option: --li\xEF\xBF\xBD"},
        {{"kalv://abcdef", "kalv://abcdef"}, "Unknown option: kalv://abcdef"},
        {{"--runner"}, "--runner requires the runner's program"},
        {{"--join"}, "--join requires the server line"},
        {{"--join", "nonsense"}, "The line is \"address:port fingerprint\"."},
        {{"--name"}, "--name requires a name"},
        {{"--mods-dir"}, "--mods-dir requires a folder"},
        {{"--console"}, "--console requires series-x or series-s"},
        {{"--console", "SERIES-X"}, "--console is series-x or series-s"},
        {{"--console", "series-\xFF"}, "--console is series-x or series-s"},
        {{"--quendris-dir"}, "--quendris-dir requires a folder"},
    };
    for (const auto& c : cases) {
        auto line = read(c.args);
        ASSERT_FALSE(line) << c.args[0];
        EXPECT_EQ(line.error(), c.error) << c.args[0];
    }
}

TEST_F(ConsoleOptionsTest, CurrentFolderFailureIsReportedForRelativePathsOnly) {
    auto failing = [] { return Result<fs::path>(fail("No such file or directory (os error 2)")); };
    auto rel = read_console_options({"--runner", "mirn.exe"}, failing);
    ASSERT_FALSE(rel);
    EXPECT_EQ(rel.error(), "No such file or directory (os error 2)");
    // An absolute path needs no current folder, so the failing lookup does no harm.
    EXPECT_TRUE(read_console_options({"--mods-dir", "/abs"}, failing));
}

TEST_F(ConsoleOptionsTest, CombinationRulesInOrder) {
    auto check = [](std::vector<std::string> args) {
        auto line = read(args);
        // ASSERT_TRUE can't be used in a lambda that returns a value, so a failed read does not
        // stop here; pass only arguments that read well.
        EXPECT_TRUE(line);
        auto r = check_combinations(line->options);
        return r ? std::string() : r.error();
    };
    const std::string open_mods = "--open-mods cannot be combined with --check, --setup or --install-only.";
    EXPECT_EQ(check({"--open-mods", "--install-only"}), open_mods);
    // This line breaks both rules; the one on `--open-mods` is reported, wherever the option
    // stands.
    EXPECT_EQ(check({"--check", "--setup", "--open-mods", "--install-only"}), open_mods);
    EXPECT_EQ(check({"--check", "--setup"}), "--check and --setup cannot be combined.");
    EXPECT_EQ(check({"--check", "--install-only"}), "");
    EXPECT_EQ(check({"--list", "--setup", "--install-only"}), "");
}

// The reader still accepts these three options; they are only left out of the usage text.
TEST_F(ConsoleOptionsTest, UsageLineNamesNoHiddenOption) {
    EXPECT_EQ(usage_line.find("--version"), std::string_view::npos);
    EXPECT_EQ(usage_line.find("--verify-bundle"), std::string_view::npos);
    EXPECT_EQ(usage_line.find("--quendris-dir"), std::string_view::npos);
    // The whole text is compared, so a new version number must be entered here too.
    EXPECT_EQ(version_line(), "Kalv 0.2.2 (updates: off)");
}

}  // namespace
}  // namespace kalv
