// Runner candidate list: one record per program key, the folder searches
// (search order, the entry cap, links to folders), the PELTA settings file
// and the walk of a settings tree (depth limit, key order, what a text may
// name).
#include "runners/candidates.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/runner_fixtures.hpp"
#include "support/temp_dir.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::write_file;
using test::write_runner;

// Keeps the list order and any repeats, so comparing the result checks order and count as well as
// the paths.
std::vector<fs::path> programs_of(const std::vector<RunnerRecord>& list) {
    std::vector<fs::path> out;
    for (const RunnerRecord& r : list) out.push_back(r.program);
    return out;
}

// Uses EXPECT because ASSERT returns without a value and so works only in void functions. After a
// failed parse the test is already marked failed and goes on with a default value.
json::Value parse(std::string_view text) {
    auto value = json::parse(text);
    EXPECT_TRUE(value) << (value ? "" : value.error());
    return value ? *value : json::Value();
}

// ---- add_runner -----------------------------------------------------------

TEST(AddRunner, SameKeyKeepsOneRecordAndFillsMissingMods) {
    std::vector<RunnerRecord> list;
    add_runner(list, "C:\\R\\mirn.exe", "beside this launcher", std::nullopt);
    // Differs from the first path in letter case and slash direction only, so both give one key.
    // The record keeps its first spelling and source, and this call merely fills the mods that
    // were missing.
    add_runner(list, "c:/r/MIRN.EXE", "picked by you", fs::path("D:\\M"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].program, fs::path("C:\\R\\mirn.exe"));
    EXPECT_EQ(list[0].source, "beside this launcher");
    EXPECT_EQ(list[0].mods, fs::path("D:\\M"));
    EXPECT_FALSE(list[0].game);
}

TEST(AddRunner, FirstModsStay) {
    std::vector<RunnerRecord> list;
    add_runner(list, "/r/pelta.exe", "a", fs::path("/mods-a"));
    add_runner(list, "/r/pelta.exe", "b", fs::path("/mods-b"));
    // A later call without mods does not clear those already held, just as "/mods-b" did not
    // replace them.
    add_runner(list, "/r/pelta.exe", "c", std::nullopt);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].mods, fs::path("/mods-a"));
}

TEST(AddRunner, OtherProgramsAreAppendedInOrder) {
    // "/b" goes in before "/a" and stays there: the list keeps the order of discovery and is not
    // sorted.
    std::vector<RunnerRecord> list;
    add_runner(list, "/b/mirn.exe", "x", std::nullopt);
    add_runner(list, "/a/mirn.exe", "y", std::nullopt);
    // Same file name, other folder: another runner.
    add_runner(list, "/a/bin/mirn.exe", "z", std::nullopt);
    EXPECT_EQ(programs_of(list), (std::vector<fs::path>{"/b/mirn.exe", "/a/mirn.exe", "/a/bin/mirn.exe"}));
    EXPECT_EQ(list[2].source, "z");
}

// ---- runner_programs_in ---------------------------------------------------

TEST(RunnerProgramsIn, FolderThenBinThenTargetRelease) {
    TempDir dir;
    // The programs are created roughly in the reverse of the expected order, so a result that
    // followed creation order would fail.
    write_runner(dir / "target/release/mirn.exe", RunnerKind::mirn);
    write_runner(dir / "bin/mirn.exe", RunnerKind::mirn);
    write_runner(dir / "gandrel.exe", RunnerKind::regandrel);
    write_runner(dir / "mirn.exe", RunnerKind::mirn);
    write_runner(dir / "pelta.exe", RunnerKind::pelta);
    write_file(dir / "notes.txt", "x");
    // The order inside one folder is fixed, not alphabetical: gandrel.exe comes after mirn.exe and
    // pelta.exe. Each place is finished before the next, so bin/mirn.exe follows all three, and
    // notes.txt is ignored.
    EXPECT_EQ(runner_programs_in(dir.path()),
              (std::vector<fs::path>{dir / "mirn.exe", dir / "pelta.exe", dir / "gandrel.exe", dir / "bin/mirn.exe",
                                     dir / "target/release/mirn.exe"}));
}

