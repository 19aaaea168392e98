// Look-up and resolve against the fake list service, and the handoff chain
// check with real Ed25519, P-256 and P-384 certificates: a good chain is
// accepted, every tampered one refused with the player's text.
#include <gtest/gtest.h>

#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "util/hex.hpp"
#include "net/identity.hpp"
#include "net/kalv_list/certificate_signature.hpp"
#include "net/kalv_list/codes.hpp"
#include "net/kalv_list/resolve.hpp"
#include "support/fake_list.hpp"
#include "support/temp_dir.hpp"
#include "support/test_certs.hpp"
#include "util/text.hpp"

namespace kalv {
namespace {

using test::FakeList;
using test::FakeReply;
using test::KeyKind;
using test::TestCert;

// Goes into the code and into each resolve answer alike. The two must agree, or no chain would
// match the code.
constexpr const char* salt = "00112233445566778899aabbccddeeff";
// Has the form of a fingerprint but belongs to none of the certificates, so a link that names it
// is refused for the mismatch and not for its form.
constexpr const char* other_fp = "1111111111111111111111111111111111111111111111111111111111111111";

Identity test_identity() {
    static test::TempDir dir;
    return *identity_key(dir / "identity.key");
}

// Signs the certificate's own fingerprint, the next one and the time with this certificate's key.
// Changing one of them afterwards breaks the signature, while calling link again with other values
// gives a link that is valid by itself.
Handoff link(const TestCert& cert, const std::string& next, std::uint64_t time) {
    return Handoff{hex_lower(cert.der()), hex_lower(cert.sign(handoff_message(cert.fingerprint(), next, time))), next,
                   time};
}

std::string resolved_json(const std::string& fingerprint, const std::vector<Handoff>& handoffs,
                          const std::string& address = "127.0.0.1:30111") {
    nlohmann::ordered_json j;
    // Not the code that was asked for, yet the good chain is accepted with it: the proof lies in
    // the salt, the fingerprint and the handoffs.
    j["code"] = "as the list has it";
    j["address"] = address;
    j["fingerprint"] = fingerprint;
    j["salt"] = salt;
    j["ticket"] = "t-1";
    // Set explicitly so that no handoffs come out as []; a value that was never assigned would be
    // written as null.
    j["handoffs"] = nlohmann::json::array();
    for (const auto& h : handoffs)
        j["handoffs"].push_back({{"cert", h.cert}, {"sig", h.sig}, {"next", h.next}, {"time", h.time}});
    return j.dump();
}

// A list whose resolve answer the test sets; short code "abcdef" looks up to
// `long_code`.
struct List {
    std::mutex mutex;
    std::string long_code;
    FakeReply resolve_reply;
    std::vector<FakeReply> first_resolve_replies;  // used up before resolve_reply
    // Declared last because the handler uses the members above through this: they are built before
    // the peer can call it and destroyed only after the peer is gone.
    FakeList peer{[this](const test::FakeRequest& r) {
        std::lock_guard lock(mutex);
        if (r.target == "/v1/servers/abcdef")
            return FakeReply(200, "{\"short\":\"abcdef\",\"code\":\"" + long_code + "\"}");
        if (r.target == "/v1/resolve") {
            // Queued replies go out once each, in order; after that each resolve gets
            // resolve_reply. That lets a test ask for work first and then give the real answer.
            if (!first_resolve_replies.empty()) {
                FakeReply reply = first_resolve_replies.front();
                first_resolve_replies.erase(first_resolve_replies.begin());
                return reply;
            }
            return resolve_reply;
        }
        return FakeReply(404, "{\"error\":\"no such path\"}");
    }};
    void answer(std::string body) {
        // Takes the handler's lock, since the peer may be reading the reply while a test replaces
        // it.
        std::lock_guard lock(mutex);
        resolve_reply = FakeReply(200, std::move(body));
    }
};

TEST(CertificateSignature, EachKeyKindVerifiesItsOwnSignatures) {
    for (KeyKind kind : {KeyKind::ed25519, KeyKind::p256, KeyKind::p384}) {
        TestCert cert(kind);
        const std::string sig = hex_lower(cert.sign("message"));
        EXPECT_TRUE(verify_with_certificate(cert.der(), "message", sig));
        // Hex digits are accepted in either case.
        EXPECT_TRUE(verify_with_certificate(cert.der(), "message", text::ascii_upper(sig)));
        EXPECT_FALSE(verify_with_certificate(cert.der(), "messagE", sig));
        // Dropping one character leaves an odd number of hex digits, which can't be bytes;
        // dropping the first byte of the certificate below leaves no valid DER.
        EXPECT_FALSE(verify_with_certificate(cert.der(), "message", sig.substr(1)));
        EXPECT_FALSE(verify_with_certificate(cert.der().substr(1), "message", sig));
        EXPECT_FALSE(verify_with_certificate("", "message", sig));
    }
    TestCert rsa(KeyKind::rsa);
    // The signature is made with the certificate's own key and is refused for the key kind alone.
    EXPECT_FALSE(verify_with_certificate(rsa.der(), "m", hex_lower(rsa.sign("m"))));
    // A P-256 signature (SHA-256) under a P-384 key's certificate never verifies.
    TestCert p256(KeyKind::p256), p384(KeyKind::p384);
    EXPECT_FALSE(verify_with_certificate(p384.der(), "m", hex_lower(p256.sign("m"))));
}

class HandoffChain : public testing::Test {
protected:
    // Members are built in the order they are declared, and code and chain read these
    // fingerprints, so the certificates must stay above them.
    TestCert a{KeyKind::ed25519}, b{KeyKind::p256}, c{KeyKind::p384}, now{KeyKind::ed25519};
    // The code belongs to the oldest certificate, a, while the server now shows the last one. The
    // chain a, b, c, now is what ties the two together.
    std::string code = *code_for_certificate(a.fingerprint(), salt);
    // The middle time is the largest 64-bit value, which must survive both the JSON and the signed
    // message. It is also later than the 3 that follows, so the times need not rise.
    std::vector<Handoff> chain{link(a, b.fingerprint(), 1), link(b, c.fingerprint(), 18446744073709551615ull),
                               link(c, now.fingerprint(), 3)};
    List list;
    void SetUp() override { list.long_code = code; }
};

TEST_F(HandoffChain, ThreeLinksAcrossKeyKindsAreAccepted) {
    EXPECT_TRUE(code_matches(code, salt, chain, now.fingerprint()));
    EXPECT_TRUE(code_matches(code, salt, chain, text::ascii_upper(now.fingerprint())));
    // A valid link yields the fingerprint it hands over to, which the next link's certificate has
    // to match.
    EXPECT_EQ(verify_handoff(chain[1]), b.fingerprint());
    list.answer(resolved_json(now.fingerprint(), chain));
    // The short code is first looked up to the long one, and the chain is then checked against
    // that.
    auto r = list_resolve(list.peer.base(), test_identity(), "abcdef");
    ASSERT_TRUE(r.has_value()) << r.error().display();
    EXPECT_EQ(r->handoffs, chain);
    EXPECT_EQ(r->ticket, "t-1");
}

std::string flip_hex(std::string s, std::size_t at) {
    // The digit always changes: 0 becomes 1 and every other digit becomes 0. The string is a copy,
    // so the caller's chain stays as it was; at must lie inside it.
    s[at] = s[at] == '0' ? '1' : '0';
    return s;
}

TEST_F(HandoffChain, EveryTamperedChainIsRefusedWithTheText) {
    std::vector<std::pair<std::string, std::vector<Handoff>>> variants;
    std::string fingerprint = now.fingerprint();
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const std::string n = std::to_string(i);
        // Each variant starts from a fresh copy of the good chain, so exactly one thing differs
        // and a refusal can be put down to it.
        auto v = chain;
        v[i].cert = flip_hex(v[i].cert, v[i].cert.size() / 2);
        variants.push_back({"certificate byte of link " + n, v});
        v = chain;
        // The key inside is unchanged by this flip, so the link's signature could still fit the
        // key; it takes a fingerprint over the whole certificate to notice.
        v[i].cert = flip_hex(v[i].cert, v[i].cert.size() - 4);  // in the certificate's own signature
        variants.push_back({"certificate tail of link " + n, v});
        v = chain;
        v[i].sig = flip_hex(v[i].sig, 10);
        variants.push_back({"signature of link " + n, v});
        v = chain;
        v[i].next = flip_hex(v[i].next, 0);
        variants.push_back({"next of link " + n, v});
        v = chain;
        // Flips the lowest bit, so the times 1, 18446744073709551615 and 3 become 0,
        // 18446744073709551614 and 2. Adding 1 would wrap the middle one to 0.
        v[i].time ^= 1;
        variants.push_back({"time of link " + n, v});
    }
    auto v = chain;
    // This link is properly signed and fails only because its next doesn't lead to c.
    v[1] = link(b, other_fp, 18446744073709551615ull);  // link 2 names another certificate than link 3's
    variants.push_back({"broken middle", v});
    v = chain;
    v[2] = link(c, other_fp, 3);  // ends on another certificate
    variants.push_back({"ends elsewhere", v});
    v = chain;
    // Capitals are refused in a link's next, although the current fingerprint may be given in
    // them.
    v[2].next = text::ascii_upper(v[2].next);
    variants.push_back({"next in capitals", v});
    v = chain;
    v[1].cert = v[1].cert.substr(1);
    variants.push_back({"odd cert digits", v});
    v = chain;
    v[1].next = v[1].next.substr(1);
    variants.push_back({"63-digit next", v});
    TestCert rsa(KeyKind::rsa);
    // Both links are signed and joined correctly, so the RSA key is the only reason to refuse.
    v = {link(a, rsa.fingerprint(), 1), link(rsa, now.fingerprint(), 2)};
    variants.push_back({"rsa link", v});
    v = chain;
    // What remains is a sound chain from b to now, but the code was made from a.
    v.erase(v.begin());
    variants.push_back({"first link dropped", v});

