// Manifest reading, the version rule, the release addresses, the value
// checks and the signature check over the exact manifest bytes.
#include "update/manifest.hpp"

#include <gtest/gtest.h>

#include "support/release_signer.hpp"
#include "update/update_check.hpp"

namespace kalv {
namespace {

// Follows a manifest through the stages it must pass: the text is read into fields, the version is
// compared with the running one, the values are checked, and the signature is verified over the
// raw bytes. Reading is strict about types and duplicates but leaves the meaning of the values to
// manifest_fault. Many expectations are whole error texts, so rewording a message means changing
// its row here. This digest only has the right form, 64 lower-case hex digits; no test compares it
// with real content.
const std::string digest(64, 'a');

// The size is pasted in as raw JSON, so a test can pass -1, null or a quoted string. Extra must
// begin with a comma, as it lands just before the closing brace.
std::string manifest_text(std::string version = "0.3.0", std::string size = "1000", std::string extra = "") {
    return R"({"format":"kalv-app/1","channel":"stable","version":")" + version + R"(","asset":"kalv.exe",)"
           R"("sha256":")" + digest + R"(","size":)" + size + R"(,"published":1700000000,"expires":1800000000)" +
           extra + "}";
}

// Accepts exactly three parts of one to nine ASCII digits. Leading zeros are allowed and drop out
// of the value, so 01.002.0003 equals 1.2.3, while a ten-digit part is refused.
TEST(Version, Parse) {
    struct Case {
        const char* text;
        std::optional<Version> expected;
    } cases[] = {
        {"0.2.2", Version{0, 2, 2}},
        {"01.002.0003", Version{1, 2, 3}},
        {"999999999.0.1", Version{999999999, 0, 1}},
        {"1.2", std::nullopt},
        {"1.2.3.4", std::nullopt},
        {"1.2.3.", std::nullopt},
        {".1.2", std::nullopt},
        {"1..2", std::nullopt},
        {"v1.2.3", std::nullopt},
        {" 1.2.3", std::nullopt},
        {"1.2.3 ", std::nullopt},
        {"1.-2.3", std::nullopt},
        {"+1.2.3", std::nullopt},
        {"1.2.3a", std::nullopt},
        {"1234567890.0.0", std::nullopt},
        {"", std::nullopt},
        {"1.\xd9\xa1.3", std::nullopt},  // an Arabic-Indic digit is no ASCII digit
    };
    for (const auto& c : cases) EXPECT_EQ(parse_version(c.text), c.expected) << c.text;
}

// The rows assume a running version of 0.2.2 and have to move with it. Parts compare as numbers,
// so 0.2.10 is newer although it sorts before 0.2.2 as text, and a version that does not parse is
// never newer.
TEST(Version, NewerThanRunning) {
    struct Case {
        const char* text;
        bool newer;
    } cases[] = {
        {"0.2.2", false}, {"0.1.9", false}, {"0.2.3", true},  {"0.10.0", true},
        {"1.0.0", true},  {"0.2.10", true}, {"00.02.02", false}, {"0.3", false}, {"x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_newer_version(c.text), c.newer) << c.text;
    EXPECT_LT(*parse_version("0.99.99"), *parse_version("1.0.0"));
}

TEST(ManifestRead, AcceptsBothFormsAndSkipsExtraMembers) {
    const Manifest expected{"kalv-app/1", "stable", "0.3.0", "kalv.exe", digest, 1000, 1700000000, 1800000000};
    auto m = read_manifest(" \n" + manifest_text("0.3.0", "1000", R"(,"notes":{"a":[1,2]})") + "\r\n");
    ASSERT_TRUE(m) << m.error();
    EXPECT_EQ(*m, expected);

    // The array form has no names, so its values must stand in the order of the Manifest fields.
    auto array = read_manifest(R"(["kalv-app/1","stable","0.3.0","kalv.exe",")" + digest +
                               R"(",1000,1700000000,1800000000])");
    ASSERT_TRUE(array) << array.error();
    EXPECT_EQ(*array, expected);

    // The claim takes only the version; the size of -1 would make read_manifest fail but is passed
    // over here.
    auto claim = read_claim(R"({"other": null, "version": "9.9.9", "size": -1})");
    ASSERT_TRUE(claim) << claim.error();
    EXPECT_EQ(claim->version, "9.9.9");
}

// A number with a fraction or an exponent counts as floating point even when its value is whole,
// so 1e3 is refused and shown as 1000.0. One past the largest 64-bit value also turns into
// floating point instead of wrapping to 0.
TEST(ManifestRead, Refusals) {
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {R"({"format":"kalv-app/1","channel":"stable","version":"0.3.0","asset":"kalv.exe","sha256":")" + digest +
             R"(","size":1,"expires":1})",
         "missing field `published`"},
        {manifest_text("0.3.0", "1000", R"(,"size":5)"), "duplicate field `size`"},
        {manifest_text("0.3.0", "-1"), "invalid value: integer `-1`, expected u64"},
        {manifest_text("0.3.0", "1.5"), "invalid type: floating point `1.5`, expected u64"},
        {manifest_text("0.3.0", "1e3"), "invalid type: floating point `1000.0`, expected u64"},
        {manifest_text("0.3.0", "null"), "invalid type: null, expected u64"},
        {manifest_text("0.3.0", "18446744073709551616"),
         "invalid type: floating point `18446744073709551616.0`, expected u64"},
        {manifest_text("0.3.0", "\"1000\""), "invalid type: string \"1000\", expected u64"},
    };
    for (const auto& c : cases) {
        auto m = read_manifest(c.text);
        ASSERT_FALSE(m) << c.text;
        EXPECT_EQ(m.error(), c.error) << c.text;
    }
    // Nothing but white space may follow the first document, not even a second valid manifest.
    EXPECT_FALSE(read_manifest(manifest_text() + "x"));
    EXPECT_FALSE(read_manifest(manifest_text() + manifest_text()));
    EXPECT_EQ(read_claim(R"({"versions":"1.2.3"})").error(), "missing field `version`");
    EXPECT_EQ(read_claim(R"({"version":1})").error(), "invalid type: integer `1`, expected a string");
    // A repeated version is refused, so neither value silently wins over the other.
    EXPECT_FALSE(read_claim(R"({"version":"1.2.3","version":"1.2.4"})"));
    EXPECT_FALSE(read_claim("\"1.2.3\""));
}

