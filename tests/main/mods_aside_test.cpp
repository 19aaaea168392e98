/*
 * Exercises moving foreign mods out of a mods folder into its kalv-apartados subfolder and
 * bringing them back, on real files in a temporary folder. The parsing and naming helpers are
 * checked first, then whole round trips, then failures injected through AsideFileOps, and last the
 * guard that undoes a move when a launch fails. Two text files carry the state between calls:
 * registro.txt beside the moved mods pairs names, and mods-apartados.txt in the data folder lists
 * the mods folders involved. Most round trips take digests before and after, so a lost, changed or
 * replaced file shows up as a difference.
 */
#include "main/mods_aside.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <set>

#include "main/say.hpp"
#include "util/hex.hpp"
#include "platform/files.hpp"
#include "support/temp_dir.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;

// Set at namespace scope so that it is in force before a test runs: the failure reasons and guard
// messages below are compared as English text.
const test::ScopedEnv english("KALV_LANG", "en");

// Every regular file under the root, by its path relative to the root, with
// the digest of its bytes.
std::map<std::string, std::string> file_digests(const fs::path& root) {
    std::map<std::string, std::string> out;
    // symlink_status does not follow links, so a symlink is left out even when it points at a
    // regular file. Folders leave no entry either: two trees that differ only in empty folders
    // compare equal, which is why some tests also check fs::exists.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.symlink_status().type() == fs::file_type::regular)
            out[fs::relative(entry.path(), root).string()] = sha256_hex(test::read_file(entry.path()));
    return out;
}

// The digests of every file under the root that is not one of the
// launcher's own: wherever they sit, the same mods must still be there.
std::multiset<std::string> mod_digests(const fs::path& root) {
    // A multiset keeps the count of equal digests, so losing one of two identical files is still
    // noticed. Paths are dropped on purpose: a mod that was moved or renamed must compare equal.
    std::multiset<std::string> out;
    for (const auto& [path, digest] : file_digests(root)) {
        const std::string name = fs::path(path).filename().string();
        // The match is exact in case. A mod called leeme.TXT therefore counts as a mod here, which
        // LauncherFilesNeverTakeAMod relies on.
        if (name != "registro.txt" && name != "LEEME.txt" && name != "mods-apartados.txt") out.insert(digest);
    }
    return out;
}

// A mods folder and a data folder in a temporary folder; every mod file
// written gets its own bytes so digests tell files apart.
struct Tree {
    // Must stay the first member: members are initialised in declaration order, and the paths
    // below are built from it.
    test::TempDir dir;
    fs::path mods = dir / "mods";
    fs::path aside = mods / "kalv-apartados";
    // The constructor does not create this folder, so a test can tell from its existence whether a
    // call wrote anything there.
    fs::path data = dir / "data";

    Tree() { fs::create_directories(mods); }
    // The bytes contain the full path, so a.dll in two folders gives two digests, while writing
    // the same path twice gives the same one. Returns the path of the written file.
    fs::path mod(const fs::path& folder, const std::string& name) {
        test::write_file(folder / name, "bytes of " + (folder / name).string());
        return folder / name;
    }
    fs::path mod(const std::string& name) { return mod(mods, name); }
    std::string record() const { return test::read_file(aside / "registro.txt"); }
    std::string folder_list() const { return test::read_file(data / "mods-apartados.txt"); }
};

// Builds the error side of an IoResult, so that a fake move can fail without touching the disk.
platform::IoResult<void> move_failure(std::errc code) { return std::unexpected(std::make_error_code(code)); }

// Fails the move of one file (by its name) with the given error.
AsideFileOps failing_move_of(std::string name, std::errc code) {
    AsideFileOps ops;
    // Only the move is replaced; the other operations keep their defaults. The lambda outlives
    // this function, so it captures by value.
    ops.move = [name, code](const fs::path& from, const fs::path& to) {
        // Compares the name of the source, not the target: when setting aside that is the mod's
        // own name, when bringing back it is the name it has in the set-aside folder.
        if (from.filename() == name) return move_failure(code);
        // Other files really move, so one call can mix successes with the injected failure.
        return platform::rename_noreplace(from, to);
    };
    return ops;
}

// Every read of a file with this name fails as an I/O error would.
AsideFileOps failing_read_of(std::string name) {
    AsideFileOps ops;
    // Matching by name alone lets one helper break either the record or the folder list while the
    // remaining reads work as usual.
    ops.read = [name](const fs::path& path, std::uint64_t cap) -> platform::IoResult<std::string> {
        if (path.filename() == name) return std::unexpected(std::error_code(EIO, std::system_category()));
        return platform::read_file_limited(path, cap);
    };
    return ops;
}

