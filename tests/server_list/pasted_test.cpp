// Classification of pasted text: links of the URL scheme and of both share
// hosts, long and short codes, direct server lines, codes being typed, and
// everything that must stay search words.
#include "server_list/pasted.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "build_constants.hpp"
#include "support/case_name.hpp"

namespace kalv::pasted {

// Readable failures: each alternative printed as the classification it is.
void PrintTo(const Text&, std::ostream* os) { *os << "Text"; }
// GoogleTest finds these printers through the namespace of their argument, so they have to stand
// in kalv::pasted next to the types and not in the test's own namespace.
void PrintTo(const Code& c, std::ostream* os) { *os << "Code(" << c.code << ")"; }
void PrintTo(const PartialCode& p, std::ostream* os) {
    *os << "PartialCode(" << p.typed << ", " << p.needed << ")";
}
void PrintTo(const ServerLine& l, std::ostream* os) {
    *os << "ServerLine(" << l.address << ", " << l.fingerprint << ")";
}

}  // namespace kalv::pasted

namespace kalv {
namespace {

using pasted::Code;
using pasted::PartialCode;
using pasted::ServerLine;
using pasted::Text;

// The one form every accepted long code is brought to: lower case, the mark, then 20 symbols in
// five groups of four.
const std::string canonical = "kalv-1234-abcd-efgh-jkmn-pqrs";
const std::string hex64 = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
// The same digits as hex64 in upper case, to show that a fingerprint is lowered.
const std::string hex64_upper = "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF";
// The hosts are taken from the build constants, so the cases stay right when a build uses other
// hosts.
const std::string web = build::list_web_host;
const std::string short_host = build::list_short_host;

struct Case {
    std::string text;
    PastedInput expected;
};

// Without a printer GoogleTest would show the parameter as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << test::case_name(c.text); }

class Classify : public testing::TestWithParam<Case> {};

TEST_P(Classify, Input) {
    EXPECT_EQ(classify_input(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Links, Classify,
    testing::Values(
        Case{"kalv://join/abcdef/", Code{"abcdef"}},
        Case{"KALV://abcdef", Code{"abcdef"}},
        Case{"  kalv://ABCDEF//  ", Code{"abcdef"}},
        Case{"https://www." + web + "/s/abcdef", Code{"abcdef"}},
        Case{"HTTP://" + web + "/s/ABCDEF/", Code{"abcdef"}},
        Case{web + "/s/abcdef", Code{"abcdef"}},
        Case{"https://" + short_host + "/s/abcdef", Code{"abcdef"}},
        Case{"www." + short_host + "/s/abcdef", Code{"abcdef"}},
        Case{"kalv://kalv-1234-abcd-efgh-jkmn-pqrs", Code{canonical}},
        Case{"kalv://1234-abcd-efgh-jkmn-pqrs", Code{canonical}},
        Case{"kalv://join/1234abcdefghjkmnpqrs/", Code{canonical}},
        Case{"https://" + web + "/s/1234-abcd-efgh-jkmn-pqrs", Code{canonical}},
        // Another host, or the share path missing, is just text.
        Case{"https://example.org/s/abcdef", Text{}},
        Case{"https://" + web + "/abcdef", Text{}},
        Case{"https://" + web + "x/s/abcdef", Text{}}));

INSTANTIATE_TEST_SUITE_P(
    Codes, Classify,
    testing::Values(
        Case{canonical, Code{canonical}},
        Case{"kalv 1234 abcd efgh jkmn pqrs", Code{canonical}},
        Case{"  KALV_1234_ABCD_EFGH_JKMN_PQRS ", Code{canonical}},
        // A bare short code is as likely a word.
        Case{"abcdef", Text{}},
        Case{"ABCDEF", Text{}}));

// The line is an address with a port, then blanks, then exactly 64 hex digits and nothing more.
// The port must be from 1 to 65535. A plus sign and leading zeros are accepted, and the address is
// kept as typed, so host:+00030111 is not rewritten; only the fingerprint is lowered.
INSTANTIATE_TEST_SUITE_P(
    ServerLines, Classify,
    testing::Values(
        Case{"192.168.1.20:30111 " + hex64_upper, ServerLine{"192.168.1.20:30111", hex64}},
        Case{"Play.Example.org:30111\u3000\t" + hex64, ServerLine{"Play.Example.org:30111", hex64}},
        Case{"[::1]:30111 " + hex64, ServerLine{"[::1]:30111", hex64}},
        Case{"host:+00030111 " + hex64, ServerLine{"host:+00030111", hex64}},
        Case{"host:65535 " + hex64, ServerLine{"host:65535", hex64}},
        Case{"192.168.1.20:0 " + hex64, Text{}},
        Case{"192.168.1.20:65536 " + hex64, Text{}},
        Case{"192.168.1.20:+ " + hex64, Text{}},
        Case{"192.168.1.20:-1 " + hex64, Text{}},
        Case{":30111 " + hex64, Text{}},
        Case{"192.168.1.20: " + hex64, Text{}},
        Case{"192.168.1.20 " + hex64, Text{}},
        Case{"192.168.1.20:30111 " + hex64 + " x", Text{}},
        Case{"192.168.1.20:30111 " + hex64.substr(1), Text{}},
        Case{"192.168.1.20:30111 g" + hex64.substr(1), Text{}}));

// The pair is the symbols typed so far and the 20 a long code needs, with mark and dashes not
// counted: four full groups and pqr give 4 * 4 + 3 = 19. KALV12 counts without a dash, so kalvin
// stays a word only because i is no code symbol. A blank after the mark is accepted in a full code
// but not in a partial one.
INSTANTIATE_TEST_SUITE_P(
    Partial, Classify,
    testing::Values(
        Case{"kalv-12", PartialCode{2, 20}},
        Case{"kalv-", PartialCode{0, 20}},
        Case{"KALV12", PartialCode{2, 20}},
        Case{"kalv-1234-abcd-efgh-jkmn-pqr", PartialCode{19, 20}},
        Case{"kalvin", Text{}},
        Case{"kalv 12", Text{}},
        Case{"kalv://xyz", PartialCode{3, 20}},
        Case{"kalv://kalv-12", PartialCode{2, 20}},
        Case{"https://" + web + "/s/abc", PartialCode{3, 20}},
        Case{"kalv://x!z", Text{}},
        // 20 symbols with a u: no long code, and too many to be partial.
        Case{"kalv-1234-abcd-efgh-jkmn-pqru", Text{}},
        Case{"kalv://1234-abcd-efgh-jkmn-pqru", Text{}},
        Case{"kalv-12é", Text{}},
        // Words without the code's mark stay words.
        Case{"12", Text{}},
        Case{"mi casa", Text{}},
        Case{"", Text{}}));

TEST(ClassifyCodeInput, CountsABareShortCodeAsACode) {
    // The expected side is wrapped in PastedInput so that both sides of the comparison have the
    // same type.
    EXPECT_EQ(classify_input("AbCdEf"), PastedInput(Text{}));
    EXPECT_EQ(classify_code_input("AbCdEf"), PastedInput(Code{"abcdef"}));
    EXPECT_EQ(classify_code_input(" abcdef "), PastedInput(Code{"abcdef"}));
    // Everything else is classified as usual.
    EXPECT_EQ(classify_code_input("kalv-12"), PastedInput(PartialCode{2, 20}));
    // Seven letters are one too many for a short code, and without the mark they can't be a
    // partial long one.
    EXPECT_EQ(classify_code_input("abcdefg"), PastedInput(Text{}));
}

TEST(CodeSymbols, DropsBlanksDashesAndUnderscores) {
    // Only separators are dropped. The é stays as one symbol, so a caller can still see it and
    // refuse the text, as it does with "kalv-12é".
    EXPECT_EQ(code_symbols(" a-b_c d\u00e9"), U"abcd\u00e9");
    EXPECT_EQ(code_symbols("- _"), U"");
}

}  // namespace
}  // namespace kalv
