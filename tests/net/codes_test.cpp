// Server codes: the ways of writing a long code, short codes, the code of a
// certificate (checked against an independent bit-by-bit derivation and a
// vector computed outside this code base) and the share link.
#include "net/kalv_list/codes.hpp"

#include <gtest/gtest.h>

#include <bitset>
#include <optional>
#include <ostream>
#include <string>

#include "build_constants.hpp"
#include "support/case_name.hpp"
#include "util/hex.hpp"
#include "util/text.hpp"

namespace kalv {
namespace {

constexpr const char* canonical = "kalv-1234-abcd-efgh-jkmn-pqrs";

struct LongCase {
    const char* text;
    std::optional<std::string> expected;
};

void PrintTo(const LongCase& c, std::ostream* os) { *os << test::case_name(c.text); }

class LongCodeParse : public testing::TestWithParam<LongCase> {};

TEST_P(LongCodeParse, GivesCanonicalFormOrNothing) {
    EXPECT_EQ(parse_long_code(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, LongCodeParse,
    testing::Values(
        LongCase{"kalv-1234-abcd-efgh-jkmn-pqrs", canonical},
        LongCase{"KALV-1234-ABCD-efgh-JKMN-PQRS", canonical},
        LongCase{"kalv 1234 abcd efgh jkmn pqrs", canonical},
        LongCase{"kalv_1234abcdefghjkmnpqrs", canonical},
        LongCase{"kalv1234abcdefghjkmnpqrs", canonical},
        LongCase{"kalv-12-34abcd-e-fghjkmnpq-rs", canonical},
        // Unicode white space around it, and Unicode lower-casing: the
        // Kelvin sign lowers to "k".
        LongCase{"\u3000 kalv-1234-abcd-efgh-jkmn-pqrs\t\u00a0", canonical},
        LongCase{"\u212aALV-1234-ABCD-EFGH-JKMN-PQRS", canonical},
        // i and l read as 1, o as 0 (also in capitals, which lower first).
        LongCase{"kalv-i2l4-abcd-efgh-jkmn-pqro", "kalv-1214-abcd-efgh-jkmn-pqr0"},
        LongCase{"KALV-I2L4-ABCD-EFGH-JKMN-PQRO", "kalv-1214-abcd-efgh-jkmn-pqr0"},
        // u is no symbol; 19 and 21 symbols; not starting with "kalv".
        LongCase{"kalv-1234-abcd-efgh-jkmn-pqru", std::nullopt},
        LongCase{"kalv-1234-abcd-efgh-jkmn-pqr", std::nullopt},
        LongCase{"kalv-1234-abcd-efgh-jkmn-pqrs0", std::nullopt},
        LongCase{"kal-1234-abcd-efgh-jkmn-pqrs", std::nullopt},
        LongCase{"x kalv-1234-abcd-efgh-jkmn-pqrs", std::nullopt},
        // A blank is a separator, other white space inside is not.
        LongCase{"kalv-1234\tabcd-efgh-jkmn-pqrs", std::nullopt},
        LongCase{"kalv", std::nullopt}, LongCase{"", std::nullopt},
        LongCase{"abcdef", std::nullopt}));

struct ShortCase {
    const char* text;
    std::optional<std::string> expected;
};

void PrintTo(const ShortCase& c, std::ostream* os) { *os << test::case_name(c.text); }

class ShortCodeParse : public testing::TestWithParam<ShortCase> {};

TEST_P(ShortCodeParse, GivesLowerCaseOrNothing) {
    EXPECT_EQ(parse_short_code(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ShortCodeParse,
    testing::Values(ShortCase{"abcdef", "abcdef"}, ShortCase{"ABCDEF", "abcdef"},
                    ShortCase{"  x7u9z2\u3000", "x7u9z2"},  // u is allowed here
                    ShortCase{"abcde0", std::nullopt}, ShortCase{"abcde1", std::nullopt},
                    ShortCase{"abcdei", std::nullopt}, ShortCase{"abcdel", std::nullopt},
                    ShortCase{"abcdeo", std::nullopt}, ShortCase{"abcde", std::nullopt},
                    ShortCase{"abcdefg", std::nullopt}, ShortCase{"abc def", std::nullopt},
                    ShortCase{"abc-de", std::nullopt},
                    // Six bytes, but not six letters of the alphabet.
                    ShortCase{"abc\u00e9d", std::nullopt}));

TEST(FormatLongCode, GroupsTwentySymbolsByFour) {
    EXPECT_EQ(format_long_code("0123456789abcdefghjk"), "kalv-0123-4567-89ab-cdef-ghjk");
}

TEST(NormaliseCodeSymbols, DropsSeparatorsAndMapsLookAlikes) {
    EXPECT_EQ(normalise_code_symbols("-a b_c-ilo"), "abc110");
    // Everything else passes, left for the alphabet check.
    EXPECT_EQ(normalise_code_symbols("u\u00e9Z"), "u\u00e9Z");
}

// The same derivation written the long way round: the digest as a string of
// bits, cut into groups of five.
std::string long_code_by_bits(const std::string& fingerprint_lower, const std::string& salt_hex) {
    std::string message("kalv list code 1", 16);
    message += '\0';
    message += fingerprint_lower;
    message += '\0';
    message += *hex_decode(salt_hex);
    auto digest = sha256(message);
    std::string bits;
    for (auto byte : digest) bits += std::bitset<8>(byte).to_string();
    std::string symbols;
    for (int group = 0; group < 20; ++group)
        symbols += "0123456789abcdefghjkmnpqrstvwxyz"[std::stoi(bits.substr(group * 5, 5), nullptr, 2)];
    return "kalv-" + symbols.substr(0, 4) + "-" + symbols.substr(4, 4) + "-" + symbols.substr(8, 4) +
           "-" + symbols.substr(12, 4) + "-" + symbols.substr(16, 4);
}

TEST(CodeForCertificate, MatchesAVectorComputedElsewhere) {
    // SHA-256 of "example certificate" as the fingerprint. Its code digest
    // begins fe 0c 42 ...: top five bits 11111 give "z", then 110 and 00
    // give 24, "r".
    const std::string fingerprint = "60a3fc80cd8d087bc8168f6570269dc500863b337424a07aa71b9a104dc25c7f";
    const std::string salt = "00112233445566778899aabbccddeeff";
    EXPECT_EQ(code_for_certificate(fingerprint, salt), "kalv-zr64-5d4f-ejvx-vekm-06nr");
}

TEST(CodeForCertificate, AgreesWithBitStringDerivation) {
    for (int i = 0; i < 50; ++i) {
        std::string fingerprint = sha256_hex("certificate " + std::to_string(i));
        std::string salt = sha256_hex("salt " + std::to_string(i)).substr(0, 32);
        EXPECT_EQ(code_for_certificate(fingerprint, salt), long_code_by_bits(fingerprint, salt)) << i;
    }
}

TEST(CodeForCertificate, IgnoresCaseAndSurroundingWhiteSpace) {
    const std::string fingerprint = sha256_hex("a certificate");
    const std::string salt = "0123456789abcdef0123456789abcdef";
    auto code = code_for_certificate(fingerprint, salt);
    ASSERT_TRUE(code);
    EXPECT_EQ(code_for_certificate(text::ascii_upper(fingerprint), text::ascii_upper(salt)), code);
    EXPECT_EQ(code_for_certificate(" " + fingerprint + "\n", "\t" + salt + " "), code);
}

TEST(CodeForCertificate, RefusesMalformedInputs) {
    const std::string fp = sha256_hex("a certificate");
    const std::string salt = "0123456789abcdef0123456789abcdef";
    EXPECT_FALSE(code_for_certificate(fp.substr(1), salt));          // 63 digits
    EXPECT_FALSE(code_for_certificate(fp + "0", salt));              // 65 digits
    EXPECT_FALSE(code_for_certificate("g" + fp.substr(1), salt));    // not hex
    EXPECT_FALSE(code_for_certificate(fp, salt.substr(1)));          // 31 digits
    EXPECT_FALSE(code_for_certificate(fp, salt + "0"));              // 33 digits
    EXPECT_FALSE(code_for_certificate(fp, "x" + salt.substr(1)));    // not hex
}

TEST(IsHex32, ExactlyThirtyTwoDigitsOfEitherCase) {
    EXPECT_TRUE(is_hex32("0123456789abcdefABCDEF0123456789"));
    EXPECT_FALSE(is_hex32("0123456789abcdefABCDEF012345678"));
    EXPECT_FALSE(is_hex32(" 0123456789abcdefABCDEF012345678"));
    EXPECT_FALSE(is_hex32("0123456789abcdefABCDEF012345678g"));
}

TEST(ShareLink, UsesLowerCaseShortCodeOrTextAsGiven) {
    const std::string base = std::string("https://") + build::list_web_host + "/s/";
    EXPECT_EQ(share_link("ABCDEF"), base + "abcdef");
    EXPECT_EQ(share_link(" abcdef "), base + "abcdef");
    EXPECT_EQ(share_link("Not A Code"), base + "Not A Code");
}

}  // namespace
}  // namespace kalv