// A record line is the name in the set-aside folder, a tab, then the name to restore. Both sides
// must be plain file names: separators of either kind, drive prefixes, "." and ".." and empty
// names drop the line without affecting its neighbours. The split is at the first tab, so
// "c.dll\td.dll\te.dll" gives "c.dll" and "d.dll\te.dll". A CR at the end is removed, and the last
// line needs no newline.
TEST(AsideRecord, ValidLinesOnly) {
    const std::string text =
        "a.dll\ta.dll\n"
        "b (2).dll\tb.dll\r\n"
        "no tab here\n"
        "\tempty.dll\n"
        "empty.dll\t\n"
        "..\\evil.dll\tevil.dll\n"
        "../x.dll\tx.dll\n"
        "x.dll\t../x.dll\n"
        "/abs/x.dll\tx.dll\n"
        "C:\\x.dll\tx.dll\n"
        "c:x.dll\tx.dll\n"
        "sub/x.dll\tx.dll\n"
        ".\tx.dll\n"
        "x.dll\t..\n"
        "c.dll\td.dll\te.dll\n"
        "last.dll\tlast.dll";
    const std::vector<AsideEntry> want{
        {"a.dll", "a.dll"}, {"b (2).dll", "b.dll"}, {"c.dll", "d.dll\te.dll"}, {"last.dll", "last.dll"}};
    EXPECT_EQ(parse_aside_record(text), want);
    // Writing uses the same order of names and ends each line with a plain newline.
    EXPECT_EQ(aside_record_text({{"a (2).dll", "a.dll"}, {"b.asi", "b.asi"}}), "a (2).dll\ta.dll\nb.asi\tb.asi\n");
}

// The number goes before the last extension, so "a.b.asi" becomes "a.b (2).asi", and at the end
// when there is none. A final dot is dropped once a number is added: "name." becomes "name (2)".
// Counting starts at 2 and takes the first gap, so with "mod.dll" and "mod (2).dll" taken the
// result is "mod (3).dll".
TEST(AsideName, OwnNameOrFirstFreeNumber) {
    struct Case {
        std::string own;
        std::set<std::string> taken;
        std::optional<std::string> want;
    };
    const std::vector<Case> cases{
        {"mod.dll", {}, "mod.dll"},
        {"mod.dll", {"mod.dll", "mod (2).dll"}, "mod (3).dll"},
        {"plugin", {"plugin"}, "plugin (2)"},
        {"name.", {"name."}, "name (2)"},
        {"a.b.asi", {"a.b.asi"}, "a.b (2).asi"},
    };
    for (const Case& c : cases) {
        auto got = free_aside_name(c.own, [&](std::string_view n) { return c.taken.contains(std::string(n)); });
        EXPECT_EQ(got, c.want) << c.own;
    }
    std::vector<std::string> tried;
    // A predicate that reports every name as taken shows that the search is bounded and ends with
    // no value instead of looping on.
    auto none = free_aside_name("mod.dll", [&](std::string_view n) {
        tried.emplace_back(n);
        return true;
    });
    EXPECT_FALSE(none);
    ASSERT_EQ(tried.size(), 9999u);  // the own name, then 2 to 9,999
    EXPECT_EQ(tried.back(), "mod (9999).dll");
}

// Blanks around a line are trimmed, CR included, and lines that are then empty or not absolute are
// dropped: of the five lines here, two survive. The trimming is also why a folder whose name ends
// in a space cannot be listed.
TEST(AsideFolderList, TrimmedAbsoluteLines) {
    const auto folders = parse_folder_list("  /games/mods \n\nrelative/mods\n/other\r\n\t\n");
    EXPECT_EQ(folders, (std::vector<fs::path>{"/games/mods", "/other"}));
}

// The length and both ends pin the text without repeating it all, so an edit to the note has to
// update the size here too.
TEST(AsideNote, IsTheFixedText) {
    EXPECT_EQ(aside_note_text.size(), 484u);
    EXPECT_TRUE(aside_note_text.starts_with("Kalv ha apartado aqui"));
    EXPECT_TRUE(aside_note_text.ends_with("nothing was deleted.\r\n"));
}

// Two different errors map to each of the fixed reasons, and the codes come from both the generic
// and the system category, so the mapping must not depend on the category. An error outside those
// groups falls back to the platform's own description.
TEST(MoveFailureReason, InUsePermissionOrSystemText) {
    EXPECT_EQ(move_failure_reason(std::make_error_code(std::errc::device_or_resource_busy)), "in use");
    EXPECT_EQ(move_failure_reason(std::error_code(ETXTBSY, std::system_category())), "in use");
    EXPECT_EQ(move_failure_reason(std::make_error_code(std::errc::permission_denied)), "no permission to move it");
    EXPECT_EQ(move_failure_reason(std::make_error_code(std::errc::operation_not_permitted)), "no permission to move it");
    const auto missing = std::make_error_code(std::errc::no_such_file_or_directory);
    EXPECT_EQ(move_failure_reason(missing), platform::describe(missing));
}

