// The strict reader's refusals and acceptances, the value decoders' bounds
// and messages, the record helper's two forms, and read_json_file's cap.
#include "util/json.hpp"

#include <gtest/gtest.h>

#include "platform/json_file.hpp"
#include "support/temp_dir.hpp"
#include "util/text.hpp"

namespace sample {

// A small record for the Record helper: one required field, two optional.
struct Item {
    std::string name;
    // These defaults are what a record keeps when the text leaves out an optional field.
    std::uint32_t count = 0;
    std::vector<std::string> tags;
};

// The order of these calls is also the order of the array form: ["a",7] gives `name` "a" and
// `count` 7. The 3 has to match the number of fields read here, and it appears in the message
// about a wrong length.
kalv::Result<void> decode(const kalv::json::Value& v, Item& out) {
    return kalv::json::Record(v, "struct Item", 3)
        .required("name", out.name)
        .field("count", out.count)
        .field("tags", out.tags)
        .finish();
}

// A reader that forgot one of its declared fields.
struct Careless {
    std::string a;
};

// Two fields are declared and one is read, so finish() must fail even for a well-formed object.
kalv::Result<void> decode(const kalv::json::Value& v, Careless& out) {
    return kalv::json::Record(v, "struct Careless", 2).field("a", out.a).finish();
}

}  // namespace sample

