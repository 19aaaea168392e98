// The update's start: leftovers of an earlier update removed and noted,
// updates off without a program path or a source, and the worker reporting
// over the channel to the end of its check.
#include "update/start.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "jobs/update_job.hpp"
#include "util/hex.hpp"
#include "support/https_host.hpp"
#include "support/program_targets.hpp"
#include "support/release_signer.hpp"
#include "support/temp_dir.hpp"
#include "support/update_log.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Drains the receiver until a status ends the check (bounded).
std::vector<UpdateStatus> until_end(UpdateReceiver& receiver) {
    // Statuses come in batches from the worker, so they are gathered in order until the last one
    // ends the check. On timeout the caller gets what came so far, and its check of the last
    // status fails.
    std::vector<UpdateStatus> all;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
        for (auto& s : receiver.drain()) all.push_back(std::move(s));
        if (!all.empty() && ends_update(all.back())) break;
        std::this_thread::sleep_for(5ms);
    }
    return all;
}

// The window's starter: the update job, playing the Windows release here.
UpdateWorkerStart worker(UpdateNet net = https_update_net()) {
    // The net is stored in the returned function, so it is still there when the start calls it
    // later. The fixed Windows target lets the tests serve a plain "MZ" file as kalv.exe on Linux.
    return [net = std::move(net)](UpdateWork work) { update_job(std::move(work), net, test::windows_target()); };
}

// The app folder is not created here, so its absence shows that a start wrote nothing. The program
// lies in another folder, which keeps the log out of its listing.
class StartUpdate : public ::testing::Test {
protected:
    test::TempDir dir;
    fs::path app_folder = dir / "Kalv";
    fs::path program = dir / "bin" / "kalv.exe";
    void SetUp() override { test::write_file(program, "running"); }
};

TEST_F(StartUpdate, WithoutProgramPathNothingIsTouched) {
    // A leftover that a start with a program path would remove; it must still be there at the end.
    test::write_file(sibling_path(program, "old"), "x");
    // A valid source is given, so the missing path alone is what turns updates off.
    auto handle = start_update_with(app_folder, std::nullopt, UpdateSource{"https://h", std::string(64, 'a')},
                                    worker(), {});
    EXPECT_FALSE(handle.status);
    EXPECT_FALSE(handle.manual_download);
    EXPECT_FALSE(handle.program);
    // The cancel flag exists even with updates off, so a caller can set it without asking first.
    ASSERT_TRUE(handle.cancel);
    EXPECT_FALSE(*handle.cancel);
    EXPECT_TRUE(fs::exists(sibling_path(program, "old")));
    EXPECT_FALSE(fs::exists(app_folder));
}

TEST_F(StartUpdate, NoLeftoversNoNotes) {
    // Without a source there is no check to report on, hence no status channel; the removal of
    // leftovers does not depend on it.
    auto handle = start_update_with(app_folder, program, std::nullopt, worker(), {});
    EXPECT_FALSE(handle.status);
    EXPECT_FALSE(fs::exists(app_folder / "actualizar.log"));
}

// The files are made in the opposite order, so the order in the log comes from the start itself.
// Both go although updates are off.
TEST_F(StartUpdate, LeftoversRemovedOldFirst) {
    test::write_file(sibling_path(program, "download"), "partial");
    test::write_file(sibling_path(program, "old"), "previous");
    start_update_with(app_folder, program, std::nullopt, worker(), {});
    EXPECT_EQ(test::update_log_texts(app_folder), (std::vector<std::string>{"removed kalv.exe.old", "removed kalv.exe.download"}));
    EXPECT_EQ(test::list_dir(program.parent_path()), std::vector<std::string>{"kalv.exe"});
}

TEST_F(StartUpdate, UndeletableLeftoverIsNotedAndTheStartGoesOn) {
    // Unlike missing permissions, a folder with something in it defeats a plain remove for every
    // user, root included.
    test::write_file(sibling_path(program, "old") / "inside", "x");  // a folder that is not empty
    test::write_file(sibling_path(program, "download"), "partial");
    start_update_with(app_folder, program, std::nullopt, worker(), {});
    auto lines = test::update_log_texts(app_folder);
    ASSERT_EQ(lines.size(), 2u);
    // The system's own error text follows the colon, so only the start is compared.
    EXPECT_TRUE(lines[0].starts_with("could not remove kalv.exe.old: ")) << lines[0];
    EXPECT_EQ(lines[1], "removed kalv.exe.download");
}