// This is the largest value that fits; the next one up is in the refusals above. A size this big
// reads without error and is left for manifest_fault to turn down.
TEST(ManifestRead, BoundaryNumbersFitSixtyFourBits) {
    auto m = read_manifest(manifest_text("0.3.0", "18446744073709551615"));
    ASSERT_TRUE(m) << m.error();
    EXPECT_EQ(m->size, 18446744073709551615u);
}

// Rows with two bad values fix the order: app identity first, then version, digest and size. With
// version 0.3 and size 0, for example, the version is the one reported. The times are both 0 in
// the good manifest, so they play no part in this check.
TEST(ManifestFault, ChecksInOrder) {
    const Manifest good{"kalv-app/1", "stable", "0.3.0", "kalv.exe", digest, 1000, 0, 0};
    // Every call changes a new copy of the good manifest, so no row sees the change of another.
    auto with = [&](auto change) {
        Manifest m = good;
        change(m);
        return manifest_fault(m);
    };
    EXPECT_EQ(manifest_fault(good), std::nullopt);
    // The limit itself, 268435456 bytes, is still accepted; one byte more is the last row's fault.
    EXPECT_EQ(with([](Manifest& m) { m.size = update_size_limit; }), std::nullopt);
    struct Case {
        std::function<void(Manifest&)> change;
        std::string fault;
    } cases[] = {
        {[](Manifest& m) { m.format = "kalv-app/2"; }, "the manifest is not for this app (kalv-app/2 stable kalv.exe)"},
        {[](Manifest& m) { m.channel = "beta"; }, "the manifest is not for this app (kalv-app/1 beta kalv.exe)"},
        {[](Manifest& m) { m.asset = "KALV.EXE"; }, "the manifest is not for this app (kalv-app/1 stable KALV.EXE)"},
        {[](Manifest& m) { m.asset = "x"; m.version = "bad"; }, "the manifest is not for this app (kalv-app/1 stable x)"},
        {[](Manifest& m) { m.version = "0.3"; m.size = 0; }, "manifest has no valid version"},
        {[](Manifest& m) { m.sha256 = std::string(64, 'A'); }, "the manifest's sha256 is not valid"},
        {[](Manifest& m) { m.sha256 = std::string(63, 'a'); }, "the manifest's sha256 is not valid"},
        {[](Manifest& m) { m.sha256 = std::string(63, 'a') + "g"; m.size = 0; }, "the manifest's sha256 is not valid"},
        {[](Manifest& m) { m.size = 0; }, "the manifest's size is not valid (0)"},
        {[](Manifest& m) { m.size = update_size_limit + 1; }, "the manifest's size is not valid (268435457)"},
    };
    for (const auto& c : cases) EXPECT_EQ(with(c.change), c.fault);
}

