// app.json: the exact written text, strict reading, the file write, and the
// window's loading rule that keeps an unreadable file instead of losing it.
#include "main/profile.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;

// Every key, in the written order, with escapes the writer must reproduce.
const char* const canonical = R"({
  "mirn": "C:\\Games\\MirnCity\\mirn.exe",
  "game": "/games/scarlett/game_scarlett_master.exe",
  "local_app_data": "/home/ana/.local/share/juego",
  "mods": "/mods/\"quoted\"",
  "data": "/datos/año",
  "cache": "/cache/\u0001ctl",
  "shader_replace": "/shaders",
  "skip_pipeline_replay": false,
  "console": "series-s",
  "start": "list",
  "server": "1.2.3.4:30111 aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
  "servers": [
    {
      "address": "1.2.3.4:30111",
      "fingerprint": "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
      "name": "Norte",
      "lastAccess": 18446744073709551615,
      "favorite": true
    },
    {
      "address": "",
      "fingerprint": "",
      "name": "Sur",
      "lastAccess": 0,
      "favorite": false,
      "code": "kalv-abcd-efgh-ijkm-npqr-stuv"
    }
  ],
  "list": "https://list.example.test/",
  "aside": true
})";

// Compared with the full text above, console, start, list and aside are missing: those keys are
// left out when unset, while the other unset values are written as null and servers as an empty
// array.
const char* const empty_text = R"({
  "mirn": null,
  "game": null,
  "local_app_data": null,
  "mods": null,
  "data": null,
  "cache": null,
  "shader_replace": null,
  "skip_pipeline_replay": null,
  "server": null,
  "servers": []
})";

TEST(Profile, CanonicalTextRoundTripsByteForByte) {
    auto profile = decode_profile(canonical);
    ASSERT_TRUE(profile) << profile.error();
    EXPECT_EQ(profile->mirn, fs::path("C:\\Games\\MirnCity\\mirn.exe"));
    EXPECT_EQ(profile->servers.size(), 2u);
    // This is 2^64 - 1, the largest value a u64 holds. Reading it through a signed integer or a
    // double would not bring back the same number.
    EXPECT_EQ(profile->servers[0].last_access, 18446744073709551615u);
    EXPECT_EQ(encode_profile(*profile).value(), canonical);
}

TEST(Profile, EmptyProfileText) {
    // A missing key and a null one both decode to the unset state here, so three forms meet in one
    // value: the default Profile, "{}" and the text full of nulls.
    EXPECT_EQ(encode_profile(Profile{}).value(), empty_text);
    EXPECT_EQ(decode_profile("{}").value(), Profile{});
    EXPECT_EQ(decode_profile(empty_text).value(), Profile{});
}

TEST(Profile, OptionalFlagsAndSometimesWrittenKeys) {
    Profile p;
    // Both flags have three states. False is a real choice and must be written as false, not as
    // null or as a missing key, or the reload below would lose it.
    p.skip_pipeline_replay = false;
    p.aside = false;
    std::string text = encode_profile(p).value();
    EXPECT_NE(text.find("\"skip_pipeline_replay\": false,"), std::string::npos) << text;
    // The searched text runs to the closing brace, so it also proves that aside is the last key,
    // has no comma after it, and follows servers directly when list is absent.
    EXPECT_NE(text.find("\"servers\": [],\n  \"aside\": false\n}"), std::string::npos) << text;
    EXPECT_EQ(decode_profile(text).value(), p);

    // Going back from false to unset must make the key disappear, unlike skip_pipeline_replay,
    // which keeps its line in either state.
    p.aside.reset();
    p.console = "series-x";
    p.list = "";
    text = encode_profile(p).value();
    EXPECT_EQ(text.find("\"aside\""), std::string::npos);
    EXPECT_EQ(text.find("\"list\""), std::string::npos);
    EXPECT_EQ(text.find("\"start\""), std::string::npos);
    // One search over three neighbouring lines fixes the place of console, between
    // skip_pipeline_replay and server, and shows that the unset start leaves no gap or null line
    // there.
    EXPECT_NE(text.find("\"skip_pipeline_replay\": false,\n  \"console\": \"series-x\",\n  \"server\": null"),
              std::string::npos)
        << text;
}

