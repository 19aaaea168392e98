// The list transport against a fake list service on loopback: the base
// address rule, the HTTP settings (user agent, headers, no redirects, the
// body cap, the time limit, certificate checks), refused answers, signed
// payloads and the proof-of-work rounds of a report.
#include <gtest/gtest.h>

#include <string>

#include "util/hex.hpp"
#include "net/identity.hpp"
#include "net/kalv_list/base.hpp"
#include "net/kalv_list/rounds.hpp"
#include "net/kalv_list/signed.hpp"
#include "net/kalv_list/transport.hpp"
#include "net/kalv_list/work.hpp"
#include "support/fake_list.hpp"
#include "support/temp_dir.hpp"
#include "support/test_certs.hpp"
#include "util/text.hpp"

namespace kalv {
namespace {

using test::FakeList;
using test::FakeReply;

// The canonical spelling, in lower case with hyphens. A report given the same code in capitals and
// spaces must still sign this form.
constexpr const char* code = "kalv-1234-abcd-efgh-jkmn-pqrs";

// The directory is static, so each call uses the same key path and the directory outlasts the
// calling test. EXPECT is used because ASSERT can't return from a function that has a result.
Identity test_identity() {
    static test::TempDir dir;
    auto id = identity_key(dir / "identity.key");
    EXPECT_TRUE(id.has_value());
    return *id;
}

TEST(ListBase, AcceptsHttpsAnywhereAndHttpOnlyToThisMachine) {
    const char* good[] = {"https://list.example/", "HTTPS://list.example", "  https://x.example:8443/a  ",
                          "http://localhost", "http://LocalHost:8080", "http://127.0.0.1:5000/",
                          "http://127.255.255.255", "http://[::1]:8080", "http://[0:0:0:0:0:0:0:1]/"};
    for (const char* address : good) EXPECT_TRUE(check_list_base(address).has_value()) << address;
    const char* bad[] = {"http://192.168.1.2",      "http://[::2]:80",  "ftp://list.example",
                         "https://user@list.example", "https://",         "list.example",
                         "http://localhost.evil.example", "http://128.0.0.1", "http://127.0.0.1.example",
                         ""};
    for (const char* address : bad) {
        auto r = check_list_base(address);
        ASSERT_FALSE(r.has_value()) << address;
        // The message quotes the trimmed address, so the empty one shows as two backticks with
        // nothing between them.
        EXPECT_EQ(r.error().display(),
                  "refused: `" + std::string(text::trim(address)) + "` is no server list address (https://…)");
    }
    // text() is the message alone; display() puts the "refused: " in front.
    EXPECT_EQ(check_list_base("  ftp://x  ").error().text(), "`ftp://x` is no server list address (https://…)");
}

TEST(ListBase, UrlDropsTrailingSlashes) {
    EXPECT_EQ(list_url("https://l.example", "languages"), "https://l.example/v1/languages");
    // Spaces are trimmed before the slashes are dropped; in the other order the trailing space
    // would shield all three.
    EXPECT_EQ(list_url(" https://l.example/// ", "languages"), "https://l.example/v1/languages");
}

TEST(ListRequest, SettingsAreTheSameForEveryRequest) {
    // Clears the variable for this test, so a value set on the developer's machine can't fill in
    // ca_file.
    test::ScopedEnv no_ca("KALV_LIST_CA", std::nullopt);
    // The optional body decides the method: nullopt gives a GET without headers, a string gives a
    // POST with a JSON content type.
    auto get = list_request("https://l.example/", "servers?page=1", std::nullopt);
    EXPECT_EQ(get.url, "https://l.example/v1/servers?page=1");
    EXPECT_EQ(get.method, http::Method::get);
    EXPECT_EQ(get.user_agent, "kalv/0.1.0");
    EXPECT_EQ(get.time_limit, std::chrono::milliseconds(15000));
    // 131072 is 128 * 1024 bytes.
    EXPECT_EQ(get.body_cap, 131072u);
    EXPECT_TRUE(get.headers.empty());
    EXPECT_FALSE(get.ca_file.has_value());
    auto post = list_request("https://l.example", "report", std::string("{}"));
    EXPECT_EQ(post.method, http::Method::post);
    EXPECT_EQ(post.body, "{}");
    EXPECT_EQ(post.headers, std::vector<std::string>{"Content-Type: application/json"});
}

TEST(ListTransport, SendsUserAgentAndContentTypeWithoutExpect) {
    FakeList peer(FakeList::script({{200, "{}"}}));
    auto got = list_get(peer.base(), "languages");
    ASSERT_TRUE(got.has_value()) << got.error().display();
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "{}");
    // The trailing slash on the base must not double the one in the target. The padding makes a
    // body of 2002 bytes, large enough for some HTTP clients to add an Expect header on their own,
    // which the log must not show.
    auto posted = list_post(peer.base() + "/", "report", std::string(2000, ' ') + "{}");
    ASSERT_TRUE(posted.has_value());
    auto log = peer.requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].method, "GET");
    EXPECT_EQ(log[0].target, "/v1/languages");
    // operator[] gives an empty string for a header that was not sent, so a missing one fails the
    // comparison; count() is used where absence is what's wanted.
    EXPECT_EQ(log[0].headers["user-agent"], "kalv/0.1.0");
    EXPECT_EQ(log[0].headers.count("content-type"), 0u);
    EXPECT_EQ(log[1].method, "POST");
    EXPECT_EQ(log[1].target, "/v1/report");
    EXPECT_EQ(log[1].headers["content-type"], "application/json");
    EXPECT_EQ(log[1].headers.count("expect"), 0u);
    EXPECT_EQ(log[1].body.size(), 2002u);
}