// The extension is matched without regard to case, and so are the launcher's own names:
// KALV_HOST.dll is skipped while Extra.DLL is found. A folder called old.asi and a symlink called
// link.dll are not regular files and are left out.
TEST(ForeignMods, OnlyRegularModFilesOfOthers) {
    Tree t;
    t.mod("Extra.DLL");
    t.mod("mirn_freemode.dll");
    t.mod("kalv.dll");
    t.mod("KALV_HOST.dll");
    t.mod("notes.txt");
    t.mod("b.asi");
    fs::create_directories(t.mods / "old.asi");
    fs::create_symlink(t.mods / "b.asi", t.mods / "link.dll");
    const fs::path other = t.dir / "Other";
    t.mod(other, "z.dll");
    t.mod(other, "a.dll");
    t.mod(t.dir / "other", "q.dll");  // equal to "Other" but for case: looked at once

    // A folder that does not exist adds nothing and is no error, and t.mods given twice is scanned
    // once. Folders keep the order given, and files are sorted within each: z.dll was written
    // first but a.dll comes first. The sort is by bytes, so "Extra.DLL" precedes "b.asi".
    const auto found = foreign_mods_in({t.mods, t.dir / "missing", other, t.dir / "other", t.mods});
    EXPECT_EQ(found, (std::vector<fs::path>{t.mods / "Extra.DLL", t.mods / "b.asi", other / "a.dll", other / "z.dll"}));
}

// Unlike foreign_mods_in, this list does include mirn_freemode.dll, while tovy.dll is left out.
// The name a.dll sits in both folders but is listed once.
TEST(ForeignModNames, EachNameOnceAndFreemodeShown) {
    Tree t;
    const fs::path other = t.dir / "other";
    t.mod("a.dll");
    t.mod("mirn_freemode.dll");
    t.mod("tovy.dll");
    t.mod(other, "a.dll");
    t.mod(other, "B.ASI");
    const auto names = foreign_mod_names({t.mods, other});
    // Compared as a multiset because the order of names inside one folder is not promised; only
    // the order between folders is checked below.
    const std::multiset<std::string> got(names.begin(), names.end());
    EXPECT_EQ(got, (std::multiset<std::string>{"a.dll", "mirn_freemode.dll", "B.ASI"}));
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names.back(), "B.ASI");  // the second folder's names come after the first's
}

TEST(ForeignModNames, LooksAtNoMoreThan500Entries) {
    Tree t;
    // Ten files over the limit, each of which would otherwise be listed, so a result of exactly
    // 500 can only come from the cap.
    for (int n = 0; n < 510; ++n) test::write_file(t.mods / ("m" + std::to_string(n) + ".dll"), "");
    EXPECT_EQ(foreign_mod_names({t.mods}).size(), 500u);
}

TEST(SetAside, MovesRecordsAndBringsBackEverything) {
    Tree t;
    t.mod("a.dll");
    t.mod("b.asi");
    t.mod("kalv.dll");
    // Two snapshots for two questions: this one is keyed by path and must match after the round
    // trip, the other ignores paths and must match while the mods are aside as well.
    const auto before = file_digests(t.dir.path());
    const auto mods_before = mod_digests(t.dir.path());

    const AsideResult aside = set_mods_aside(foreign_mods_in({t.mods}), t.data);
    EXPECT_EQ(aside.moved, (std::vector<std::string>{"a.dll", "b.asi"}));
    EXPECT_TRUE(aside.failed.empty());
    // kalv.dll is not foreign, so it stays where it was.
    EXPECT_EQ(test::list_dir(t.mods), (std::vector<std::string>{"kalv-apartados", "kalv.dll"}));
    EXPECT_EQ(test::list_dir(t.aside), (std::vector<std::string>{"LEEME.txt", "a.dll", "b.asi", "registro.txt"}));
    EXPECT_EQ(t.record(), "a.dll\ta.dll\nb.asi\tb.asi\n");
    EXPECT_EQ(test::read_file(t.aside / "LEEME.txt"), aside_note_text);
    EXPECT_EQ(t.folder_list(), t.mods.string() + "\n");
    EXPECT_TRUE(mods_are_aside(t.data));
    EXPECT_EQ(mod_digests(t.dir.path()), mods_before);

    // Needs only the data folder: the folder list leads to the mods folder, and the record there
    // leads to the files. With nothing left aside, the record, the note, the set-aside folder and
    // the list are all removed.
    const AsideResult back = bring_mods_back(t.data);
    EXPECT_EQ(back.moved, (std::vector<std::string>{"a.dll", "b.asi"}));
    EXPECT_TRUE(back.failed.empty());
    EXPECT_FALSE(fs::exists(t.aside));
    EXPECT_FALSE(fs::exists(t.data / "mods-apartados.txt"));
    EXPECT_FALSE(mods_are_aside(t.data));
    EXPECT_EQ(file_digests(t.dir.path()), before);
}

