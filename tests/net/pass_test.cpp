/*
 * Builds the signed pass line from an exporter, a certificate fingerprint and a signer, and checks
 * it byte by byte. The exporter's 32 bytes and the lowered fingerprint go into pass_message, and
 * pass_line signs that message and appends the signature in hex. The tests rebuild the message on
 * their own and verify the signature with the public key, as the receiving side would. When the
 * exporter yields nothing or the wrong length, neither function returns a value.
 */
#include "net/status/pass.hpp"

#include <gtest/gtest.h>
#include <nettle/eddsa.h>

#include <array>

#include "util/hex.hpp"

namespace kalv {
namespace {

// A test key of our own; the pass must verify with its public half.
struct TestKey {
    // The public half is derived from the seed in the constructor, so a changed seed would need
    // pub computed again.
    std::array<std::uint8_t, ED25519_KEY_SIZE> seed{};
    std::array<std::uint8_t, ED25519_KEY_SIZE> pub{};
    TestKey() {
        // A fixed pattern, 1, 8, 15 and so on up to 31 * 7 + 1 = 218, which fits a byte and gives
        // the same key on each run.
        for (std::size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<std::uint8_t>(i * 7 + 1);
        ed25519_sha512_public_key(pub.data(), seed.data());
    }
    std::string pub_hex() const { return hex_lower(std::string_view(reinterpret_cast<const char*>(pub.data()), 32)); }
    // The signer's function keeps a pointer to this key, so the key must outlive the signer. It
    // returns the 64 signature bytes as 128 hex digits.
    PassSigner signer() const {
        return {pub_hex(), [this](std::string_view m) {
                    std::array<std::uint8_t, ED25519_SIGNATURE_SIZE> sig{};
                    ed25519_sha512_sign(pub.data(), seed.data(), m.size(),
                                        reinterpret_cast<const std::uint8_t*>(m.data()), sig.data());
                    return hex_lower(std::string_view(reinterpret_cast<const char*>(sig.data()), sig.size()));
                }};
    }
    bool verifies(std::string_view message, std::string_view sig_hex) const {
        auto sig = hex_decode(sig_hex);
        // The verify call is given no signature length and reads a full signature, so a shorter
        // one must be turned away first.
        if (!sig || sig->size() != ED25519_SIGNATURE_SIZE) return false;
        return ed25519_sha512_verify(pub.data(), message.size(), reinterpret_cast<const std::uint8_t*>(message.data()),
                                     reinterpret_cast<const std::uint8_t*>(sig->data())) == 1;
    }
};

const std::string exported(32, '\x5a');

// An exporter that remembers what it was asked.
struct Recorder {
    std::string label, context;
    std::size_t length = 0;
    // The returned function writes into this Recorder, which must therefore outlive it. The views
    // are copied into strings so that the request can be examined after the call.
    KeyingExporter exporter() {
        return [this](std::string_view l, std::string_view c, std::size_t n) -> std::optional<std::string> {
            label = l;
            context = c;
            length = n;
            return exported;
        };
    }
};

TEST(Pass, MessageBytesAndExporterRequest) {
    Recorder rec;
    std::string fp = "ABCDEF0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789";
    auto message = pass_message(rec.exporter(), fp);
    ASSERT_TRUE(message);
    EXPECT_EQ(rec.label, "EXPORTER-kalv-status-player-1");
    EXPECT_EQ(rec.label.size(), 29u);
    EXPECT_EQ(rec.context, "");
    EXPECT_EQ(rec.length, 32u);
    // The length 21 is given explicitly to keep the zero byte after the 20 characters of text.
    // Without it the string would end before that byte.
    std::string expected = std::string("kalv status player 1\0", 21) +
                           "abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789" + std::string(1, '\0') +
                           exported;
    EXPECT_EQ(*message, expected);
    EXPECT_EQ(message->size(), 21u + 64u + 1u + 32u);
}

TEST(Pass, OnlyAsciiLettersAreLowered) {
    Recorder rec;
    auto message = pass_message(rec.exporter(), "\xC3\x89Z-9");  // É stays as it is
    ASSERT_TRUE(message);
    // The accented letter takes two bytes in UTF-8, so five bytes from offset 21 cover the whole
    // fingerprint.
    EXPECT_EQ(message->substr(21, 5), "\xC3\x89z-9");
}

TEST(Pass, LineCarriesKeyAndVerifyingSignature) {
    TestKey key;
    Recorder rec;
    std::string fp(64, 'A');
    auto line = pass_line(rec.exporter(), fp, key.signer());
    ASSERT_TRUE(line);
    std::string head = "kalv-pass!1 player " + key.pub_hex() + " ";
    ASSERT_TRUE(line->starts_with(head)) << *line;
    std::string sig = line->substr(head.size());
    EXPECT_EQ(sig.size(), 128u);
    EXPECT_EQ(sig.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(line->find('\n'), std::string::npos);
    // Signed over the lowered fingerprint: what a server with the same
    // exporter value and the pinned lower-case fingerprint rebuilds.
    std::string server_message = std::string("kalv status player 1\0", 21) + std::string(64, 'a') +
                                 std::string(1, '\0') + exported;
    EXPECT_TRUE(key.verifies(server_message, sig));
    std::string other_connection = server_message;
    // One flipped bit in the exported value, the last part of the message, is enough to make the
    // signature fail, which ties a pass to one connection.
    other_connection.back() ^= 1;
    EXPECT_FALSE(key.verifies(other_connection, sig));
}

TEST(Pass, RefusedOrMisSizedExportSendsNoPass) {
    TestKey key;
    KeyingExporter refuses = [](std::string_view, std::string_view, std::size_t) -> std::optional<std::string> {
        return std::nullopt;
    };
    // Ignores the requested length and returns 16 bytes where 32 were asked for.
    KeyingExporter short_export = [](std::string_view, std::string_view, std::size_t) -> std::optional<std::string> {
        return std::string(16, 'x');
    };
    EXPECT_FALSE(pass_message(refuses, "ab"));
    EXPECT_FALSE(pass_line(refuses, "ab", key.signer()));
    EXPECT_FALSE(pass_message(short_export, "ab"));
    EXPECT_FALSE(pass_message(KeyingExporter{}, "ab"));
}

}  // namespace
}  // namespace kalv