TEST(RunnerProgramsIn, OnlyRegularFilesCount) {
    TempDir dir;
    fs::create_directories(dir / "mirn.exe");  // a folder with a program's name
    // "real" is not one of the searched places, so this program can be found only through the link
    // in bin.
    write_runner(dir / "real/wemo.exe", RunnerKind::wemo);
    fs::create_directories(dir / "bin");
    fs::create_symlink(dir / "real/wemo.exe", dir / "bin/wemo.exe");  // a link to a file is followed
    fs::create_symlink(dir / "missing.exe", dir / "bin/sulbek.exe");  // a dangling link is nothing
    // The result carries the path of the link, not that of its target.
    EXPECT_EQ(runner_programs_in(dir.path()), (std::vector<fs::path>{dir / "bin/wemo.exe"}));
    // A missing folder gives an empty list and no exception.
    EXPECT_TRUE(runner_programs_in(dir / "no-such-folder").empty());
}

// ---- scan_runner_folder ---------------------------------------------------

TEST(ScanRunnerFolder, FolderItselfThenRealSubFolders) {
    TempDir dir;
    // The scanned root is a level below the temporary folder, so "elsewhere" lies outside it and
    // can be reached only through the link.
    const fs::path root = dir / "runners";
    // bin is both a place of the root's own search and a sub-folder of the root, yet its program
    // must be listed once.
    write_runner(root / "bin/mirn.exe", RunnerKind::mirn);
    write_runner(root / "one/pelta.exe", RunnerKind::pelta);
    // A sub-folder gets the same search as the root, its bin included. That is how a program two
    // levels down is found here, while the one in "deeper" is not.
    write_runner(root / "two/bin/mirn.exe", RunnerKind::mirn);
    write_runner(root / "two/deeper/sulbek.exe", RunnerKind::sulbek);  // two levels down: not searched
    write_runner(dir / "elsewhere/wemo.exe", RunnerKind::wemo);
    // Links to folders are not entered, so wemo.exe must stay out of the list. Links to program
    // files are treated otherwise and do count.
    fs::create_directory_symlink(dir / "elsewhere", root / "linked");

    std::vector<RunnerRecord> list;
    scan_runner_folder(list, root, "next to this launcher's folder");

    // Has to stop the test: with an empty list, both list[0] and begin() + 1 below would be
    // undefined behaviour.
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0].program, root / "bin/mirn.exe");  // the folder's own search comes first
    auto programs = programs_of(list);
    // Sub-folders come in file-system order, so compare as a set after the first.
    std::sort(programs.begin() + 1, programs.end());
    EXPECT_EQ(programs, (std::vector<fs::path>{root / "bin/mirn.exe", root / "one/pelta.exe", root / "two/bin/mirn.exe"}));
    for (const RunnerRecord& r : list) {
        EXPECT_EQ(r.source, "next to this launcher's folder");
        EXPECT_FALSE(r.mods);
    }
}

TEST(ScanRunnerFolder, LooksIntoTheFirst200EntriesOnly) {
    TempDir dir;
    // Each of the 300 entries holds a runner, so the number of records equals the number of
    // entries looked into.
    for (int i = 0; i < 300; ++i) write_runner(dir / ("r" + std::to_string(i)) / "mirn.exe", RunnerKind::mirn);

    std::vector<fs::path> first_200;
    // Directory order is up to the file system, so the test takes its expectation from the same
    // kind of iteration. This relies on an unchanged folder being listed twice in the same order.
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        // Checked before adding, so exactly 200 paths are collected and the 201st entry ends the
        // loop.
        if (first_200.size() == 200) break;
        first_200.push_back(entry.path() / "mirn.exe");
    }

    std::vector<RunnerRecord> list;
    scan_runner_folder(list, dir.path(), "s");
    EXPECT_EQ(programs_of(list), first_200);
}

TEST(ScanRunnerFolder, FilesCountTowardsTheCap) {
    TempDir dir;
    // With "sub" these make 201 entries, so exactly one entry falls outside the cap.
    for (int i = 0; i < 200; ++i) write_file(dir / ("f" + std::to_string(i) + ".txt"), "");
    write_runner(dir / "sub/mirn.exe", RunnerKind::mirn);

    // Whether "sub" is among the first 200 depends on the file system's order.
    std::size_t sub_position = 0;
    // Counts the entries ahead of "sub". With 199 ahead it is the 200th entry and is searched;
    // with 200 ahead it is the 201st and is missed.
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        if (entry.path().filename() == "sub") break;
        ++sub_position;
    }
    std::vector<RunnerRecord> list;
    scan_runner_folder(list, dir.path(), "s");
    EXPECT_EQ(list.size(), sub_position < 200 ? 1u : 0u);
}