namespace kalv::json {
namespace {

// A depth of 2 gives "[[]]"; the innermost array is empty.
std::string nested_arrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

struct ParseCase {
    const char* label;
    // A std::string rather than a C string, because some rows hold a NUL byte and give their
    // length explicitly.
    std::string text;
    const char* error;  // nullptr: accepted; else a part of the error text
};

TEST(JsonParse, RefusalsAndAcceptances) {
    // Positions count from 1, so the "x" in "{} x" is at column 4. A key is repeated only within
    // its own object, not across siblings. 1e400 is refused because no double can hold it, while
    // 18446744073709551616 (2 to the 64th) is past the integers but still fits a double.
    const ParseCase cases[] = {
        {"plain object", "{\"a\":1}", nullptr},
        {"byte order mark skipped", "\xEF\xBB\xBF{\"a\":1}", nullptr},
        {"a second byte order mark", "\xEF\xBB\xBF\xEF\xBB\xBF{}", "unexpected byte"},
        {"white space around", " \t\r\n{}\n\r\t ", nullptr},
        {"trailing text", "{} x", "line 1, column 4"},
        {"second value", "{} {}", "expected end of input"},
        {"form feed is not JSON white space", "{}\f", "expected end of input"},
        {"NUL after the value", std::string("{}\0", 3), "unexpected NUL byte"},
        {"NUL then more text", std::string("{} \0{\"a\"", 8), "line 1, column 4"},
        {"NUL in a string", std::string("\"a\0\"", 4), "unexpected NUL byte"},
        {"escaped NUL in a string", "\"a\\u0000\"", nullptr},
        {"empty text", "", "unexpected end of input"},
        {"comment", "/**/{}", "parse error"},
        {"trailing comma", "[1,]", "parse error"},
        {"position on a later line", "{\n\"a\": tru}", "line 2"},
        {"repeated key", "{\"a\":1,\"b\":2,\"a\":3}", "duplicate field `a`"},
        {"repeated key deep inside", "[{\"x\":{\"k\":[],\"k\":null}}]", "duplicate field `k`"},
        {"same key in sibling objects", "[{\"a\":1},{\"a\":1}]", nullptr},
        {"nesting of 128", nested_arrays(128), nullptr},
        {"nesting of 129", nested_arrays(129), "nesting deeper than 128 levels"},
        {"valid UTF-8", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"", nullptr},
        {"invalid byte in a string", "\"a\xFF\"", "ill-formed UTF-8"},
        {"invalid byte in a key", "{\"\xC0\xAF\":1}", "ill-formed UTF-8"},
        {"encoded surrogate", "\"\xED\xA0\x80\"", "ill-formed UTF-8"},
        {"truncated sequence", "\"\xE2\x82\"", "ill-formed UTF-8"},
        {"unpaired surrogate escape", "\"\\ud800\"", "surrogate"},
        {"paired surrogate escape", "\"\\ud83d\\ude00\"", nullptr},
        {"raw control character", "\"a\x01\"", "control character"},
        {"number beyond a double", "1e400", "1e400"},
        {"integer past 64 bits is still a number", "18446744073709551616", nullptr},
    };
    for (const auto& c : cases) {
        // Only a part of the error is compared, which leaves the rest of the wording free to
        // change.
        auto r = parse(c.text);
        if (!c.error) {
            EXPECT_TRUE(r) << c.label << ": " << (r ? "" : r.error());
        } else {
            ASSERT_FALSE(r) << c.label;
            EXPECT_NE(r.error().find(c.error), std::string::npos) << c.label << ": " << r.error();
        }
    }
}

TEST(JsonParse, NestingCountsObjectsAndArraysTogether) {
    std::string deep;
    // Each round opens one object and one array, so 64 rounds make 128 levels, the deepest
    // allowed. The extra "{}" in the middle is level 129; counting the two kinds apart would let
    // it through.
    for (int i = 0; i < 64; ++i) deep += "{\"a\":[";
    std::string close;
    for (int i = 0; i < 64; ++i) close += "]}";
    EXPECT_TRUE(parse(deep + close));                      // 128 levels
    EXPECT_FALSE(parse(deep + "{}" + close));              // 129
}

TEST(JsonParse, ErrorTextIsUtf8EvenWhenTheInputIsNot) {
    // The offending bytes must not be copied raw into the message, or it would be ill-formed
    // itself. The library's own "[json.exception" prefix must not show either.
    auto r = parse("\"\xFF\xFE\"");
    ASSERT_FALSE(r);
    EXPECT_TRUE(text::is_valid_utf8(r.error())) << r.error();
    EXPECT_EQ(r.error().find("[json.exception"), std::string::npos);
}

TEST(JsonParse, KeepsMemberOrderAndValues) {
    auto r = parse("{\"z\":1,\"a\":[true,null,\"x\"],\"m\":{\"k\":-2}}");
    ASSERT_TRUE(r);
    // The keys are not in alphabetical order, so a reader that sorted its members would fail here.
    EXPECT_EQ(r->dump(), "{\"z\":1,\"a\":[true,null,\"x\"],\"m\":{\"k\":-2}}");
}

TEST(JsonParse, LastWinsOptionKeepsTheLastValue) {
    // The first value of "a" is an object and the last an array: the last replaces the first
    // whole, nothing is merged, and two members remain.
    ParseOptions last{RepeatedKeys::last_wins};
    auto r = parse("{\"a\":{\"b\":1},\"c\":0,\"a\":[2]}", last);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->size(), 2u);
    EXPECT_EQ((*r)["a"], Value::parse("[2]"));
    // Still refused by default.
    EXPECT_FALSE(parse("{\"a\":{\"b\":1},\"c\":0,\"a\":[2]}"));
}

TEST(JsonParse, LargeObjectParsesInLinearTime) {
    // 150k distinct keys: a reader that searched the members for every new
    // key would take minutes here.
    std::string text = "{";
    for (int i = 0; i < 150000; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
    text += "}";
    auto r = parse(text);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->size(), 150000u);
    // The closing brace is cut off and "k77" added a second time, so the fast path must still
    // notice a repeat among 150000 keys.
    EXPECT_FALSE(parse(text.substr(0, text.size() - 1) + ",\"k77\":1}"));
}

struct DecodeCase {
    const char* text;
    std::optional<std::uint64_t> value;  // expected value, or nullopt with an error
    // Compared as the whole message, unlike the error in ParseCase. It is nullptr when `value` is
    // set.
    const char* error;
};

TEST(JsonDecode, U32TakesOnlyIntegersInRange) {
    // "invalid value" is an integer outside the range, "invalid type" anything that is not an
    // integer. A fraction or an exponent makes a number floating point even when it is whole, so
    // 1.0 and 1e3 are refused, while -0 reads as 0.
    const DecodeCase cases[] = {
        {"0", 0, nullptr},
        {"4294967295", 4294967295u, nullptr},
        {"-0", 0, nullptr},
        {"4294967296", std::nullopt, "invalid value: integer `4294967296`, expected u32"},
        {"-1", std::nullopt, "invalid value: integer `-1`, expected u32"},
        {"2.5", std::nullopt, "invalid type: floating point `2.5`, expected u32"},
        {"1.0", std::nullopt, "invalid type: floating point `1.0`, expected u32"},
        {"1e3", std::nullopt, "invalid type: floating point `1000.0`, expected u32"},
        {"null", std::nullopt, "invalid type: null, expected u32"},
        {"true", std::nullopt, "invalid type: boolean `true`, expected u32"},
        {"\"5\"", std::nullopt, "invalid type: string \"5\", expected u32"},
        {"[5]", std::nullopt, "invalid type: sequence, expected u32"},
    };
    for (const auto& c : cases) {
        auto r = read_as<std::uint32_t>(c.text);
        if (c.value) {
            ASSERT_TRUE(r) << c.text << ": " << r.error();
            EXPECT_EQ(*r, *c.value) << c.text;
        } else {
            ASSERT_FALSE(r) << c.text;
            EXPECT_EQ(r.error(), c.error) << c.text;
        }
    }
}

TEST(JsonDecode, U64TakesTheWholeRangeAndNothingBeyond) {
    // One past the largest u64 fits no integer type, so it arrives as a double and is refused for
    // its type. The u32 reader sees 4294967296 as an integer and refuses it for its value instead.
    const DecodeCase cases[] = {
        {"18446744073709551615", 18446744073709551615u, nullptr},
        {"18446744073709551616", std::nullopt, "invalid type: floating point `18446744073709551616.0`, expected u64"},
        {"-9223372036854775808", std::nullopt, "invalid value: integer `-9223372036854775808`, expected u64"},
        {"1e3", std::nullopt, "invalid type: floating point `1000.0`, expected u64"},
        {"1.0", std::nullopt, "invalid type: floating point `1.0`, expected u64"},
    };
    for (const auto& c : cases) {
        auto r = read_as<std::uint64_t>(c.text);
        if (c.value) {
            ASSERT_TRUE(r) << c.text << ": " << r.error();
            EXPECT_EQ(*r, *c.value) << c.text;
        } else {
            ASSERT_FALSE(r) << c.text;
            EXPECT_EQ(r.error(), c.error) << c.text;
        }
    }
}

// The error of reading text as T, or "" when it reads.
template <class T>
std::string error_of(std::string_view text) {
    auto r = read_as<T>(text);
    // Every row of the table below expects a message, so a text that reads by mistake gives "" and
    // fails the comparison.
    return r ? "" : r.error();
}

TEST(JsonDecode, TypeMessages) {
    struct Case {
        // A function pointer lets each row read as a different type. The error of a list element
        // or of an optional's content comes through unchanged, with no word on the list or
        // optional around it.
        std::string (*read)(std::string_view);
        const char* text;
        const char* error;
    } cases[] = {
        {error_of<std::string>, "null", "invalid type: null, expected a string"},
        {error_of<std::string>, "{}", "invalid type: map, expected a string"},
        {error_of<bool>, "0", "invalid type: integer `0`, expected a boolean"},
        {error_of<std::vector<std::string>>, "{}", "invalid type: map, expected a sequence"},
        {error_of<std::vector<std::string>>, "[\"a\",false]", "invalid type: boolean `false`, expected a string"},
        {error_of<std::optional<std::string>>, "3", "invalid type: integer `3`, expected a string"},
        {error_of<std::filesystem::path>, "[]", "invalid type: sequence, expected path string"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.read(c.text), c.error) << c.text;
    // Null is an error for a plain string but the unset state for an optional one.
    auto unset = read_as<std::optional<std::string>>("null");
    ASSERT_TRUE(unset);
    EXPECT_FALSE(unset->has_value());
}

TEST(JsonDecode, LongStringsAreCutInMessages) {
    // The 200 letters alone would pass the limit of 120, so the quoted value has to be shortened.
    // It still ends with its closing quote after the dots.
    auto r = read_as<bool>("\"" + std::string(200, 'x') + "\"");
    ASSERT_FALSE(r);
    EXPECT_LT(r.error().size(), 120u);
    EXPECT_NE(r.error().find("...\""), std::string::npos) << r.error();
}

TEST(JsonRecord, ObjectAndArrayForms) {
    // In the object form order is free and unknown members are skipped, however deep. In the array
    // form position decides: ["a",7] leaves `tags` empty, but a fourth element is refused. An
    // empty array is reported by its length, not as a missing `name`.
    struct Case {
        const char* text;
        const char* error;  // nullptr: reads as `expected`
        sample::Item expected;
    } cases[] = {
        {"{\"name\":\"a\",\"count\":2,\"tags\":[\"x\",\"y\"]}", nullptr, {"a", 2, {"x", "y"}}},
        {"{\"tags\":[\"y\"],\"count\":2,\"name\":\"a\"}", nullptr, {"a", 2, {"y"}}},
        {"{\"name\":\"a\",\"other\":[{\"deep\":[1,2]},null]}", nullptr, {"a", 0, {}}},
        {"[\"a\",7]", nullptr, {"a", 7, {}}},
        {"[\"a\",7,[\"t\"]]", nullptr, {"a", 7, {"t"}}},
        {"[\"a\",7,[],1]", "invalid length 4, expected struct Item with 3 elements", {}},
        {"[]", "invalid length 0, expected struct Item with 3 elements", {}},
        {"{\"count\":1}", "missing field `name`", {}},
        {"{\"name\":\"a\",\"count\":-1}", "invalid value: integer `-1`, expected u32", {}},
        {"[\"a\",2.5]", "invalid type: floating point `2.5`, expected u32", {}},
        {"\"a\"", "invalid type: string \"a\", expected struct Item", {}},
        {"null", "invalid type: null, expected struct Item", {}},
    };
    for (const auto& c : cases) {
        auto r = read_as<sample::Item>(c.text);
        if (!c.error) {
            ASSERT_TRUE(r) << c.text << ": " << r.error();
            EXPECT_EQ(r->name, c.expected.name) << c.text;
            EXPECT_EQ(r->count, c.expected.count) << c.text;
            EXPECT_EQ(r->tags, c.expected.tags) << c.text;
        } else {
            ASSERT_FALSE(r) << c.text;
            EXPECT_EQ(r.error(), c.error) << c.text;
        }
    }
}

TEST(JsonRecord, ObjectOnlyRefusesTheArrayForm) {
    // One element would fit the single declared field by position, so the refusal can only come
    // from object_only.
    auto v = parse("[\"a\"]");
    ASSERT_TRUE(v);
    std::string name;
    auto r = Record(*v, "struct Only", 1, RecordForm::object_only).field("name", name).finish();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "invalid type: sequence, expected struct Only");
}

TEST(JsonRecord, AReaderThatSkipsADeclaredFieldIsCaught) {
    // The text itself is fine for the field that is read; what fails is the count, two declared
    // against one read.
    EXPECT_FALSE(read_as<sample::Careless>("{\"a\":\"x\"}"));
}

TEST(JsonDump, PrettyAndCompactAndRefusesBadUtf8) {
    auto v = parse("{\"a\":[],\"b\":[{\"c\":1}]}");
    ASSERT_TRUE(v);
    EXPECT_EQ(dump(*v), "{\"a\":[],\"b\":[{\"c\":1}]}");
    // Even with an indent an empty array stays "[]" on one line.
    EXPECT_EQ(dump(*v, 2), "{\n  \"a\": [],\n  \"b\": [\n    {\n      \"c\": 1\n    }\n  ]\n}");
    // A value built in code can hold bytes that parse() would have refused, so dump() has to
    // report them as an error.
    EXPECT_FALSE(dump(Value("\xFF")));
}

TEST(ReadJsonFile, CapBomAndPathInErrors) {
    test::TempDir dir;
    const std::string body = "{\"a\":1}";

    // The body is 7 bytes and blanks fill the rest, so the file is exactly as long as the cap.
    // Blanks after the value are valid JSON, which leaves the size as the only thing under test;
    // the next file is one byte longer.
    test::write_file(dir / "exact.json", body + std::string(json_file_cap - body.size(), ' '));
    EXPECT_TRUE(read_json_file(dir / "exact.json"));

    test::write_file(dir / "over.json", body + std::string(json_file_cap - body.size() + 1, ' '));
    auto over = read_json_file(dir / "over.json");
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error(), (dir / "over.json").string() + ": file exceeds size limit");

