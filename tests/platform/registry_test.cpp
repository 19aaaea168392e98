// The registry stand-in: the fake registry file, the per-user store with the
// hive's size rule, and the writer.
#include "platform/registry.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace kalv::platform {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::TempDir;

// The compiler turns each doubled backslash into one, so this holds HKCU\Software\PELTA. In the
// raw-string JSON below the same key keeps its doubled backslashes, because there the JSON parser
// undoes them.
constexpr std::string_view kPelta = "HKCU\\Software\\PELTA";

// Every test decides all three variables, so the developer's own store is
// never read or written.
struct Isolated {
    // Leaving out `fake` passes nullopt, and reads then reach the per-user store. An empty string
    // is a different setting that still hides the store.
    explicit Isolated(const TempDir& dir, std::optional<std::string> fake = std::nullopt)
        : fake_(std::string("KALV_FAKE_REGISTRY"), std::move(fake)),
          xdg_("XDG_CONFIG_HOME", (dir / "config").string()),
          home_("HOME", (dir / "home").string()) {}
    // The settings last as long as these members, so a test keeps its Isolated as a named local
    // until its last read or write.
    ScopedEnv fake_, xdg_, home_;
};

// Must spell the path that registry_store_path() derives from the XDG folder set in Isolated. If
// the two drifted apart, tests expecting nullopt would pass merely because no store was found.
fs::path store_file(const TempDir& dir) { return dir / "config" / "kalv" / "registry.json"; }

struct FakeCase {
    // Becomes part of the test name, so it has to be unique in the list and hold only letters,
    // digits or underscores.
    const char* name;
    const char* content;  // nullptr: no file
    // Both views point at string literals or kPelta, which live for the whole run. A view of a
    // temporary string would dangle by the time the test body runs.
    std::string_view key;
    std::string_view value_name;
    std::optional<std::string> expected;
};

// googletest finds this by argument-dependent lookup and prints the case name; without it, it
// would dump the raw bytes of the struct.
void PrintTo(const FakeCase& c, std::ostream* os) { *os << c.name; }

// The instantiated tests run as "Cases/FakeRegistry", so the plain TEST of the same name further
// down forms a suite of its own.
class FakeRegistry : public testing::TestWithParam<FakeCase> {};

TEST_P(FakeRegistry, AnswersFromTheFileAlone) {
    const FakeCase& c = GetParam();
    TempDir dir;
    const fs::path fake = dir / "fake.json";
    // With nullptr the variable still names a path, but nothing exists there.
    if (c.content) test::write_file(fake, c.content);
    Isolated env(dir, fake.string());
    // The store has an answer for everything; the fake must hide it.
    test::write_file(store_file(dir), R"({"HKCU\\Software\\PELTA": {"InstallDir": "from the store"}})");
    // Every case that expects nullopt asks for InstallDir under kPelta, the one value the store
    // holds. A fall-through would therefore show up as "from the store"; a new negative case needs
    // the same key and name to prove as much.
    EXPECT_EQ(read_registry_text(c.key, c.value_name), c.expected);
}

