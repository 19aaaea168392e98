/*
 * Runs the file helpers on real files and checks both their results and what they leave on disk.
 * Reads must tell a missing file from other errors, and replacing writes go through a temporary
 * file that must be gone afterwards, whether the write succeeded or not. Each test that touches
 * files works in its own temporary folder, so the order of the tests does not matter.
 */
#include "platform/files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/temp_dir.hpp"

namespace kalv::platform {
namespace {

using test::TempDir;

TEST(ReadFileLimited, ExactlyTheLimitReadsOneMoreFails) {
    TempDir dir;
    test::write_file(dir / "f", std::string(100, 'x'));
    auto exact = read_file_limited(dir / "f", 100);
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->size(), 100u);
    // The limit is inclusive: 100 bytes pass with a limit of 100, while 99 gives an error and not
    // a shortened text.
    auto over = read_file_limited(dir / "f", 99);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error(), file_too_large());
    EXPECT_EQ(describe(over.error()), "file exceeds size limit");
}

TEST(ReadFileLimited, MissingFileIsNotFoundAndAFolderIsAnotherError) {
    TempDir dir;
    auto missing = read_file_limited(dir / "none", 10);
    ASSERT_FALSE(missing);
    EXPECT_TRUE(is_not_found(missing.error()));
    // A folder is present but cannot be read as a file, so code that treats "not found" as simply
    // absent must not see that here.
    auto folder = read_file_limited(dir.path(), 10);
    ASSERT_FALSE(folder);
    EXPECT_FALSE(is_not_found(folder.error()));
}

TEST(FileHolds, SameBytesOnlyAndTheErrorsOfARead) {
    TempDir dir;
    const std::string bytes(300'000, 'q');
    test::write_file(dir / "same", bytes);
    test::write_file(dir / "empty", "");
    std::string late = bytes;
    // Only the last of 300,000 bytes differs, so a comparison that stops early would wrongly
    // report a match.
    late.back() = 'r';
    test::write_file(dir / "late", late);
    EXPECT_EQ(file_holds(dir / "same", bytes), true);
    EXPECT_EQ(file_holds(dir / "late", bytes), false);
    // 299,999 equal bytes are a prefix of the file, so only the length tells them apart.
    EXPECT_EQ(file_holds(dir / "same", std::string_view(bytes).substr(1)), false);
    EXPECT_EQ(file_holds(dir / "empty", ""), true);
    EXPECT_EQ(file_holds(dir / "empty", "q"), false);

    // A file that cannot be read is an error, not false, so callers can tell "different" from
    // "unknown".
    auto missing = file_holds(dir / "none", bytes);
    ASSERT_FALSE(missing);
    EXPECT_TRUE(is_not_found(missing.error()));
    auto folder = file_holds(dir.path(), bytes);
    ASSERT_FALSE(folder);
    EXPECT_FALSE(is_not_found(folder.error()));
}

TEST(WriteFileReplacing, ReplacesWholeAndLeavesNoTemporary) {
    TempDir dir;
    test::write_file(dir / "app.json", "old");
    ASSERT_TRUE(write_file_replacing(dir / "app.json", "new content"));
    EXPECT_EQ(test::read_file(dir / "app.json"), "new content");
    // The destination is the only entry left, which shows that the temporary file was moved and
    // not copied.
    EXPECT_EQ(test::list_dir(dir.path()), std::vector<std::string>{"app.json"});
}

TEST(WriteFileReplacing, MissingFolderFailsAndLeavesNothing) {
    TempDir dir;
    auto r = write_file_replacing(dir / "missing" / "f", "x");
    ASSERT_FALSE(r);
    EXPECT_TRUE(test::list_dir(dir.path()).empty());
    // A bare name has no parent folder and is refused, not written to the current directory.
    EXPECT_EQ(write_file_replacing("f", "x").error(), "missing destination folder");
    EXPECT_EQ(write_file_replacing("", "x").error(), "missing destination folder");
}

TEST(WriteFileReplacing, FailedMoveKeepsTheOldFileAndRemovesTheTemporary) {
    TempDir dir;
    // A non-empty folder at the destination: the final rename fails.
    test::write_file(dir / "target" / "inside", "keep");
    auto r = write_file_replacing(dir / "target", "x");
    ASSERT_FALSE(r);
    EXPECT_EQ(test::read_file(dir / "target" / "inside"), "keep");
    EXPECT_EQ(test::list_dir(dir.path()), std::vector<std::string>{"target"});
}

TEST(RenameNoreplace, MovesButNeverReplaces) {
    TempDir dir;
    test::write_file(dir / "a", "A");
    test::write_file(dir / "b", "B");
    // A plain POSIX rename would silently replace b; this one must fail and leave both files as
    // they were.
    auto r = rename_noreplace(dir / "a", dir / "b");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), std::errc::file_exists);
    EXPECT_EQ(test::read_file(dir / "a"), "A");
    EXPECT_EQ(test::read_file(dir / "b"), "B");
    ASSERT_TRUE(rename_noreplace(dir / "a", dir / "c"));
    EXPECT_EQ(test::read_file(dir / "c"), "A");
    EXPECT_FALSE(std::filesystem::exists(dir / "a"));
}

TEST(OwnProgramPath, IsThisTestProgram) {
    auto self = own_program_path();
    ASSERT_TRUE(self);
    // Tied to the name of the built test binary, so renaming that target means changing this too.
    EXPECT_EQ(self->filename(), "files_test");
}

}  // namespace
}  // namespace kalv::platform

namespace kalv::platform {
namespace {

TEST(SameFolder, ExistingObjectsAndSpellingsOfMissingOnes) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "Mods" / "sub");
    std::filesystem::create_directory_symlink(dir / "Mods", dir / "link");
    // Existing folders are compared as objects on disk, so a trailing slash, a detour through ".."
    // and a symbolic link all lead to the same one.
    EXPECT_TRUE(same_folder(dir / "Mods", dir / "Mods/"));
    EXPECT_TRUE(same_folder(dir / "Mods", dir / "Mods" / "sub" / ".."));
    EXPECT_TRUE(same_folder(dir / "Mods", dir / "link"));
    EXPECT_FALSE(same_folder(dir / "Mods", dir / "mods"));  // this file system tells case apart
    EXPECT_FALSE(same_folder(dir / "Mods", dir / "Mods" / "sub"));
    // Neither path exists, so only the spelling can be compared: gone/y/../x/ reduces to gone/x.
    // Case still matters in the next check.
    EXPECT_TRUE(same_folder(dir / "gone" / "x", dir / "gone" / "y" / ".." / "x/"));
    EXPECT_FALSE(same_folder(dir / "gone" / "x", dir / "gone" / "X"));
}

}  // namespace
}  // namespace kalv::platform