    test::write_file(dir / "bom.json", "\xEF\xBB\xBF" + body);
    auto bom = read_json_file(dir / "bom.json");
    ASSERT_TRUE(bom) << bom.error();
    EXPECT_EQ((*bom)["a"], 1);

    test::write_file(dir / "trailing.json", body + " ;");
    auto trailing = read_json_file(dir / "trailing.json");
    ASSERT_FALSE(trailing);
    // Only the path in front is checked here, as the reason after it is the parser's wording. The
    // same goes for the missing file, whose reason may come from the system.
    EXPECT_TRUE(trailing.error().starts_with((dir / "trailing.json").string() + ": ")) << trailing.error();

    auto missing = read_json_file(dir / "missing.json");
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().starts_with((dir / "missing.json").string() + ": ")) << missing.error();

    test::write_file(dir / "twice.json", "{\"a\":1,\"a\":2}");
    EXPECT_EQ(read_json_file(dir / "twice.json").error(), (dir / "twice.json").string() + ": duplicate field `a`");
    // The same file that was just refused now reads, which shows that the options reach the
    // parser.
    auto last = read_json_file(dir / "twice.json", {RepeatedKeys::last_wins});
    ASSERT_TRUE(last);
    EXPECT_EQ((*last)["a"], 2);
}

}  // namespace
}  // namespace kalv::json