TEST(SetAside, TakenNamesGetTheNextNumber) {
    Tree t;
    t.mod(t.aside, "mod.dll");      // the player's own files in the set-aside folder
    t.mod(t.aside, "mod (2).dll");
    // A record from an earlier run, with capitals in the name. New names must avoid it regardless
    // of case, even where the file system would allow both.
    test::write_file(t.aside / "registro.txt", "MOD (3).DLL\tother.dll\n");
    t.mod(t.aside, "MOD (3).DLL");
    t.mod("mod.dll");
    t.mod("plugin.dll");
    t.mod(t.aside, "plugin.dll");
    const auto mods_before = mod_digests(t.dir.path());

    const AsideResult aside = set_mods_aside({t.mods / "mod.dll", t.mods / "plugin.dll"}, t.data);
    EXPECT_EQ(aside.moved, (std::vector<std::string>{"mod.dll", "plugin.dll"}));
    // For mod.dll the plain name and (2) exist on disk, and (3) clashes with "MOD (3).DLL", so it
    // gets (4). The older line is kept and new ones are appended after it.
    EXPECT_EQ(t.record(), "MOD (3).DLL\tother.dll\nmod (4).dll\tmod.dll\nplugin (2).dll\tplugin.dll\n");
    EXPECT_EQ(mod_digests(t.dir.path()), mods_before);

    // Taken from the renamed file, so the check below proves that this one came back as mod.dll
    // and not the player's own mod.dll from the set-aside folder.
    const auto mod_bytes = sha256_hex(test::read_file(t.aside / "mod (4).dll"));
    const AsideResult back = bring_mods_back(t.data);
    // Files come back in record order, reported under their restored names.
    EXPECT_EQ(back.moved, (std::vector<std::string>{"other.dll", "mod.dll", "plugin.dll"}));
    EXPECT_EQ(sha256_hex(test::read_file(t.mods / "mod.dll")), mod_bytes);
    // The player's files stay; the launcher's own files go.
    EXPECT_EQ(test::list_dir(t.aside), (std::vector<std::string>{"mod (2).dll", "mod.dll", "plugin.dll"}));
    EXPECT_FALSE(fs::exists(t.data / "mods-apartados.txt"));
    EXPECT_EQ(mod_digests(t.dir.path()), mods_before);
}

// The names of the note and the record are reserved regardless of case, even before those files
// exist, so mods with such names get a number straight away.
TEST(SetAside, LauncherFilesNeverTakeAMod) {
    Tree t;
    t.mod("leeme.TXT");
    t.mod("Registro.txt");
    const auto mods_before = mod_digests(t.dir.path());
    // Guards the test itself: if mod_digests filtered these two names out, the comparisons below
    // would hold without proving anything.
    ASSERT_EQ(mods_before.size(), 2u);
    const AsideResult aside = set_mods_aside({t.mods / "leeme.TXT", t.mods / "Registro.txt"}, t.data);
    EXPECT_EQ(aside.moved.size(), 2u);
    EXPECT_EQ(t.record(), "leeme (2).TXT\tleeme.TXT\nRegistro (2).txt\tRegistro.txt\n");
    EXPECT_EQ(test::read_file(t.aside / "LEEME.txt"), aside_note_text);
    const auto with_note = mod_digests(t.dir.path());
    EXPECT_EQ(with_note, mods_before);
    EXPECT_EQ(bring_mods_back(t.data).moved.size(), 2u);
    EXPECT_EQ(mod_digests(t.dir.path()), mods_before);
}

TEST(BringBack, NeverOverwritesANewFile) {
    Tree t;
    t.mod("mod.dll");
    t.mod("b.dll");
    ASSERT_EQ(set_mods_aside({t.mods / "mod.dll", t.mods / "b.dll"}, t.data).moved.size(), 2u);
    // Takes the restored name while the original is aside, so the original can no longer return to
    // it.
    test::write_file(t.mods / "mod.dll", "the player's new mod.dll");
    const auto before = file_digests(t.dir.path());

    const AsideResult back = bring_mods_back(t.data);
    EXPECT_EQ(back.moved, (std::vector<std::string>{"b.dll"}));
    ASSERT_EQ(back.failed.size(), 1u);
    EXPECT_EQ(back.failed[0], std::make_pair(std::string("mod.dll"), std::string("there is another mod.dll in the mods folder")));
    EXPECT_EQ(test::read_file(t.mods / "mod.dll"), "the player's new mod.dll");
    // Digest keys are relative to the root passed in, hence "mod.dll" here and the longer path in
    // the snapshot of the whole tree.
    EXPECT_EQ(file_digests(t.aside).at("mod.dll"), before.at("mods/kalv-apartados/mod.dll"));
    // Only the line of the file that came back is dropped. The other line and the folder list must
    // survive, or a later call could not find the file again.
    EXPECT_EQ(t.record(), "mod.dll\tmod.dll\n");
    EXPECT_EQ(t.folder_list(), t.mods.string() + "\n");
    EXPECT_TRUE(mods_are_aside(t.data));
    const auto mods_before = mod_digests(t.dir.path());

    // A race with a new file between the check and the move is caught by the
    // move itself.
    AsideFileOps racing;
    racing.move = [](const fs::path&, const fs::path&) { return move_failure(std::errc::file_exists); };
    // With the name free again the check before the move passes, so the fake move's file_exists
    // error is what gets reported. The file goes to a place still under the root, so the digest
    // comparison at the end keeps counting it.
    fs::rename(t.mods / "mod.dll", t.dir / "new.dll");
    const AsideResult raced = bring_mods_back(t.data, racing);
    ASSERT_EQ(raced.failed.size(), 1u);
    EXPECT_EQ(raced.failed[0].second, "there is another mod.dll in the mods folder");
    EXPECT_EQ(t.record(), "mod.dll\tmod.dll\n");

    EXPECT_EQ(bring_mods_back(t.data).moved, (std::vector<std::string>{"mod.dll"}));
    EXPECT_EQ(file_digests(t.mods).at("mod.dll"), before.at("mods/kalv-apartados/mod.dll"));
    EXPECT_FALSE(fs::exists(t.aside));
    EXPECT_FALSE(mods_are_aside(t.data));
    EXPECT_EQ(mod_digests(t.dir.path()), mods_before);
}

