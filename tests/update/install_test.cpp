// Installing an accepted release: the streamed download and its checks, the
// swap of the program file, and the whole check against a loopback HTTPS
// update host that serves a signed release.
#include "update/install.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "util/hex.hpp"
#include "support/https_host.hpp"
#include "support/program_targets.hpp"
#include "support/release_signer.hpp"
#include "support/temp_dir.hpp"
#include "support/update_log.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;

// Drives the installer from the inside out. Bodies served from memory go through download_update,
// small files in a temporary folder go through swap_in_update, and then update_check runs the same
// steps against a local host. A Recorder collects the statuses sent along the way and can call
// back into the test, which is how cancelling in mid-download is arranged. The tests look at what
// is left on disk as much as at the result, since a refused update has to leave a program that can
// still be started. The manifests expire exactly at this time, which is also the clock given to
// update_check, so the last valid second counts as valid.
constexpr std::uint64_t now = 1750000000;

// The bytes repeat every 251 positions (7, 138, 18, ... before the first two become MZ), so a
// lost, doubled or shifted piece changes the content. Below two bytes there is no room for the MZ
// mark and it is left out.
std::string program_bytes(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + 7) % 251);
    if (n >= 2) s.replace(0, 2, "MZ");
    return s;
}

// Digest and size come from the bytes passed in, so a test provokes a mismatch by serving
// something other than what it passes here.
Manifest manifest_for(const std::string& bytes, std::string version = "0.3.0") {
    return Manifest{"kalv-app/1", "stable", version, "kalv.exe", sha256_hex(bytes), bytes.size(), 0, now};
}

// A body served from memory in pieces of the given sizes (the last size
// repeats), optionally failing after some bytes.
struct MemoryBody {
    // The list of pieces must not be empty, because the reader picks its entry by pieces.size() -
    // 1.
    explicit MemoryBody(std::string d, std::vector<std::size_t> p = {65536}, std::optional<std::size_t> f = {})
        : data(std::move(d)), pieces(std::move(p)), fail_at(f) {}
    std::string data;
    std::vector<std::size_t> pieces;
    std::optional<std::size_t> fail_at;
    // Both counters live in the body and not in the reader, so a test can ask after the run how
    // far the download read. A read that fails is not counted in reads.
    std::size_t at = 0, reads = 0;

    // The reader holds a pointer to this body, which must outlive it. Once all the data is handed
    // out it returns 0, the end of the body.
    BodyReader reader() {
        return [this](char* buffer, std::size_t n) -> Result<std::size_t> {
            // Tested only between reads and never splitting a piece: with pieces of 65536 a
            // fail_at of 131072 strikes after exactly two full reads, while 100000 would also let
            // 131072 bytes through.
            if (fail_at && at >= *fail_at) return fail("connection reset");
            std::size_t piece = pieces[std::min(reads, pieces.size() - 1)];
            ++reads;
            std::size_t take = std::min({n, piece, data.size() - at});
            std::memcpy(buffer, data.data() + at, take);
            at += take;
            return take;
        };
    }
};

// The status is stored before on_status runs, so a callback that sets the cancel flag still leaves
// its trigger on record. The sink points at this object, which has to stay alive while the update
// runs.
struct Recorder {
    std::vector<UpdateStatus> statuses;
    std::function<void(const UpdateStatus&)> on_status;
    UpdateSink sink() {
        return [this](UpdateStatus s) {
            statuses.push_back(s);
            if (on_status) on_status(s);
        };
    }
    std::vector<update_status::Progress> progress() const {
        std::vector<update_status::Progress> out;
        for (const auto& s : statuses)
            if (auto p = std::get_if<update_status::Progress>(&s)) out.push_back(*p);
        return out;
    }
};

// GoogleTest builds a new fixture for each test, so the folder, the cancel flag, the mark and the
// recorded statuses start fresh every time.
class DownloadUpdate : public ::testing::Test {
protected:
    test::TempDir dir;
    fs::path download = dir / "kalv.exe.download";
    std::atomic<bool> cancel{false};
    std::uint64_t mark = 0;
    Recorder rec;

