/*
 * Follows an answer through the two steps that turn it into listings. First answer_lines splits
 * the text and fails as a whole if it is not UTF-8; then parse_status_lines keeps the tagged lines
 * that hold a complete record and sets join to the address given by the caller. The second step
 * reports no errors: a line that does not fit is left out.
 */
#include "net/status/status_lines.hpp"

#include <gtest/gtest.h>

#include "net/status/status_answer.hpp"

namespace kalv {
namespace {

// The name and join go into the JSON without escaping, so they must not contain quotes or
// backslashes.
std::string record(std::string_view name, std::string_view join = "sent-by-server") {
    return R"({"key":"k","join":")" + std::string(join) + R"(","seen":1,"name":")" + std::string(name) +
           R"(","port":30111,"max_players":8,"fingerprint":"f","version":3})";
}

std::vector<std::string> names(const std::vector<Listed>& listed) {
    std::vector<std::string> out;
    for (const Listed& l : listed) out.push_back(l.listing.name);
    return out;
}

TEST(StatusLines, SplitAtLfDroppingCrAndBlankLines) {
    auto lines = answer_lines("a\r\n\r\n\nb\n  \nc\rd\ne\r");
    ASSERT_TRUE(lines);
    // Only a CR right before an LF goes; blank-looking lines are not empty.
    EXPECT_EQ(*lines, (std::vector<std::string>{"a", "b", "  ", "c\rd", "e\r"}));
    EXPECT_EQ(answer_lines("")->size(), 0u);
    EXPECT_EQ(answer_lines("\n\r\n")->size(), 0u);
}

TEST(StatusLines, AnswerThatIsNotUtf8Fails) {
    // C3 opens a two-byte sequence and 28 cannot continue it. The good line before it does not
    // save the answer.
    auto lines = answer_lines("tovy-near!1 {}\n\xC3\x28\n");
    ASSERT_FALSE(lines);
    EXPECT_FALSE(lines.error().empty());
}

TEST(StatusLines, StatusLinesInOrderMalformedSkippedJoinReplaced) {
    // The tag ends in a blank and is matched with its case. Dropped are the line without a tag,
    // the broken JSON, the tag with no blank, the tag in capitals and the record with text after
    // its closing brace.
    std::string answer = "hello\r\n" + std::string(status_tag) + record("one") + "\r\n\r\n" +
                         std::string(status_tag) + "{not json}\n" + "tovy-near!1" + record("no blank") + "\n" +
                         "TOVY-NEAR!1 " + record("capitals") + "\n" + std::string(status_tag) + record("two") +
                         " x\n" + std::string(status_tag) + record("three") + "\n";
    auto lines = answer_lines(answer);
    ASSERT_TRUE(lines);
    auto listed = parse_status_lines(*lines, "Host.Example:30111");
    EXPECT_EQ(names(listed), (std::vector<std::string>{"one", "three"}));
    // The records said sent-by-server; the caller's text replaces that with its capitals kept.
    for (const Listed& l : listed) EXPECT_EQ(l.join, "Host.Example:30111");
}

TEST(StatusLines, BareTagAndShortLinesAreSkipped) {
    // These lines go in directly, without answer_lines, so an empty one can be among them. The
    // last has a proper tag and valid JSON but lacks the fields of a record.
    auto listed = parse_status_lines({std::string(status_tag), "tovy-near!1", "", "tovy-near!1 {}"}, "a:1");
    EXPECT_TRUE(listed.empty());
}

TEST(StatusLines, AnswerWithoutStatusLinesIsEmptyNotAnError) {
    auto lines = answer_lines("welcome\nno status here\n");
    ASSERT_TRUE(lines);
    EXPECT_TRUE(parse_status_lines(*lines, "a:1").empty());
}

TEST(StatusLines, FixedErrorTexts) {
    EXPECT_EQ(no_such_address, "no such address");
    EXPECT_EQ(no_answer_in_time, "no answer in time");
}

}  // namespace
}  // namespace kalv