// A recorded file that is gone counts neither as moved nor as failed. Its line is dropped as well,
// otherwise the record would keep the set-aside folder alive for good.
TEST(BringBack, VanishedFilesAreForgottenQuietly) {
    Tree t;
    t.mod("a.dll");
    t.mod("b.dll");
    ASSERT_EQ(set_mods_aside({t.mods / "a.dll", t.mods / "b.dll"}, t.data).moved.size(), 2u);
    fs::rename(t.aside / "a.dll", t.dir / "a.dll");  // the player took it out
    const AsideResult back = bring_mods_back(t.data);
    EXPECT_EQ(back.moved, (std::vector<std::string>{"b.dll"}));
    EXPECT_TRUE(back.failed.empty());
    EXPECT_FALSE(fs::exists(t.aside));
}

// A failure in the middle of a batch must not stop the files after it, and only the failed file's
// line may go from the record. A line left for b.dll would claim a file that never left the mods
// folder.
TEST(SetAside, FailedMoveRollsItsRecordBack) {
    Tree t;
    t.mod("a.dll");
    t.mod("b.dll");
    t.mod("c.dll");
    const auto before = file_digests(t.dir.path());
    const auto mods_before = mod_digests(t.dir.path());

    const AsideResult aside =
        set_mods_aside({t.mods / "a.dll", t.mods / "b.dll", t.mods / "c.dll"}, t.data, failing_move_of("b.dll", std::errc::device_or_resource_busy));
    EXPECT_EQ(aside.moved, (std::vector<std::string>{"a.dll", "c.dll"}));
    ASSERT_EQ(aside.failed.size(), 1u);
    EXPECT_EQ(aside.failed[0], std::make_pair(std::string("b.dll"), std::string("in use")));
    EXPECT_EQ(t.record(), "a.dll\ta.dll\nc.dll\tc.dll\n");
    EXPECT_TRUE(fs::exists(t.mods / "b.dll"));
    EXPECT_EQ(mod_digests(t.dir.path()), mods_before);

    bring_mods_back(t.data);
    // Holds for b.dll too, since it never moved: bringing back the other two restores the whole
    // tree.
    EXPECT_EQ(file_digests(t.dir.path()), before);
}

// When no file could be moved, the set-aside folder and the folder list must go again, or the
// launcher would believe that mods are aside.
TEST(SetAside, LoneFailedMoveLeavesNothingBehind) {
    struct Case {
        const char* what;
        AsideFileOps ops;
        std::string reason;
    };
    const std::vector<Case> cases{
        {"in use", failing_move_of("mod.dll", std::errc::device_or_resource_busy), "in use"},
        {"refused", failing_move_of("mod.dll", std::errc::permission_denied), "no permission to move it"},
        {"other", failing_move_of("mod.dll", std::errc::io_error), platform::describe(std::make_error_code(std::errc::io_error))},
    };
    for (const Case& c : cases) {
        // A fresh tree for each case, so leftovers of one cannot hide or cause a failure in the
        // next.
        Tree t;
        t.mod("mod.dll");
        const auto before = file_digests(t.dir.path());
        const AsideResult aside = set_mods_aside({t.mods / "mod.dll"}, t.data, c.ops);
        EXPECT_TRUE(aside.moved.empty()) << c.what;
        ASSERT_EQ(aside.failed.size(), 1u) << c.what;
        EXPECT_EQ(aside.failed[0].second, c.reason) << c.what;
        EXPECT_FALSE(fs::exists(t.aside)) << c.what;
        EXPECT_FALSE(fs::exists(t.data / "mods-apartados.txt")) << c.what;
        EXPECT_EQ(file_digests(t.dir.path()), before) << c.what;
    }

    // A real failed move: the file is not there.
    Tree t;
    const AsideResult gone = set_mods_aside({t.mods / "gone.dll"}, t.data);
    ASSERT_EQ(gone.failed.size(), 1u);
    EXPECT_EQ(gone.failed[0].second, platform::describe(std::make_error_code(std::errc::no_such_file_or_directory)));
    // The list of the mods folder is empty, so the set-aside folder was not left behind either.
    EXPECT_EQ(test::list_dir(t.mods), std::vector<std::string>{});
}