TEST(Profile, ForeignKeysAreReadAndDroppedOnTheNextSave) {
    // The unknown values are nested on purpose: the reader has to skip a whole array or object,
    // with the objects inside it, and still pick up list between them.
    auto p = decode_profile(R"({"window": [1, {"x": [null]}], "list": "https://l.test/", "old": {"a": 1}})");
    ASSERT_TRUE(p) << p.error();
    Profile expected;
    expected.list = "https://l.test/";
    EXPECT_EQ(*p, expected);
    std::string text = encode_profile(*p).value();
    // The search has no quotes around the word, so it would catch a leftover in a key or in a
    // value.
    EXPECT_EQ(text.find("window"), std::string::npos);
    EXPECT_EQ(text.find("old"), std::string::npos);
}

// Null is not accepted everywhere: mirn may be null, as the empty text shows, but list and servers
// refuse it. In the last row the stray x is the fourth character of "{} x", hence column 4.
TEST(Profile, DecodeRefusals) {
    struct Case {
        const char* text;
        const char* error;  // the whole message, or a part with a position
    } cases[] = {
        {R"({"mirn": "a", "mirn": "b"})", "duplicate field `mirn`"},
        {R"({"servers": [{"name": "a", "code": "x", "name": "b"}]})", "duplicate field `name`"},
        {R"({"servers": [{"lastAccess": -5}]})", "invalid value: integer `-5`, expected u64"},
        {R"({"servers": [{"favorite": "yes"}]})", "invalid type: string \"yes\", expected a boolean"},
        {R"({"mirn": 5})", "invalid type: integer `5`, expected path string"},
        {R"({"skip_pipeline_replay": "true"})", "invalid type: string \"true\", expected a boolean"},
        {R"({"list": null})", "invalid type: null, expected a string"},
        {R"({"servers": null})", "invalid type: null, expected a sequence"},
        {R"(["/mirn.exe"])", "invalid type: sequence, expected struct Profile"},
        {R"("app")", "invalid type: string \"app\", expected struct Profile"},
        {"{}\n}", "expected end of input"},
        {"{} x", "line 1, column 4"},
    };
    // The assert ends the test at the first text that is wrongly accepted, because a successful
    // result has no error to read on the next line.
    for (const auto& c : cases) {
        auto r = decode_profile(c.text);
        ASSERT_FALSE(r) << c.text;
        EXPECT_NE(r.error().find(c.error), std::string::npos) << c.text << " -> " << r.error();
    }
    // The loop accepts a message that merely contains the expected part. This compares the whole
    // message, so nothing such as a position may be added to it.
    EXPECT_EQ(decode_profile(R"({"mirn": "a", "mirn": "b"})").error(), "duplicate field `mirn`");
}

TEST(ProfileFile, ReadPutsThePathInFrontOfEveryFailure) {
    test::TempDir dir;
    const fs::path file = dir / "app.json";
    const std::string prefix = file.string() + ": ";

    auto missing = read_profile(file);
    ASSERT_FALSE(missing);
    // Only the beginning is compared, which leaves the wording after the path open for a file that
    // does not exist.
    EXPECT_TRUE(missing.error().starts_with(prefix)) << missing.error();

    // The three leading bytes are the UTF-8 byte order mark. Reaching the duplicate field error
    // proves that the mark was skipped and the JSON behind it was parsed.
    test::write_file(file, "\xEF\xBB\xBF{\"mirn\": \"/a\", \"mirn\": \"/b\"}");
    EXPECT_EQ(read_profile(file).error(), prefix + "duplicate field `mirn`");

    test::write_file(file, R"({"console": 1})");
    EXPECT_EQ(read_profile(file).error(), prefix + "invalid type: integer `1`, expected a string");

    test::write_file(file, "\xEF\xBB\xBF" + std::string(canonical));
    auto good = read_profile(file);
    ASSERT_TRUE(good) << good.error();
    EXPECT_EQ(good->console, "series-s");
}

TEST(ProfileFile, WriteCreatesMissingFoldersAndWritesTheExactText) {
    test::TempDir dir;
    const fs::path file = dir / "Kalv" / "nested" / "app.json";
    auto profile = decode_profile(canonical).value();
    ASSERT_TRUE(write_profile(profile, file));
    EXPECT_EQ(test::read_file(file), canonical);
    // The folder must hold exactly one entry, so a helper file used during the write may not stay
    // behind.
    EXPECT_EQ(test::list_dir(file.parent_path()), std::vector<std::string>{"app.json"});
    EXPECT_EQ(read_profile(file).value(), profile);
}

TEST(ProfileFile, PathThatIsNotUtf8IsRefusedAndNothingIsWritten) {
    test::TempDir dir;
    const fs::path file = dir / "Kalv" / "app.json";
    Profile p;
    p.servers.push_back(Saved{"h:1", "", "n", 1, false, ""});
    // The byte 0xFF never occurs in valid UTF-8, so this path has no faithful form in the JSON
    // text. The write must fail with the same message as the encoder.
    p.game = fs::path("/games/juego\xFF.exe");
    EXPECT_EQ(encode_profile(p).error(), "path contains invalid UTF-8 characters");
    auto written = write_profile(p, file);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), "path contains invalid UTF-8 characters");
    // Not even the parent folder exists, so the text has to be encoded before any folder is
    // created.
    EXPECT_FALSE(fs::exists(dir / "Kalv"));

    // An old file stays as it was.
    test::write_file(file, "old");
    // The refusal must also come before the old file is opened for writing, since opening it with
    // truncation would already have emptied it.
    EXPECT_FALSE(write_profile(p, file));
    EXPECT_EQ(test::read_file(file), "old");
    EXPECT_EQ(test::list_dir(dir / "Kalv"), std::vector<std::string>{"app.json"});
}