TEST(ListTransport, RedirectsAreAnswersAndNeverFollowed) {
    // A client that followed the redirect would receive the scripted 200 and leave two requests in
    // the log.
    FakeList peer(FakeList::script({{302, "{\"error\":\"moved\"}", {"Location: /v1/elsewhere"}}, {200, "{}"}}));
    auto got = list_get(peer.base(), "languages");
    ASSERT_TRUE(got.has_value()) << got.error().display();
    EXPECT_EQ(got->status, 302);
    EXPECT_EQ(peer.requests().size(), 1u);
    // The transport hands a 302 back as an ordinary answer; it becomes an error only in
    // expect_list_success.
    EXPECT_EQ(expect_list_success(*got).error().display(), "refused: the list said 302: moved");
}

TEST(ListTransport, BodiesOverTheCapFailWhateverTheFraming) {
    const std::string at_cap(list_body_cap, 'x'), over(list_body_cap + 1, 'x');
    // With a length header the size is known up front; with chunked or close framing it shows only
    // as bytes arrive, so the cap has to count them. Each framing gets its own peer and script.
    for (auto framing : {FakeReply::Framing::length, FakeReply::Framing::chunked, FakeReply::Framing::close}) {
        FakeList peer(FakeList::script({{200, at_cap, {}, {}, framing}, {200, over, {}, {}, framing}}));
        auto fits = list_get(peer.base(), "languages");
        ASSERT_TRUE(fits.has_value()) << fits.error().display();
        // The cap is inclusive: exactly list_body_cap bytes pass, and one more fails.
        EXPECT_EQ(fits->body.size(), list_body_cap);
        auto too_big = list_get(peer.base(), "languages");
        ASSERT_FALSE(too_big.has_value());
        EXPECT_EQ(too_big.error().kind(), NetErrorKind::Other);
        EXPECT_TRUE(too_big.error().display().starts_with("the list: ")) << too_big.error().display();
    }
}

