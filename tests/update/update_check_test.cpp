// The first half of the update check: the update host's small-file fetch
// against a real HTTPS host on loopback, and the decision from manifest to
// accepted release, with its statuses and log lines.
#include "update/update_check.hpp"

#include <gtest/gtest.h>

#include <map>

#include "support/https_host.hpp"
#include "support/program_targets.hpp"
#include "support/release_signer.hpp"
#include "support/temp_dir.hpp"
#include "update/update_log.hpp"

namespace kalv {
namespace {

// Well formed but the digest of nothing in particular: these tests end before a program is
// downloaded.
const std::string digest(64, 'b');
// Also the default "expires" of the manifests below, which places them exactly on the last valid
// second.
constexpr std::uint64_t now = 1750000000;

// A well-formed manifest with `more` put in just before the closing brace. The extra text must
// start with a comma, and it may repeat a member: `,"size":5` gives a manifest with two sizes.
std::string manifest_text(std::string version = "0.3.0", std::string more = "") {
    return R"({"format":"kalv-app/1","channel":"stable","version":")" + version + R"(","asset":"kalv.exe",)"
           R"("sha256":")" + digest + R"(","size":1000,"published":1700000000,"expires":)" + std::to_string(now) +
           more + "}";
}

// The log lines' texts, without their times.
std::vector<std::string> log_texts(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!std::filesystem::exists(folder / "actualizar.log", ec)) return out;
    std::string text = test::read_file(folder / "actualizar.log");
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        std::string line = text.substr(at, end - at);
        // The time ends at the first blank. A line without a blank is kept whole, because npos + 1
        // wraps round to 0.
        out.push_back(line.substr(line.find(' ') + 1));
        at = end + 1;
    }
    return out;
}

TEST(FetchUpdateFile, AnswersOfTheHost) {
    // Exactly as long as the cap allows. It must come through whole at /cap, while one byte more
    // at /over is an error and not a shortened file.
    const std::string at_cap(update_file_cap, 'x');
    test::HttpsHost host([&](const test::HttpsRequest& r) -> test::HttpsReply {
        if (r.path == "/ok") return {200, "hello", {}, {}};
        if (r.path == "/cap") return {200, at_cap, {}, {}};
        if (r.path == "/over") return {200, at_cap + "x", {}, {}};
        // Announces ten bytes and sends three, so a broken transfer must not pass for a short
        // file.
        if (r.path == "/cut") return {200, "abc", 10, {}};
        // Points to an address that would answer with "hello", so following the redirect would
        // show as a success.
        if (r.path == "/moved") return {301, "", {}, {"Location: /ok"}};
        if (r.path == "/broken") return {500, "oops", {}, {}};
        return {404, "no", {}, {}};
    });
    const UpdateTrust trust{host.ca_file()};

    auto ok = fetch_update_file(host.base() + "/ok", trust);
    ASSERT_TRUE(ok) << ok.error();
    ASSERT_TRUE(std::holds_alternative<Found>(*ok));
    EXPECT_EQ(std::get<Found>(*ok).bytes, "hello");

    auto cap = fetch_update_file(host.base() + "/cap", trust);
    ASSERT_TRUE(cap) << cap.error();
    EXPECT_EQ(std::get<Found>(*cap).bytes, at_cap);

    // A 404 is a result and not an error: callers tell "nothing published" from a host that
    // failed.
    auto missing = fetch_update_file(host.base() + "/nothing", trust);
    ASSERT_TRUE(missing) << missing.error();
    EXPECT_TRUE(std::holds_alternative<NotPublished>(*missing));

    struct Case {
        std::string path, error_start;
    } cases[] = {
        {"/over", "cannot read from the update host: "},
        {"/cut", "cannot read from the update host: "},
        {"/moved", "the update host said HTTP 301"},
        {"/broken", "the update host said HTTP 500"},
    };
    for (const auto& c : cases) {
        auto r = fetch_update_file(host.base() + c.path, trust);
        ASSERT_FALSE(r) << c.path;
        EXPECT_TRUE(r.error().starts_with(c.error_start)) << c.path << ": " << r.error();
        // The status messages are made wholly by our code and can be compared in full. The others
        // end in the transfer's own wording, so only their start is fixed.
        if (c.path == "/moved" || c.path == "/broken") {
            EXPECT_EQ(r.error(), c.error_start);
        }
    }

    const auto requests = host.requests();
    // One request for each fetch: /ok, /cap, /nothing and the four failing paths, which puts
    // /moved at index 5. A followed redirect or a retry would make it eight or more.
    ASSERT_EQ(requests.size(), 7u);
    EXPECT_EQ(requests[5].path, "/moved");  // the redirect was not followed
    for (const auto& r : requests) EXPECT_EQ(r.user_agent, "kalv-app/0.2.2");
}