// The player's file occupies the path the folder needs. The mod is reported as failed, the file is
// not replaced, and no folder list remains.
TEST(SetAside, SetAsideFolderThatIsAFile) {
    Tree t;
    t.mod("mod.dll");
    test::write_file(t.aside, "a file of the player's");
    const auto before = file_digests(t.dir.path());
    const AsideResult aside = set_mods_aside({t.mods / "mod.dll"}, t.data);
    EXPECT_TRUE(aside.moved.empty());
    ASSERT_EQ(aside.failed.size(), 1u);
    EXPECT_EQ(aside.failed[0].first, "mod.dll");
    EXPECT_EQ(file_digests(t.dir.path()), before);
}

TEST(SetAside, NoFreeNameFailsThatFileAndReplacesNothing) {
    Tree t;
    // Claims all 9,999 possible names: the plain one plus 2 to 9,999. Only two of them exist on
    // disk below, so a name counts as taken when it is merely recorded.
    std::string record = "mod.dll\told-a.dll\n";
    for (int n = 2; n <= 9999; ++n) record += "mod (" + std::to_string(n) + ").dll\told-" + std::to_string(n) + ".dll\n";
    test::write_file(t.aside / "registro.txt", record);
    t.mod(t.aside, "mod.dll");
    t.mod(t.aside, "mod (9999).dll");
    t.mod("mod.dll");
    t.mod("other.dll");
    const auto before = file_digests(t.dir.path());
    const auto mods_before = mod_digests(t.dir.path());

    const AsideResult aside = set_mods_aside({t.mods / "mod.dll", t.mods / "other.dll"}, t.data);
    EXPECT_EQ(aside.moved, (std::vector<std::string>{"other.dll"}));
    ASSERT_EQ(aside.failed.size(), 1u);
    EXPECT_EQ(aside.failed[0], std::make_pair(std::string("mod.dll"), std::string("no free name is left in kalv-apartados")));
    // The long record is kept in full and grows by one line: running out of names for mod.dll does
    // not hold up other.dll.
    EXPECT_EQ(t.record(), record + "other.dll\tother.dll\n");
    auto after = file_digests(t.dir.path());
    EXPECT_EQ(after.at("mods/mod.dll"), before.at("mods/mod.dll"));
    EXPECT_EQ(after.at("mods/kalv-apartados/mod.dll"), before.at("mods/kalv-apartados/mod.dll"));
    EXPECT_EQ(after.at("mods/kalv-apartados/mod (9999).dll"), before.at("mods/kalv-apartados/mod (9999).dll"));
    EXPECT_EQ(mod_digests(t.dir.path()), mods_before);
    EXPECT_EQ(after.size(), before.size() + 2);  // the note and the folder list
}

// What could not be read back is refused up front. A tab would split the record line in the wrong
// place, a colon is rejected by the parser as in "c:x.dll", the final space of "trailing " would
// be trimmed from the folder list, and the byte \xff is not valid UTF-8.
TEST(SetAside, NamesAndFoldersTheFilesCannotHoldStay) {
    Tree t;
    t.mod("a:b.dll");
    t.mod("tab\tname.dll");
    t.mod(t.dir / "trailing ", "x.dll");
    t.mod(t.dir / "bad\xff", "y.dll");
    const auto before = file_digests(t.dir.path());
    const AsideResult aside = set_mods_aside(
        {t.mods / "a:b.dll", t.mods / "tab\tname.dll", t.dir / "trailing " / "x.dll", t.dir / "bad\xff" / "y.dll"}, t.data);
    EXPECT_TRUE(aside.moved.empty());
    ASSERT_EQ(aside.failed.size(), 4u);
    EXPECT_EQ(aside.failed[0].second, "its name cannot be recorded");
    EXPECT_EQ(aside.failed[1].second, "its name cannot be recorded");
    EXPECT_EQ(aside.failed[2].second, "the path of its folder cannot be recorded");
    EXPECT_EQ(aside.failed[3].second, "the path of its folder cannot be recorded");
    EXPECT_EQ(file_digests(t.dir.path()), before);
    // The refusal comes before anything is written, so not even the data folder is created.
    EXPECT_FALSE(fs::exists(t.data));
}

