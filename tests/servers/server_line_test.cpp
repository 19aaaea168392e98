// The server line rules: what is accepted (the address kept as typed, the
// fingerprint lower-cased) and the message of the first rule broken, both
// halves of each message.
#include "servers/server_line.hpp"

#include <gtest/gtest.h>

#include "support/case_name.hpp"
#include "support/temp_dir.hpp"

namespace kalv {
namespace {

using test::case_name;

// Runs two tables of inputs through check_server_line and parse_server_line, which must agree on
// each of them. The first gives an error in both languages, the second a single text, compared
// here with the English half. The accepted table shows what is normalised, the refused one which
// rule is reported first. The fingerprints are built to be exactly 64 characters long unless a
// case changes them.
const std::string fp(64, 'a');
const std::string FP(64, 'A');
// 22 characters plus 42 make 64, covering each hex digit in both cases.
const std::string mixed = "0123456789abcdefABCDEF" + std::string(42, 'e');

class ServerLineTest : public ::testing::Test {
    // parse_server_line returns one language, so it is fixed to English before each test for the
    // comparison with `en`.
    test::ScopedEnv lang{"KALV_LANG", "en"};
};

// Blank lines and # lines are skipped, the first other line is used and the rest ignored. The port
// is checked as a number but kept as typed, so "00080" and "+80" stay. The host may have 253
// characters, and brackets around it do not count.
TEST_F(ServerLineTest, Accepted) {
    struct Case {
        std::string in, address, fingerprint;
    } cases[] = {
        {"127.0.0.1:30111 " + fp, "127.0.0.1:30111", fp},
        {"  host.example:+80\t" + FP + "  ", "host.example:+80", fp},  // the "+" stays as typed
        {"# comment\n\n\r\nplay.example:1 " + fp + "\r\nsecond line ignored", "play.example:1", fp},
        {"# paste\n\n[::1]:30111 " + FP, "[::1]:30111", fp},
        {"::1:30111 " + fp, "::1:30111", fp},  // the last colon splits off the port
        {"a:65535 " + fp, "a:65535", fp},
        {"a:00080 " + fp, "a:00080", fp},
        {"\xE3\x80\x80host-1.example:9 " + mixed + "\xE3\x80\x80", "host-1.example:9",
         "0123456789abcdefabcdef" + std::string(42, 'e')},  // U+3000 trimmed
        {std::string(253, 'h') + ":1 " + fp, std::string(253, 'h') + ":1", fp},
        {"[" + std::string(253, 'h') + "]:1 " + fp, "[" + std::string(253, 'h') + "]:1", fp},
        {"host:1\f" + fp + "\r", "host:1", fp},
    };
    for (const auto& c : cases) {
        auto line = check_server_line(c.in);
        ASSERT_TRUE(line) << case_name(c.in) << ": " << line.error().en;
        EXPECT_EQ(*line, (ServerLine{c.address, c.fingerprint, ""})) << case_name(c.in);
        EXPECT_EQ(parse_server_line(c.in), *line) << case_name(c.in);
    }
}

// The rules are tried in order: empty, shape, address, fingerprint. "host", a space and 63 letters
// with ":1" breaks the last two and gets the address message. Port 65535 is accepted above and
// 65536 refused here. The last case has 64 characters but ends in g, so the right length alone is
// not enough.
TEST_F(ServerLineTest, RefusedWithTheFirstRuleBroken) {
    const Bilingual empty{"Pega la línea del servidor.", "Paste the server line."};
    const Bilingual shape{"La línea es «dirección:puerto huella».", "The line is \"address:port fingerprint\"."};
    const Bilingual address{"La dirección no es válida (falta el puerto).",
                            "The address is not valid (the port is missing)."};
    const Bilingual finger{"La huella no es válida: son 64 letras y números.",
                           "The fingerprint is not valid: it is 64 letters and digits."};
    struct Case {
        std::string in;
        Bilingual error;
    } cases[] = {
        {"", empty},
        {"  \n# only a comment\n\t\r\n", empty},
        {"host:1", shape},
        {"host:1 " + fp + " extra", shape},
        {"host :1 " + fp, shape},                    // the port as a word of its own
        {"host:1\xE3\x80\x80" + fp, shape},          // inner U+3000 does not split words
        {"host " + fp, address},
        {":1 " + fp, address},
        {"host:0 " + fp, address},
        {"host:65536 " + fp, address},
        {"host:99999999999999999999 " + fp, address},
        {"host:+ " + fp, address},
        {"host:-1 " + fp, address},
        {"host: " + fp, address},
        {"host:1x " + fp, address},
        {"ho_st:1 " + fp, address},
        {"h\xC3\xA9st:1 " + fp, address},            // only ASCII letters in the host
        {"[]:1 " + fp, address},
        {"[:1 " + fp, address},
        {std::string(254, 'a') + ":1 " + fp, address},
        {"host " + fp.substr(1) + ":1", address},    // the address is checked before the fingerprint
        {"host:1 " + fp.substr(1), finger},
        {"host:1 " + fp + "a", finger},
        {"host:1 " + fp.substr(1) + "g", finger},
    };
    for (const auto& c : cases) {
        auto line = check_server_line(c.in);
        ASSERT_FALSE(line) << case_name(c.in);
        // Both halves are compared on their own, so a wrong translation fails even when the
        // English text is right.
        EXPECT_EQ(line.error().es, c.error.es) << case_name(c.in);
        EXPECT_EQ(line.error().en, c.error.en) << case_name(c.in);
        EXPECT_EQ(parse_server_line(c.in).error(), c.error.en) << case_name(c.in);
    }
}

}  // namespace
}  // namespace kalv
