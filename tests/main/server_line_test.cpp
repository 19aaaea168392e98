/*
 * Feeds pasted text to parse_server_line and checks the parts it returns or its exact error. The
 * accepted rows show what is forgiven: outer blanks, comments, empty lines and anything after the
 * first server line.
 */
#include "main/server_line.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace kalv {
namespace {

const std::string fp(64, 'a');
const std::string FP(64, 'A');

class ServerLineTest : public ::testing::Test {
    // Fixes the language, because the errors are compared word for word.
    test::ScopedEnv lang{"KALV_LANG", "en"};
};

TEST_F(ServerLineTest, Accepted) {
    struct Case {
        std::string in, address;
    } cases[] = {
        {"127.0.0.1:30111 " + fp, "127.0.0.1:30111"},
        {"  host.example:+80\t" + FP + "  ", "host.example:+80"},
        {"# comment\n\n\r\nplay.example:1 " + fp + "\r\nsecond line ignored", "play.example:1"},
        {"[::1]:30111 " + fp, "[::1]:30111"},
        {"a:65535 " + fp, "a:65535"},
    };
    for (const auto& c : cases) {
        auto line = parse_server_line(c.in);
        ASSERT_TRUE(line) << c.in << ": " << line.error();
        EXPECT_EQ(line->address, c.address);
        // The upper-case row must also give the lower-case form.
        EXPECT_EQ(line->fingerprint, fp);
        EXPECT_EQ(line->ticket, "");
    }
}

// Ports run from 1 to 65535, with a leading plus allowed: 0, 65536, "-1" and a lone "+" are
// refused, while "+80" passes above.
TEST_F(ServerLineTest, RefusedWithTheFirstRuleBroken) {
    const std::string empty = "Paste the server line.";
    const std::string shape = "The line is \"address:port fingerprint\".";
    // This one text answers every bad address here, even where the host is at fault, as in
    // "ho_st:1".
    const std::string address = "The address is not valid (the port is missing).";
    const std::string finger = "The fingerprint is not valid: it is 64 letters and digits.";
    struct Case {
        std::string in, error;
    } cases[] = {
        {"", empty},
        {"  \n# only a comment\n", empty},
        {"host:1", shape},
        {"host:1 " + fp + " extra", shape},
        {"host " + fp, address},
        {":1 " + fp, address},
        {"host:0 " + fp, address},
        {"host:65536 " + fp, address},
        {"host:+ " + fp, address},
        {"host:-1 " + fp, address},
        {"ho_st:1 " + fp, address},
        {"[]:1 " + fp, address},
        {std::string(254, 'a') + ":1 " + fp, address},
        {"host:1 " + fp.substr(1), finger},
        {"host:1 " + fp.substr(1) + "g", finger},
    };
    for (const auto& c : cases) {
        auto line = parse_server_line(c.in);
        ASSERT_FALSE(line) << c.in;
        EXPECT_EQ(line.error(), c.error) << c.in;
    }
}

}  // namespace
}  // namespace kalv