    // The Windows target is given explicitly, because the tests expect the MZ check and its
    // message.
    InstallResult run(MemoryBody& body, const Manifest& manifest) {
        return download_update(body.reader(), manifest, download, cancel, mark, rec.sink(), test::windows_target());
    }
    // The ASSERT here ends only this helper, not the test that called it. Callers therefore put
    // nothing after it that relies on the result having failed.
    void expect_failed(const InstallResult& r, const std::string& text) {
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), UpdateFailure::failed(text));
        EXPECT_FALSE(fs::exists(download)) << "the download file is deleted";
    }
};

// The piece sizes sit around one hundredth of the size, 10000 bytes. Served whole, 3000 + 7001
// gives 10001, just enough for a report; two more pieces of 4999 add 9998, just too little, so the
// next report needs a third.
TEST_F(DownloadUpdate, ProgressAboutEveryHundredthAndAtTheEnd) {
    MemoryBody body{program_bytes(1000000), {3000, 7001, 4999}};
    auto r = run(body, manifest_for(body.data));
    ASSERT_TRUE(r) << r.error().text;
    EXPECT_EQ(test::read_file(download), body.data);
    auto progress = rec.progress();
    ASSERT_FALSE(progress.empty());
    // Steps of at least 10000 fit 100 times into 1000000, and the closing report may come on top.
    EXPECT_LE(progress.size(), 101u);
    std::uint64_t last = 0;
    // The last report is left out, as it marks the end and may follow a shorter step.
    for (std::size_t i = 0; i + 1 < progress.size(); ++i) {
        EXPECT_GE(progress[i].received - last, 10000u);
        EXPECT_EQ(progress[i].total, 1000000u);
        last = progress[i].received;
    }
    EXPECT_EQ(progress.back(), (update_status::Progress{1000000, 1000000}));
    EXPECT_EQ(mark, 1000000u);
}

// The first read brings the M alone and the second the Z, so the check has to work on the bytes
// gathered so far and not on a single read.
TEST_F(DownloadUpdate, OneByteFirstReadStillSeesMZ) {
    MemoryBody body{program_bytes(5000), {1, 1, 4096}};
    EXPECT_TRUE(run(body, manifest_for(body.data)));
}

// The body is over ten million bytes long, yet at most 300001 may be taken: one byte past the
// promised size is enough to prove it too long. This holds only if the download limits what it
// asks for, since the reader hands out up to 65536 bytes at a time.
TEST_F(DownloadUpdate, LongerBodyIsCaughtWithoutReadingOn) {
    const std::string good = program_bytes(300000);
    MemoryBody body{good + std::string(10000000, 'x')};
    expect_failed(run(body, manifest_for(good)), "download is longer than the manifest's 300000 bytes");
    EXPECT_LE(body.at, good.size() + 1);
}

TEST_F(DownloadUpdate, Refusals) {
    const std::string good = program_bytes(300000);
    // Its manifest is made from these same changed bytes, so size and digest agree and the missing
    // MZ is the one thing left to refuse.
    std::string not_mz = good;
    not_mz[0] = 'P';
    std::string flipped = good;
    flipped[200000] ^= 1;
    // Each row breaks one thing. A body that simply ends early gives the bare count, while a
    // failed read adds the reader's own error after it. The flipped bit keeps the length and the
    // MZ, which leaves the digest to catch it.
    struct Case {
        std::string served;
        Manifest manifest;
        std::optional<std::size_t> fail_at;
        std::string text;
    } cases[] = {
        {good.substr(0, good.size() - 1), manifest_for(good), {}, "download cut at 299999 of 300000 bytes"},
        {good, manifest_for(good), 131072, "download cut at 131072 of 300000 bytes: connection reset"},
        {flipped, manifest_for(good), {}, "the download's sha256 is not the manifest's"},
        {not_mz, manifest_for(not_mz), {}, "the download is not a Windows program"},
        {"", manifest_for("MZ"), {}, "download cut at 0 of 2 bytes"},
    };
    // All rows share one download path; expect_failed checks that the file is gone, so no row
    // starts with the leftovers of the one before.
    for (const auto& c : cases) {
        MemoryBody body{c.served, {65536}, c.fail_at};
        expect_failed(run(body, c.manifest), c.text);
    }
}