    const Identity id = test_identity();
    for (const auto& [name, handoffs] : variants) {
        SCOPED_TRACE(name);
        // Checked directly and then through a whole resolve, so the player's text is tested for
        // each variant as well. The long code is used, which needs no look-up.
        EXPECT_FALSE(code_matches(code, salt, handoffs, fingerprint));
        list.answer(resolved_json(fingerprint, handoffs));
        auto r = list_resolve(list.peer.base(), id, code);
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().display(), "refused: the list gave a certificate that is not this code's: not joined");
    }
}

TEST_F(HandoffChain, DirectCertificateAndAddresses) {
    // No handoffs: the code is the current certificate's.
    const std::string direct = *code_for_certificate(now.fingerprint(), salt);
    list.long_code = direct;
    EXPECT_TRUE(code_matches(direct, salt, {}, text::ascii_upper(now.fingerprint())));
    // Only the end of the salt differs, and the code no longer matches.
    EXPECT_FALSE(code_matches(direct, "00112233445566778899aabbccddeef0", {}, now.fingerprint()));
    // A short code can't be checked against a certificate; it has to be looked up first.
    EXPECT_FALSE(code_matches("abcdef", salt, {}, now.fingerprint()));
    const Identity id = test_identity();
    // Port 0 parses as a socket address, but nothing can be joined there, so it gets the same
    // error as a missing address.
    struct { const char* address; bool ok; } cases[] = {
        {"127.0.0.1:30111", true}, {"[::1]:30111", true},  {"example:30111", false},
        {"127.0.0.1", false},      {"127.0.0.1:0", false}, {"", false},
    };
    for (const auto& c : cases) {
        // The fingerprint is sent in capitals and must still match the code.
        list.answer(resolved_json(text::ascii_upper(now.fingerprint()), {}, c.address));
        auto r = list_resolve(list.peer.base(), id, direct);
        if (c.ok) {
            ASSERT_TRUE(r.has_value()) << c.address << ": " << r.error().display();
            EXPECT_EQ(r->address, c.address);
        } else {
            ASSERT_FALSE(r.has_value()) << c.address;
            EXPECT_EQ(r.error().display(), "protocol: the list gave no address") << c.address;
        }
    }
}