// The version goes into the address unchanged, so 01.002.0003 is not shortened to 1.2.3 as its
// parsed value would be. The manifest and the manual downloads have no version in their path.
TEST(ReleaseAddresses, KeepTheVersionTextAsWritten) {
    EXPECT_EQ(manifest_url("https://h:1"), "https://h:1/kalv/stable/manifest.json");
    EXPECT_EQ(release_file_url("https://h", "01.002.0003", "manifest.json.sig"),
              "https://h/kalv/stable/download/v01.002.0003/manifest.json.sig");
    EXPECT_EQ(release_file_url("https://h", "0.3.0", "kalv.exe"), "https://h/kalv/stable/download/v0.3.0/kalv.exe");
    EXPECT_EQ(manual_download_url("https://h", "Kalv-Windows.zip"), "https://h/kalv/stable/Kalv-Windows.zip");
    EXPECT_EQ(manual_download_url("https://h:8443", "Kalv-Linux-x86_64.tar.gz"),
              "https://h:8443/kalv/stable/Kalv-Linux-x86_64.tar.gz");
}

// The label has 19 characters and the zero byte makes 20; the text adds 5, its leading space and
// final newline included. The expected string needs its length of 25 spelled out, or it would end
// at the zero byte.
TEST(ManifestSignature, SignedMessageIsLabelZeroAndExactBytes) {
    const std::string message = signed_manifest_message(" {x}\n");
    EXPECT_EQ(message.size(), 20u + 5u);
    EXPECT_EQ(message, std::string("Kalv app manifest 1\0 {x}\n", 25));
}

TEST(ManifestSignature, Table) {
    test::ReleaseSigner signer, other;
    // The added newline is part of what is signed, which lets a later row drop just that byte and
    // fail.
    const std::string bytes = manifest_text() + "\n";
    const std::string good = signer.sign_manifest(bytes);
    std::string upper = good;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The changed character is still a hex digit, so the signature stays readable and has to fail
    // on its value.
    std::string flipped = good;
    flipped[10] = flipped[10] == '0' ? '1' : '0';

    // The signature text may have white space around it and upper-case digits, but its length must
    // be exact. A key that is one byte short or empty makes the check answer false like any other
    // mismatch.
    struct Case {
        std::string key, manifest, signature;
        bool ok;
    } cases[] = {
        {signer.public_key_hex(), bytes, good, true},
        {signer.public_key_hex(), bytes, good + "\n", true},
        {signer.public_key_hex(), bytes, " \t\r\n" + upper + "\r\n", true},
        {signer.public_key_hex(), bytes, good + "\xe3\x80\x80", true},  // U+3000 is white space
        {signer.public_key_hex(), bytes, flipped, false},
        {signer.public_key_hex(), bytes, good.substr(0, 126), false},
        {signer.public_key_hex(), bytes, good + "00", false},
        {signer.public_key_hex(), bytes, good + "\xff", false},  // not UTF-8: replaced, so it fails
        {signer.public_key_hex(), bytes, "", false},
        {signer.public_key_hex(), manifest_text(), good, false},  // the same manifest without its last byte
        {signer.public_key_hex(), bytes, signer.sign_hex(bytes), false},  // signed without the label
        {other.public_key_hex(), bytes, good, false},
        {signer.public_key_hex().substr(2), bytes, good, false},
        {"", bytes, good, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(manifest_signature_ok(cases[i].key, cases[i].manifest, cases[i].signature), cases[i].ok)
            << "case " << i;
}

}  // namespace
}  // namespace kalv
