// The PE version reader: the main paths on built programs, the choice of
// resource and string table, and damaged or truncated files, which must give
// an error and nothing worse (the sanitizer build checks the "nothing worse").
#include "platform/pe_version.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "support/pe_builder.hpp"
#include "support/temp_dir.hpp"

namespace kalv::platform {
namespace {

using test::build_pe;
using test::build_version_block;
using test::PeFixture;
using test::pe_with_version;
using test::put16;
using test::put32;
using test::simple_version;
using test::VersionBlockSpec;

// One mebibyte. The built images stay under it, so it decides nothing in the tests that expect
// success; the limit itself is tested with values of its own in
// SizeLimitIsOnTheSizeWindowsReports.
constexpr std::uint64_t kLimit = 1'048'576;

// Reads a little-endian 32-bit field, the byte order of PE files. at() throws past the end, so a
// wrong offset in a test shows up as a failure and not as a stray read.
std::uint32_t get32(const std::string& b, std::size_t at) {
    // The step through unsigned char matters where plain char is signed: byte 0x80 would otherwise
    // widen to 0xFFFFFF80 and spoil the higher bytes in the OR.
    auto u = [&](std::size_t i) { return std::uint32_t{static_cast<unsigned char>(b.at(i))}; };
    // The bytes 04 03 02 01 give 0x04 | 0x0300 | 0x020000 | 0x01000000 = 0x01020304.
    return u(at) | (u(at + 1) << 8) | (u(at + 2) << 16) | (u(at + 3) << 24);
}

// The intact program that the damage, limit and file tests start from. Besides the bytes, the
// fixture carries the offsets of the fields, so a test can change one field without parsing the
// image itself.
PeFixture launcher_fixture(bool pe32_plus = false) {
    return build_pe(pe_with_version(simple_version("PELTA", "PELTA launcher", {0, 9, 3, 7}), pe32_plus));
}

// The parameter is the pe32_plus flag. The two formats have optional headers of different length,
// so the data directories, and all that is found through them, sit at different offsets.
class BuiltProgram : public ::testing::TestWithParam<bool> {};

TEST_P(BuiltProgram, ReadsFixedInfoStringsAndTranslations) {
    // The name mixes characters of one UTF-16 unit (the dash, the accented letters) with an emoji
    // that takes a surrogate pair, so the conversion to UTF-8 has to join two units into one
    // character.
    VersionBlockSpec shape = simple_version("Mervo PELTA — Ñandú 🎮", "PELTA launcher", {0, 9, 3, 7});
    // Differs from the file version, so mixing up the two fields would show. 65535 is the largest
    // value a version part can hold.
    shape.product_version = {2, 65535, 0, 1};
    shape.string_tables[0].strings.push_back({"CompanyName", "Mervo"});
    // An empty value has to come back as an entry with empty text; it must not vanish from the
    // table.
    shape.string_tables[0].strings.push_back({"Comments", ""});
    // The second pair has no string table of its own. Translations are reported as stored, whether
    // or not a table matches them.
    shape.translations = {{0x0409, 1200}, {0x0C0A, 1252}};
    const PeFixture f = build_pe(pe_with_version(shape, GetParam()));

    auto info = version_info_from_image(f.bytes, kLimit);
    ASSERT_TRUE(info.has_value()) << info.error();
    ASSERT_TRUE(info->fixed.has_value());
    EXPECT_EQ(info->fixed->file_version, (std::array<std::uint16_t, 4>{0, 9, 3, 7}));
    EXPECT_EQ(info->fixed->product_version, (std::array<std::uint16_t, 4>{2, 65535, 0, 1}));
    EXPECT_EQ(info->fixed->type, 1u);
    // The size of the resource as stored in the file, not the larger size that version_info_size
    // derives from it.
    EXPECT_EQ(info->resource_size, f.version_size);
    // The order counts in this comparison: the strings must come back as they lie in the block,
    // the two added above at the end. The table key is language and code page in hex: 0409 and
    // 04b0, which is 1200.
    const std::vector<VersionStringTable> tables = {{"040904b0",
                                                     {{"FileDescription", "PELTA launcher"},
                                                      {"FileVersion", "0.9.3.7"},
                                                      {"ProductName", "Mervo PELTA — Ñandú 🎮"},
                                                      {"ProductVersion", "0.9.3.7"},
                                                      {"CompanyName", "Mervo"},
                                                      {"Comments", ""}}}};
    EXPECT_EQ(info->string_tables, tables);
    EXPECT_EQ(info->translations,
              (std::vector<VersionTranslation>{{0x0409, 1200}, {0x0C0A, 1252}}));
}

// Bool() yields false and then true, so the test runs once for PE32 and once for PE32+.
INSTANTIATE_TEST_SUITE_P(Pe32AndPe32Plus, BuiltProgram, ::testing::Bool());

TEST(VersionString, UsesTheFirstTranslationsTable) {
    VersionBlockSpec shape;
    // The two keys differ in the case of their hex digits as well as in language. The pair
    // {0x0409, 1200} must find "040904B0" although 0x04B0 could also be written in lower case.
    shape.string_tables = {{"040c04b0", {{"ProductName", "Lanceur"}, {"CompanyName", "Mervo FR"}}},
                          {"040904B0", {{"ProductName", "Launcher"}}}};
    struct Case {
        const char* name;
        std::vector<std::pair<std::uint16_t, std::uint16_t>> translations;
        const char* key;
        std::optional<std::string> expected;
    };
    // Only the first translation picks the table; if it matches none, the first table is used.
    // Once a table is chosen there is no second try: in the last case the French table has a
    // CompanyName, but the English one was chosen, so the result is empty.
    const Case cases[] = {
        {"english first, table key in upper case", {{0x0409, 1200}, {0x040C, 1200}}, "ProductName", "Launcher"},
        {"french first", {{0x040C, 1200}, {0x0409, 1200}}, "ProductName", "Lanceur"},
        {"no translation: first table", {}, "ProductName", "Lanceur"},
        {"translation without a table: first table", {{0x0407, 1252}}, "ProductName", "Lanceur"},
        {"key case ignored", {{0x0409, 1200}}, "PRODUCTNAME", "Launcher"},
        {"chosen table lacks the key", {{0x0409, 1200}}, "CompanyName", std::nullopt},
    };
    for (const Case& c : cases) {
        shape.translations = c.translations;
        // The block is parsed directly, without a PE image around it, since the choice of table
        // depends on nothing outside the block.
        auto info = parse_version_block(build_version_block(shape));
        ASSERT_TRUE(info.has_value()) << c.name;
        EXPECT_EQ(version_string(*info, c.key), c.expected) << c.name;
    }
    // With no tables at all the lookup gives no value; it must not reach for a first table that
    // isn't there.
    EXPECT_EQ(version_string(VersionInfo{}, "ProductName"), std::nullopt);
}

// Resources told apart by their build number.
test::VersionResource version_resource(std::uint16_t name, std::uint16_t language, std::uint16_t build) {
    VersionBlockSpec shape;
    // The build is the third part of the file version, which the test reads back as
    // file_version[2] to learn which resource was chosen.
    shape.file_version = {1, 0, build, 0};
    return {name, language, build_version_block(shape)};
}

TEST(VersionResourceChoice, NameOneThenNeutralThenUsEnglishThenFirst) {
    struct Case {
        const char* name;
        std::vector<test::VersionResource> versions;
        std::optional<std::uint16_t> build;  // nullopt: no version information
    };
    // The last case shows what "first" means: build 2 is expected although it is listed second,
    // because language 0x0407 is lower than 0x040C and PE resource directories are sorted by
    // ascending id. The first case holds version data, but under name 2, and so counts as having
    // none.
    const Case cases[] = {
        {"only name 2", {version_resource(2, 0x0409, 1)}, std::nullopt},
        {"name 1 beside name 2", {version_resource(2, 0, 2), version_resource(1, 0x040C, 1)}, 1},
        {"neutral first", {version_resource(1, 0x040C, 1), version_resource(1, 0x0409, 2), version_resource(1, 0, 3)}, 3},
        {"then US English", {version_resource(1, 0x040C, 1), version_resource(1, 0x0409, 2)}, 2},
        {"then the first", {version_resource(1, 0x040C, 1), version_resource(1, 0x0407, 2)}, 2},
    };
    for (const Case& c : cases) {
        test::PeSpec shape;
        shape.versions = c.versions;
        auto info = version_info_from_image(build_pe(shape).bytes, kLimit);
        // Here an error is the right result. The loop has to go on before the lines below, which
        // dereference info.
        if (!c.build) {
            EXPECT_FALSE(info.has_value()) << c.name;
            continue;
        }
        ASSERT_TRUE(info.has_value()) << c.name << ": " << info.error();
        ASSERT_TRUE(info->fixed.has_value()) << c.name;
        EXPECT_EQ(info->fixed->file_version[2], *c.build) << c.name;
    }
}

TEST(VersionResourceChoice, ProgramsWithoutVersionInformation) {
    test::PeSpec other_only;
    other_only.other_resources = true;
    test::PeSpec no_resources;
    no_resources.other_resources = false;
    // Two ways to have nothing to read: a resource tree without a version entry, and no resources
    // at all. Both must give an error with a text, not an empty result.
    for (const test::PeSpec& shape : {other_only, no_resources}) {
        auto info = version_info_from_image(build_pe(shape).bytes, kLimit);
        ASSERT_FALSE(info.has_value());
        EXPECT_FALSE(info.error().empty());
    }
}

TEST(DamagedProgram, EveryTruncationFailsUntilTheVersionDataIsWhole) {
    for (bool pe32_plus : {false, true}) {
        const PeFixture f = launcher_fixture(pe32_plus);
        // The end of the version data in the file. Whatever follows it, such as the rest of the
        // section, is not needed, so a file cut there still reads.
        const std::size_t needed = f.version_data + f.version_size;
        for (std::size_t n = 0; n <= f.bytes.size(); ++n) {
            auto info = version_info_from_image(std::string_view(f.bytes).substr(0, n), kLimit);
            // The result flips at one length only. With version data at 1000 and a size of 200, a
            // file of 1199 bytes must fail and one of 1200 must succeed. The loop includes 0 and
            // the full length.
            EXPECT_EQ(info.has_value(), n >= needed) << "pe32+ " << pe32_plus << ", length " << n;
        }
    }
}

TEST(DamagedProgram, RefusesBrokenStructures) {
    struct Case {
        const char* name;
        std::function<void(const PeFixture&, std::string&)> damage;
    };
    auto opt = [](const PeFixture& f) { return f.optional_header; };
    // The resource table is entry 2 of the data directories, at 8 bytes an entry. Hence a count of
    // 2 just leaves it out. A header length of 0x70 (112) does the same in PE32, where the
    // directories start at 96 and this entry at 96 + 16 = 112.
    auto resource_dir = [](const PeFixture& f) { return f.data_directories + 2 * 8; };
    // The second section header, after the 40 bytes of the one for .text. In the cases below, + 8
    // is the section's size in memory and + 20 the file offset of its data.
    auto rsrc_header = [](const PeFixture& f) { return f.section_table + 40; };
    // Each case breaks one field and leaves the rest intact, so the error must come from the check
    // on that field. In a resource directory entry the high bit of the second word marks a
    // subdirectory and the other 31 bits are an offset from the start of the resource section:
    // clearing the bit turns a directory into data, and 0x80000000 alone leads back to the root.
    const Case cases[] = {
        {"no MZ", [](auto&, auto& b) { b[0] = 'X'; }},
        {"PE header offset past the end", [](auto&, auto& b) { put32(b, 0x3C, 0xFFFFFFF0); }},
        {"PE header offset at the last byte", [](auto&, auto& b) { put32(b, 0x3C, static_cast<std::uint32_t>(b.size() - 1)); }},
        {"no PE signature", [](auto& f, auto& b) { b[f.pe_header + 1] = 'X'; }},
        {"unknown optional header", [&](auto& f, auto& b) { put16(b, opt(f), 0x107); }},
        {"optional header too short for the resource entry", [](auto& f, auto& b) { put16(b, f.pe_header + 20, 0x70); }},
        {"optional header past the end", [](auto& f, auto& b) { put16(b, f.pe_header + 20, 0xFFFF); }},
        {"two data directories only", [](auto& f, auto& b) { put32(b, f.data_directories - 4, 2); }},
        {"resource table address 0", [&](auto& f, auto& b) { put32(b, resource_dir(f), 0); }},
        {"resource table outside every section", [&](auto& f, auto& b) { put32(b, resource_dir(f), 0x00F00000); }},
        {"resource table at the end of .text", [&](auto& f, auto& b) { put32(b, resource_dir(f), 0x1000); }},
        {"65535 sections", [](auto& f, auto& b) { put16(b, f.pe_header + 6, 0xFFFF); }},
        {"resource section data past the end", [&](auto& f, auto& b) { put32(b, rsrc_header(f) + 20, 0x7FFFFFF0); }},
        {"resource section of 16 bytes", [&](auto& f, auto& b) { put32(b, rsrc_header(f) + 8, 16); }},
        {"root directory claims 65535 entries", [](auto& f, auto& b) { put16(b, f.resource_section + 14, 0xFFFF); }},
        {"version type entry is data", [](auto& f, auto& b) { put32(b, f.version_type_entry + 4, get32(b, f.version_type_entry + 4) & 0x7FFFFFFF); }},
        {"version type entry points far away", [](auto& f, auto& b) { put32(b, f.version_type_entry + 4, 0xFFFFFFFF); }},
        {"version type entry points back at the root", [](auto& f, auto& b) { put32(b, f.version_type_entry + 4, 0x80000000); }},
        {"name directory points at itself",
         [](auto& f, auto& b) {
             // Drops the subdirectory bit to get the plain offset of the name directory.
             const std::uint32_t names = get32(b, f.version_type_entry + 4) & 0x7FFFFFFF;
             // Skips the 16-byte directory header and the id of the first entry, then makes that
             // entry lead to its own directory. The lookup must end with an error here and not
             // follow the loop forever.
             put32(b, f.resource_section + names + 16 + 4, 0x80000000 | names);
         }},
        {"data of 4 GiB", [](auto& f, auto& b) { put32(b, f.version_data_entry + 4, 0xFFFFFFFF); }},
        {"data address in .text", [](auto& f, auto& b) { put32(b, f.version_data_entry, 0x1000); }},
        {"data address 0xFFFFFFFF", [](auto& f, auto& b) { put32(b, f.version_data_entry, 0xFFFFFFFF); }},
        {"data runs past its section", [](auto& f, auto& b) { put32(b, f.version_data_entry + 4, static_cast<std::uint32_t>(f.version_size + 0x1000)); }},
        {"version block of length 0", [](auto& f, auto& b) { put16(b, f.version_data, 0); }},
    };
    for (bool pe32_plus : {false, true}) {
        const PeFixture f = launcher_fixture(pe32_plus);
        // Proves that the fixture reads well before any damage; otherwise each case below could
        // fail for a reason of its own and still look right.
        ASSERT_TRUE(version_info_from_image(f.bytes, kLimit).has_value());
        for (const Case& c : cases) {
            // A fresh copy for each case, so that damages don't add up.
            std::string bytes = f.bytes;
            c.damage(f, bytes);
            auto info = version_info_from_image(bytes, kLimit);
            ASSERT_FALSE(info.has_value()) << (pe32_plus ? "PE32+: " : "PE32: ") << c.name;
            EXPECT_FALSE(info.error().empty()) << c.name;
        }
    }
}

TEST(DamagedProgram, SizeLimitIsOnTheSizeWindowsReports) {
    const PeFixture f = launcher_fixture();
    const std::uint64_t reported = version_info_size(static_cast<std::uint32_t>(f.version_size));
    // Twice the stored size plus 4: a resource of 300 bytes is reported as 604. The limit is
    // compared with this number, so a limit of 300 would refuse it.
    EXPECT_EQ(reported, f.version_size * 2 + 4);
    // The limit is inclusive: exactly the reported size passes, one byte less fails.
    EXPECT_TRUE(version_info_from_image(f.bytes, reported).has_value());
    EXPECT_FALSE(version_info_from_image(f.bytes, reported - 1).has_value());
}

TEST(FileVersionInfo, ReadsOnlyWhatItNeedsFromALargeFile) {
    test::TempDir dir;
    const PeFixture f = launcher_fixture(true);
    const auto path = dir / "pelta-launcher.exe";
    test::write_file(path, f.bytes);
    // A sparse tail makes the file far larger than anything worth reading whole.
    std::filesystem::resize_file(path, std::uint64_t{300} << 20);
    // The limit concerns the version information and not the file: 300 MiB pass under a limit of 1
    // MiB.
    auto info = file_version_info(path, kLimit);
    ASSERT_TRUE(info.has_value()) << info.error();
    ASSERT_TRUE(info->fixed.has_value());
    EXPECT_EQ(info->fixed->file_version, (std::array<std::uint16_t, 4>{0, 9, 3, 7}));
    EXPECT_EQ(version_string(*info, "FileDescription"), "PELTA launcher");
}

TEST(FileVersionInfo, FailsForWhatIsNotAReadableProgram) {
    test::TempDir dir;
    const PeFixture f = launcher_fixture();
    // Cut 10 bytes into the version data, so all headers and directories are whole and only the
    // last read comes up short.
    test::write_file(dir / "short.exe", std::string_view(f.bytes).substr(0, f.version_data + 10));
    std::filesystem::create_directory(dir / "folder.exe");
    // On Linux a folder can be opened for reading, and only the read fails, so the folder case
    // covers another path than the missing file.
    for (const auto& path : {dir / "missing.exe", dir / "folder.exe", dir / "short.exe"}) {
        auto info = file_version_info(path, kLimit);
        ASSERT_FALSE(info.has_value()) << path;
        EXPECT_FALSE(info.error().empty());
    }
}

// ---------------------------------------------------------------- the block alone

// Offset of the first UTF-16 occurrence of an ASCII text in a block.
std::size_t find_utf16(const std::string& block, std::string_view ascii) {
    std::string needle;
    // UTF-16 in little-endian order: each ASCII character is followed by a zero byte, so "AB" is
    // searched as 41 00 42 00.
    for (char c : ascii) {
        needle.push_back(c);
        needle.push_back('\0');
    }
    const std::size_t at = block.find(needle);
    EXPECT_NE(at, std::string::npos) << ascii;
    return at;
}

// The node whose key starts at key_at begins 6 bytes before it.
std::size_t node_of_key(const std::string& block, std::string_view key) { return find_utf16(block, key) - 6; }

TEST(VersionBlock, FixedInfoNeedsSignatureAndFiftyTwoBytes) {
    const std::string good = build_version_block(simple_version("PELTA", "d", {0, 9, 3, 7}));
    // The fixed information follows the 6-byte header and the 32-byte key.
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        bool has_fixed;
    };
    // The key ends at 6 + 32 = 38, and the value starts at the next multiple of 4, which is 40.
    // Offset 0 of a node holds its length and offset 2 the length of its value. Bad fixed
    // information only leaves the field empty and parsing still succeeds; a root length past the
    // block is cut to the block.
    const Case cases[] = {
        {"intact", [](std::string&) {}, true},
        {"wrong signature", [](std::string& b) { put32(b, 40, 0xFEEF04BE); }, false},
        {"value of 51 bytes", [](std::string& b) { put16(b, 2, 51); }, false},
        {"value of 0 bytes", [](std::string& b) { put16(b, 2, 0); }, false},
        {"root longer than the block", [](std::string& b) { put16(b, 0, 0xFFFF); }, true},
    };
    for (const Case& c : cases) {
        std::string block = good;
        c.damage(block);
        auto info = parse_version_block(block);
        ASSERT_TRUE(info.has_value()) << c.name;
        EXPECT_EQ(info->fixed.has_value(), c.has_fixed) << c.name;
    }
    // Without the signature the strings are still there.
    std::string block = good;
    put32(block, 40, 0);
    EXPECT_EQ(version_string(*parse_version_block(block), "ProductName"), "PELTA");
}

TEST(VersionBlock, RootTooShortToUse) {
    const std::string good = build_version_block(VersionBlockSpec{});
    std::string zero_length = good;
    put16(zero_length, 0, 0);
    // Six zero bytes stand for the header; its length is filled in below.
    std::string unterminated_key(6, '\0');
    for (char c : std::string_view("VS_VERSION_INFO")) {
        unterminated_key.push_back(c);
        unterminated_key.push_back('\0');
    }
    // 6 + 15 * 2 = 36, the true size, so the missing terminator of the key is the only thing
    // wrong.
    put16(unterminated_key, 0, static_cast<std::uint16_t>(unterminated_key.size()));
    for (const std::string& block : {std::string(), good.substr(0, 5), zero_length, unterminated_key}) {
        auto info = parse_version_block(block);
        ASSERT_FALSE(info.has_value());
        EXPECT_FALSE(info.error().empty());
    }
}

TEST(VersionBlock, AChildThatDoesNotFitEndsOnlyItsParentsWalk) {
    const std::string good = build_version_block(simple_version("PELTA", "launcher", {1, 2, 3, 4}));
    // Three ways not to fit: 0 would never move the walk forward, 5 is shorter than a node's
    // header, and 0xFFFF runs past the parent.
    for (std::uint16_t bad_length : {std::uint16_t{0}, std::uint16_t{5}, std::uint16_t{0xFFFF}}) {
        std::string block = good;
        put16(block, node_of_key(block, "FileVersion"), bad_length);
        auto info = parse_version_block(block);
        ASSERT_TRUE(info.has_value());
        ASSERT_EQ(info->string_tables.size(), 1u);
        // Only the string before the damaged node is left, since without a good length the next
        // one can't be found. The translations lie outside this string table and are still read.
        EXPECT_EQ(info->string_tables[0].strings,
                  (std::vector<VersionString>{{"FileDescription", "launcher"}}));
        EXPECT_EQ(info->translations, (std::vector<VersionTranslation>{{0x0409, 1200}}));
        EXPECT_TRUE(info->fixed.has_value());
    }
}

TEST(VersionBlock, TextValues) {
    VersionBlockSpec shape;
    shape.string_tables = {{"040904b0", {{"ProductName", "AB"}, {"FileDescription", "tail"}}}};
    const std::string good = build_version_block(shape);

    std::string lone_surrogate = good;
    // Turns the A into a high surrogate. The B after it is no low surrogate, so the lone half
    // becomes U+FFFD, and the B must not be swallowed as its partner.
    put16(lone_surrogate, find_utf16(good, "AB"), 0xD800);
    auto info = parse_version_block(lone_surrogate);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(version_string(*info, "ProductName"), "\uFFFDB");

    // A value length past the node is cut at the node, and the walk goes on.
    std::string long_value = good;
    // Changes the value's length and leaves the node's own length alone. The walk steps by the
    // latter, which is why FileDescription is still found.
    put16(long_value, node_of_key(good, "ProductName") + 2, 0x7FFF);
    info = parse_version_block(long_value);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(version_string(*info, "ProductName"), "AB");
    EXPECT_EQ(version_string(*info, "FileDescription"), "tail");
}

TEST(VersionBlock, EveryTruncationIsSafe) {
    const std::string good = build_version_block(simple_version("PELTA", "launcher", {1, 2, 3, 4}));
    for (std::size_t n = 0; n <= good.size(); ++n) {
        auto info = parse_version_block(std::string_view(good).substr(0, n));
        // 38 bytes are enough for a result, even one without fixed information or strings.
        EXPECT_EQ(info.has_value(), n >= 6 + 32) << n;  // header and terminated key
        if (info && n < good.size()) {
            // A cut may cost strings or the whole table, but must never produce a table that
            // wasn't in the block.
            EXPECT_LE(info->string_tables.size(), 1u);
        }
    }
}

}  // namespace
}  // namespace kalv::platform