TEST(FetchUpdateFile, UnreachableOrUntrustedHost) {
    std::string closed_base;
    {
        // Takes a free port and gives it up again at the end of the block, which leaves an address
        // where nothing listens.
        test::HttpsHost gone([](const test::HttpsRequest&) { return test::HttpsReply{}; });
        closed_base = gone.base();
    }
    auto refused = fetch_update_file(closed_base + "/x");
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().starts_with("cannot reach the update host: ")) << refused.error();

    test::HttpsHost host([](const test::HttpsRequest&) { return test::HttpsReply{200, "secret", {}, {}}; });
    auto untrusted = fetch_update_file(host.base() + "/x");  // the system's roots do not know the test root
    ASSERT_FALSE(untrusted);
    EXPECT_TRUE(untrusted.error().starts_with("cannot reach the update host: ")) << untrusted.error();

    // The right root is given, yet plain HTTP is refused: trust in a host does not make up for a
    // missing TLS connection.
    auto plain = fetch_update_file("http://127.0.0.1:1/x", UpdateTrust{host.ca_file()});
    ASSERT_FALSE(plain);
    EXPECT_TRUE(plain.error().starts_with("cannot reach the update host: ")) << plain.error();
}

// A host made of files by address, for the decision's table.
struct FakeHost {
    // What each full address gives: a file, or an error that the fetch then returns.
    std::map<std::string, Result<FetchedFile>> files;
    // Each address in the order it was asked for, so tests can show which fetches did not happen.
    std::vector<std::string> asked;

    // An address that is not in the map answers as a 404 would. The net points back to this
    // object, so it must not outlive it. The second function stays empty, as accept_release
    // decides before the program itself is fetched.
    UpdateNet net() {
        return UpdateNet{[this](const std::string& url) -> Result<FetchedFile> {
                             asked.push_back(url);
                             auto it = files.find(url);
                             if (it == files.end()) return NotPublished{};
                             return it->second;
                         },
                         {}};
    }
};

// One signed source and one fake host for the decision's tests. The signer is declared before the
// source, which takes its public key. Statuses and log lines gather over the whole test, so a test
// with several cases has to clear or replace them.
class AcceptRelease : public ::testing::Test {
protected:
    test::TempDir dir;
    test::ReleaseSigner signer;
    UpdateSource source{"https://updates.test", signer.public_key_hex()};
    FakeHost host;
    std::vector<UpdateStatus> statuses;
    UpdateSink sink = [this](UpdateStatus s) { statuses.push_back(std::move(s)); };

    // The version goes into the address as the manifest writes it: "01.002.0003" keeps its zeros.
    std::string sig_url(const std::string& version) {
        return "https://updates.test/kalv/stable/download/v" + version + "/manifest.json.sig";
    }
    // Puts up a manifest and, unless told otherwise, its signature under the given version. That
    // version must be the one in the manifest, or the signature is never found.
    void publish(const std::string& manifest, const std::string& version, bool sign = true) {
        host.files["https://updates.test/kalv/stable/manifest.json"] = Found{manifest};
        // The line end after the signature stands for a file written by a tool that adds one; it
        // must not spoil the check.
        if (sign) host.files[sig_url(version)] = Found{signer.sign_manifest(manifest) + "\n"};
    }
    std::optional<Manifest> run(std::uint64_t at = now) {
        return accept_release(source, at, dir.path(), sink, host.net(), test::windows_target());
    }
    // Expects exactly one status and one log line in the whole test so far, both with the same
    // text. It therefore fits a test with a single failing run, though accepted runs before it do
    // no harm, as they report nothing.
    void expect_failed(const std::string& text) {
        ASSERT_EQ(statuses.size(), 1u);
        EXPECT_EQ(statuses[0], UpdateStatus(update_status::Failed{text}));
        EXPECT_EQ(log_texts(dir.path()), std::vector<std::string>{"update failed: " + text + "; staying on v0.2.2"});
    }
};

TEST_F(AcceptRelease, SignedNewerReleaseIsAccepted) {
    // The version counts as 1.2.3, which is newer than 0.2.2, but is handed on as written. The
    // unknown member "notes" must be ignored, so that later manifests can carry more.
    const std::string text = manifest_text("01.002.0003", R"(,"notes":"extra")");
    publish(text, "01.002.0003");
    auto m = run();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->version, "01.002.0003");
    EXPECT_EQ(m->size, 1000u);
    // An accepted release is silent here; the half that downloads and installs it reports from
    // then on.
    EXPECT_TRUE(statuses.empty());
    EXPECT_TRUE(log_texts(dir.path()).empty());
    EXPECT_EQ(host.asked.back(), sig_url("01.002.0003"));
}