// "Malformed" lacks just its last brace: the wanted value could be picked out, yet the whole file
// is refused. The last case gives its length, 3, because a std::string built from the bare literal
// would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, FakeRegistry,
    testing::Values(
        FakeCase{"TextAsStored", R"({"HKCU\\Software\\PELTA": {"InstallDir": "  C:\\PELTA  "}})", kPelta,
                 "InstallDir", "  C:\\PELTA  "},
        FakeCase{"AnyRootIsAKeyText", R"({"HKLM\\Software\\X": {"V": "machine"}})", "HKLM\\Software\\X", "V",
                 "machine"},
        FakeCase{"DefaultValueHasTheEmptyName", R"({"HKCU\\Software\\PELTA": {"": "default"}})", kPelta, "",
                 "default"},
        FakeCase{"MissingKey", R"({"HKCU\\Software\\Other": {"InstallDir": "x"}})", kPelta, "InstallDir",
                 std::nullopt},
        FakeCase{"MissingValue", R"({"HKCU\\Software\\PELTA": {"Other": "x"}})", kPelta, "InstallDir",
                 std::nullopt},
        FakeCase{"ValueNotText", R"({"HKCU\\Software\\PELTA": {"InstallDir": 5}})", kPelta, "InstallDir",
                 std::nullopt},
        FakeCase{"KeyNotObject", R"({"HKCU\\Software\\PELTA": "x"})", kPelta, "InstallDir", std::nullopt},
        FakeCase{"Malformed", R"({"HKCU\\Software\\PELTA": {"InstallDir": "x"})", kPelta, "InstallDir",
                 std::nullopt},
        FakeCase{"RepeatedKeyFailsTheFile", R"({"HKCU\\Software\\PELTA": {"InstallDir": "a", "InstallDir": "b"}})",
                 kPelta, "InstallDir", std::nullopt},
        FakeCase{"MissingFile", nullptr, kPelta, "InstallDir", std::nullopt},
        FakeCase{"FakeTextKeepsItsNul",
                 "{\"HKCU\\\\Software\\\\PELTA\": {\"InstallDir\": \"a\\u0000b\"}}", kPelta, "InstallDir",
                 std::string("a\0b", 3)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FakeRegistry, EmptyVariableStillHidesTheStore) {
    TempDir dir;
    // std::string() fills the optional with an empty text, so the variable is set, unlike the
    // nullopt default.
    Isolated env(dir, std::string());
    test::write_file(store_file(dir), R"({"HKCU\\Software\\PELTA": {"InstallDir": "x"}})");
    EXPECT_EQ(read_registry_text(kPelta, "InstallDir"), std::nullopt);
}

std::string store_with(std::string_view key, const std::string& value) {
    std::string escaped_key;
    for (char c : key) {
        // Only backslashes are doubled: HKCU\Software becomes HKCU\\Software in the file. A key
        // with a quote or control character would give broken JSON.
        if (c == '\\') escaped_key += '\\';
        escaped_key += c;
    }
    return "{\"" + escaped_key + "\": {\"V\": \"" + value + "\"}}";
}

// Counts whole pieces, not bytes: a two-byte character repeated 32767 times is 65534 bytes.
std::string repeat(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

struct StoreCase {
    const char* name;
    std::string value_json;  // as written inside the JSON string
    std::optional<std::string> expected;
};

void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

class UserStore : public testing::TestWithParam<StoreCase> {};

TEST_P(UserStore, AnswersLikeTheHive) {
    const StoreCase& c = GetParam();
    TempDir dir;
    Isolated env(dir);
    test::write_file(store_file(dir), store_with(kPelta, c.value_json));
    // A text over the cap gives no answer rather than a shortened one. With two units per astral
    // character, 16383 of them and one "a" make 32767 units and fit, while 16384 make 32768 and do
    // not.
    EXPECT_EQ(read_registry_text(kPelta, "V"), c.expected);
}

// The cap counts UTF-16 units and the NUL, two bytes each: 32,767 units fit.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserStore,
    testing::Values(StoreCase{"Plain", " text ", " text "}, StoreCase{"Empty", "", ""},
                    StoreCase{"EndsAtTheFirstNul", "ab\\u0000cd", "ab"},
                    StoreCase{"LargestAscii", std::string(32767, 'a'), std::string(32767, 'a')},
                    StoreCase{"OneUnitTooMany", std::string(32768, 'a'), std::nullopt},
                    StoreCase{"SeventyThousandBytes", std::string(70000, 'a'), std::nullopt},
                    // Two UTF-8 bytes, one unit each: 65,534 bytes still fit.
                    StoreCase{"LargestTwoByteText", repeat("\xC3\xA9", 32767), repeat("\xC3\xA9", 32767)},
                    // Outside the BMP: two units each.
                    StoreCase{"AstralCountsTwice", repeat("\xF0\x9F\x8E\xAE", 16383) + "a",
                              repeat("\xF0\x9F\x8E\xAE", 16383) + "a"},
                    StoreCase{"AstralOverTheCap", repeat("\xF0\x9F\x8E\xAE", 16384), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UserStore, OnlyKeysOfTheCurrentUser) {
    TempDir dir;
    Isolated env(dir);
    // The value is really in the store, so the empty answer comes from the HKLM root and not from
    // a missing key. The fake file does answer for such a key.
    test::write_file(store_file(dir), store_with("HKLM\\Software\\PELTA", "x"));
    EXPECT_EQ(read_registry_text("HKLM\\Software\\PELTA", "V"), std::nullopt);
}

TEST(UserStore, MissingOrBrokenStoreGivesNone) {
    TempDir dir;
    Isolated env(dir);
    // Isolated only sets variables and creates nothing, so this first read meets no store file at
    // all.
    EXPECT_EQ(read_registry_text(kPelta, "V"), std::nullopt);
    test::write_file(store_file(dir), "{");
    EXPECT_EQ(read_registry_text(kPelta, "V"), std::nullopt);
}

TEST(RegistryStorePath, XdgFolderThenHomeAndOnlyAbsolute) {
    TempDir dir;
    {
        // Both folders are absolute here, and the XDG one wins. Each block ends its own settings
        // before the next one begins.
        Isolated env(dir);
        EXPECT_EQ(registry_store_path(), store_file(dir));
    }
    {
        // A relative XDG folder is passed over, not resolved against the working directory, and
        // HOME with .config takes its place.
        ScopedEnv xdg("XDG_CONFIG_HOME", "relative/config");
        ScopedEnv home("HOME", (dir / "home").string());
        EXPECT_EQ(registry_store_path(), dir / "home" / ".config" / "kalv" / "registry.json");
    }
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", std::nullopt);
        ScopedEnv home("HOME", "relative");
        EXPECT_EQ(registry_store_path(), std::nullopt);
    }
}

TEST(WriteRegistryText, CreatesTheStoreAndKeepsOtherValues) {
    TempDir dir;
    Isolated env(dir);
    // Neither the store nor its folders exist yet, so this first write has to create them.
    ASSERT_TRUE(write_registry_text("HKCU\\Software\\Classes\\kalv", "", "URL:Kalv"));
    ASSERT_TRUE(write_registry_text("HKCU\\Software\\Classes\\kalv", "URL Protocol", ""));
    // Writes the first name again: its text must be replaced while "URL Protocol" beside it stays.
    ASSERT_TRUE(write_registry_text("HKCU\\Software\\Classes\\kalv", "", "URL:Kalv again"));
    EXPECT_EQ(read_registry_text("HKCU\\Software\\Classes\\kalv", ""), "URL:Kalv again");
    EXPECT_EQ(read_registry_text("HKCU\\Software\\Classes\\kalv", "URL Protocol"), "");
    // An exact listing, so a temporary file left behind by the writer would fail here.
    EXPECT_EQ(test::list_dir(store_file(dir).parent_path()), std::vector<std::string>{"registry.json"});
}

TEST(WriteRegistryText, GoesToTheFakeFileWhenSet) {
    TempDir dir;
    const fs::path fake = dir / "fake.json";
    Isolated env(dir, fake.string());
    ASSERT_TRUE(write_registry_text(std::string(kPelta), "InstallDir", "C:\\PELTA"));
    EXPECT_EQ(read_registry_text(kPelta, "InstallDir"), "C:\\PELTA");
    EXPECT_FALSE(fs::exists(store_file(dir)));
}

TEST(WriteRegistryText, RefusesOtherRootsAndLeavesAnUnreadableStore) {
    TempDir dir;
    Isolated env(dir);
    auto other_root = write_registry_text("HKLM\\Software\\X", "V", "x");
    ASSERT_FALSE(other_root);
    EXPECT_EQ(other_root.error(), "`HKLM\\Software\\X` is not a key of the current user");
    // The refusal comes before anything is created on disk.
    EXPECT_FALSE(fs::exists(store_file(dir)));

    // One text cut short, one valid array, and one valid object whose key holds a text instead of
    // values. Writing over any of them would lose what the user had, so the writer must fail and
    // leave the bytes as they were.
    for (std::string broken : {std::string("{\"a\": 1"), std::string("[1]"),
                               std::string(R"({"HKCU\\Software\\PELTA": "not an object"})")}) {
        test::write_file(store_file(dir), broken);
        EXPECT_FALSE(write_registry_text(kPelta, "V", "x")) << broken;
        EXPECT_EQ(test::read_file(store_file(dir)), broken);
    }
}

}  // namespace
}  // namespace kalv::platform
