// The update log: line format, masking of the user's folders, the size
// limit, and the status channel between the update worker and the window.
#include "update/update_log.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <thread>

#include "support/temp_dir.hpp"
#include "update/status.hpp"

namespace kalv {
namespace {

// The lookup captures its own copy of the map, so it stays usable after the braced list that
// filled it is gone. A name that is not in the map gives nullopt, which is how an unset variable
// looks to the masking.
EnvLookup env_of(std::map<std::string, std::string> vars) {
    return [vars](const char* name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

TEST(UpdateLogMask, Table) {
    // The two AppData folders lie inside USERPROFILE, so the deeper folders have to win: replacing
    // the profile first would leave "%USERPROFILE%\AppData\Local". The backslash that ends
    // LOCALAPPDATA must not be swallowed, as the masked text still has one before "Kalv".
    const auto windows = env_of({{"LOCALAPPDATA", "C:\\Users\\Ana\\AppData\\Local\\"},
                                 {"APPDATA", "C:\\Users\\Ana\\AppData\\Roaming"},
                                 {"USERPROFILE", "C:\\Users\\Ana"},
                                 {"USERNAME", "Ana"}});
    // Folders and the user name match in either case, and the name also matches inside a word:
    // "anabel" becomes "%USERNAME%bel". The two-letter name "Al" is left alone. A folder made of
    // separators only masks nothing, or the lone "/" in "/y" would be replaced too.
    struct Case {
        EnvLookup env;
        std::string text, masked;
    } cases[] = {
        {windows, "cannot write c:\\users\\ana\\appdata\\local\\Kalv\\x: denied",
         "cannot write %LOCALAPPDATA%\\Kalv\\x: denied"},
        {windows, "C:\\Users\\Ana\\AppData\\Roaming\\a and C:\\USERS\\ANA\\Desktop\\kalv.exe",
         "%APPDATA%\\a and %USERPROFILE%\\Desktop\\kalv.exe"},
        {windows, "player anabel and ANA", "player %USERNAME%bel and %USERNAME%"},
        {env_of({{"USERNAME", "Al"}}), "Al was here", "Al was here"},
        {env_of({{"LOCALAPPDATA", "/\\/"}, {"USERPROFILE", "/home/bo"}}), "/home/bo/x /y", "%USERPROFILE%/x /y"},
        {env_of({}), "plain \xff bytes", "plain \xff bytes"},
    };
    for (const auto& c : cases) EXPECT_EQ(mask_user_folders(c.text, c.env), c.masked) << c.text;
}

class UpdateLogFile : public ::testing::Test {
protected:
    test::TempDir dir;
    // With these four variables unset, the text a test expects does not depend on the account that
    // runs it. A test that needs one sets it again for itself.
    test::ScopedEnv local{"LOCALAPPDATA", std::nullopt};
    test::ScopedEnv roaming{"APPDATA", std::nullopt};
    test::ScopedEnv profile{"USERPROFILE", std::nullopt};
    test::ScopedEnv user{"USERNAME", std::nullopt};
};

TEST_F(UpdateLogFile, AppendsTimedLinesCreatingFolders) {
    // Neither level exists yet, so the first write has to create both.
    const auto folder = dir / "a" / "Kalv";
    // The stamps are whole seconds, so a line may carry the same number as either bound.
    const std::uint64_t before = unix_seconds_now();
    write_update_log(folder, "first");
    write_update_log(folder, "second");
    const std::uint64_t after = unix_seconds_now();
    const std::string text = test::read_file(folder / "actualizar.log");
    // `at` is the start of the current line. For "100 first\n" the blank is at 3 and the line end
    // at 9, so the next line starts at 10.
    std::size_t at = 0;
    for (const char* line : {"first", "second"}) {
        std::size_t blank = text.find(' ', at);
        std::uint64_t t = std::stoull(text.substr(at, blank - at));
        EXPECT_GE(t, before);
        EXPECT_LE(t, after);
        std::size_t end = text.find('\n', blank);
        EXPECT_EQ(text.substr(blank + 1, end - blank - 1), line);
        at = end + 1;
    }
    EXPECT_EQ(at, text.size());
}

TEST_F(UpdateLogFile, MasksFromTheEnvironment) {
    // The value ends in a backslash while the logged path goes on with "/", so either separator
    // has to be trimmed from the folder before it is compared.
    test::ScopedEnv set{"LOCALAPPDATA", (dir / "Local\\").string()};
    write_update_log(dir.path(), "at " + (dir / "Local" / "Kalv").string());
    const std::string text = test::read_file(dir / "actualizar.log");
    EXPECT_NE(text.find(" at %LOCALAPPDATA%/Kalv\n"), std::string::npos) << text;
}

TEST_F(UpdateLogFile, SizeLimit) {
    struct Case {
        // A log of exactly 65536 bytes is still appended to; one byte more and the next write
        // starts the file afresh.
        std::size_t size;
        bool kept;
    } cases[] = {{65536, true}, {65537, false}};
    for (const auto& c : cases) {
        test::write_file(dir / "actualizar.log", std::string(c.size, 'x'));
        write_update_log(dir.path(), "next");
        const std::string text = test::read_file(dir / "actualizar.log");
        if (c.kept) {
            EXPECT_EQ(text.substr(0, c.size), std::string(c.size, 'x'));
            EXPECT_TRUE(text.ends_with(" next\n"));
        } else {
            EXPECT_LT(text.size(), 40u);
            EXPECT_TRUE(text.ends_with(" next\n"));
            EXPECT_NE(text[0], 'x');
        }
    }
}

TEST_F(UpdateLogFile, UnwritableFolderIsIgnored) {
    test::write_file(dir / "file", "x");
    // Both calls must return without throwing, and the file in the way must keep its content.
    write_update_log(dir / "file", "line");  // the folder is a file
    write_update_log(dir / "file" / "below", "line");
    EXPECT_EQ(test::read_file(dir / "file"), "x");
}

TEST(UpdateChannel, DeliversInOrderAndDropsAfterReceiverGoes) {
    // The worker thread changes this plain int; the join comes before the test next uses it, so no
    // atomic is needed.
    int repaints = 0;
    UpdateSink sender;
    {
        UpdateChannel channel = make_update_channel([&] { ++repaints; });
        // This copy outlives the block, so a send can be tried after the receiver has gone.
        sender = channel.sender;
        std::thread worker([&] {
            send_update_status(sender, update_status::Downloading{"0.3.0"});
            send_update_status(sender, update_status::Progress{1, 2});
            send_update_status(sender, update_status::Installed{"0.3.0"});
        });
        worker.join();
        auto got = channel.receiver.drain();
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(got[0], UpdateStatus(update_status::Downloading{"0.3.0"}));
        EXPECT_EQ(got[1], UpdateStatus(update_status::Progress{1, 2}));
        EXPECT_EQ(got[2], UpdateStatus(update_status::Installed{"0.3.0"}));
        EXPECT_FALSE(ends_update(got[0]));
        EXPECT_FALSE(ends_update(got[1]));
        EXPECT_TRUE(ends_update(got[2]));
        EXPECT_TRUE(channel.receiver.drain().empty());
    }
    send_update_status(sender, update_status::UpToDate{});  // the window has gone
    EXPECT_EQ(repaints, 3);
}

// The window's state is copied whole: copies of the receiver share one
// queue, and statuses are dropped only once the last copy is gone.
TEST(UpdateChannel, CopiesOfTheReceiverShareItsQueue) {
    int repaints = 0;
    UpdateChannel channel = make_update_channel([&] { ++repaints; });
    std::optional<UpdateReceiver> copy = channel.receiver;
    send_update_status(channel.sender, update_status::Downloading{"0.3.0"});
    EXPECT_EQ(copy->drain().size(), 1u);
    EXPECT_TRUE(channel.receiver.drain().empty());
    // The channel's own hold on the queue ends here, but `copy` still has one, so the next send is
    // delivered and counted.
    channel.receiver = UpdateReceiver();
    send_update_status(channel.sender, update_status::Progress{1, 2});
    EXPECT_EQ(copy->drain(), (std::vector<UpdateStatus>{update_status::Progress{1, 2}}));
    copy.reset();
    send_update_status(channel.sender, update_status::UpToDate{});
    EXPECT_EQ(repaints, 2);
}

}  // namespace
}  // namespace kalv