// The first read of 20000 bytes is already past a hundredth, so it sends a report, and the
// callback cancels there. One read in total means the flag is looked at before the next one
// begins.
TEST_F(DownloadUpdate, CancelStopsAndDeletes) {
    MemoryBody body{program_bytes(1000000), {20000}};
    rec.on_status = [&](const UpdateStatus&) { cancel = true; };
    auto r = run(body, manifest_for(body.data));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), UpdateFailure::cancelled());
    EXPECT_FALSE(fs::exists(download));
    EXPECT_EQ(body.reads, 1u);
}

// The parent of the download path is an ordinary file, so the download cannot be created. Zero
// reads show that the file is opened before the body is touched.
TEST_F(DownloadUpdate, FolderThatCannotHoldTheFile) {
    test::write_file(dir / "notafolder", "x");
    MemoryBody body{"MZ"};
    auto r = download_update(body.reader(), manifest_for("MZ"), dir / "notafolder" / "kalv.exe.download", cancel,
                             mark, rec.sink(), test::windows_target());
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().text.starts_with("cannot write in the app's folder: ")) << r.error().text;
    EXPECT_EQ(body.reads, 0u);
}

// The two errors that mean a refusal by the system get the kind cannot_write; a full disk stays an
// ordinary failure.
TEST(IoFailure, RefusalIsCannotWrite) {
    EXPECT_EQ(io_failure("m", std::make_error_code(std::errc::permission_denied)),
              UpdateFailure::cannot_write("m: " + platform::describe(std::make_error_code(std::errc::permission_denied))));
    EXPECT_EQ(io_failure("m", std::make_error_code(std::errc::operation_not_permitted)).kind,
              UpdateFailure::Kind::cannot_write);
    EXPECT_EQ(io_failure("m", std::make_error_code(std::errc::no_space_on_device)).kind, UpdateFailure::Kind::failed);
}

// The suffix goes after the existing extension instead of replacing it, so kalv.exe becomes
// kalv.exe.old and not kalv.old.
TEST(SiblingPath, AppendsToTheWholeName) {
    EXPECT_EQ(sibling_path("/a/b/Kalv Launcher.exe", "old"), fs::path("/a/b/Kalv Launcher.exe.old"));
    EXPECT_EQ(sibling_path("/a/kalv", "download"), fs::path("/a/kalv.download"));
}

// All three files share a folder, and their short contents tell which one ended up under which
// name. No kalv.exe.old exists unless a test makes it.
class SwapInUpdate : public ::testing::Test {
protected:
    test::TempDir dir;
    fs::path program = dir / "kalv.exe";
    fs::path download = dir / "kalv.exe.download";
    fs::path old = dir / "kalv.exe.old";
    void SetUp() override {
        test::write_file(program, "running");
        test::write_file(download, "new");
    }
};

TEST_F(SwapInUpdate, NewTakesTheNameOldIsSetAside) {
    test::write_file(old, "older leftover");
    ASSERT_TRUE(swap_in_update(program, download));
    EXPECT_EQ(test::read_file(program), "new");
    EXPECT_EQ(test::read_file(old), "running");
    EXPECT_FALSE(fs::exists(download));
}

// The leftover is cleared before anything is renamed, so a failure here leaves both the program
// and the download where they were.
TEST_F(SwapInUpdate, OldLeftoverThatCannotGo) {
    test::write_file(old / "inside", "x");  // a folder with something in it
    auto r = swap_in_update(program, download);
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().text.starts_with("cannot remove the previous kalv.exe.old: ")) << r.error().text;
    EXPECT_EQ(test::read_file(program), "running");
    EXPECT_EQ(test::read_file(download), "new");
}

TEST_F(SwapInUpdate, ProgramThatCannotBeSetAside) {
    fs::remove(program);
    auto r = swap_in_update(program, download);
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().text.starts_with("cannot set the running app aside: ")) << r.error().text;
    EXPECT_EQ(test::read_file(download), "new");
}

