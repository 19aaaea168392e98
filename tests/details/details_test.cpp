// Runner details of the PELTA and MirnCity families, the folder comparison
// and the PELTA version test.
#include "details/details.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "support/pe_builder.hpp"
#include "support/temp_dir.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using namespace std::string_literals;

// The fake registry matches key and value name as exact text, letter case included, so both keys
// must be spelled just as the code under test asks for them.
constexpr std::string_view kPeltaKey = "HKCU\\Software\\PELTA";
constexpr std::string_view kUninstallKey = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PELTA";

// A registry of fixed answers that notes every question asked.
struct FakeRegistry {
    std::map<std::pair<std::string, std::string>, std::string> values;
    // Holds "key|name" for each lookup, hits and misses alike, so a test can also prove that a
    // question was not asked.
    std::vector<std::string> asked;

    // The returned function keeps a pointer to this object, so the registry must stay in place and
    // outlive every reader taken from it.
    platform::RegistryReader reader() {
        return [this](std::string_view key, std::string_view name) -> std::optional<std::string> {
            asked.push_back(std::string(key) + "|" + std::string(name));
            auto found = values.find({std::string(key), std::string(name)});
            // An absent value is nullopt, which differs from a value that is present but blank;
            // the version cases below use both.
            if (found == values.end()) return std::nullopt;
            return found->second;
        };
    }
};

std::string launcher_image(std::array<std::uint16_t, 4> version) {
    return test::build_pe(test::pe_with_version(test::simple_version("PELTA", "PELTA launcher", version))).bytes;
}

TEST(FolderKey, SeparatorsTrailingSlashesAndCase) {
    EXPECT_EQ(folder_key("C:/Games/PELTA/pelta.exe/"), "c:\\games\\pelta\\pelta.exe");
    // Case folding goes beyond ASCII: the two-byte capital letter comes back as its lower-case
    // form. Several trailing separators are dropped, not just one.
    EXPECT_EQ(folder_key("/Juegos/\xC3\x91U\\\\"), "\\juegos\\\xC3\xB1u");
    // A byte that is not valid UTF-8 becomes the replacement character instead of making the call
    // fail.
    EXPECT_EQ(folder_key("\xFF/a"), "\xEF\xBF\xBD\\a");
    // A lone separator counts as a trailing one, so the root folder's key is empty.
    EXPECT_EQ(folder_key("/"), "");
}

TEST(SamePathText, ComparesFolderKeys) {
    EXPECT_TRUE(same_path_text("C:/Games/PELTA/pelta.exe/", "C:\\Games\\PELTA\\pelta.exe"));
    EXPECT_TRUE(same_path_text("/opt/\xC3\x84pfel", "/OPT/\xC3\xA4PFEL/"));
    // Whole keys are compared, so a path that is merely a prefix of the other does not match.
    EXPECT_FALSE(same_path_text("/opt/pelta", "/opt/pelta2"));
    // The comparison is on text alone: "." segments are not resolved, and neither path has to
    // exist.
    EXPECT_FALSE(same_path_text("/opt/pelta", "/opt/./pelta"));
}

struct VersionCase {
    const char* version;
    bool expected;
};

class PeltaVersion : public testing::TestWithParam<VersionCase> {};

TEST_P(PeltaVersion, ZeroEightOrLater) {
    RunnerDetails d;
    d.family = RunnerFamily::pelta;
    d.launcher = "/opt/pelta/pelta-launcher.exe";
    d.version = GetParam().version;
    EXPECT_EQ(pelta_version_0_8_or_later(d), GetParam().expected) << GetParam().version;
}

// Leading v's are skipped but a leading blank is not. A first number above 0 is enough ("v1");
// with 0 the second must be at least 8, so "0.10.2" passes as 10, not as 1, and "0.7.9" fails. In
// "0.8rc1.1" the digits before the letters count. A number must fit 32 bits: 4294967295 is
// accepted, 4294967296 makes the whole version fail.
INSTANTIATE_TEST_SUITE_P(Cases, PeltaVersion,
                         testing::Values(VersionCase{"v1", true}, VersionCase{"0.8", true},
                                         VersionCase{"0.10.2", true}, VersionCase{"VV0.9-beta", true},
                                         VersionCase{"2.0.0", true}, VersionCase{"0.8rc1.1", true},
                                         VersionCase{"0.7.9", false}, VersionCase{"0", false},
                                         VersionCase{"0.", false}, VersionCase{"beta", false},
                                         VersionCase{"", false}, VersionCase{" 1.0", false},
                                         VersionCase{"0.x.9", false}, VersionCase{"4294967296.0", false},
                                         VersionCase{"0.4294967296", false}, VersionCase{"0.4294967295", true}));