TEST_F(HandoffChain, ResolveAnsweredWithMoreWorkIsSignedAndWorked) {
    const Identity id = test_identity();
    list.answer(resolved_json(now.fingerprint(), chain));
    list.first_resolve_replies = {FakeReply(402, "{\"work\":20}")};
    auto r = list_resolve(list.peer.base(), id, "ABCDEF");
    ASSERT_TRUE(r.has_value()) << r.error().display();
    auto log = list.peer.requests();
    // The look-up, the resolve answered with 402, and the resolve with the work done.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].target, "/v1/servers/abcdef");
    auto first = test::inspect_signed(log[1]), second = test::inspect_signed(log[2]);
    for (const auto& post : {first, second}) {
        EXPECT_TRUE(post.envelope);
        EXPECT_TRUE(post.signature);
        EXPECT_EQ(post.code, code);
        EXPECT_EQ(post.key, id.public_key_hex());
        EXPECT_EQ(post.nonce.size(), 16u);
        // The payload has to be compact JSON; none of its values contains a space, so a single one
        // would come from formatting.
        EXPECT_EQ(post.payload.find(' '), std::string::npos);
    }
    // Each round draws a new nonce instead of signing the first one again.
    EXPECT_NE(first.nonce, second.nonce);
    EXPECT_GE(second.work_bits, 20u);
    EXPECT_TRUE(second.payload.starts_with("{\"code\":"));
    EXPECT_LT(second.payload.find("\"time\""), second.payload.find("\"work\""));
    EXPECT_LT(second.payload.find("\"work\""), second.payload.find("\"nonce\""));
}

