// The Quendris launcher's folder: reading its two files, choosing its
// runner, finding that runner's program and version, and its launch options.
#include "main/quendris.hpp"

#include <gtest/gtest.h>

#include <variant>

#include "support/temp_dir.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// A Quendris launcher folder built in a temporary folder.
class Quendris {
public:
    // The folder does not exist until one of the helpers below writes into it, so a new Quendris
    // stands for a machine without the launcher.
    fs::path folder() const { return dir_ / "QuendrisLauncher"; }

    void config(std::string_view json) { test::write_file(folder() / "config.json", json); }
    void launch_options(std::string_view json) { test::write_file(folder() / "launch-options.json", json); }

    // A runner program at "sources/{id}/{place}" of the runners folder.
    fs::path program(const std::string& id, const std::string& place = "mirn.exe") {
        return program_in(folder(), id, place);
    }
    // Static and given its root, so that a test can also build a runner tree outside the launcher
    // folder, as the CustomRunnersDir test does.
    static fs::path program_in(const fs::path& runners, const std::string& id, const std::string& place) {
        fs::path path = runners / "sources" / id / place;
        // The lookups under test only ask whether a file is there. The content is just the two
        // bytes that start a Windows program.
        test::write_file(path, "MZ");
        return path;
    }

    // Both JSON files are read anew on each call. A test that changes one of them must load again
    // to see the change, while programs added later are found with settings loaded earlier.
    LauncherSettings load() const { return load_launcher_settings(folder()); }
    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
};

// A file that is missing, cut off or too large gives the same null value, with no error to handle.
// Callers can treat all three as a launcher that says nothing.
TEST(LoadLauncherSettings, MissingOrUnreadableFilesAreNull) {
    Quendris q;
    LauncherSettings none = q.load();
    EXPECT_EQ(none.folder, q.folder());
    EXPECT_TRUE(none.config.is_null());
    EXPECT_TRUE(none.launch_options.is_null());

    q.config("{\"SelectedRunnerId\": ");
    // The padding of 1048576 characters sits inside otherwise valid JSON, so the null result comes
    // from the size and not from the syntax.
    test::write_file(q.folder() / "launch-options.json", "{\"runners\": {}, \"pad\": \"" +
                                                             std::string(1 << 20, 'x') + "\"}");
    LauncherSettings broken = q.load();
    EXPECT_TRUE(broken.config.is_null());
    EXPECT_TRUE(broken.launch_options.is_null());
}

TEST(LoadLauncherSettings, LastRepeatedKeyWinsKeysSortedAndByteOrderMarkSkipped) {
    Quendris q;
    // The key b appears twice and the later 2 must win, whereas app.json refuses a repeated key.
    // Files of another program are read leniently.
    q.config("\xEF\xBB\xBF{\"b\": 1, \"a\": {\"z\": 1, \"Z\": 2}, \"b\": 2}");
    LauncherSettings s = q.load();
    ASSERT_TRUE(s.config.is_object());
    EXPECT_EQ(s.config["b"], 2);
    std::vector<std::string> keys;
    for (const auto& [key, value] : s.config["a"].items()) keys.push_back(key);
    // Z is written after z but comes first, since its code 0x5A is below 0x7A. Rules that depend
    // on the first or last match in key order rely on this sorting.
    EXPECT_EQ(keys, (std::vector<std::string>{"Z", "z"}));
}

// An id becomes a folder name under "sources", so dots are refused along with spaces and non-ASCII
// letters. That also rules out "..", which would lead out of the folder.
TEST(IsValidRunnerId, LettersDigitsDashUnderscoreUpTo64) {
    EXPECT_TRUE(is_valid_runner_id("custom_2-B"));
    EXPECT_TRUE(is_valid_runner_id(std::string(64, 'a')));
    EXPECT_FALSE(is_valid_runner_id(std::string(65, 'a')));
    EXPECT_FALSE(is_valid_runner_id(""));
    EXPECT_FALSE(is_valid_runner_id("cus.tom"));
    EXPECT_FALSE(is_valid_runner_id("c\xC3\xBAstom"));
    EXPECT_FALSE(is_valid_runner_id("a b"));
    EXPECT_FALSE(is_valid_runner_id(".."));
}

