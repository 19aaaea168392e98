// Small text files in the encodings players' PCs leave behind, and the game
// folder named by "game-dir.txt".
#include <gtest/gtest.h>

#include "details/details.hpp"
#include "support/temp_dir.hpp"
#include "util/text.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using Readings = std::vector<std::string>;

// UTF-8 text as UTF-16 little-endian bytes.
std::string utf16le(std::string_view utf8) {
    std::string out;
    auto unit = [&](char16_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    const std::u32string points = text::decode_utf8(utf8).value();
    for (char32_t p : points) {
        if (p < 0x10000) {
            unit(static_cast<char16_t>(p));
        } else {
            unit(static_cast<char16_t>(0xD800 + ((p - 0x10000) >> 10)));
            unit(static_cast<char16_t>(0xDC00 + ((p - 0x10000) & 0x3FF)));
        }
    }
    return out;
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    Readings expected;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodeTextFile : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTextFile, ReadsTheLikelyEncodingsFirst) {
    EXPECT_EQ(decode_text_file(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeTextFile,
    testing::Values(
        DecodeCase{"Utf16WithMark", "\xFF\xFE" + utf16le("A\xC3\xB1o \xF0\x9F\x8E\xAE"),
                   {"A\xC3\xB1o \xF0\x9F\x8E\xAE"}},
        DecodeCase{"Utf16OddLastByteIgnored", "\xFF\xFE" + utf16le("ab") + "c", {"ab"}},
        DecodeCase{"Utf16UnpairedSurrogateReplaced", std::string("\xFF\xFE\x00\xD8\x41\x00", 6),
                   {"\xEF\xBF\xBD" "A"}},
        DecodeCase{"Utf16MarkAlone", "\xFF\xFE", {""}},
        DecodeCase{"Utf8WithMarkBadBytesReplaced", "\xEF\xBB\xBF" "a\xFF" "b", {"a\xEF\xBF\xBD" "b"}},
        DecodeCase{"Ascii", "C:\\Games\r\n", {"C:\\Games\r\n"}},
        DecodeCase{"Empty", "", {""}},
        // "é" in UTF-8 is also "Ã©" in the ANSI code page.
        DecodeCase{"Utf8NonAsciiGivesTwoReadings", "caf\xC3\xA9", {"caf\xC3\xA9", "caf\xC3\x83\xC2\xA9"}},
        DecodeCase{"NotUtf8ReadAsAnsi", "A\xF1o \x80", {"A\xC3\xB1o \xE2\x82\xAC"}},
        // A lone FF is no UTF-16 mark: two bytes are needed.
        DecodeCase{"LoneFfIsAnsi", "\xFF", {"\xC3\xBF"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnsiToText, Windows1252AndEmpty) {
    EXPECT_EQ(ansi_to_text(""), "");
    EXPECT_EQ(ansi_to_text("\x80\x9F\xE9"), "\xE2\x82\xAC\xC5\xB8\xC3\xA9");
    EXPECT_EQ(ansi_to_text(std::string("a\0b", 3)), std::string("a\0b", 3));
}

// game-dir.txt fixtures: "{games}" stands for the fixture's games folder,
// where "Game", "Other", "Año" and "Ã©" hold the game's program, "NoGame" is
// empty and "Direct.EXE" is a program file of its own.
struct GameDirCase {
    const char* name;
    std::string content;               // the file's bytes, "{games}" filled in
    std::optional<std::string> found;  // relative to the games folder
    enum Encoding { raw, utf16, absent } encoding = raw;  // how the content is written
};

void PrintTo(const GameDirCase& c, std::ostream* os) { *os << c.name; }

class ReadGameDirFile : public testing::TestWithParam<GameDirCase> {};

std::string fill(std::string content, const std::string& games) {
    for (std::size_t at; (at = content.find("{games}")) != std::string::npos;)
        content.replace(at, 7, games);
    return content;
}

TEST_P(ReadGameDirFile, FirstFilledLineOfAReadingDecides) {
    const GameDirCase& c = GetParam();
    TempDir dir;
    const fs::path games = dir / "games";
    for (const char* folder : {"Game", "Other", "A\xC3\xB1o", "\xC3\x83\xC2\xA9"})
        test::write_file(games / folder / "game_scarlett_master.exe", "MZ");
    test::write_file(games / "Direct.EXE", "MZ");
    fs::create_directories(games / "NoGame");

    const fs::path root = dir / "root";
    fs::create_directories(root);
    std::string content = fill(c.content, games.string());
    if (c.encoding == GameDirCase::utf16) content = "\xFF\xFE" + utf16le(content);
    if (c.encoding != GameDirCase::absent) test::write_file(root / "game-dir.txt", content);

    auto found = read_game_dir_file(root);
    if (c.found) {
        EXPECT_EQ(found, games / *c.found);
    } else {
        EXPECT_EQ(found, std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadGameDirFile,
    testing::Values(
        GameDirCase{"Folder", "{games}/Game\n", "Game/game_scarlett_master.exe"},
        GameDirCase{"QuotedWithTrailingSeparatorsAfterABlankLine",
                    " \r\n  \"{games}/Game\\/\" \r\n{games}/Other\r\n", "Game/game_scarlett_master.exe"},
        // The first filled line decides alone, even when it leads nowhere.
        GameDirCase{"LaterLinesNeverRead", "\n\"{games}/NoGame\\\"\n{games}/Game\n", std::nullopt},
        GameDirCase{"OnlyQuotesIsABlankLine", "\"\"\n \" \" \n{games}/Game", "Game/game_scarlett_master.exe"},
        GameDirCase{"ProgramPathTakenAsIt", "{games}/Direct.EXE", "Direct.EXE"},
        GameDirCase{"ProgramThatIsMissing", "{games}/Game/missing.exe", std::nullopt},
        GameDirCase{"RelativePath", "games/Game", std::nullopt},
        GameDirCase{"OnlyBlankLines", " \n\t\n", std::nullopt},
        GameDirCase{"Utf16NonAsciiFolder", "{games}/A\xC3\xB1o\r\n", "A\xC3\xB1o/game_scarlett_master.exe",
                    GameDirCase::utf16},
        // ANSI bytes that are not UTF-8: read directly as ANSI.
        GameDirCase{"AnsiNotUtf8", "{games}/A\xF1o", "A\xC3\xB1o/game_scarlett_master.exe"},
        // ANSI bytes that happen to be UTF-8 ("é"): the folder "Ã©" is
        // found through the second reading.
        GameDirCase{"AnsiThatIsAlsoUtf8", "{games}/\xC3\xA9", "\xC3\x83\xC2\xA9/game_scarlett_master.exe"},
        GameDirCase{"MissingFile", "", std::nullopt, GameDirCase::absent}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadGameDirFile, FileOverTheSmallFileCapIsUnreadable) {
    TempDir dir;
    test::write_file(dir / "Game" / "game_scarlett_master.exe", "MZ");
    const std::string line = (dir / "Game").string() + "\n";
    test::write_file(dir / "game-dir.txt", line + std::string(65536 - line.size(), ' '));
    EXPECT_EQ(read_game_dir_file(dir.path()), dir / "Game" / "game_scarlett_master.exe");
    test::write_file(dir / "game-dir.txt", line + std::string(65537 - line.size(), ' '));
    EXPECT_EQ(read_game_dir_file(dir.path()), std::nullopt);
}

TEST(ReadGameDirFile, AFolderNamedLikeTheGameIsNoGame) {
    TempDir dir;
    fs::create_directories(dir / "Game" / "game_scarlett_master.exe");
    test::write_file(dir / "game-dir.txt", (dir / "Game").string());
    EXPECT_EQ(read_game_dir_file(dir.path()), std::nullopt);
}

}  // namespace
}  // namespace kalv