TEST(ListTransport, AnAnswerPastTheTimeLimitFails) {
    // The peer holds its answer for 20 s. The 10 s bound below lies under both that and the usual
    // 15 s limit, so passing it shows that the shortened limit was the one applied.
    FakeList peer(FakeList::script({{200, "{}", {}, std::chrono::milliseconds(20000)}}));
    auto request = list_request(peer.base(), "languages", std::nullopt);
    request.time_limit = std::chrono::milliseconds(300);  // the list's 15 s, shortened for the test
    const auto start = std::chrono::steady_clock::now();
    auto got = list_send(peer.base(), request);
    ASSERT_FALSE(got.has_value());
    EXPECT_TRUE(got.error().display().starts_with("the list: ")) << got.error().display();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(ListTransport, RefusedBaseAndDeadPortAreErrors) {
    auto refused = list_get("http://10.0.0.1", "languages");
    EXPECT_EQ(refused.error().display(), "refused: `http://10.0.0.1` is no server list address (https://…)");
    // Declared outside the block because the list in it is destroyed at the closing brace; only
    // its address is kept, to connect where it no longer listens.
    std::string dead_base;
    { FakeList gone(FakeList::script({{200, "{}"}})); dead_base = gone.base(); }
    auto dead = list_get(dead_base, "languages");
    ASSERT_FALSE(dead.has_value());
    EXPECT_TRUE(dead.error().display().starts_with("the list: ")) << dead.error().display();
}

TEST(ListTransport, HttpsChecksTheCertificate) {
    test::TestCert cert(test::KeyKind::p256);
    // The script has a single answer. The untrusted attempt must fail in the handshake, before a
    // request uses it up, so it is still there for the trusted get.
    FakeList peer(FakeList::script({{200, "{\"ok\":true}"}}), FakeList::Tls{cert.pem(), cert.key_pem()});
    {
        test::ScopedEnv no_ca("KALV_LIST_CA", std::nullopt);
        auto untrusted = list_get(peer.base(), "languages");
        ASSERT_FALSE(untrusted.has_value());
        EXPECT_TRUE(untrusted.error().display().starts_with("the list: ")) << untrusted.error().display();
    }
    test::TempDir dir;
    test::write_file(dir / "ca.pem", cert.pem());
    // Declared after dir and so destroyed before it: the variable doesn't outlast the file it
    // names.
    test::ScopedEnv ca("KALV_LIST_CA", (dir / "ca.pem").string());
    auto trusted = list_get(peer.base(), "languages");
    ASSERT_TRUE(trusted.has_value()) << trusted.error().display();
    EXPECT_EQ(trusted->body, "{\"ok\":true}");
    // Trusting one root does not make another certificate acceptable.
    test::TestCert stranger(test::KeyKind::p384);
    FakeList other(FakeList::script({{200, "{}"}}), FakeList::Tls{stranger.pem(), stranger.key_pem()});
    auto refused = list_get(other.base(), "languages");
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().display().starts_with("the list: ")) << refused.error().display();
}

TEST(RefusedAnswer, TextOfTheStatusAndMessage) {
    // The message is the "error" string when the body reads as a refusal. {"work":3} does read but
    // has no error, so nothing follows the colon. A duplicate key or a null error makes the body
    // unreadable as one, and it is shown raw. A byte that is not UTF-8 becomes U+FFFD. The
    // literals are split after \xff because the b of "byte" is a hex digit and would join the
    // escape.
    struct { std::uint16_t status; std::string body; std::string text; } cases[] = {
        {429, "{\"error\":\"too many\"}", "the list said 429: too many"},
        {503, "busy", "the list said 503: busy"},
        {500, "{\"work\":3}", "the list said 500: "},
        {404, "", "the list said 404: "},
        {400, "{\"error\":\"a\",\"error\":\"b\"}", "the list said 400: {\"error\":\"a\",\"error\":\"b\"}"},
        {400, "{\"error\":null}", "the list said 400: {\"error\":null}"},
        {400, "bad\xff" "byte", "the list said 400: bad\xEF\xBF\xBD" "byte"},
    };
    for (const auto& c : cases) EXPECT_EQ(refused_answer_text({c.status, c.body}), c.text);
    // 200 characters, cut between characters: 199 letters and a two-byte one.
    std::string body = std::string(199, 'a') + "\xC3\xA9" + "zzz";
    // The kept text is 201 bytes long; a cut at 200 bytes would leave half of the last letter.
    EXPECT_EQ(refused_answer_text({500, body}), "the list said 500: " + std::string(199, 'a') + "\xC3\xA9");
    // A null work counts as absent, 4294967295 is the largest 32-bit value and still fits, and a
    // negative number or text after the object makes the body unreadable.
    EXPECT_EQ(read_refusal("{\"work\":null}")->work, std::nullopt);
    EXPECT_EQ(read_refusal("{\"work\":4294967295}")->work, 4294967295u);
    EXPECT_FALSE(read_refusal("{\"work\":-1}").has_value());
    EXPECT_FALSE(read_refusal("{} x").has_value());
}