// The program has already been moved aside when the second move fails, so it has to be moved back,
// which also makes kalv.exe.old disappear again.
TEST_F(SwapInUpdate, DownloadThatCannotTakeTheNamePutsTheOldBack) {
    fs::remove(download);
    auto r = swap_in_update(program, download);
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().text.starts_with("cannot put the new app in place: ")) << r.error().text;
    EXPECT_EQ(test::read_file(program), "running");
    EXPECT_FALSE(fs::exists(old));
}

TEST_F(SwapInUpdate, NeitherNewNorOldInPlace) {
    SwapFiles files = platform_swap_files();
    // Copied out before files.rename is replaced; calling through files inside the new function
    // would call itself without end.
    const auto real_rename = files.rename;
    files.rename = [&](const fs::path& from, const fs::path& to) -> platform::IoResult<void> {
        // Only the first move, away from the program's name, goes through. Putting the download in
        // place and moving the old program back both fail, so the running program is left under
        // kalv.exe.old and the message has to name it.
        if (from == program) return real_rename(from, to);
        return std::unexpected(std::make_error_code(std::errc::io_error));
    };
    auto r = swap_in_update(program, download, files);
    ASSERT_FALSE(r);
    const std::string io = platform::describe(std::make_error_code(std::errc::io_error));
    EXPECT_EQ(r.error(), UpdateFailure::failed("cannot put the new app in place (" + io + ") nor the old one back (" +
                                               io + "): kalv.exe.old is the app"));
    EXPECT_EQ(test::read_file(old), "running");
    EXPECT_FALSE(fs::exists(download));
}

TEST_F(SwapInUpdate, NeverReplacesWhatAppearsAtTheProgramName) {
    // Something takes the program's name between the two moves: the swap
    // must not clobber it, and must not lose the running program either.
    SwapFiles files = platform_swap_files();
    const auto real_rename = files.rename;
    files.rename = [&](const fs::path& from, const fs::path& to) {
        auto r = real_rename(from, to);
        // Runs straight after the program was set aside, so the download's move and the move back
        // both find the name taken.
        if (from == program) test::write_file(program, "intruder");
        return r;
    };
    auto r = swap_in_update(program, download, files);
    ASSERT_FALSE(r);
    EXPECT_EQ(test::read_file(program), "intruder");
    EXPECT_EQ(test::read_file(old), "running");
}

// ---- The whole check over HTTPS --------------------------------------------

class UpdateCheckOverHttps : public ::testing::Test {
protected:
    test::TempDir dir;
    test::ReleaseSigner signer;
    std::string release = program_bytes(400000);
    std::string manifest;
    std::uint16_t program_status = 200;
    std::optional<std::uint64_t> program_length;
    // Declared after the members its handler reads, so it is destroyed before them.
    std::unique_ptr<test::HttpsHost> host;
    // The program has a folder of its own, apart from the logs, so that expect_untouched can list
    // everything in it.
    fs::path app = dir / "app" / "kalv.exe";
    fs::path logs = dir / "Kalv";
    std::atomic<bool> cancel{false};
    Recorder rec;

    void SetUp() override {
        test::write_file(app, "the running program");
        manifest = R"({"format":"kalv-app/1","channel":"stable","version":"0.3.0","asset":"kalv.exe","sha256":")" +
                   sha256_hex(release) + R"(","size":)" + std::to_string(release.size()) +
                   R"(,"published":1,"expires":)" + std::to_string(now) + "}";
        // The handler reads the members at each request, so a test can change the status, the
        // length or the program after SetUp and before run. The manifest text is already fixed by
        // then and keeps the digest of the original release.
        host = std::make_unique<test::HttpsHost>([this](const test::HttpsRequest& r) -> test::HttpsReply {
            if (r.path == "/kalv/stable/manifest.json") return {200, manifest, {}, {}};
            if (r.path == "/kalv/stable/download/v0.3.0/manifest.json.sig")
                return {200, signer.sign_manifest(manifest), {}, {}};
            if (r.path == "/kalv/stable/download/v0.3.0/kalv.exe") {
                if (program_status == 302) return {302, "", {}, {"Location: /elsewhere"}};
                return {program_status, release, program_length, {}};
            }
            return {404, "", {}, {}};
        });
    }
    void run() {
        auto source = update_source_from(host->base(), signer.public_key_hex());
        ASSERT_TRUE(source);
        update_check(*source, app, now, cancel, logs, rec.sink(), https_update_net(UpdateTrust{host->ca_file()}),
                     test::windows_target());
    }
    std::vector<std::string> log_texts() { return test::update_log_texts(logs); }
    // The listing also rules out a leftover kalv.exe.download or kalv.exe.old.
    void expect_untouched() {
        EXPECT_EQ(test::read_file(app), "the running program");
        EXPECT_EQ(test::list_dir(app.parent_path()), std::vector<std::string>{"kalv.exe"});
    }
};