TEST(ScanRunnerFolder, MissingFolderAddsNothing) {
    TempDir dir;
    std::vector<RunnerRecord> list;
    scan_runner_folder(list, dir / "absent", "s");
    // A plain file given as the folder is treated like a missing one: nothing is added and nothing
    // is thrown.
    write_file(dir / "plain-file", "x");
    scan_runner_folder(list, dir / "plain-file", "s");
    EXPECT_TRUE(list.empty());
}

// ---- read_pelta_config ----------------------------------------------------

TEST(ReadPeltaConfig, NamedProgramWithModsAndGame) {
    TempDir dir;
    write_runner(dir / "PELTA/pelta.exe", RunnerKind::pelta);
    write_file(dir / "Game/game_scarlett_master.exe", "game");
    // The settings file lies away from the program, so the record can come only from the path
    // named in it and not from a search beside the file.
    const fs::path config = dir / "settings/launcher-config.json";
    // The padding covers a space, a tab and the ideographic space U+3000, so trimming has to know
    // more than ASCII blanks. The tab and U+3000 are written as JSON escapes and become characters
    // only when parsed.
    write_file(config, "{\"paths\": {\"mirnExe\": \"  " + (dir / "PELTA/pelta.exe").string() +
                           "\\t\", \"gameDir\": \"" + (dir / "Game").string() + "\", \"modsDir\": \"\\u3000" +
                           (dir / "Mods").string() + " \"}, \"launch\": {\"disableNativeMods\": true}}");

    std::vector<RunnerRecord> list;
    read_pelta_config(list, config);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].program, dir / "PELTA/pelta.exe");
    EXPECT_EQ(list[0].source, "the PELTA launcher");
    EXPECT_EQ(list[0].mods, dir / "Mods");  // need not exist
    // The setting names a folder, but the record holds the game program found in it.
    EXPECT_EQ(list[0].game, dir / "Game/game_scarlett_master.exe");
}

TEST(ReadPeltaConfig, MissingNamedProgramFallsBackToTheOneBesideTheFile) {
    TempDir dir;
    write_runner(dir / "PELTA/pelta.exe", RunnerKind::pelta);
    fs::create_directories(dir / "Game");  // no game program in it
    const fs::path config = dir / "PELTA/launcher-config.json";
    // Each setting fails in its own way: the named program does not exist, the game folder has no
    // game program, and the mods path is relative. None of them prevents the record for the
    // program beside the file.
    write_file(config, "{\"paths\": {\"mirnExe\": \"" + (dir / "gone/pelta.exe").string() + "\", \"gameDir\": \"" +
                           (dir / "Game").string() + "\", \"modsDir\": \"relative/mods\"}}");

    std::vector<RunnerRecord> list;
    read_pelta_config(list, config);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].program, dir / "PELTA/pelta.exe");
    EXPECT_FALSE(list[0].mods);  // relative paths do not count
    EXPECT_FALSE(list[0].game);
}

TEST(ReadPeltaConfig, GameFillsOnlyAMissingGameOfTheSamePath) {
    TempDir dir;
    write_runner(dir / "P/pelta.exe", RunnerKind::pelta);
    write_file(dir / "G/game_scarlett_master.exe", "game");
    const fs::path config = dir / "P/launcher-config.json";
    // No program is named here, so both reads below use the pelta.exe beside the file.
    write_file(config, "{\"paths\": {\"gameDir\": \"" + (dir / "G").string() + "\", \"modsDir\": \"/m\"}}");

    // An earlier record for the same program keeps its own game.
    std::vector<RunnerRecord> kept(1);
    // This record has a game but no mods, so one read shows both rules: the empty field is filled
    // and the filled one is left alone.
    kept[0].program = dir / "P/pelta.exe";
    kept[0].source = "earlier";
    kept[0].game = fs::path("/other/game_scarlett_master.exe");
    read_pelta_config(kept, config);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].source, "earlier");
    EXPECT_EQ(kept[0].mods, fs::path("/m"));
    EXPECT_EQ(kept[0].game, fs::path("/other/game_scarlett_master.exe"));

    // An earlier record spelled otherwise (same key, other path) is the same
    // runner but not the same path: its mods are filled, its game is not.
    std::vector<RunnerRecord> spelled(1);
    spelled[0].program = dir / "P/PELTA.EXE";
    // The read finds P/pelta.exe, whose key equals that of P/PELTA.EXE, so no second record
    // appears. The game is matched by exact path instead, and there the two differ.
    read_pelta_config(spelled, config);
    ASSERT_EQ(spelled.size(), 1u);
    EXPECT_EQ(spelled[0].mods, fs::path("/m"));
    EXPECT_FALSE(spelled[0].game);
}