TEST(SuccessAnswer, MustBeOneJsonValue) {
    EXPECT_TRUE(expect_list_success({200, "{}"}).has_value());
    // Any 2xx-style answer tried here passes with any JSON value, spaces around it included; it
    // need not be an object.
    EXPECT_TRUE(expect_list_success({204, " true "}).has_value());
    auto empty = expect_list_success({200, ""});
    ASSERT_FALSE(empty.has_value());
    EXPECT_EQ(empty.error().kind(), NetErrorKind::Message);
    EXPECT_EQ(expect_list_success({200, "{} {}"}).error().kind(), NetErrorKind::Message);
}

TEST(Work, DifficultyZeroPassesAndCounterIsLittleEndian) {
    for (std::uint64_t c : {0ull, 1ull, 99ull}) EXPECT_TRUE(work_passes("anything", c, 0));
    // Difficulty 8: exactly the counters whose hash starts with a zero byte.
    int hits = 0;
    for (std::uint64_t c = 0; c < 2000; ++c) {
        std::string message(work_label);
        message += "w|x|1";
        // Appends the counter as eight bytes, lowest first, since the cast keeps only the low byte
        // of each shift: 1999 is 0x07CF and gives CF 07 and six zero bytes.
        for (int i = 0; i < 8; ++i) message += static_cast<char>(c >> (8 * i));
        const bool zero_first = sha256(message)[0] == 0;
        EXPECT_EQ(work_passes("w|x|1", c, 8), zero_first) << c;
        hits += zero_first;
    }
    // About one hash in 256 starts with a zero byte, so some 8 of 2000 should. Without a hit the
    // loop would have compared only refusals.
    EXPECT_GT(hits, 0);
    std::string one(work_label);
    // The length of 9 is needed because a plain literal would end at its first zero byte: one for
    // "t", one for the 1 and seven zeros.
    one += std::string("t\x01\0\0\0\0\0\0\0", 9);
    const auto digest = sha256(one);
    // Difficulty 1 looks at the top bit alone, hence the mask 0x80.
    EXPECT_EQ(work_passes("t", 1, 1), (digest[0] & 0x80) == 0);
    const std::uint8_t bits[32] = {0, 0, 0x1F};
    // Two zero bytes give 16, and 0x1F is 0001 1111, which adds 3. The zero bytes after it don't
    // count.
    EXPECT_EQ(leading_zero_bits(bits), 19u);
}

TEST(Work, FindWorkGivesTheFirstPassingCounter) {
    const std::uint64_t found = find_work("kalv-x|key|17", 10);
    EXPECT_TRUE(work_passes("kalv-x|key|17", found, 10));
    // Every smaller counter has to fail, which makes the result the first and not just one that
    // passes. At 10 bits that's about 1024 tries on average.
    for (std::uint64_t c = 0; c < found; ++c) ASSERT_FALSE(work_passes("kalv-x|key|17", c, 10)) << c;
    EXPECT_EQ(find_work("x", 0), 0u);
}