// A record that exists but cannot be read is not the same as an empty one. Writing a new one would
// lose the lines that tie "mod (2).dll" to its real name, so both directions must fail and leave
// the files as they are.
TEST(UnreadableRecord, IsNeitherRewrittenNorForgotten) {
    Tree t;
    t.mod("mod.dll");
    t.mod("b.dll");
    ASSERT_EQ(set_mods_aside({t.mods / "mod.dll"}, t.data).moved.size(), 1u);
    t.mod("mod.dll");  // a new file of the same name, so the next one would be renamed
    ASSERT_EQ(set_mods_aside({t.mods / "mod.dll"}, t.data).moved.size(), 1u);
    ASSERT_EQ(t.record(), "mod.dll\tmod.dll\nmod (2).dll\tmod.dll\n");
    const auto before = file_digests(t.dir.path());
    const AsideFileOps unreadable = failing_read_of("registro.txt");

    const AsideResult aside = set_mods_aside({t.mods / "b.dll"}, t.data, unreadable);
    EXPECT_TRUE(aside.moved.empty());
    ASSERT_EQ(aside.failed.size(), 1u);
    EXPECT_EQ(aside.failed[0].first, "b.dll");
    EXPECT_EQ(file_digests(t.dir.path()), before);

    const AsideResult back = bring_mods_back(t.data, unreadable);
    EXPECT_TRUE(back.moved.empty());
    ASSERT_EQ(back.failed.size(), 1u);
    // The failure names the record by its full path, not a mod, because which mods are affected is
    // unknown.
    EXPECT_EQ(back.failed[0].first, (t.aside / "registro.txt").string());
    EXPECT_EQ(file_digests(t.dir.path()), before);
    // In doubt the answer is yes, so that mods still aside are not forgotten.
    EXPECT_TRUE(mods_are_aside(t.data, unreadable));

    // Once it reads again, the first comes back; the second finds its name
    // taken by the first and stays aside with its record.
    const AsideResult later = bring_mods_back(t.data);
    EXPECT_EQ(later.moved, (std::vector<std::string>{"mod.dll"}));
    EXPECT_EQ(later.failed.size(), 1u);
    EXPECT_EQ(t.record(), "mod (2).dll\tmod.dll\n");
}

TEST(UnreadableRecord, AFolderInItsPlaceStays) {
    Tree t;
    t.mod("mod.dll");
    // A folder where the record belongs makes reading fail for real, without injected operations.
    fs::create_directories(t.aside / "registro.txt");
    const AsideResult aside = set_mods_aside({t.mods / "mod.dll"}, t.data);
    EXPECT_TRUE(aside.moved.empty());
    EXPECT_EQ(aside.failed.size(), 1u);
    EXPECT_TRUE(fs::is_directory(t.aside / "registro.txt"));
    EXPECT_TRUE(fs::exists(t.mods / "mod.dll"));
    EXPECT_EQ(t.folder_list(), t.mods.string() + "\n");  // still possibly in use
    EXPECT_TRUE(mods_are_aside(t.data));
    bring_mods_back(t.data);
    EXPECT_TRUE(fs::is_directory(t.aside / "registro.txt"));
    EXPECT_EQ(t.folder_list(), t.mods.string() + "\n");
}

TEST(UnreadableFolderList, IsNotRewritten) {
    Tree t;
    const fs::path other = t.dir / "other";
    t.mod(other, "old.dll");
    ASSERT_EQ(set_mods_aside({other / "old.dll"}, t.data).moved.size(), 1u);
    t.mod("mod.dll");
    const auto before = file_digests(t.dir.path());
    const AsideFileOps unreadable = failing_read_of("mods-apartados.txt");

    const AsideResult aside = set_mods_aside({t.mods / "mod.dll"}, t.data, unreadable);
    EXPECT_TRUE(aside.moved.empty());
    EXPECT_EQ(aside.failed.size(), 1u);
    EXPECT_FALSE(bring_mods_back(t.data, unreadable).failed.empty());
    EXPECT_TRUE(mods_are_aside(t.data, unreadable));
    EXPECT_EQ(file_digests(t.dir.path()), before);
    // Only old.dll comes back, which confirms both that the list still names its folder and that
    // mod.dll was never moved.
    EXPECT_EQ(bring_mods_back(t.data).moved, (std::vector<std::string>{"old.dll"}));
}

