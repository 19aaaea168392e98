// Display texts of network errors: the fixed prefix of each kind, and the
// fragments the window looks for surviving behind them.
#include "net/errors.hpp"

#include <gtest/gtest.h>

#include <system_error>

namespace kalv {
namespace {

// The text is compared whole, so a changed prefix, separator or position suffix fails the row.
struct DisplayCase {
    NetError error;
    const char* shown;
};

TEST(NetErrorDisplay, EachKindHasItsPrefix) {
    const DisplayCase cases[] = {
        {NetError::other("the list: Connection refused"), "the list: Connection refused"},
        {NetError::tls("bad priority"), "tls: bad priority"},
        {NetError::key("could not make a key"), "key: could not make a key"},
        {NetError::protocol("the list gave no address"), "protocol: the list gave no address"},
        {NetError::refused("the list said 429: too many"), "refused: the list said 429: too many"},
        {NetError::message("unexpected end", 3, 14), "message: unexpected end at line 3 column 14"},
        {NetError::message("duplicate field `code`"), "message: duplicate field `code`"},
        {NetError::other(""), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.error.display(), c.shown);
}

// The expected text takes its ending from code.message(), because the wording of system errors
// differs between platforms.
TEST(NetErrorDisplay, SocketShowsTheSystemText) {
    const std::error_code code = std::make_error_code(std::errc::address_family_not_supported);
    NetError e = NetError::socket(code);
    EXPECT_EQ(e.kind(), NetErrorKind::Socket);
    EXPECT_EQ(e.display(), "This system's network refused Kalv's socket: " + code.message());
}

// The text() call returns the payload without the prefix that display() puts in front, so code
// that needs the bare reason can read it there.
TEST(NetErrorDisplay, KindsAndPayloadsAreKept) {
    NetError e = NetError::refused("the list keeps asking for more work");
    EXPECT_EQ(e.kind(), NetErrorKind::Refused);
    EXPECT_EQ(e.text(), "the list keeps asking for more work");
    EXPECT_NE(e.display().find("asking for more work"), std::string::npos);
    // A position given only in part is not shown.
    EXPECT_EQ(NetError::message("x", 1, std::nullopt).display(), "message: x");
}

}  // namespace
}  // namespace kalv
