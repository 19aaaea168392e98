// The hand-over's text rules: window or console for the arguments, links and
// their limits, the window's argument and its log entry, pipe messages, and
// the per-user pipe name (hash vectors computed outside this code base).
#include "link/link_text.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "build_constants.hpp"
#include "support/case_name.hpp"

namespace kalv::link_message {

// Checks the functions that turn text into decisions, without opening a pipe or starting a
// process. Tables of cases drive the choice of a window, the parsing of links and the parsing of
// pipe messages; single tests cover the log entry, the message writer, the hash and the pipe name.
// The PrintTo overloads make failed comparisons readable, and gtest finds them by
// argument-dependent lookup, so each has to stay in the namespace of the type it prints.
void PrintTo(const Open& o, std::ostream* os) { *os << "Open(" << o.code << ")"; }
void PrintTo(const Focus&, std::ostream* os) { *os << "Focus"; }

}  // namespace kalv::link_message

namespace kalv {
namespace {

using link_message::Focus;
using link_message::Open;

// The lower-case, dashed form of a full code. The parser gives it back for upper-case input too,
// so it serves both as input and as expected result.
const std::string canonical = "kalv-1234-abcd-efgh-jkmn-pqrs";

struct WindowCase {
    std::vector<std::string> args;
    bool window;
};

void PrintTo(const WindowCase& c, std::ostream* os) {
    if (c.args.empty()) *os << "no arguments";
    for (const auto& a : c.args) *os << test::case_name(a);
}

class WantsWindow : public testing::TestWithParam<WindowCase> {};

TEST_P(WantsWindow, Decides) { EXPECT_EQ(wants_window(GetParam().args), GetParam().window); }

INSTANTIATE_TEST_SUITE_P(
    Arguments, WantsWindow,
    testing::Values(
        WindowCase{{}, true},
        WindowCase{{"kalv://abcdef"}, true},
        WindowCase{{canonical}, true},
        WindowCase{{"https://" + std::string(build::list_web_host) + "/s/abcdef"}, true},
        // Blanks go first, then the quotes, then the case: accepted although
        // it names no server.
        WindowCase{{"  \"HTTP://OTHER.EXAMPLE/PAGE\"  "}, true},
        WindowCase{{"\"  HTTP://OTHER.EXAMPLE/PAGE  \""}, false},
        WindowCase{{"kalv://"}, true},
        WindowCase{{"https://"}, true},
        WindowCase{{"https:/"}, false},
        WindowCase{{"ftp://example.org"}, false},
        WindowCase{{"--check"}, false},
        // A bare short code could be a mistyped option.
        WindowCase{{"abcdef"}, false},
        WindowCase{{"kalv://abcdef", "kalv://abcdef"}, false}));

// `code` is the normalised, lower-case code expected from the text; nullopt means the text must be
// refused.
struct LinkCase {
    std::string text;
    std::optional<std::string> code;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << test::case_name(c.text); }

class ParseLink : public testing::TestWithParam<LinkCase> {};

TEST_P(ParseLink, GivesCodeOrNothing) { EXPECT_EQ(parse_link(GetParam().text), GetParam().code); }

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseLink,
    testing::Values(
        LinkCase{"kalv://abcdef", "abcdef"},
        LinkCase{"KALV://join/ABCDEF/", "abcdef"},
        LinkCase{" \"kalv://abcdef\" ", "abcdef"},
        LinkCase{"HTTPS://" + std::string(build::list_web_host) + "/s/abcdef", "abcdef"},
        LinkCase{"http://" + std::string(build::list_short_host) + "/s/" + canonical, canonical},
        LinkCase{"KALV-1234-ABCD-EFGH-JKMN-PQRS", canonical},
        // 200 bytes is the limit: the same link with one more slash fails.
        LinkCase{"kalv://abcdef" + std::string(187, '/'), "abcdef"},
        LinkCase{"kalv://abcdef" + std::string(188, '/'), std::nullopt},
        LinkCase{"kalv://abc def", std::nullopt},
        LinkCase{"kalv://abc\u2003def", std::nullopt},
        LinkCase{"kalv://abc\x7f" "def", std::nullopt},
        LinkCase{"kalv://abc\u0090def", std::nullopt},
        LinkCase{"ftp://" + std::string(build::list_web_host) + "/s/abcdef", std::nullopt},
        LinkCase{"mailto:abcdef", std::nullopt},
        // Only codes count: not a bare short code, a partial code or text.
        LinkCase{"abcdef", std::nullopt},
        LinkCase{"kalv://xyz", std::nullopt},
        LinkCase{"https://example.org/s/abcdef", std::nullopt},
        LinkCase{"\"\"", std::nullopt},
        LinkCase{"", std::nullopt}));

TEST(LinkArgument, NoArgumentGivesNothing) {
    EXPECT_EQ(link_argument(std::nullopt), LinkArgument{});
}

TEST(LinkArgument, TakesTheCodeOfALink) {
    EXPECT_EQ(link_argument("kalv://ABCDEF"), (LinkArgument{"abcdef", {}}));
}

// Whether a refused argument is logged depends on how it starts, so even `kalvin` is reported,
// while `--check` and a bare `abcdef` leave no trace.
TEST(LinkArgument, LogsWhatLooksLikeALinkAndDropsTheRest) {
    EXPECT_EQ(link_argument("kalv://x!z").ignored, std::vector<std::string>{"kalv://x!z"});
    // The entry keeps the argument's own blanks and case, although both are disregarded when
    // deciding that it looks like a link.
    EXPECT_EQ(link_argument(" HTTPS://other.example ").ignored,
              std::vector<std::string>{" HTTPS://other.example "});
    EXPECT_EQ(link_argument("kalvin").ignored, std::vector<std::string>{"kalvin"});
    EXPECT_EQ(link_argument("kalv://a\tb").ignored, std::vector<std::string>{"kalv://a?b"});
    EXPECT_EQ(link_argument("--check"), LinkArgument{});
    EXPECT_EQ(link_argument("abcdef"), LinkArgument{});
}

TEST(LinkArgument, ShortensByCharactersNotBytes) {
    // 80 characters of which 73 take two bytes: kept whole.
    std::string eighty = "kalv://";
    // 7 characters of prefix and 73 of two bytes give 80 characters in 153 bytes, so a limit
    // counted in bytes would cut this text.
    for (int i = 0; i < 73; ++i) eighty += "\u00e9";
    EXPECT_EQ(link_argument(eighty).ignored, std::vector<std::string>{eighty});
    // The ellipsis comes on top of the 80 characters kept; it does not take the place of the last
    // one.
    EXPECT_EQ(link_argument(eighty + "x").ignored, std::vector<std::string>{eighty + "\u2026"});
}

TEST(PrintablePrefix, ReplacesControlCharactersAndCountsCharacters) {
    // U+0085 is two bytes but becomes one question mark, as replacement works on whole characters.
    // The literal is split after `\x01` because `b` is a hex digit too.
    EXPECT_EQ(printable_prefix("a\x01" "b\x7f\u0085\u00e9z", 10), "a?b??\u00e9z");
    // The cut falls between characters, leaving four bytes, and no ellipsis is added at this
    // level.
    EXPECT_EQ(printable_prefix("\u00e9\u00e9\u00e9", 2), "\u00e9\u00e9");
    EXPECT_EQ(printable_prefix("abc", 0), "");
}

// `bytes` is the raw content a client sent; nullopt marks a message that yields nothing.
struct PipeCase {
    std::string bytes;
    std::optional<LinkMessage> message;
};

void PrintTo(const PipeCase& c, std::ostream* os) { *os << test::case_name(c.bytes); }

class ParsePipeMessage : public testing::TestWithParam<PipeCase> {};

TEST_P(ParsePipeMessage, Reads) { EXPECT_EQ(parse_pipe_message(GetParam().bytes), GetParam().message); }

// Trailing line feeds are optional and dropped, but a carriage return or a second space spoils the
// message. `open abcdef` is 11 bytes, so 245 line feeds reach 256 and one more is refused,
// although the text before them is valid.
INSTANTIATE_TEST_SUITE_P(
    Messages, ParsePipeMessage,
    testing::Values(
        PipeCase{"focus\n", Focus{}},
        PipeCase{"focus", Focus{}},
        PipeCase{"focus\n\n\n", Focus{}},
        PipeCase{"focus\r\n", std::nullopt},
        PipeCase{"Focus\n", std::nullopt},
        // A short code arrives bare, so only its lower-case form is taken.
        PipeCase{"open abcdef\n", Open{"abcdef"}},
        PipeCase{"open ABCDEF\n", std::nullopt},
        PipeCase{"open " + canonical + "\n", Open{canonical}},
        PipeCase{"open KALV 1234 ABCD EFGH JKMN PQRS\n", std::nullopt},
        PipeCase{"open kalv://join/abcdef\n", Open{"abcdef"}},
        PipeCase{"OPEN abcdef\n", std::nullopt},
        PipeCase{"open  abcdef\n", std::nullopt},
        PipeCase{"open abcdef\r\n", std::nullopt},
        PipeCase{"open kalv://xyz\n", std::nullopt},
        PipeCase{"open\n", std::nullopt},
        PipeCase{"\n", std::nullopt},
        PipeCase{"", std::nullopt},
        PipeCase{"open abcdef\xff\n", std::nullopt},
        // 256 bytes is the limit, trailing line feeds included.
        PipeCase{"open abcdef" + std::string(245, '\n'), Open{"abcdef"}},
        PipeCase{"open abcdef" + std::string(246, '\n'), std::nullopt}));

// The exact bytes are pinned as well as the round trip: a format change made in writer and reader
// together would pass the round trip alone.
TEST(HandOverMessage, IsReadBackByTheListener) {
    EXPECT_EQ(hand_over_message(std::nullopt), "focus\n");
    EXPECT_EQ(hand_over_message("abcdef"), "open abcdef\n");
    for (const auto& link : {std::string("abcdef"), canonical}) {
        EXPECT_EQ(parse_pipe_message(hand_over_message(link)), LinkMessage(Open{link}));
    }
    EXPECT_EQ(parse_pipe_message(hand_over_message(std::nullopt)), LinkMessage(Focus{}));
}

TEST(Fnv1a64, KnownVectors) {
    EXPECT_EQ(fnv1a_64(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(fnv1a_64("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(fnv1a_64("foobar"), 0x85944171f73967e8ull);
}

// The hashed text is domain, backslash, user, bar, folder, and the name ends in the hash as 16
// lower-case hex digits. Two starts meet only if both compute the same name, so any change to this
// text separates them.
TEST(LinkPipeName, HashesDomainUserAndFolder) {
    EXPECT_EQ(link_pipe_name_from("WORKGROUP", "ana", "C:\\Users\\ana\\AppData\\Local"),
              "\\\\.\\pipe\\Kalv-app-1a3f697856e6b9fc");
    // No domain: the text starts with the backslash.
    EXPECT_EQ(link_pipe_name_from("", "ana", "C:\\Users\\ana\\AppData\\Local"),
              "\\\\.\\pipe\\Kalv-app-5bcc21f4a3ef745e");
    // The hash of "\|" has a leading zero digit, which stays.
    EXPECT_EQ(link_pipe_name_from("", "", ""), "\\\\.\\pipe\\Kalv-app-09504c07b5de7a85");
    // Bytes that are not valid UTF-8 are dropped before hashing, not replaced: a lone `\xff` and
    // an unfinished `\xc3` give the same name as empty parts.
    EXPECT_EQ(link_pipe_name_from("\xff", "", "\xc3"), "\\\\.\\pipe\\Kalv-app-09504c07b5de7a85");
}

}  // namespace
}  // namespace kalv