TEST_F(AcceptRelease, NothingPublishedOrNotNewer) {
    struct Case {
        std::optional<std::string> version;  // none: no manifest at all
        std::string log;
    } cases[] = {
        {std::nullopt, "no Kalv release published yet; v0.2.2"},
        {"0.2.2", "up to date: v0.2.2 (host: v0.2.2)"},
        {"0.1.9", "up to date: v0.2.2 (host: v0.1.9)"},
    };
    for (const auto& c : cases) {
        test::TempDir log_dir;
        FakeHost fresh;
        // Without a version the host stays empty and the manifest's address answers as not
        // published.
        if (c.version) fresh.files["https://updates.test/kalv/stable/manifest.json"] = Found{manifest_text(*c.version)};
        statuses.clear();
        EXPECT_FALSE(accept_release(source, now, log_dir.path(), sink, fresh.net(), test::windows_target()));
        ASSERT_EQ(statuses.size(), 1u);
        EXPECT_EQ(statuses[0], UpdateStatus(update_status::UpToDate{}));
        EXPECT_EQ(log_texts(log_dir.path()), std::vector<std::string>{c.log});
        // No newer release means nothing to install, so the check ends on the unsigned claim
        // alone.
        EXPECT_EQ(fresh.asked.size(), 1u) << "no signature is fetched";
    }
}

// The version is read by itself first, since the signature's address depends on it. That is why
// {"version":"1.2"} is refused for its version and not for the members it lacks. A ten-digit part
// such as 1234567890 is refused although it would fit 32 bits.
TEST_F(AcceptRelease, ClaimRefusalsComeBeforeTheSignature) {
    struct Case {
        std::string manifest, text;
    } cases[] = {
        {"{not json", "manifest is not valid: "},
        {R"({"format":"kalv-app/1"})", "manifest is not valid: missing field `version`"},
        {R"({"version":"1.2"})", "manifest has no valid version"},
        {R"({"version":"1.2.3.4"})", "manifest has no valid version"},
        {R"({"version":"1.2.3."})", "manifest has no valid version"},
        {R"({"version":"v1.2.3"})", "manifest has no valid version"},
        {R"({"version":" 1.2.3"})", "manifest has no valid version"},
        {R"({"version":"1.-2.3"})", "manifest has no valid version"},
        {R"({"version":"1234567890.0.0"})", "manifest has no valid version"},
    };
    for (const auto& c : cases) {
        test::TempDir log_dir;
        FakeHost fresh;
        fresh.files["https://updates.test/kalv/stable/manifest.json"] = Found{c.manifest};
        statuses.clear();
        EXPECT_FALSE(accept_release(source, now, log_dir.path(), sink, fresh.net(), test::windows_target()));
        ASSERT_EQ(statuses.size(), 1u);
        // std::get throws on the wrong alternative, so the kind of status is settled first.
        ASSERT_TRUE(std::holds_alternative<update_status::Failed>(statuses[0]));
        EXPECT_TRUE(std::get<update_status::Failed>(statuses[0]).text.starts_with(c.text)) << c.manifest;
        // A version that is not valid must never become part of an address, so the manifest stays
        // the only request.
        EXPECT_EQ(fresh.asked.size(), 1u) << c.manifest;
    }
}

TEST_F(AcceptRelease, SignatureMissingOrWrong) {
    publish(manifest_text(), "0.3.0", false);
    EXPECT_FALSE(run());
    expect_failed("v0.3.0 has no signature");
}

TEST_F(AcceptRelease, SignatureOfOtherBytesIsRefused) {
    // Publishes a matching pair first; then only the manifest is replaced. The added blank changes
    // nothing for a JSON reader, so this shows that the signature covers the exact bytes.
    publish(manifest_text(), "0.3.0");
    // The host serves a manifest one blank longer than what was signed.
    host.files["https://updates.test/kalv/stable/manifest.json"] = Found{manifest_text() + " "};
    EXPECT_FALSE(run());
    expect_failed("the manifest's signature is not valid");
}

TEST_F(AcceptRelease, SignatureFetchError) {
    publish(manifest_text(), "0.3.0");
    // Takes the place of the signature just published. A fetch that failed is told apart from a
    // missing signature, and its text reaches the user unchanged.
    host.files[sig_url("0.3.0")] = fail("cannot reach the update host: timed out");
    EXPECT_FALSE(run());
    expect_failed("cannot reach the update host: timed out");
}

// A manifest that could not be fetched is a failure, unlike one that is not published.
TEST_F(AcceptRelease, ManifestFetchError) {
    host.files["https://updates.test/kalv/stable/manifest.json"] = fail("the update host said HTTP 301");
    EXPECT_FALSE(run());
    expect_failed("the update host said HTTP 301");
}