TEST(SignedPayloads, CompactJsonInFieldOrderSignedWithTheLabel) {
    const Identity id = test_identity();
    // The key given in the request is not used: the payload carries the identity's public key
    // instead.
    auto resolve = resolve_payload({code, "ignored", 1700000000, 42, "0011223344556677"}, id);
    ASSERT_TRUE(resolve.has_value());
    EXPECT_EQ(resolve->payload, std::string("{\"code\":\"") + code + "\",\"key\":\"" + id.public_key_hex() +
                                    "\",\"time\":1700000000,\"work\":42,\"nonce\":\"0011223344556677\"}");
    EXPECT_TRUE(verify_hex_signature(id.public_key_hex(), std::string(resolve_label) + resolve->payload, resolve->sig));
    // The signature covers the label and the payload together, so it doesn't verify for the
    // payload alone. With a label for each kind of request, a signature made for one can't stand
    // in for the other.
    EXPECT_FALSE(verify_hex_signature(id.public_key_hex(), resolve->payload, resolve->sig));
    // An empty nonce leaves the field out altogether instead of sending an empty string.
    auto no_nonce = resolve_payload({code, "", 0, 0, ""}, id);
    EXPECT_EQ(no_nonce->payload.find("nonce"), std::string::npos);

    auto report = report_payload({code, "", "scam", "say \"hi\"\n", 5, 6}, id);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->payload, std::string("{\"code\":\"") + code + "\",\"key\":\"" + id.public_key_hex() +
                                   "\",\"reason\":\"scam\",\"text\":\"say \\\"hi\\\"\\n\",\"time\":5,\"work\":6}");
    EXPECT_TRUE(verify_hex_signature(id.public_key_hex(), std::string(report_label) + report->payload, report->sig));
    // The payload travels as a JSON string inside the envelope, so its quotes and backslashes are
    // escaped again: the two backslashes after b become four.
    EXPECT_EQ(*signed_envelope("{\"a\":\"b\\\\\"}", "ab"), "{\"payload\":\"{\\\"a\\\":\\\"b\\\\\\\\\\\"}\",\"sig\":\"ab\"}");
    // Text that is not UTF-8 can't be written as JSON and fails here, whereas a refused answer has
    // such bytes replaced.
    EXPECT_EQ(report_payload({code, "", "other", "bad\xff", 0, 0}, id).error().kind(), NetErrorKind::Message);
}

TEST(SignedPayloads, WorkTextsAndNonce) {
    ResolveRequest r{code, "k", 9, 0, "n"};
    EXPECT_EQ(resolve_work_text(r), std::string(code) + "|k|9");
    ReportRequest p{code, "k", "name", "t", 10, 0};
    // The report's work text has a prefix and the reason, but not the free text; the resolve's is
    // only code, key and time, without the nonce.
    EXPECT_EQ(report_work_text(p), std::string("report|") + code + "|k|name|10");
    // Eight random bytes give 16 hex digits, so two equal draws have a chance of 1 in 2^64.
    const std::string a = random_hex(8), b = random_hex(8);
    EXPECT_EQ(a.size(), 16u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(a, b);
}

TEST(Report, WorkRoundAnsweredWithMoreWorkThenSuccess) {
    const Identity id = test_identity();
    // 20 bits take about a million hashes on average (2^20 = 1048576), which makes this one of the
    // slower tests.
    FakeList peer(FakeList::script({{402, "{\"work\":20}"}, {200, "{}"}}));
    auto r = list_report(peer.base(), id, "KALV 1234 ABCD EFGH JKMN PQRS", "cheats", "aimbot");
    ASSERT_TRUE(r.has_value()) << r.error().display();
    auto log = peer.requests();
    ASSERT_EQ(log.size(), 2u);
    for (const auto& request : log) {
        auto post = test::inspect_signed(request);
        EXPECT_TRUE(post.envelope);
        EXPECT_TRUE(post.signature);
        EXPECT_EQ(post.code, code);
        EXPECT_EQ(post.key, id.public_key_hex());
        EXPECT_EQ(post.reason, "cheats");
        EXPECT_EQ(post.text, "aimbot");
    }
    EXPECT_EQ(test::inspect_signed(log[0]).work, 0u);
    // At least 20, not exactly: the hash that passes may happen to have more leading zeros than
    // were asked for.
    EXPECT_GE(test::inspect_signed(log[1]).work_bits, 20u);
}

TEST(Report, StopsAfterTheThirdRequestThatAsksForMore) {
    const Identity id = test_identity();
    // The three requests carry work for 0, 10 and 12 bits. The 14 asked for last is not worked
    // off, and the scripted 200 must stay unused.
    FakeList peer(FakeList::script({{402, "{\"work\":10}"}, {402, "{\"work\":12}"}, {402, "{\"work\":14}"}, {200, "{}"}}));
    auto r = list_report(peer.base(), id, code, "name", "x");
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().display(), "refused: the list keeps asking for more work");
    auto log = peer.requests();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_GE(test::inspect_signed(log[1]).work_bits, 10u);
    EXPECT_GE(test::inspect_signed(log[2]).work_bits, 12u);
}

