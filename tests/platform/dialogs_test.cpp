// The folder picker, run against fake dialog programs: what it passes
// (an argument vector, no shell) and how it reads the answer.
#include "platform/dialogs.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace kalv::platform {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::read_file;
using test::write_file;

// Writes a shell script that plays the dialog. It is started directly by its path, so it needs the
// execute permission set here.
fs::path fake_dialog(const TempDir& dir, const std::string& name, const std::string& body) {
    const fs::path script = dir / name;
    write_file(script, "#!/bin/sh\n" + body);
    fs::permissions(script, fs::perms::owner_all);
    return script;
}

TEST(PickFolderDialog, PassesArgumentsWithoutAShell) {
    TempDir dir;
    const fs::path args_file = dir / "args";
    // The script appends one line per argument it gets, so the recorded file shows where each
    // argument began and ended, and then prints a chosen path.
    const fs::path script =
        fake_dialog(dir, "dialog", "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + args_file.string() +
                                       "'; done\nprintf '/home/p/Mis juegos\\n'\n");
    // If a shell ever saw this title, the substitution would create the file "ran"; the check at
    // the end shows that it was not run.
    const std::string title = "Elige la carpeta $(touch '" + (dir / "ran").string() + "'); 'x'";

    auto chosen = pick_folder_dialog(title, script.string());
    EXPECT_EQ(chosen, fs::path("/home/p/Mis juegos"));
    // The title must arrive as a single argument with its quotes and spaces unchanged, after the
    // two fixed options.
    EXPECT_EQ(read_file(args_file), "--file-selection\n--directory\n--title=" + title + "\n");
    EXPECT_FALSE(fs::exists(dir / "ran"));
}

TEST(PickFolderDialog, Answers) {
    TempDir dir;
    struct Case {
        std::string name;
        std::string body;
        std::optional<fs::path> expected;
    };
    // The exit status counts before the output: a path printed with exit code 5 is still no
    // answer. Only the first line is read, so a blank one means no choice even when a path follows
    // it.
    const Case cases[] = {
        {"first line only", "printf '/a/b\\n/c/d\\n'\n", fs::path("/a/b")},
        {"no line break", "printf '/a/b'\n", fs::path("/a/b")},
        {"carriage return dropped", "printf '/a/b\\r\\n'\n", fs::path("/a/b")},
        {"cancelled", "exit 1\n", std::nullopt},
        {"answer but failed", "printf '/a/b\\n'\nexit 5\n", std::nullopt},
        {"nothing printed", "exit 0\n", std::nullopt},
        {"empty line", "printf '\\n/a/b\\n'\n", std::nullopt},
        {"killed", "kill -9 $$\n", std::nullopt},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter gives each case its own script file in the shared folder.
        const fs::path script = fake_dialog(dir, "dialog" + std::to_string(n++), c.body);
        EXPECT_EQ(pick_folder_dialog("t", script.string()), c.expected);
    }
}

TEST(PickFolderDialog, NoDialogProgram) {
    TempDir dir;
    // A dialog that cannot be started looks to the caller just like a cancelled one, whether given
    // as a path or as a name to search for.
    EXPECT_EQ(pick_folder_dialog("t", (dir / "absent").string()), std::nullopt);
    EXPECT_EQ(pick_folder_dialog("t", "kalv-no-such-dialog-program"), std::nullopt);
    EXPECT_EQ(pick_folder_dialog("t", ""), std::nullopt);
    // Unlike fake_dialog, this leaves out the permission step, so the file exists but cannot be
    // executed.
    write_file(dir / "not-executable", "#!/bin/sh\necho /a\n");
    EXPECT_EQ(pick_folder_dialog("t", (dir / "not-executable").string()), std::nullopt);
}

TEST(PickFileDialog, PassesTheFilterAndReadsTheFile) {
    TempDir dir;
    const fs::path args_file = dir / "args";
    const fs::path script =
        fake_dialog(dir, "dialog", "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + args_file.string() +
                                       "'; done\nprintf '/games/MirnCity/series-s.cmd\\n'\n");
    // The label and the patterns form one argument: label, a bar, then the patterns joined by
    // spaces. There is no --directory here, as a file is wanted, and the backticks and $(x) must
    // come through literally.
    auto chosen = pick_file_dialog("Pick `it`; $(x)", "MirnCity (series-x.cmd, series-s.cmd, mirn.exe)",
                                   {"*.cmd", "*.exe"}, script.string());
    EXPECT_EQ(chosen, fs::path("/games/MirnCity/series-s.cmd"));
    EXPECT_EQ(read_file(args_file),
              "--file-selection\n--title=Pick `it`; $(x)\n"
              "--file-filter=MirnCity (series-x.cmd, series-s.cmd, mirn.exe) | *.cmd *.exe\n");
    const fs::path cancel = fake_dialog(dir, "cancel", "exit 1\n");
    EXPECT_EQ(pick_file_dialog("t", "x", {"*.exe"}, cancel.string()), std::nullopt);
    EXPECT_EQ(pick_file_dialog("t", "x", {"*.exe"}, (dir / "absent").string()), std::nullopt);
}

}  // namespace
}  // namespace kalv::platform