// The order is: all members read, then the app's names, the digest, the size and last the expiry.
// The third row is wrong in nearly every member, yet only its names are reported; the fourth and
// fifth have long expired, yet fail on digest and size. The size 268435457 is one byte above 256
// MiB.
TEST_F(AcceptRelease, SignedManifestChecksInOrder) {
    struct Case {
        std::string manifest, version, text;
    } cases[] = {
        {R"({"version":"0.3.0","format":"kalv-app/1"})", "0.3.0", "manifest is not valid: missing field `channel`"},
        {manifest_text("0.3.0", R"(,"size":5)"), "0.3.0", "manifest is not valid: duplicate field `size`"},
        {R"({"format":"x","channel":"beta","version":"0.3.0","asset":"a","sha256":"z","size":0,"published":0,"expires":0})",
         "0.3.0", "the manifest is not for this app (x beta a)"},
        {R"({"format":"kalv-app/1","channel":"stable","version":"0.3.0","asset":"kalv.exe","sha256":")" +
             std::string(64, 'B') + R"(","size":1,"published":0,"expires":0})",
         "0.3.0", "the manifest's sha256 is not valid"},
        {R"({"format":"kalv-app/1","channel":"stable","version":"0.3.0","asset":"kalv.exe","sha256":")" + digest +
             R"(","size":268435457,"published":0,"expires":0})",
         "0.3.0", "the manifest's size is not valid (268435457)"},
        {R"({"format":"kalv-app/1","channel":"stable","version":"0.3.0","asset":"kalv.exe","sha256":")" + digest +
             R"(","size":1000,"published":0,"expires":)" + std::to_string(now - 1) + "}",
         "0.3.0", "v0.3.0's manifest expired: check the PC's date and time"},
    };
    for (const auto& c : cases) {
        test::TempDir log_dir;
        // Leaves only this row's files on the host, so no signature of an earlier row can be
        // picked up.
        host.files.clear();
        // Every row is properly signed, so a good signature does not spare a manifest these
        // checks.
        publish(c.manifest, c.version);
        statuses.clear();
        EXPECT_FALSE(accept_release(source, now, log_dir.path(), sink, host.net(), test::windows_target())) << c.manifest;
        ASSERT_EQ(statuses.size(), 1u);
        EXPECT_EQ(statuses[0], UpdateStatus(update_status::Failed{c.text})) << c.manifest;
        EXPECT_EQ(log_texts(log_dir.path()),
                  std::vector<std::string>{"update failed: " + c.text + "; staying on v0.2.2"});
    }
}

TEST_F(AcceptRelease, ExpiryBoundary) {
    // The manifest expires at `now`: a check at that second is accepted, and one second later it
    // is refused. The first run adds no status or log line, so the single failure expected below
    // is that of the second.
    publish(manifest_text(), "0.3.0");
    EXPECT_TRUE(run(now));
    EXPECT_FALSE(run(now + 1));
    expect_failed("v0.3.0's manifest expired: check the PC's date and time");
}

TEST(AcceptReleaseOverHttps, WholeFirstHalfAgainstLoopbackHost) {
    test::TempDir dir;
    test::ReleaseSigner signer;
    const std::string text = manifest_text("0.3.0");
    // The same decision as above, but through real fetches. The signature ends in "\r\n" here, so
    // both kinds of line end are covered.
    test::HttpsHost host([&](const test::HttpsRequest& r) -> test::HttpsReply {
        if (r.path == "/kalv/stable/manifest.json") return {200, text, {}, {}};
        if (r.path == "/kalv/stable/download/v0.3.0/manifest.json.sig")
            return {200, signer.sign_manifest(text) + "\r\n", {}, {}};
        return {404, "", {}, {}};
    });
    auto source = update_source_from(host.base(), signer.public_key_hex());
    ASSERT_TRUE(source);
    std::vector<UpdateStatus> statuses;
    auto m = accept_release(*source, now, dir.path(), [&](UpdateStatus s) { statuses.push_back(std::move(s)); },
                            https_update_net(UpdateTrust{host.ca_file()}), test::windows_target());
    // On failure the message shows the reported reason, or nothing if no status came.
    ASSERT_TRUE(m) << (statuses.empty() ? "" : std::get<update_status::Failed>(statuses[0]).text);
    EXPECT_EQ(m->sha256, digest);
    EXPECT_TRUE(statuses.empty());
    // The manifest and its signature, and nothing more: accepting a release does not yet download
    // its program.
    ASSERT_EQ(host.requests().size(), 2u);
}

}  // namespace
}  // namespace kalv
