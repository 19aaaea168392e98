// This system's own program in a release, against a loopback HTTPS update
// host: the manifest lists it under this system's member beside the
// Windows asset; only an image this system runs, of the listed digest and
// size, signed with the build's key and newer, takes the program's place,
// with its run bit set. Every bad release leaves the folder as it was, with
// the update log's failure line.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "platform/program_image.hpp"
#include "support/https_host.hpp"
#include "support/program_targets.hpp"
#include "support/release_signer.hpp"
#include "support/temp_dir.hpp"
#include "support/update_log.hpp"
#include "update/install.hpp"
#include "util/hex.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;

// Used both as the time of the check and as the manifest's "expires", so each release here is at
// the last second it is still accepted: a manifest expires only once the time is past that value.
constexpr std::uint64_t now = 1800000000;

// A program of this system: the start of this test's own image, then filler.
std::string this_system_program(std::size_t size) {
    // The head has to be a real one, since the image check reads it. With size 300000 that is 4096
    // bytes of this test's image and 295904 of filler; the result is never run, so what follows
    // the head does not matter.
    std::string image = test::read_file("/proc/self/exe").substr(0, 4096);
    image.resize(size, 'k');
    return image;
}

// What one run publishes. As it stands it is a good release, and a case spoils it by changing one
// field. The optional fields change only what the manifest claims, while `bytes` is what the host
// serves, so claim and download can disagree.
struct Release {
    std::string version = "0.3.0";
    bool listed = true;
    std::string asset;  // empty: this system's file name
    std::string bytes = this_system_program(300000);
    std::optional<std::string> sha256;        // empty: the bytes' digest
    std::optional<std::uint64_t> size;        // empty: the bytes' length
    // Signs with `stranger`, whose public key the update source is never given.
    bool other_key = false;
    // Least length of the manifest in bytes; zero adds nothing.
    std::size_t pad_manifest_to = 0;
};

struct Outcome {
    std::vector<UpdateStatus> statuses;
    std::vector<std::string> log;
};

// A folder with nothing in it but the running program, so that its listing shows any file an
// update leaves behind. `dir` comes first because `app` and `logs` are built from it.
class PlatformRelease : public ::testing::Test {
protected:
    test::TempDir dir;
    fs::path app = dir / "app" / "kalv";
    fs::path logs = dir / "Kalv";
    test::ReleaseSigner signer, stranger;
    const std::string member = std::string(platform::program_asset().manifest_member);
    const std::string file_name = std::string(platform::program_asset().file_name);

    void SetUp() override { test::write_file(app, "the running program"); }

    // Publishes the release on a fresh host, runs one whole check against it in this thread and
    // gives back what it reported. The folder is not reset between calls, so a caller that runs
    // several cases must expect the program file of the last one.
    Outcome run(const Release& r) {
        const std::string asset = r.asset.empty() ? file_name : r.asset;
        // The Windows members at the top level carry a digest and size that fit nothing the host
        // serves. An install can therefore succeed only through this system's own member.
        std::string manifest = R"({"format":"kalv-app/1","channel":"stable","version":")" + r.version +
                               R"(","asset":"kalv.exe","sha256":")" + std::string(64, 'a') +
                               R"(","size":10,"published":1,"expires":)" + std::to_string(now);
        if (r.listed)
            manifest += ",\"" + member + "\":{\"asset\":\"" + asset + "\",\"sha256\":\"" +
                        r.sha256.value_or(sha256_hex(r.bytes)) +
                        "\",\"size\":" + std::to_string(r.size.value_or(r.bytes.size())) + "}";
        manifest += "}";
        // The blanks go in before the closing brace, where JSON ignores them, so the manifest
        // stays valid and only its length is at fault. This has to come before the signing, or the
        // signature would not cover the served text.
        if (manifest.size() < r.pad_manifest_to) manifest.insert(manifest.size() - 1, r.pad_manifest_to - manifest.size(), ' ');
        const std::string signature = (r.other_key ? stranger : signer).sign_manifest(manifest);
        // The handler reads the manifest, signature and release by reference; they are declared
        // before the host, so they outlive it. The program is served under this system's file name
        // alone, and a request for any other asset gets a 404.
        test::HttpsHost host([&](const test::HttpsRequest& q) -> test::HttpsReply {
            if (q.path == "/kalv/stable/manifest.json") return {200, manifest, {}, {}};
            if (q.path == "/kalv/stable/download/v" + r.version + "/manifest.json.sig") return {200, signature, {}, {}};
            if (q.path == "/kalv/stable/download/v" + r.version + "/" + file_name) return {200, r.bytes, {}, {}};
            return {404, "", {}, {}};
        });
        Outcome out;
        std::atomic<bool> cancel{false};
        // EXPECT rather than ASSERT: gtest's ASSERT macros return without a value, which a
        // function returning an Outcome cannot do.
        auto source = update_source_from(host.base(), signer.public_key_hex());
        EXPECT_TRUE(source);
        // The statuses are read right after this call, so the sink must have had them all by its
        // return. No target is passed, which leaves the check on this system's own program. The
        // host's root has to be given, since the system's roots do not know it.
        update_check(*source, app, now, cancel, logs, [&](UpdateStatus s) { out.statuses.push_back(std::move(s)); },
                     https_update_net(UpdateTrust{host.ca_file()}));
        out.log = test::update_log_texts(logs);
        return out;
    }
};