// Each copy below changes one thing in details that pass, so a false can only come from that one
// condition. The parameterized cases run under the "Cases/" prefix, so this plain test shares the
// suite name without a clash.
TEST(PeltaVersion, NeedsPeltaALauncherAndAVersion) {
    RunnerDetails d;
    d.family = RunnerFamily::pelta;
    d.launcher = "/opt/pelta/pelta-launcher.exe";
    d.version = "1.0";
    EXPECT_TRUE(pelta_version_0_8_or_later(d));
    RunnerDetails other = d;
    other.family = RunnerFamily::mirncity;
    EXPECT_FALSE(pelta_version_0_8_or_later(other));
    RunnerDetails no_launcher = d;
    no_launcher.launcher.reset();
    EXPECT_FALSE(pelta_version_0_8_or_later(no_launcher));
    RunnerDetails no_version = d;
    no_version.version.reset();
    EXPECT_FALSE(pelta_version_0_8_or_later(no_version));
}

// ---- PELTA -----------------------------------------------------------------

// A PELTA installation: "pelta.exe" in <tmp>/PELTA, a game in <tmp>/Game and
// a roaming application data folder <tmp>/AppData.
class Pelta : public testing::Test {
protected:
    // Both files must exist: a game is reported only when its program is really in the game
    // folder. Two bytes suffice, as these tests need the files' presence, not their content.
    void SetUp() override {
        test::write_file(program, "MZ");
        test::write_file(game_dir / "game_scarlett_master.exe", "MZ");
    }
    // Everything is looked up anew on each call, so a test can rewrite a file and call again. The
    // registry's list of questions keeps growing across calls.
    RunnerDetails details() { return runner_details(program, RunnerKind::pelta, appdata, registry.reader()); }
    void settings_beside(std::string_view json) { test::write_file(folder / "launcher-config.json", json); }
    void settings_roaming(std::string_view json) {
        test::write_file(appdata / "app.mervo.pelta" / "launcher-config.json", json);
    }
    // Both paths go into the JSON as they are; a caller passing backslashes must escape them
    // first.
    std::string settings_naming(const std::string& mirn_exe) {
        return R"({"paths": {"mirnExe": ")" + mirn_exe + R"(", "gameDir": ")" + game_dir.string() + "\"}}";
    }
    void launcher(std::array<std::uint16_t, 4> version) {
        test::write_file(folder / "pelta-launcher.exe", launcher_image(version));
    }

    // The paths below are built from this folder, and members are initialized in the order of
    // declaration, so it must stay first.
    TempDir dir;
    fs::path folder = dir / "PELTA";
    fs::path program = folder / "pelta.exe";
    fs::path game_dir = dir / "Game";
    fs::path appdata = dir / "AppData";
    FakeRegistry registry;
};

TEST_F(Pelta, SettingsBesideTheProgram) {
    // The blanks around gameDir are deliberate: the path is trimmed before use. The foreign
    // mirnExe does no harm here, because settings beside the program serve it whatever they name.
    settings_beside(R"({"paths": {"gameDir": " )" + game_dir.string() + R"( ", "modsDir": ")" +
                    (dir / "Mods").string() + R"(", "mirnExe": "/elsewhere/pelta.exe"},
                       "launch": {"disableNativeMods": true}, "other": 1})");
    RunnerDetails d = details();
    EXPECT_EQ(d.family, RunnerFamily::pelta);
    EXPECT_EQ(d.root, folder);
    EXPECT_EQ(d.game, game_dir / "game_scarlett_master.exe");
    EXPECT_EQ(d.game_from, GameFrom::pelta_settings);
    EXPECT_EQ(d.mods, dir / "Mods");
    EXPECT_TRUE(d.native_mods_off);
    EXPECT_TRUE(d.consoles.empty());
    EXPECT_EQ(d.launcher, std::nullopt);
    EXPECT_EQ(d.version, std::nullopt);
}