TEST_F(UpdateCheckOverHttps, InstallsTheCheckedRelease) {
    run();
    ASSERT_FALSE(rec.statuses.empty());
    EXPECT_EQ(rec.statuses.front(), UpdateStatus(update_status::Downloading{"0.3.0"}));
    EXPECT_EQ(rec.statuses.back(), UpdateStatus(update_status::Installed{"0.3.0"}));
    EXPECT_EQ(rec.progress().back(), (update_status::Progress{400000, 400000}));
    EXPECT_EQ(test::read_file(app), release);
    EXPECT_EQ(test::read_file(sibling_path(app, "old")), "the running program");
    EXPECT_FALSE(fs::exists(sibling_path(app, "download")));
    EXPECT_EQ(log_texts(), (std::vector<std::string>{"updating v0.2.2 -> v0.3.0 (400000 bytes)",
                                                     "v0.3.0 in place; starting it"}));
}

// The three requests are the manifest, its signature and the program; following the Location would
// have made a fourth.
TEST_F(UpdateCheckOverHttps, RedirectIsNotFollowed) {
    program_status = 302;
    run();
    ASSERT_EQ(rec.statuses.size(), 2u);
    EXPECT_EQ(rec.statuses.back(), UpdateStatus(update_status::Failed{"the update host said HTTP 302 for kalv.exe"}));
    expect_untouched();
    EXPECT_EQ(host->requests().size(), 3u);
    EXPECT_EQ(log_texts().back(), "update failed: the update host said HTTP 302 for kalv.exe; staying on v0.2.2");
}

TEST_F(UpdateCheckOverHttps, TamperedProgramIsNeverPutInPlace) {
    release[1000] ^= 1;  // the host serves other bytes than were signed for
    run();
    EXPECT_EQ(rec.statuses.back(), UpdateStatus(update_status::Failed{"the download's sha256 is not the manifest's"}));
    expect_untouched();
}

// The host announces 400100 bytes and sends 400000. Everything the manifest promises has arrived,
// but the body did not end properly, so it is refused. Only the start of the text is compared,
// because the rest is the connection's own error.
TEST_F(UpdateCheckOverHttps, CutBody) {
    program_length = release.size() + 100;  // the connection closes early
    run();
    ASSERT_TRUE(std::holds_alternative<update_status::Failed>(rec.statuses.back()));
    EXPECT_TRUE(std::get<update_status::Failed>(rec.statuses.back()).text.starts_with("download cut at 400000 of 400000"))
        << std::get<update_status::Failed>(rec.statuses.back()).text;
    expect_untouched();
}

TEST_F(UpdateCheckOverHttps, CancelDuringTheDownload) {
    rec.on_status = [&](const UpdateStatus& s) {
        if (std::holds_alternative<update_status::Progress>(s)) cancel = true;
    };
    run();
    EXPECT_EQ(rec.statuses.back(), UpdateStatus(update_status::Cancelled{}));
    expect_untouched();
    EXPECT_EQ(log_texts().back(), "update failed: cancelled; staying on v0.2.2");
}

// The two requests are the manifest and the signature. The folder is tried before Downloading is
// reported, so Failed is the only status and the program is never asked for.
TEST_F(UpdateCheckOverHttps, ProbeFailureDownloadsNothing) {
    app = dir / "missing-folder" / "kalv.exe";
    run();
    ASSERT_EQ(rec.statuses.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<update_status::Failed>(rec.statuses[0]));
    EXPECT_TRUE(std::get<update_status::Failed>(rec.statuses[0]).text.starts_with("cannot write in the app's folder: "));
    EXPECT_EQ(host->requests().size(), 2u);
}

}  // namespace
}  // namespace kalv