// A record is a plain text file that can be edited, so its names are checked again on reading.
// Files are placed where the bad lines point, so that following one would show up as a change in
// the tree.
TEST(CraftedRecord, LinesReachingOutsideAreIgnored) {
    Tree t;
    t.mod(t.dir.path(), "x.dll");           // outside the set-aside folder
    t.mod(t.mods, "outside.dll");           // in the mods folder itself
    t.mod(t.aside / "sub", "x.dll");        // below the set-aside folder
    t.mod(t.aside, "good.dll");
    const std::string abs = (t.dir / "x.dll").string();
    // Each of the bad lines breaks one rule, on the source or on the target side; the launcher's
    // own two file names are refused as sources too. good.dll appears three times, and only the
    // last line, with a plain target, may move it.
    test::write_file(t.aside / "registro.txt",
                     "../x.dll\tx.dll\n"
                     "..\\x.dll\tx2.dll\n" +
                         abs + "\tabs.dll\n"
                         "sub/x.dll\tsub.dll\n"
                         "C:x.dll\tc.dll\n"
                         "good.dll\t../../escaped.dll\n"
                         "good.dll\t" + abs + "\n"
                         "..\tdots.dll\n"
                         ".\tdot.dll\n"
                         "registro.txt\tnot-a-mod.dll\n"
                         "LEEME.txt\tnote.dll\n"
                         "good.dll\tgood.dll\n");
    test::write_file(t.data / "mods-apartados.txt", t.mods.string() + "\n");
    const auto before = file_digests(t.dir.path());

    const AsideResult back = bring_mods_back(t.data);
    EXPECT_EQ(back.moved, (std::vector<std::string>{"good.dll"}));
    EXPECT_TRUE(back.failed.empty());
    auto after = file_digests(t.dir.path());
    EXPECT_EQ(after.at("mods/good.dll"), before.at("mods/kalv-apartados/good.dll"));
    after.erase("mods/good.dll");
    auto expected = before;
    expected.erase("mods/kalv-apartados/good.dll");
    expected.erase("mods/kalv-apartados/registro.txt");  // nothing left to record
    expected.erase("data/mods-apartados.txt");
    // Built by hand from the snapshot, so that any change beyond the one move and the two removed
    // text files fails. The set-aside folder itself stays, since sub/x.dll is still in it.
    EXPECT_EQ(after, expected);
    EXPECT_FALSE(fs::exists(t.dir / "escaped.dll"));
    EXPECT_FALSE(fs::exists(t.mods / "not-a-mod.dll"));
    EXPECT_FALSE(fs::exists(t.mods / "note.dll"));
}

// In contrast to an unreadable record, one that reads well but holds no valid line means that
// nothing is aside. The relative line in the folder list is ignored as well.
TEST(CraftedRecord, OnlyInvalidLinesMeanNothingIsAside) {
    Tree t;
    test::write_file(t.aside / "registro.txt", "../x.dll\tx.dll\nno tab\n");
    test::write_file(t.data / "mods-apartados.txt", t.mods.string() + "\nrelative\n");
    EXPECT_FALSE(mods_are_aside(t.data));
}

// Collects the messages said while it is alive. The installed sink points at this object, so it
// must stay in place and outlive whatever may still speak, such as a guard: declare it before the
// guard.
class Said {
public:
    Said() {
        install_message_sink([this](std::string line) { lines.push_back(std::move(line)); });
    }
    // Clears the sink, so that a later message does not reach a destroyed object.
    ~Said() { install_message_sink({}); }
    std::vector<std::string> lines;
};

TEST(AsideGuard, BringsModsBackWhenTheLaunchFails) {
    Tree t;
    t.mod("a.dll");
    t.mod("b.dll");
    const auto before = file_digests(t.dir.path());
    Said said;
    {
        ASSERT_EQ(set_mods_aside({t.mods / "a.dll", t.mods / "b.dll"}, t.data).moved.size(), 2u);
        // Created after the mods are aside; the end of the block stands for leaving the launch
        // early, and the destructor brings the mods back and says so in one message.
        AsideGuard guard(t.data);
        EXPECT_TRUE(guard.armed());
        // The launch fails here: the guard is dropped armed.
    }
    EXPECT_EQ(said.lines, (std::vector<std::string>{"The join did not start: put back a.dll, b.dll"}));
    EXPECT_EQ(file_digests(t.dir.path()), before);

    said.lines.clear();
    { AsideGuard nothing_aside(t.data); }
    EXPECT_EQ(said.lines, (std::vector<std::string>{"The join did not start: put back "}));
}

TEST(AsideGuard, DisarmedOrMovedFromLeavesModsAside) {
    Tree t;
    t.mod("a.dll");
    Said said;
    ASSERT_EQ(set_mods_aside({t.mods / "a.dll"}, t.data).moved.size(), 1u);
    {
        AsideGuard guard(t.data);
        guard.disarm();
    }
    EXPECT_TRUE(said.lines.empty());
    EXPECT_TRUE(fs::exists(t.aside / "a.dll"));
    {
        AsideGuard first(t.data);
        // Moving hands the duty over. If the source stayed armed, its destructor would bring the
        // mods back at the end of the block even though the second guard is disarmed, and a
        // message would be recorded.
        AsideGuard second(std::move(first));
        EXPECT_FALSE(first.armed());
        second.disarm();
    }
    EXPECT_TRUE(said.lines.empty());
    EXPECT_TRUE(mods_are_aside(t.data));
}

}  // namespace
}  // namespace kalv