TEST_F(Pelta, BrokenSettingsBesideTheProgramHideTheRoamingOnes) {
    settings_beside("{not json");
    // These roaming settings name this very program and would give a game if read, so the missing
    // game shows that the broken file ends the search.
    settings_roaming(settings_naming(program.string()));
    RunnerDetails d = details();
    EXPECT_EQ(d.family, RunnerFamily::pelta);
    EXPECT_EQ(d.game, std::nullopt);
    EXPECT_EQ(d.game_from, GameFrom::not_found);
}

TEST_F(Pelta, RoamingSettingsServeOnlyTheProgramTheyName) {
    struct Case {
        std::string mirn_exe;
        bool used;
    };
    // Backslashes, a trailing separator and letter case do not matter.
    std::string backslashed = program.string() + "/";
    // Turns "/tmp/x/pelta.exe/" into "\TMP\X\PELTA.EXE\". The cast to unsigned char is needed
    // because toupper is undefined for negative values.
    for (char& c : backslashed) c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A blank or empty mirnExe names no program and so excludes none; only a different path keeps
    // the settings from being used.
    for (const Case& c : {Case{backslashed, true}, Case{"  ", true}, Case{"", true},
                          Case{(dir / "Other" / "pelta.exe").string(), false}}) {
        std::string escaped;
        // Doubles each backslash, since a single one would start an escape in the JSON text and
        // spoil the file.
        for (char ch : c.mirn_exe) escaped += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
        settings_roaming(settings_naming(escaped));
        EXPECT_EQ(details().game.has_value(), c.used) << c.mirn_exe;
    }
    settings_roaming(R"({"paths": {"gameDir": ")" + game_dir.string() + "\"}}");
    EXPECT_TRUE(details().game.has_value());
    // A mirnExe that is not a string is treated like a missing one and does not discard the rest
    // of the settings.
    settings_roaming(R"({"paths": {"mirnExe": 5, "gameDir": ")" + game_dir.string() + "\"}}");
    EXPECT_TRUE(details().game.has_value());
}

TEST_F(Pelta, RoamingFolderOnlyWhenGivenAndAbsolute) {
    settings_roaming(settings_naming(program.string()));
    EXPECT_TRUE(details().game.has_value());
    EXPECT_FALSE(runner_details(program, RunnerKind::pelta, std::nullopt, registry.reader()).game);
    // A relative roaming folder is ignored, so the result cannot depend on the current directory.
    EXPECT_FALSE(runner_details(program, RunnerKind::pelta, fs::path("AppData"), registry.reader()).game);
}

TEST_F(Pelta, PathsCountOnlyWhenAbsoluteAndTheGameOnlyWhenThere) {
    // The text "yes" is not the JSON value true, so native mods stay on.
    settings_beside(R"({"paths": {"gameDir": "Game", "modsDir": "Mods"}, "launch": {"disableNativeMods": "yes"}})");
    RunnerDetails relative = details();
    EXPECT_EQ(relative.game, std::nullopt);
    EXPECT_EQ(relative.mods, std::nullopt);
    EXPECT_FALSE(relative.native_mods_off);

    settings_beside(R"({"paths": {"gameDir": ")" + (dir / "NoGame").string() + "\"}}");
    EXPECT_EQ(details().game_from, GameFrom::not_found);
    // Sections of the wrong JSON type are passed over as if they were absent.
    settings_beside(R"({"paths": ["x"], "launch": false})");
    EXPECT_EQ(details().game, std::nullopt);
}

struct PeltaVersionCase {
    const char* name;
    std::optional<std::string> install_dir;      // "{folder}" stands for PELTA's folder
    std::optional<std::string> display_version;  // nullopt: no value
    std::optional<std::array<std::uint16_t, 4>> launcher_version;  // nullopt: no pelta-launcher.exe
    std::optional<std::string> expected;
    // Whether the uninstall entry may be consulted at all: that is expected only when InstallDir
    // names this program's folder.
    bool display_version_asked;
};