// The variant keeps three outcomes apart: a string is the chosen id, nullopt is a success without
// a runner, and monostate is the error for more than one.
struct SelectedCase {
    const char* name;
    std::string config;
    std::vector<std::string> programs;  // runner ids given "sources/{id}/mirn.exe"
    // The chosen id, none, or the several-runners error.
    std::variant<std::string, std::nullopt_t, std::monostate> expected;
};

// GoogleTest finds this overload by argument lookup and prints the case name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const SelectedCase& c, std::ostream* os) { *os << c.name; }

class LauncherSelectedRunner : public testing::TestWithParam<SelectedCase> {};

// Each case gets its own launcher folder, with the config and the programs written before loading.
// The selected id is tried first, then the one-click id, and only then the search that requires a
// single hit.
TEST_P(LauncherSelectedRunner, FollowsSelectionOneClickThenTheOnlyProgram) {
    const SelectedCase& c = GetParam();
    Quendris q;
    q.config(c.config);
    for (const std::string& id : c.programs) q.program(id);
    auto chosen = launcher_selected_runner(q.load());

    if (std::holds_alternative<std::monostate>(c.expected)) {
        ASSERT_FALSE(chosen);
        EXPECT_EQ(chosen.error(), "Several MIRN runners found; run launcher.bat --setup to choose one.");
    } else if (std::holds_alternative<std::nullopt_t>(c.expected)) {
        // Finding no runner is not a failure here. The result holds a value, and that value is an
        // empty optional.
        ASSERT_TRUE(chosen) << chosen.error();
        EXPECT_EQ(*chosen, std::nullopt);
    } else {
        const std::string& id = std::get<std::string>(c.expected);
        ASSERT_TRUE(chosen) << chosen.error();
        ASSERT_TRUE(chosen->has_value());
        // The first star opens the result and the second the optional, which is why both asserts
        // come before it.
        EXPECT_EQ(**chosen, (LauncherRunner{q.folder() / "sources" / id / "mirn.exe", id}));
    }
}

// One character over the longest valid id and, below, exactly at it. A program exists for both, so
// only the length decides which one is found.
const std::string k65(65, 'x');
const std::string k64(64, 'x');
const std::monostate several;

// The search tries custom, custom2, mirn and mirncity even when the config names none, plus the
// keys of InstalledVersions. With nightly installed and mirn present there are two hits and thus
// the error, while an installed id that repeats mirn counts once. An id without its program is
// passed over: custom3 selected and mirncity as one-click gives mirncity. The last argument turns
// the case names into test names, which GoogleTest requires to be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, LauncherSelectedRunner,
    testing::Values(
        SelectedCase{"SelectedTrimmed", R"({"SelectedRunnerId": " \u3000custom\t"})", {"custom", "mirn"}, "custom"},
        SelectedCase{"SelectedWithDotIgnored", R"({"SelectedRunnerId": "cus.tom", "OneClickRunnerId": "mirn"})",
                     {"cus.tom", "mirn", "custom"}, "mirn"},
        SelectedCase{"SelectedNonAsciiIgnored",
                     R"({"SelectedRunnerId": "c\u00fastom", "OneClickRunnerId": "mirn"})", {"mirn", "custom"},
                     "mirn"},
        SelectedCase{"SelectedNotText", R"({"SelectedRunnerId": 5, "OneClickRunnerId": "mirn"})",
                     {"mirn", "custom"}, "mirn"},
        SelectedCase{"SelectedWithoutProgramFallsToOneClick",
                     R"({"SelectedRunnerId": "custom3", "OneClickRunnerId": "mirncity"})", {"mirncity", "mirn"},
                     "mirncity"},
        SelectedCase{"BothWithoutProgramFallToTheSearch",
                     R"({"SelectedRunnerId": "custom3", "OneClickRunnerId": "custom2"})", {"mirncity"},
                     "mirncity"},
        SelectedCase{"TwoUsualIdsWithPrograms", "{}", {"custom", "custom2"}, several},
        SelectedCase{"OnlyCustom2", "{}", {"custom2"}, "custom2"},
        SelectedCase{"InstalledIdSearched", R"({"InstalledVersions": {"nightly": "1.0"}})", {"nightly"},
                     "nightly"},
        SelectedCase{"InstalledAndUsualBothFound", R"({"InstalledVersions": {"nightly": "1.0"}})",
                     {"nightly", "mirn"}, several},
        SelectedCase{"InstalledIdRepeatingAUsualOneCountsOnce", R"({"InstalledVersions": {"mirn": "1.0"}})",
                     {"mirn"}, "mirn"},
        SelectedCase{"InstalledIdOf64Characters", R"({"InstalledVersions": {")" + k64 + R"(": "1"}})", {k64}, k64},
        SelectedCase{"InstalledIdOf65CharactersNotTried", R"({"InstalledVersions": {")" + k65 + R"(": "1"}})",
                     {k65}, std::nullopt},
        SelectedCase{"InstalledEmptyIdNotTried", R"({"InstalledVersions": {"": "1"}})", {""}, std::nullopt},
        SelectedCase{"InstalledNotAnObject", R"({"InstalledVersions": ["nightly"]})", {"nightly"}, std::nullopt},
        SelectedCase{"NoProgramAnywhere", R"({"SelectedRunnerId": "mirn"})", {}, std::nullopt},
        SelectedCase{"NoConfigFileShapeAtAll", "[]", {"mirn"}, "mirn"}),
    [](const auto& info) { return std::string(info.param.name); });