TEST(ProfileFile, WriteIntoAPathThroughAFileFails) {
    test::TempDir dir;
    // A regular file stands where a folder is needed, so the parent cannot be created. The failure
    // has to come back as a result, as an exception would fail the test.
    test::write_file(dir / "blocker", "x");
    EXPECT_FALSE(write_profile(Profile{}, dir / "blocker" / "app.json"));
}

TEST(WindowProfile, MissingFileStartsEmptyWithoutANote) {
    test::TempDir dir;
    auto loaded = load_profile_for_window(dir / "app.json");
    EXPECT_EQ(loaded.profile, Profile{});
    EXPECT_FALSE(loaded.note);
    // Loading alone creates nothing on disk, neither an empty app.json nor a copy of one.
    EXPECT_TRUE(test::list_dir(dir.path()).empty());
}

TEST(WindowProfile, GoodFileIsUsed) {
    test::TempDir dir;
    test::write_file(dir / "app.json", canonical);
    auto loaded = load_profile_for_window(dir / "app.json");
    EXPECT_EQ(loaded.profile, decode_profile(canonical).value());
    EXPECT_FALSE(loaded.note);
}

// Three bad files follow one another in the same folder and get the names .bad, .bad-2 and .bad-3,
// each the first one still free. The profile used after a bad file is the empty one.
TEST(WindowProfile, UnreadableFileIsMovedAsideNeverOverAnEarlierCopy) {
    test::TempDir dir;
    const fs::path file = dir / "app.json";

    test::write_file(file, R"({"mirn": "/a", "mirn": "/b"})");
    auto first = load_profile_for_window(file);
    EXPECT_EQ(first.profile, Profile{});
    ASSERT_TRUE(first.note);
    EXPECT_NE(first.note->find("duplicate field `mirn`"), std::string::npos) << *first.note;
    // The note carries both the reason and the new path, so the user can find the file that was
    // moved.
    EXPECT_NE(first.note->find((dir / "app.json.bad").string()), std::string::npos) << *first.note;
    EXPECT_EQ(test::list_dir(dir.path()), std::vector<std::string>{"app.json.bad"});
    EXPECT_EQ(test::read_file(dir / "app.json.bad"), R"({"mirn": "/a", "mirn": "/b"})");

    // This text is well-formed JSON with a wrong type, so a refusal by the decoder is handled like
    // broken content.
    test::write_file(file, "{\"list\": 7}");
    auto second = load_profile_for_window(file);
    EXPECT_EQ(second.profile, Profile{});
    EXPECT_EQ(test::list_dir(dir.path()), (std::vector<std::string>{"app.json.bad", "app.json.bad-2"}));
    EXPECT_EQ(test::read_file(dir / "app.json.bad"), R"({"mirn": "/a", "mirn": "/b"})");
    EXPECT_EQ(test::read_file(dir / "app.json.bad-2"), "{\"list\": 7}");

    // Too large to read is kept too: the next save would destroy it.
    test::write_file(file, "{}" + std::string(1u << 20, ' '));
    // The file is "{}" followed by 1048576 spaces, 1048578 bytes in all. It would be valid JSON,
    // so only its size can cause the refusal.
    auto third = load_profile_for_window(file);
    ASSERT_TRUE(third.note);
    EXPECT_NE(third.note->find("file exceeds size limit"), std::string::npos) << *third.note;
    EXPECT_TRUE(fs::exists(dir / "app.json.bad-3"));
    EXPECT_FALSE(fs::exists(file));
}

// A folder named app.json fails at reading, not at its content. The window gets an empty profile
// and a note, but nothing is renamed, because no unreadable text has to be kept.
TEST(WindowProfile, OtherReadFailuresMoveNothing) {
    test::TempDir dir;
    fs::create_directory(dir / "app.json");
    auto loaded = load_profile_for_window(dir / "app.json");
    EXPECT_EQ(loaded.profile, Profile{});
    ASSERT_TRUE(loaded.note);
    EXPECT_EQ(test::list_dir(dir.path()), std::vector<std::string>{"app.json"});
    EXPECT_TRUE(fs::is_directory(dir / "app.json"));
}

}  // namespace
}  // namespace kalv