// GoogleTest finds this by its name and prints the case's name in failure messages instead of the
// raw bytes of the struct.
void PrintTo(const PeltaVersionCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PeltaDetailsVersion : public Pelta, public testing::WithParamInterface<PeltaVersionCase> {};

TEST_P(PeltaDetailsVersion, InstallerVersionForItsOwnFolderElseTheLauncherFile) {
    const PeltaVersionCase& c = GetParam();
    if (c.install_dir) {
        std::string dir_text = *c.install_dir;
        // The temporary folder is known only at run time, so the marker, 8 characters long, is
        // replaced here. The blanks or slash around it remain and test the trimming and path
        // comparison.
        if (auto at = dir_text.find("{folder}"); at != std::string::npos) dir_text.replace(at, 8, folder.string());
        registry.values[{std::string(kPeltaKey), "InstallDir"}] = dir_text;
    }
    if (c.display_version) registry.values[{std::string(kUninstallKey), "DisplayVersion"}] = *c.display_version;
    if (c.launcher_version) launcher(*c.launcher_version);

    RunnerDetails d = details();
    EXPECT_EQ(d.version, c.expected);
    EXPECT_EQ(d.launcher.has_value(), c.launcher_version.has_value());
    if (d.launcher) {
        EXPECT_EQ(*d.launcher, folder / "pelta-launcher.exe");
    }
    // The result alone cannot tell a value that was never requested from one that was read and
    // dropped, so the list of questions is searched.
    const bool asked = std::find(registry.asked.begin(), registry.asked.end(),
                                 std::string(kUninstallKey) + "|DisplayVersion") != registry.asked.end();
    EXPECT_EQ(asked, c.display_version_asked);
}

using V4 = std::array<std::uint16_t, 4>;

INSTANTIATE_TEST_SUITE_P(
    Cases, PeltaDetailsVersion,
    testing::Values(
        PeltaVersionCase{"InstalledHere", " {folder} ", " 1.4.0 ", V4{0, 9, 3, 7}, "1.4.0", true},
        PeltaVersionCase{"InstalledHereOtherSpelling", "{folder}/", "1.4.0", std::nullopt, "1.4.0", true},
        PeltaVersionCase{"InstalledElsewhereUsesTheLauncherFile", "/opt/other", "1.4.0", V4{0, 9, 3, 7}, "0.9.3",
                         false},
        PeltaVersionCase{"InstalledElsewhereWithoutLauncher", "/opt/other", "1.4.0", std::nullopt, std::nullopt,
                         false},
        PeltaVersionCase{"BlankInstallDirIsNotHere", "  ", "1.4.0", std::nullopt, std::nullopt, false},
        PeltaVersionCase{"BlankDisplayVersionWithoutLauncher", "{folder}", "   ", std::nullopt, std::nullopt, true},
        PeltaVersionCase{"BlankDisplayVersionWithLauncher", "{folder}", "   ", V4{0, 9, 3, 7}, "0.9.3", true},
        PeltaVersionCase{"NoDisplayVersionWithLauncher", "{folder}", std::nullopt, V4{2, 10, 65535, 1},
                         "2.10.65535", true},
        PeltaVersionCase{"NoRegistryAtAll", std::nullopt, std::nullopt, V4{1, 0, 0, 0}, "1.0.0", false},
        PeltaVersionCase{"NothingToTell", std::nullopt, std::nullopt, std::nullopt, std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pelta, UnusableLauncherFileGivesNoVersion) {
    test::write_file(folder / "pelta-launcher.exe", "MZ not really a program");
    RunnerDetails garbage = details();
    // The launcher is reported because the file exists; only its version depends on the content
    // being readable.
    EXPECT_TRUE(garbage.launcher.has_value());
    EXPECT_EQ(garbage.version, std::nullopt);

    test::VersionBlockSpec shape = test::simple_version("PELTA", "PELTA launcher", {0, 9, 3, 7});
    // The version numbers are intact, but a block with this signature is not accepted, so they
    // must not be used.
    shape.signature = 0xFEEF04BE;
    test::write_file(folder / "pelta-launcher.exe", test::build_pe(test::pe_with_version(shape)).bytes);
    EXPECT_EQ(details().version, std::nullopt);

    shape = test::simple_version("PELTA", "PELTA launcher", {0, 9, 3, 7});
    // Without the fixed part there are no binary version numbers, and no other part of the block
    // stands in for them.
    shape.with_fixed = false;
    test::write_file(folder / "pelta-launcher.exe", test::build_pe(test::pe_with_version(shape)).bytes);
    EXPECT_EQ(details().version, std::nullopt);
}

TEST_F(Pelta, LauncherMustBeAFile) {
    // A folder of the launcher's name must not be taken for the launcher.
    fs::create_directories(folder / "pelta-launcher.exe");
    EXPECT_EQ(details().launcher, std::nullopt);
}

TEST_F(Pelta, WithoutAReaderTheLauncherFileTells) {
    // The registry does name this folder, but the empty reader passed below gives no way to ask,
    // so the launcher file decides.
    registry.values[{std::string(kPeltaKey), "InstallDir"}] = folder.string();
    launcher({0, 8, 0, 0});
    RunnerDetails d = runner_details(program, RunnerKind::pelta, appdata, platform::RegistryReader{});
    EXPECT_EQ(d.version, "0.8.0");
    EXPECT_TRUE(pelta_version_0_8_or_later(d));
}

TEST(RunnerDetails, OtherKindsAndProgramsWithoutFolderHaveNone) {
    TempDir dir;
    test::write_file(dir / "bin" / "mirn.exe", "MZ");
    test::write_file(dir / "configure.cmd", "@echo off");
    FakeRegistry registry;
    const RunnerDetails none{};
    for (RunnerKind kind : {RunnerKind::mirn_opt_in, RunnerKind::mirn_no_mods, RunnerKind::rotwik,
                            RunnerKind::sulbek, RunnerKind::wemo, RunnerKind::regandrel, RunnerKind::harrowmere})
        EXPECT_EQ(runner_details(dir / "bin" / "mirn.exe", kind, std::nullopt, registry.reader()), none);
    // A bare file name has no parent folder to search, so even the PELTA kind yields empty
    // details, and the registry is not asked.
    EXPECT_EQ(runner_details("pelta.exe", RunnerKind::pelta, std::nullopt, registry.reader()), none);
    EXPECT_TRUE(registry.asked.empty());
    EXPECT_EQ(none.family, RunnerFamily::none);
    EXPECT_EQ(none.game_from, GameFrom::not_found);
}

// ---- MirnCity --------------------------------------------------------------

// A MirnCity root <tmp>/MirnCity with its program in "bin", and a game in
// <tmp>/Game.
class MirnCity : public testing::Test {
protected:
    void SetUp() override {
        test::write_file(program, "MZ");
        test::write_file(dir / "Game" / "game_scarlett_master.exe", "MZ");
    }
    // No roaming folder and an empty registry reader: MirnCity details come from the files in its
    // root alone.
    RunnerDetails details() { return runner_details(program, RunnerKind::mirn, std::nullopt, {}); }
    void file(const std::string& name, std::string_view content = "") { test::write_file(root / name, content); }
    // The Windows line ending is part of the test: it must be cut off, or the game folder would
    // not be found.
    void game_dir_file() { file("game-dir.txt", (dir / "Game").string() + "\r\n"); }
    fs::path game() const { return dir / "Game" / "game_scarlett_master.exe"; }

    TempDir dir;
    fs::path root = dir / "MirnCity";
    fs::path program = root / "bin" / "mirn.exe";
};

struct BuildCase {
    const char* name;
    std::string build_txt;
    std::optional<std::string> version;
};

void PrintTo(const BuildCase& c, std::ostream* os) { *os << c.name; }

class MirnCityBuild : public MirnCity, public testing::WithParamInterface<BuildCase> {};

TEST_P(MirnCityBuild, VersionIsTheFirstVersionLikeWordOfTheFirstLine) {
    file("BUILD.txt", GetParam().build_txt);
    game_dir_file();
    RunnerDetails d = details();
    EXPECT_EQ(d.family, RunnerFamily::mirncity);
    EXPECT_EQ(d.root, root);
    EXPECT_EQ(d.version, GetParam().version);
    EXPECT_EQ(d.game, game());
    EXPECT_EQ(d.game_from, GameFrom::game_dir_file);
}

// The first line must begin, after blanks, with the name in any letter case. Then the first word
// of optional v's, a digit and a later dot is taken: "2024" has no dot, so "vv3.1" is chosen and
// keeps its v's. "MirnCityV1.0" is a single word, so "2.0" follows it. The UTF-16 text needs the s
// suffix to keep its zero bytes, and is split before the digits so that "\0" and "2" do not merge
// into one octal escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, MirnCityBuild,
    testing::Values(BuildCase{"LeadingBlanks", "  MirnCity build v0.9.1 (x64)\r\nmore", "v0.9.1"},
                    BuildCase{"NoVersionWord", "MirnCity nightly (x64)\n1.2.3", std::nullopt},
                    BuildCase{"LowerCaseNameBareNumber", "\t\xE3\x80\x80mirncity 12.0-rc x", "12.0-rc"},
                    BuildCase{"NumberWithoutDotSkipped", "MIRNCITY 2024 vv3.1", "vv3.1"},
                    BuildCase{"WordGlued", "MirnCityV1.0 2.0", "2.0"},
                    BuildCase{"VersionOnlyOnTheSecondLine", "MirnCity\n v1.0", std::nullopt},
                    BuildCase{"Utf16Note", "\xFF\xFEM\0i\0r\0n\0C\0i\0t\0y\0 \0v\0" "2\0.\0" "0\0\n\0"s,
                              "v2.0"},
                    BuildCase{"DotBeforeTheDigit", "MirnCity v.1 .2 x1.0", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MirnCity, ConsoleScriptsInOrder) {
    file("series-s.cmd");
    RunnerDetails only_s = details();
    EXPECT_EQ(only_s.family, RunnerFamily::mirncity);
    EXPECT_EQ(only_s.consoles, std::vector<fs::path>{root / "series-s.cmd"});
    EXPECT_EQ(only_s.version, std::nullopt);
    EXPECT_EQ(only_s.game_from, GameFrom::not_found);

    // Created second but expected first: the order of the consoles is fixed and does not follow
    // the folder's.
    file("series-x.cmd");
    game_dir_file();
    RunnerDetails both = details();
    EXPECT_EQ(both.consoles, (std::vector<fs::path>{root / "series-x.cmd", root / "series-s.cmd"}));
    EXPECT_EQ(both.game, game());
}

TEST_F(MirnCity, ConfigureScriptAloneIsEnough) {
    // A note that does not begin with MirnCity gives no version, though it holds "1.0"; the family
    // comes from configure.cmd alone.
    file("BUILD.txt", "Some other runner 1.0");
    file("configure.cmd");
    game_dir_file();
    RunnerDetails d = details();
    EXPECT_EQ(d.family, RunnerFamily::mirncity);
    EXPECT_EQ(d.version, std::nullopt);
    EXPECT_EQ(d.game, game());
    EXPECT_EQ(d.launcher, std::nullopt);
    EXPECT_EQ(d.mods, std::nullopt);
}

TEST_F(MirnCity, NoDetailsWithoutAnyMirnCityFile) {
    game_dir_file();
    file("BUILD.txt", "Some other runner 1.0");
    // This makes configure.cmd a folder, which does not count as the script. The game folder file
    // does not identify the family either.
    fs::create_directories(root / "configure.cmd" / "folder");
    EXPECT_EQ(details(), RunnerDetails{});
}

TEST_F(MirnCity, ProgramMustSitInBin) {
    file("BUILD.txt", "MirnCity v1.0");
    test::write_file(root / "mirn.exe", "MZ");
    EXPECT_EQ(runner_details(root / "mirn.exe", RunnerKind::mirn, std::nullopt, {}), RunnerDetails{});

    // The folder name is matched without regard to letter case, and the note is still found one
    // level above it.
    test::write_file(root / "BIN" / "mirn.exe", "MZ");
    EXPECT_EQ(runner_details(root / "BIN" / "mirn.exe", RunnerKind::mirn, std::nullopt, {}).version, "v1.0");
}

TEST_F(MirnCity, BuildNoteOverTheCapCountsAsEmpty) {
    // The note is 14 + 65536 = 65550 bytes long. Its first line alone would give v1.0, so the
    // empty result shows that an oversized note is dropped whole, not cut short.
    file("BUILD.txt", "MirnCity v1.0\n" + std::string(65536, ' '));
    EXPECT_EQ(details(), RunnerDetails{});
    file("configure.cmd");
    RunnerDetails d = details();
    EXPECT_EQ(d.family, RunnerFamily::mirncity);
    EXPECT_EQ(d.version, std::nullopt);
}

}  // namespace
}  // namespace kalv