TEST(Report, AnswersThatDoNotRaiseTheWorkEndAtOnce) {
    const Identity id = test_identity();
    // Work 0 asks for no more than was already done. 29 ends the report as well, although 20 is
    // worked off in an earlier test, so the accepted difficulty has an upper bound between them.
    struct { FakeReply reply; std::string shown; } cases[] = {
        {{402, "{\"work\":0}"}, "refused: the list said 402: "},
        {{402, "{\"work\":29,\"error\":\"too much\"}"}, "refused: the list said 402: too much"},
        {{402, "pay"}, "refused: the list said 402: pay"},
        {{429, "{\"error\":\"too many\"}"}, "refused: the list said 429: too many"},
        {{200, ""}, ""},  // Message: the JSON error
    };
    // A second request would receive the scripted 200 and succeed, so both the error and the
    // single logged request show that nothing was retried.
    for (const auto& c : cases) {
        FakeList peer(FakeList::script({c.reply, {200, "{}"}}));
        auto r = list_report(peer.base(), id, code, "other", "x");
        ASSERT_FALSE(r.has_value());
        // An empty shown marks the case where only the kind is checked, as the JSON error's
        // wording is not fixed here.
        if (c.shown.empty())
            EXPECT_EQ(r.error().kind(), NetErrorKind::Message);
        else
            EXPECT_EQ(r.error().display(), c.shown);
        EXPECT_EQ(peer.requests().size(), 1u);
    }
    for (const char* body : {"{}", "true"}) {
        FakeList peer(FakeList::script({{200, body}}));
        EXPECT_TRUE(list_report(peer.base(), id, code, "other", "x").has_value()) << body;
    }
}

TEST(Report, TextIsCutToFiveHundredCharactersAndCodeChecked) {
    const Identity id = test_identity();
    FakeList peer(FakeList::script({{200, "{}"}}));
    ASSERT_TRUE(list_report(peer.base(), id, code, "content", std::string(600, 'x')).has_value());
    std::string two_byte;
    // 500 two-byte letters are 1000 bytes. All of them must survive and the 501st must go, so the
    // limit counts characters, not bytes.
    for (int i = 0; i < 500; ++i) two_byte += "\xC3\xB1";
    ASSERT_TRUE(list_report(peer.base(), id, code, "content", two_byte + "\xC3\xB1").has_value());
    auto log = peer.requests();
    EXPECT_EQ(test::inspect_signed(log[0]).text, std::string(500, 'x'));
    EXPECT_EQ(test::inspect_signed(log[1]).text, two_byte);

    auto bad = list_report(peer.base(), id, "abcdef", "content", "x");
    EXPECT_EQ(bad.error().display(), "refused: `abcdef` is no server code");
    // Still the two earlier requests: a bad code is refused before anything is sent.
    EXPECT_EQ(peer.requests().size(), 2u);
}

}  // namespace
}  // namespace kalv