TEST_F(StartUpdate, WorkerReportsToTheEndOverTheChannel) {
    test::ReleaseSigner signer;
    std::string release(300000, 'r');
    release.replace(0, 2, "MZ");
    // The start takes no time from the test, so the manifest expires at the largest 64-bit value
    // and stays valid under any clock. The digest and size are those of the served release, as the
    // install checks both.
    const std::string manifest = R"({"format":"kalv-app/1","channel":"stable","version":"0.3.0","asset":"kalv.exe",)"
                                 R"("sha256":")" + sha256_hex(release) + R"(","size":300000,"published":1,)"
                                 R"("expires":18446744073709551615})";
    test::HttpsHost host([&](const test::HttpsRequest& r) -> test::HttpsReply {
        if (r.path == "/kalv/stable/manifest.json") return {200, manifest, {}, {}};
        if (r.path == "/kalv/stable/download/v0.3.0/manifest.json.sig")
            return {200, signer.sign_manifest(manifest), {}, {}};
        if (r.path == "/kalv/stable/download/v0.3.0/kalv.exe") return {200, release, {}, {}};
        return {404, "", {}, {}};
    });
    // Atomic because the callback may run on the worker's thread. It is held by reference, so the
    // test has to stay until the check has ended.
    std::atomic<int> repaints{0};
    auto handle = start_update_with(app_folder, program, update_source_from(host.base(), signer.public_key_hex()),
                                    worker(https_update_net(UpdateTrust{host.ca_file()})), [&] { ++repaints; });
    ASSERT_TRUE(handle.status);
    // The download by hand is this system's release, whichever program the
    // worker plays: never the Windows archive on Linux.
    EXPECT_EQ(handle.manual_download, host.base() + "/kalv/stable/Kalv-Linux-" + test::machine_name() + ".tar.gz");
    EXPECT_EQ(handle.program, program);
    // Blocks until the final status, after which the repaint count, the statuses and the program
    // file can be compared.
    auto statuses = until_end(*handle.status);
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), UpdateStatus(update_status::Installed{"0.3.0"}));
    // One repaint for each status: a status without one would stay unseen until something else
    // redraws the window.
    EXPECT_EQ(repaints.load(), static_cast<int>(statuses.size()));
    // Installed is reported only once the new program is in place, so the file can be read right
    // after it.
    EXPECT_EQ(test::read_file(program), release);
}

TEST_F(StartUpdate, NothingPublishedEndsUpToDate) {
    // A 404 for the manifest means that nothing is published, which is no failure. The key needs
    // only a valid form, as the check ends before any signature is fetched.
    test::HttpsHost host([](const test::HttpsRequest&) { return test::HttpsReply{404, "", {}, {}}; });
    auto handle = start_update_with(app_folder, program, update_source_from(host.base(), std::string(64, 'a')),
                                    worker(https_update_net(UpdateTrust{host.ca_file()})), {});
    ASSERT_TRUE(handle.status);
    auto statuses = until_end(*handle.status);
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0], UpdateStatus(update_status::UpToDate{}));
    EXPECT_EQ(test::update_log_texts(app_folder), std::vector<std::string>{"no Kalv release published yet; v0.2.2"});
}

TEST(StartUpdateDefault, DefaultBuildHasUpdatesOff) {
    // A build given a real update host must not reach it from a test.
    if (update_source()) GTEST_SKIP() << "this build has an update source";
    test::TempDir dir;
    // Here the start finds its program path and source by itself; with no source it must still
    // hand out the cancel flag.
    auto handle = start_update(dir / "Kalv", worker(), {});
    EXPECT_FALSE(handle.status);
    ASSERT_TRUE(handle.cancel);
}

}  // namespace
}  // namespace kalv