TEST(ReadPeltaConfig, AddsNothingWithoutAProgram) {
    TempDir dir;
    // A usable program stands beside the file in all three cases, so an empty list shows that a
    // file that fails to parse also stops the fallback.
    write_runner(dir / "P/pelta.exe", RunnerKind::pelta);
    struct Case {
        std::string name;
        std::string content;
    };
    // The first two texts fail to parse, a repeated key counting as an error. The array is valid
    // JSON that merely has no "paths", so the search beside the file still runs.
    const Case cases[] = {
        {"not json", "{\"paths\": "},
        {"repeated key", "{\"paths\": {}, \"paths\": {}}"},
        {"not an object", "[1, 2]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(dir / "P/launcher-config.json", c.content);
        std::vector<RunnerRecord> list;
        read_pelta_config(list, dir / "P/launcher-config.json");
        // Broken files add nothing; a valid one without "paths" still finds
        // the program beside it.
        EXPECT_EQ(list.size(), c.name == "not an object" ? 1u : 0u);
    }

    // No "paths" and no program beside the file.
    write_file(dir / "empty/launcher-config.json", "{}");
    std::vector<RunnerRecord> list;
    // Both reads share one list: the first file is valid but has no program beside it, and the
    // second does not exist.
    read_pelta_config(list, dir / "empty/launcher-config.json");
    read_pelta_config(list, dir / "absent/launcher-config.json");
    EXPECT_TRUE(list.empty());
}

// ---- collect_runners_from_json --------------------------------------------

json::Value nested_in_arrays(json::Value inner, int levels) {
    // Each pass adds one array around the value, so the text ends up `levels` deep; 0 returns it
    // unwrapped.
    for (int i = 0; i < levels; ++i) inner = json::Value::array({std::move(inner)});
    return inner;
}

TEST(CollectRunnersFromJson, VisitsLevelsZeroToSix) {
    TempDir dir;
    write_runner(dir / "mirn.exe", RunnerKind::mirn);
    const std::string program = (dir / "mirn.exe").string();
    // Six is the deepest level still visited and seven the first one skipped. The 0 passed below
    // is the depth given to the outermost value.
    for (int levels : {0, 1, 6, 7, 8}) {
        SCOPED_TRACE(levels);
        std::vector<RunnerRecord> list;
        collect_runners_from_json(list, nested_in_arrays(program, levels), 0, "MirnCity-Launcher");
        EXPECT_EQ(list.size(), levels <= 6 ? 1u : 0u);
    }
    // Objects count as levels too.
    json::Value deep = program;
    // Seven objects put the text at level 7, out of reach. Taking deep["k"] afterwards removes
    // one, and at level 6 the same text is found.
    for (int i = 0; i < 7; ++i) deep = json::Value{{"k", deep}};
    std::vector<RunnerRecord> list;
    collect_runners_from_json(list, deep, 0, "s");
    EXPECT_TRUE(list.empty());
    collect_runners_from_json(list, deep["k"], 0, "s");
    EXPECT_EQ(list.size(), 1u);
}

TEST(CollectRunnersFromJson, TrimmedFolderTextAddsTheProgramsInIt) {
    TempDir dir;
    write_runner(dir / "Games/Runner/pelta.exe", RunnerKind::pelta);
    write_runner(dir / "Games/Runner/bin/mirn.exe", RunnerKind::mirn);
    // A text naming a folder leads to the programs in it, in the same order as a folder search:
    // the folder itself, then bin. The blanks around the path must go first, or it would not be
    // absolute.
    json::Value value = {{"folder", "  " + (dir / "Games/Runner").string() + "\t\n"}};
    std::vector<RunnerRecord> list;
    collect_runners_from_json(list, value, 0, "MirnCity-Launcher");
    EXPECT_EQ(programs_of(list), (std::vector<fs::path>{dir / "Games/Runner/pelta.exe", dir / "Games/Runner/bin/mirn.exe"}));
    EXPECT_EQ(list[0].source, "MirnCity-Launcher");
}

TEST(CollectRunnersFromJson, WhatATextMayName) {
    TempDir dir;
    write_runner(dir / "r/sulbek.exe", RunnerKind::sulbek);
    write_runner(dir / "r/custom.exe", RunnerKind::sulbek);  // a runner by content, not by name
    // The path has a program's name but is a folder, so it is searched like any other folder and
    // yields the mirn.exe in its bin.
    fs::create_directories(dir / "folder-named/wemo.exe");
    write_runner(dir / "folder-named/wemo.exe/bin/mirn.exe", RunnerKind::mirn);
    struct Case {
        std::string name;
        json::Value value;
        std::vector<fs::path> expected;
    };
    // A file counts by its name, so custom.exe is left out even though its content is that of a
    // runner. The relative text is refused for its form, whether or not such a file exists.
    const std::vector<Case> cases = {
        {"program file", (dir / "r/sulbek.exe").string(), {dir / "r/sulbek.exe"}},
        {"not a runner's name", (dir / "r/custom.exe").string(), {}},
        {"relative", "r/sulbek.exe", {}},
        {"missing file", (dir / "r/wemo.exe").string(), {}},
        // The system would see only the part before the NUL: an existing program.
        {"with a NUL", (dir / "r/sulbek.exe").string() + std::string(1, '\0') + "/sulbek.exe", {}},
        {"folder with a program's name", (dir / "folder-named/wemo.exe").string(),
         {dir / "folder-named/wemo.exe/bin/mirn.exe"}},
        {"numbers, booleans, null", json::Value::array({1, 2.5, true, nullptr}), {}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RunnerRecord> list;
        collect_runners_from_json(list, c.value, 0, "s");
        EXPECT_EQ(programs_of(list), c.expected);
    }
}

TEST(CollectRunnersFromJson, ObjectMembersInByteOrderOfKeys) {
    TempDir dir;
    // Each key leads to a folder of its own, so the order of the programs shows the order in which
    // the members were visited.
    for (const char* name : {"upper", "lower", "last", "accent"}) write_runner(dir / name / "mirn.exe", RunnerKind::mirn);
    // Inserted out of order; "B" sorts before "a", and "é" (0xC3 0xA9) after "z".
    const std::string text = "{\"z\": \"" + (dir / "last").string() + "\", \"\\u00e9\": \"" + (dir / "accent").string() +
                             "\", \"a\": \"" + (dir / "lower").string() + "\", \"B\": \"" + (dir / "upper").string() +
                             "\"}";
    std::vector<RunnerRecord> list;
    collect_runners_from_json(list, parse(text), 0, "s");
    EXPECT_EQ(programs_of(list), (std::vector<fs::path>{dir / "upper/mirn.exe", dir / "lower/mirn.exe",
                                                        dir / "last/mirn.exe", dir / "accent/mirn.exe"}));
}

TEST(CollectRunnersFromJson, ArraysKeepTheirOrderAndDuplicatesFold) {
    TempDir dir;
    write_runner(dir / "b/wemo.exe", RunnerKind::wemo);
    write_runner(dir / "a/wemo.exe", RunnerKind::wemo);
    // The items are a program, a folder, and the first program's folder with a trailing slash. The
    // third finds b/wemo.exe again, which folds into the first record, and "b" stays ahead of "a"
    // because arrays are not sorted.
    json::Value value = json::Value::array({(dir / "b/wemo.exe").string(), (dir / "a").string(),
                                            (dir / "b").string() + "/"});
    std::vector<RunnerRecord> list;
    collect_runners_from_json(list, value, 0, "s");
    EXPECT_EQ(programs_of(list), (std::vector<fs::path>{dir / "b/wemo.exe", dir / "a/wemo.exe"}));
}

// ---- config_path_field ----------------------------------------------------

TEST(ConfigPathField, AbsoluteTrimmedTextsOnly) {
    // In a raw string the escapes reach the JSON parser untouched and are decoded there. "blank"
    // holds only spaces and a no-break space, so nothing is left of it after trimming.
    const json::Value object = parse(R"({
        "plain": "/games/mods",
        "padded": " \t/games/mods\u3000\n",
        "relative": "games/mods",
        "blank": " \u00a0 ",
        "number": 5,
        "null": null,
        "list": ["/games/mods"]
    })");
    struct Case {
        std::string key;
        std::optional<fs::path> expected;
    };
    // A field of the wrong type gives nullopt just like a missing one. The list holds a valid
    // path, but it is not searched for a text.
    const Case cases[] = {
        {"plain", fs::path("/games/mods")}, {"padded", fs::path("/games/mods")}, {"relative", std::nullopt},
        {"blank", std::nullopt},            {"number", std::nullopt},             {"null", std::nullopt},
        {"list", std::nullopt},             {"missing", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(config_path_field(object, c.key), c.expected);
    }
    // An array has no named fields, and "0" is not taken as an index into it.
    EXPECT_EQ(config_path_field(json::Value::array({"/games/mods"}), "0"), std::nullopt);
}

}  // namespace
}  // namespace kalv