// The same two programs without a selection give the several-runners error in the table above, so
// naming one in the config is what settles it.
TEST(LauncherSelectedRunner, SelectionWinsOverSeveralPrograms) {
    Quendris q;
    q.config(R"({"SelectedRunnerId": "custom2"})");
    q.program("custom");
    q.program("custom2");
    auto chosen = launcher_selected_runner(q.load());
    ASSERT_TRUE(chosen && chosen->has_value());
    EXPECT_EQ((*chosen)->id, "custom2");
}

TEST(LauncherRunnerProgram, PlacesInOrderAndOnlyFiles) {
    Quendris q;
    // Loaded once, before any program exists, and used for the whole test. The program is looked
    // up on disk at each call, so the results change while the settings stay the same.
    LauncherSettings s = q.load();
    EXPECT_EQ(launcher_runner_program(s, "custom"), std::nullopt);

    // A folder of that name is no program.
    fs::create_directories(q.folder() / "sources" / "custom" / "target" / "release" / "mirn.exe");
    // The places are filled from the lowest rank to the highest: first bin, then the runner's own
    // folder, then target/release. Each new file must take over from the one before it.
    const fs::path bin = q.program("custom", "bin/mirn.exe");
    EXPECT_EQ(launcher_runner_program(s, "custom"), bin);
    const fs::path direct = q.program("custom", "mirn.exe");
    EXPECT_EQ(launcher_runner_program(s, "custom"), direct);
    // The folder occupies the very path the next program needs, so it has to go before the file
    // can be written.
    fs::remove(q.folder() / "sources" / "custom" / "target" / "release" / "mirn.exe");
    const fs::path built = q.program("custom", "target/release/mirn.exe");
    EXPECT_EQ(launcher_runner_program(s, "custom"), built);

    // The id is a folder name: only valid ids are looked up.
    EXPECT_EQ(launcher_runner_program(s, "../sources/custom"), std::nullopt);
}

// The same id has a program under both roots, so the returned path tells which root was used.
TEST(LauncherRunnerProgram, CustomRunnersDirOnlyWhenAbsolute) {
    Quendris q;
    const fs::path elsewhere = q.dir() / "runners";
    const fs::path there = Quendris::program_in(elsewhere, "mirn", "mirn.exe");
    const fs::path here = q.program("mirn");

    // The custom folder takes the place of the launcher folder, with "sources" still below it. The
    // spaces around the path must be trimmed, or it would not count as absolute.
    q.config("{\"CustomRunnersDir\": \" " + elsewhere.string() + " \"}");
    EXPECT_EQ(launcher_runner_program(q.load(), "mirn"), there);
    // A relative folder, or the number further down, is ignored without an error and the
    // launcher's own folder is used again.
    q.config(R"({"CustomRunnersDir": "runners"})");
    EXPECT_EQ(launcher_runner_program(q.load(), "mirn"), here);
    q.config(R"({"CustomRunnersDir": 7})");
    EXPECT_EQ(launcher_runner_program(q.load(), "mirn"), here);
}

TEST(LauncherRunnerProgram, RelativeLauncherFolderFindsNothing) {
    Quendris q;
    q.program("mirn");
    LauncherSettings s = q.load();
    // The program exists and the id is valid; only the folder has become relative. Such a path
    // would depend on the working directory of the process, so the lookup gives nothing.
    s.folder = "QuendrisLauncher";
    EXPECT_EQ(launcher_runner_program(s, "mirn"), std::nullopt);
}