TEST_F(PlatformRelease, ThisSystemsProgramTakesThePlaceRunnable) {
    Release good;
    Outcome out = run(good);
    ASSERT_FALSE(out.statuses.empty());
    EXPECT_EQ(out.statuses.back(), UpdateStatus(update_status::Installed{"0.3.0"}));
    EXPECT_EQ(test::read_file(app), good.bytes);
    // An HTTP body carries no permissions, so the run bit can only come from the install.
    EXPECT_TRUE((fs::status(app).permissions() & fs::perms::owner_exec) != fs::perms::none);
    // The replaced program stays beside the new one as kalv.old until a later start removes it; no
    // partial download may be left.
    EXPECT_EQ(test::list_dir(app.parent_path()), (std::vector<std::string>{"kalv", "kalv.old"}));
}

TEST_F(PlatformRelease, BadReleasesChangeNothing) {
    // As long as the default release and listed with its own digest, so size and digest both fit
    // and only the check of the image's head can refuse it.
    std::string windows_image(300000, 'w');
    windows_image.replace(0, 2, "MZ");
    struct Case {
        std::string name;
        Release release;
        std::string failure;  // empty: up to date
    };
    // Starts from a good release and applies one change, so each case has a single cause of
    // refusal.
    auto with = [](auto change) {
        Release r;
        change(r);
        return r;
    };
    // The failure text also shows how far the update got. "wrong size" lists 300001 bytes and
    // serves 300000, so the transfer ends one byte short; "changed bytes" lists a well-formed
    // digest of other bytes, which shows only after the download. The two version cases are no
    // failures: 0.2.1 and 0.2.2 are not newer than the running 0.2.2.
    const std::vector<Case> cases = {
        {"not listed for this system", with([](Release& r) { r.listed = false; }),
         "v0.3.0 has no program for this system (" + member + ")"},
        {"the Windows file under this system's member", with([](Release& r) { r.asset = "kalv.exe"; }),
         "the manifest is not for this app (kalv-app/1 stable kalv.exe)"},
        {"a Windows image", with([&](Release& r) { r.bytes = windows_image; }),
         "the download is not a Linux program"},
        {"changed bytes", with([](Release& r) { r.sha256 = sha256_hex(r.bytes + "x"); }),
         "the download's sha256 is not the manifest's"},
        {"wrong size", with([](Release& r) { r.size = r.bytes.size() + 1; }), "download cut at 300000 of 300001 bytes"},
        {"upper-case digest", with([](Release& r) { r.sha256 = std::string(64, 'A'); }),
         "the manifest's sha256 is not valid"},
        {"empty size", with([](Release& r) { r.size = 0; }), "the manifest's size is not valid (0)"},
        {"wrong key", with([](Release& r) { r.other_key = true; }), "the manifest's signature is not valid"},
        {"oversize manifest", with([](Release& r) { r.pad_manifest_to = 16385; }),
         "cannot read from the update host: "},
        {"older version", with([](Release& r) { r.version = "0.2.1"; }), ""},
        {"same version", with([](Release& r) { r.version = "0.2.2"; }), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, and the line count below must be of this case alone.
        fs::remove_all(logs);
        Outcome out = run(c.release);
        // A failure of the download itself comes after the update's first
        // line; every other one is the only line.
        ASSERT_FALSE(out.statuses.empty());
        ASSERT_FALSE(out.log.empty());
        // Two lines mean that the download had begun, as with "changed bytes"; a release refused
        // on its manifest or signature leaves one.
        const bool downloaded = out.log.size() == 2;
        if (downloaded) EXPECT_TRUE(out.log[0].starts_with("updating v0.2.2 -> v0.3.0 (")) << out.log[0];
        else EXPECT_EQ(out.log.size(), 1u);
        const UpdateStatus& last = out.statuses.back();
        // The expected text comes in three shapes: empty for an up-to-date result, a start ending
        // in ": " where the transfer's own wording follows and may vary, and otherwise the whole
        // text.
        if (c.failure.empty()) {
            EXPECT_EQ(out.statuses.size(), 1u);
            EXPECT_EQ(last, UpdateStatus(update_status::UpToDate{}));
            EXPECT_EQ(out.log.back(), "up to date: v0.2.2 (host: v" + c.release.version + ")");
        } else if (c.failure.ends_with(": ")) {
            ASSERT_TRUE(std::holds_alternative<update_status::Failed>(last));
            EXPECT_TRUE(std::get<update_status::Failed>(last).text.starts_with(c.failure));
            EXPECT_TRUE(out.log.back().starts_with("update failed: " + c.failure)) << out.log.back();
        } else {
            EXPECT_EQ(last, UpdateStatus(update_status::Failed{c.failure}));
            EXPECT_EQ(out.log.back(), "update failed: " + c.failure + "; staying on v0.2.2");
        }
        // Checked after each case, so a change to the folder is blamed on the case that made it.
        EXPECT_EQ(test::read_file(app), "the running program");
        EXPECT_EQ(test::list_dir(app.parent_path()), std::vector<std::string>{"kalv"});
    }
}

// The names a release gives this system's files, by the machine the kernel
// reports: the program, its manifest member, and the archive of the whole
// release that a player downloads by hand (an archive keeps the run bit).
TEST(ProgramImage, TheReleaseNamesThisSystemsFiles) {
    // On a machine named x86_64, for example, the member is "linux-x86_64", the program
    // "kalv-linux-x86_64" and the archive "Kalv-Linux-x86_64.tar.gz".
    const std::string machine = test::machine_name();
    const platform::ProgramAsset asset = platform::program_asset();
    EXPECT_EQ(asset.manifest_member, "linux-" + machine);
    EXPECT_EQ(asset.file_name, "kalv-linux-" + machine);
    EXPECT_EQ(asset.system_name, "Linux");
    EXPECT_EQ(asset.manual_download, "Kalv-Linux-" + machine + ".tar.gz");
}

TEST(ProgramImage, OnlyAnImageOfThisMachineRuns) {
    const std::string own = test::read_file("/proc/self/exe").substr(0, platform::program_head_size);
    // A copy of our own head with one byte changed, so a refusal can only be due to that byte.
    auto changed = [&](std::size_t at, char value) {
        std::string head = own;
        head[at] = value;
        return head;
    };
    struct Case {
        const char* name;
        std::string head;
        bool runs;
    };
    // The offsets are those of the ELF header: byte 4 is the word size, 5 the byte order, 16 the
    // start of the file type and 18 the start of the machine number. The two-byte machine number
    // ends at byte 19, so a head of 19 bytes stops in its middle and must be refused without a
    // read past its end.
    const std::vector<Case> cases = {
        {"this test's own image", own, true},
        {"a Windows image", "MZ" + std::string(62, '\0'), false},
        {"other word size", changed(4, own[4] == 2 ? 1 : 2), false},
        {"other byte order", changed(5, own[5] == 1 ? 2 : 1), false},
        {"an object file", changed(16, 1), false},
        {"another machine", changed(18, static_cast<char>(own[18] + 1)), false},
        {"cut short", own.substr(0, 19), false},
        {"empty", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::runs_here(c.head), c.runs) << c.name;
}

}  // namespace
}  // namespace kalv