TEST_F(HandoffChain, RefusedAndUnreadableResolveAnswers) {
    const Identity id = test_identity();
    list.resolve_reply = FakeReply(503, "busy");
    EXPECT_EQ(list_resolve(list.peer.base(), id, code).error().display(), "refused: the list said 503: busy");
    // A repeated key makes the answer unreadable; neither of the two addresses is picked.
    list.answer("{\"address\":\"127.0.0.1:1\",\"address\":\"127.0.0.1:2\"}");
    EXPECT_EQ(list_resolve(list.peer.base(), id, code).error().kind(), NetErrorKind::Message);
    // The time is unsigned, so a negative one is a reading error and not a refused chain.
    list.answer("{\"handoffs\":[{\"time\":-1}]}");
    EXPECT_EQ(list_resolve(list.peer.base(), id, code).error().kind(), NetErrorKind::Message);
    EXPECT_EQ(list_resolve(list.peer.base(), id, "nope").error().display(), "refused: `nope` is no server code");
}

TEST(ListLookup, LongCodesAreNotSentAndShortOnesChecked) {
    const std::string long_code = "kalv-1234-abcd-efgh-jkmn-pqrs";
    std::mutex m;
    std::string body;
    int status = 200;
    // Captures m, body and status by reference. They are declared above the peer, so they outlive
    // it.
    FakeList peer([&](const test::FakeRequest&) {
        std::lock_guard lock(m);
        return FakeReply(status, body);
    });
    auto set = [&](int s, std::string b) {
        std::lock_guard lock(m);
        status = s;
        body = std::move(b);
    };
    EXPECT_EQ(*list_lookup(peer.base(), "KALV 1234 ABCD EFGH JKMN PQRS"), long_code);
    // A long code is only rewritten to its canonical form, without asking the list.
    EXPECT_TRUE(peer.requests().empty());

    set(200, "{\"short\":\"abcdef\",\"code\":\"" + long_code + "\",\"extra\":[1]}");
    // The typed short code may have spaces around it and capitals, the request uses the plain
    // form, and an unknown field in the answer is ignored.
    EXPECT_EQ(*list_lookup(peer.base(), " ABCDEF "), long_code);
    EXPECT_EQ(peer.requests().back().target, "/v1/servers/abcdef");

    // Another short code, the long one in capitals, the long one with spaces, and none at all.
    // Spelling that is forgiven in what a player types is not forgiven in the list's answer.
    const char* wrong[] = {"{\"short\":\"abcdeg\",\"code\":\"kalv-1234-abcd-efgh-jkmn-pqrs\"}",
                           "{\"short\":\"abcdef\",\"code\":\"KALV-1234-ABCD-EFGH-JKMN-PQRS\"}",
                           "{\"short\":\"abcdef\",\"code\":\"kalv 1234 abcd efgh jkmn pqrs\"}",
                           "{\"short\":\"abcdef\"}"};
    for (const char* b : wrong) {
        set(200, b);
        EXPECT_EQ(list_lookup(peer.base(), "abcdef").error().display(), "refused: the list's answer is not this code's")
            << b;
    }
    set(404, "{\"error\":\"gone\"}");
    EXPECT_EQ(list_lookup(peer.base(), "abcdef").error().display(), "refused: the list said 404: gone");
    set(200, "{\"short\":1}");
    // A field of the wrong type fails while the JSON is read and gives a Message, whereas a
    // missing code above reads well and is then refused.
    EXPECT_EQ(list_lookup(peer.base(), "abcdef").error().kind(), NetErrorKind::Message);
    EXPECT_EQ(list_lookup(peer.base(), "abc").error().display(), "refused: `abc` is no server code");
}

}  // namespace
}  // namespace kalv