// The function has no failure result: the asked id always comes back first, paired with either the
// trimmed version or the words "not reported".
TEST(LauncherRunnerVersion, TrimmedTextOfTheExactIdElseNotReported) {
    Quendris q;
    q.config(R"({"InstalledVersions": {"custom": " 0.9.1 ", "blank": "  ", "number": 3, "Upper": "2.0"}})");
    LauncherSettings s = q.load();
    using Pair = std::pair<std::string, std::string>;
    EXPECT_EQ(launcher_runner_version(s, "custom"), (Pair{"custom", "0.9.1"}));
    EXPECT_EQ(launcher_runner_version(s, "blank"), (Pair{"blank", "not reported"}));
    EXPECT_EQ(launcher_runner_version(s, "number"), (Pair{"number", "not reported"}));
    // The config has Upper, not upper, and versions are matched by exact case. The launch options
    // below differ, since their runner id is matched without regard to case.
    EXPECT_EQ(launcher_runner_version(s, "upper"), (Pair{"upper", "not reported"}));
    EXPECT_EQ(launcher_runner_version(s, "missing"), (Pair{"missing", "not reported"}));
    // The launcher folder was never written here, so the config is null and the lookup must cope
    // with a value that is no object.
    EXPECT_EQ(launcher_runner_version(Quendris().load(), "custom"), (Pair{"custom", "not reported"}));
}

using Env = std::map<std::string, std::string>;

// The expected map holds upper-case names and trimmed values, whatever spelling the launcher's
// file uses.
struct OptionsCase {
    const char* name;
    std::string launch_options;
    Env expected;  // for the id "custom"
};

void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.name; }

class LauncherLaunchOptions : public testing::TestWithParam<OptionsCase> {};

// Only launch-options.json is written, so the config is null in each case and the options cannot
// depend on it.
TEST_P(LauncherLaunchOptions, KeepsOnlyFilledRunnerVariables) {
    const OptionsCase& c = GetParam();
    Quendris q;
    q.launch_options(c.launch_options);
    EXPECT_EQ(launcher_launch_options(q.load(), "custom"), c.expected);
}

