// The version information of a Windows program file (its RT_VERSION
// resource), read by our own parser: the PE headers, the section table that
// maps addresses to file offsets, the resource directory, and the
// VS_VERSIONINFO block with its fixed file information, string tables and
// translations. Program files come from outside, so every offset, count and
// length is checked against the bytes actually there; the walk has a fixed
// depth and every loop advances, so malformed input gives an error text and
// never a read out of range. It does not load or run the program, does not
// follow Windows loader quirks beyond what version information needs, and
// reads only Unicode (32- and 64-bit PE) version resources.
//
// Reading a file: the version information of a large program sits in a
// small resource section, so the file is not read whole (a launcher built on
// a browser engine can exceed 100 MiB). Instead the reader fetches only the
// pieces the walk asks for: the headers, the section table, three directory
// tables, one data entry and the version block itself. Each piece is bounded
// by its own format (at most a few MiB even for absurd counts) and the block
// by the caller's size limit, checked before it is read.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"

namespace kalv::platform {

// VS_FIXEDFILEINFO. Versions are (major, minor, build, revision): the high
// and low 16 bits of the most significant word, then of the least
// significant word.
struct FixedFileInfo {
    std::array<std::uint16_t, 4> file_version{};
    std::array<std::uint16_t, 4> product_version{};
    std::uint32_t struct_version = 0;
    std::uint32_t flags_mask = 0;
    std::uint32_t flags = 0;
    std::uint32_t os = 0;
    std::uint32_t type = 0;
    std::uint32_t subtype = 0;
    std::uint64_t date = 0;  // most significant word first
};

// One entry of "\VarFileInfo\Translation".
struct VersionTranslation {
    std::uint16_t language = 0;   // a Windows language identifier, 0x0409 for US English
    std::uint16_t code_page = 0;  // 1200 for UTF-16, 1252 for Western European
    bool operator==(const VersionTranslation&) const = default;
};

struct VersionString {
    std::string key;    // "ProductName", "FileDescription", "CompanyName", ...
    std::string value;  // up to the first NUL
    bool operator==(const VersionString&) const = default;
};

// A StringTable of "\StringFileInfo": its key is the language and code page
// as eight hexadecimal digits ("040904b0"), as stored.
struct VersionStringTable {
    std::string key;
    std::vector<VersionString> strings;  // in file order
    bool operator==(const VersionStringTable&) const = default;
};

// Texts are UTF-8; UTF-16 that does not decode is replaced by U+FFFD.
struct VersionInfo {
    // Bytes of the version resource.
    std::uint32_t resource_size = 0;
    // Present only when the root block's value is at least 52 bytes long,
    // lies inside the block and starts with the signature 0xFEEF04BD.
    std::optional<FixedFileInfo> fixed;
    std::vector<VersionStringTable> string_tables;  // every StringFileInfo, in file order
    std::vector<VersionTranslation> translations;
};

// The size Windows' size query reports for a version resource of this many
// bytes: twice the bytes plus four (room it keeps for a narrow-text copy).
// Size limits on version information are limits on this number.
constexpr std::uint64_t version_info_size(std::uint32_t resource_size) {
    return std::uint64_t{resource_size} * 2 + 4;
}

// Where the walk gets its bytes: bytes [offset, offset + count) of a file
// or image, or an error when any of them is not there or cannot be read.
// The view stays valid until the next read.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual Result<std::string_view> read(std::uint64_t offset, std::uint64_t count) = 0;
};

// Parses a VS_VERSIONINFO block (the bytes of the resource). Fails only when
// the root header itself is unusable; children that do not fit their parent
// end the walk of that parent, keeping what was read before them, as
// Windows' lookups would not find anything past them either.
Result<VersionInfo> parse_version_block(std::string_view block);

// Finds the version resource in the bytes of a PE file and parses it. The
// resource chosen is type RT_VERSION (16), name 1 (the only one Windows'
// version functions look at), and of its languages neutral (0), else US
// English (0x0409), else the first. Fails when the file is not a PE file,
// has no such resource, when any structure on the way lies outside the file
// or its section, or when version_info_size of the resource exceeds
// max_info_size.
Result<VersionInfo> version_info_from_image(std::string_view image, std::uint64_t max_info_size);

// The same over any source of the file's bytes.
Result<VersionInfo> version_info_from_source(ByteSource& source, std::uint64_t max_info_size);

// The same for a file on disk, reading only the pieces needed (see above).
// Implemented with the system's file calls, apart from the pure parser.
Result<VersionInfo> file_version_info(const std::filesystem::path& program,
                                      std::uint64_t max_info_size);

// A string of the version information, key compared without regard to ASCII
// case. Looked up in the string table of the first translation (its language
// and code page); when there is no translation or no such table, in the
// first string table. nullopt when the chosen table lacks the key.
std::optional<std::string> version_string(const VersionInfo& info, std::string_view key);

}  // namespace kalv::platform
