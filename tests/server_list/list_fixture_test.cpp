// The offline list switch's rule: which files count as a fixture.
#include <gtest/gtest.h>

#include "server_list/list_fixture.hpp"
#include "support/temp_dir.hpp"

namespace kalv {
namespace {

// One table drives all the cases, and a row marked present must also decode to the same single
// server and the same per. A byte order mark or trailing padding may therefore change nothing in
// the result.
TEST(ListFixture, OnlyAReadableUtf8FixtureWithinTheCapCounts) {
    test::TempDir dir;
    const std::string fixture = R"({"servers": [{"name": "Norte"}], "per": 2})";
    test::write_file(dir / "good.json", fixture);
    test::write_file(dir / "bom.json", "\xEF\xBB\xBF" + fixture);
    // Newlines are JSON whitespace, so the padded text still parses at exactly fixture_size_cap
    // bytes. The next file has one byte more, so its size is the one thing that can rule it out.
    test::write_file(dir / "at_cap.json", fixture + std::string(fixture_size_cap - fixture.size(), '\n'));
    test::write_file(dir / "over_cap.json", fixture + std::string(fixture_size_cap - fixture.size() + 1, '\n'));
    // The literal is split after \xF1 because a hex escape would otherwise swallow the following
    // a. A lone F1 byte before an ASCII letter is not valid UTF-8.
    test::write_file(dir / "latin1.json", "{\"servers\": [{\"name\": \"Espa\xF1" "a\"}]}");
    test::write_file(dir / "not_fixture.json", R"({"down": 1})");
    test::write_file(dir / "broken.json", "{\"down\": true");
    std::filesystem::create_directory(dir / "folder.json");

    struct Case {
        std::optional<std::string> path;
        bool present;
    } cases[] = {
        {std::nullopt, false},
        {(dir / "good.json").string(), true},
        {(dir / "bom.json").string(), true},
        {(dir / "at_cap.json").string(), true},
        {(dir / "over_cap.json").string(), false},
        {(dir / "latin1.json").string(), false},
        {(dir / "not_fixture.json").string(), false},
        {(dir / "broken.json").string(), false},
        {(dir / "folder.json").string(), false},
        {(dir / "missing.json").string(), false},
        {"", false},
    };
    for (const auto& c : cases) {
        auto got = list_fixture_from(c.path);
        EXPECT_EQ(got.has_value(), c.present) << c.path.value_or("(unset)");
        if (got && c.present) {
            ASSERT_EQ(got->servers.size(), 1u);
            EXPECT_EQ(got->servers[0].name, "Norte");
            EXPECT_EQ(got->per, 2u);
        }
    }
}

}  // namespace
}  // namespace kalv