// A variable passes through several steps: its name is compared without regard to case against a
// fixed list of fifteen, its value must be a string, and that string is trimmed. For example
// mirn_mods with "  1 " becomes MIRN_MODS with "1". A value left empty or holding a NUL character
// is dropped before it can replace an earlier spelling, so MIRN_MODS keeps "upper" when mirn_mods
// holds just a space. Wrong shapes and malformed files give an empty map, not an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, LauncherLaunchOptions,
    testing::Values(
        OptionsCase{"LowerCaseNameTrimmedValue", R"({"runners": {"custom": {"env": {"mirn_mods": "  1 "}}}})",
                    {{"MIRN_MODS", "1"}}},
        OptionsCase{"EmptyNumberAndNulValuesDropped",
                    R"({"runners": {"custom": {"env": {"MIRN_MODS": "", "MIRN_REFLEX": 1,
                        "MIRN_UPSCALER": " \u0000 ", "MIRN_RESOLUTION": "1920x1080"}}}})",
                    {{"MIRN_RESOLUTION", "1920x1080"}}},
        OptionsCase{"OtherVariablesNeverTaken",
                    R"({"runners": {"custom": {"env": {"MIRN_GAME_DIR": "C:\\Game", "PATH": "x",
                        "MIRN_PIPELINES_LISTED": "0", "MIRN_FRAME_GENERATION": "on"}}}})",
                    {{"MIRN_FRAME_GENERATION", "on"}, {"MIRN_PIPELINES_LISTED", "0"}}},
        OptionsCase{"AllFifteenNames",
                    R"({"runners": {"custom": {"env": {"MIRN_MODS": "a", "MIRN_REFLEX": "a",
                        "MIRN_MODS_DIR": "a", "MIRN_DATA_DIR": "a", "MIRN_FSR_PATH": "a", "MIRN_UPSCALER": "a",
                        "MIRN_CACHE_DIR": "a", "MIRN_RESOLUTION": "a", "MIRN_FRAME_RATE": "a",
                        "MIRN_SHARPENING": "a", "MIRN_SHADER_REPLACE": "a", "MIRN_UPSCALER_SCALE": "a",
                        "MIRN_FRAME_GENERATOR": "a", "MIRN_FRAME_GENERATION": "a",
                        "MIRN_PIPELINES_LISTED": "a"}}}})",
                    {{"MIRN_MODS", "a"}, {"MIRN_REFLEX", "a"}, {"MIRN_MODS_DIR", "a"}, {"MIRN_DATA_DIR", "a"},
                     {"MIRN_FSR_PATH", "a"}, {"MIRN_UPSCALER", "a"}, {"MIRN_CACHE_DIR", "a"},
                     {"MIRN_RESOLUTION", "a"}, {"MIRN_FRAME_RATE", "a"}, {"MIRN_SHARPENING", "a"},
                     {"MIRN_SHADER_REPLACE", "a"}, {"MIRN_UPSCALER_SCALE", "a"}, {"MIRN_FRAME_GENERATOR", "a"},
                     {"MIRN_FRAME_GENERATION", "a"}, {"MIRN_PIPELINES_LISTED", "a"}}},
        // Key order puts "MIRN_MODS" before "mirn_mods": the latter wins.
        OptionsCase{"SpellingsOfOneNameLaterWins",
                    R"({"runners": {"custom": {"env": {"mirn_mods": "lower", "MIRN_MODS": "upper"}}}})",
                    {{"MIRN_MODS", "lower"}}},
        OptionsCase{"DroppedSpellingDoesNotEraseAnEarlierOne",
                    R"({"runners": {"custom": {"env": {"MIRN_MODS": "upper", "mirn_mods": " "}}}})",
                    {{"MIRN_MODS", "upper"}}},
        OptionsCase{"RepeatedKeyInTheFileLastWins",
                    R"({"runners": {"custom": {"env": {"MIRN_MODS": "first", "MIRN_MODS": "second"}}}})",
                    {{"MIRN_MODS", "second"}}},
        OptionsCase{"RunnerIdIgnoresCase", R"({"runners": {"Custom": {"env": {"MIRN_MODS": "1"}}}})",
                    {{"MIRN_MODS", "1"}}},
        // "CUSTOM" sorts before "Custom": only the first match is read.
        OptionsCase{"FirstMatchingRunnerInKeyOrder",
                    R"({"runners": {"Custom": {"env": {"MIRN_MODS": "2"}}, "CUSTOM": {"env": {"MIRN_REFLEX": "1"}}}})",
                    {{"MIRN_REFLEX", "1"}}},
        OptionsCase{"EnvNameIsExact", R"({"runners": {"custom": {"Env": {"MIRN_MODS": "1"}}}})", {}},
        OptionsCase{"EnvNotAnObject", R"({"runners": {"custom": {"env": ["MIRN_MODS"]}}})", {}},
        OptionsCase{"RunnersNotAnObject", R"({"runners": [{"env": {"MIRN_MODS": "1"}}]})", {}},
        OptionsCase{"OtherRunnerOnly", R"({"runners": {"custom2": {"env": {"MIRN_MODS": "1"}}}})", {}},
        OptionsCase{"Malformed", R"({"runners": )", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A caller gets either an absolute path or nothing, so a wrong type, a relative path and a missing
// key need no separate handling.
TEST(JsonAbsolutePath, TrimmedNonEmptyAbsoluteStringOnly) {
    const LauncherJson value = LauncherJson::parse(R"({"abs": " /games/x \u3000", "rel": "games/x", "empty": "",
        "blank": "  ", "number": 1, "nested": {"abs": "/y"}})");
    EXPECT_EQ(json_absolute_path(value, "abs"), fs::path("/games/x"));
    EXPECT_EQ(json_absolute_path(value, "rel"), std::nullopt);
    EXPECT_EQ(json_absolute_path(value, "empty"), std::nullopt);
    EXPECT_EQ(json_absolute_path(value, "blank"), std::nullopt);
    EXPECT_EQ(json_absolute_path(value, "number"), std::nullopt);
    EXPECT_EQ(json_absolute_path(value, "missing"), std::nullopt);
    // The key holds an object with an absolute path inside, but only the value directly under the
    // key counts.
    EXPECT_EQ(json_absolute_path(value, "nested"), std::nullopt);
    // A bare string and, below, a null value are no objects. The key lookup must return nothing
    // for them instead of throwing.
    EXPECT_EQ(json_absolute_path(LauncherJson("/x"), "abs"), std::nullopt);
    EXPECT_EQ(json_absolute_path(LauncherJson(), "abs"), std::nullopt);
}

}  // namespace
}  // namespace kalv
