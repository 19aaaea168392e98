// Test helper: builds small, valid Windows program files in memory, with or
// without a version resource, for tests of the version reader and of
// anything that looks at runner programs. The layout is the ordinary one a
// linker produces (DOS header, PE header, optional header, a ".text" and a
// ".rsrc" section, then any extra bytes), and the builder reports where each
// structure lies so a test can damage exactly one of them. It does not make
// programs that run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kalv::test {

struct VersionStrings {
    std::string table_key = "040904b0";                           // language + code page, hex
    std::vector<std::pair<std::string, std::string>> strings;     // UTF-8 key, value
};

// The content of a VS_VERSIONINFO block.
struct VersionBlockSpec {
    bool with_fixed = true;
    std::uint32_t signature = 0xFEEF04BD;
    std::array<std::uint16_t, 4> file_version{1, 0, 0, 0};
    std::array<std::uint16_t, 4> product_version{1, 0, 0, 0};
    std::uint32_t file_flags = 0;
    std::uint32_t file_os = 0x00040004;  // VOS_NT_WINDOWS32
    std::uint32_t file_type = 1;         // VFT_APP
    std::vector<VersionStrings> string_tables;
    // (language, code page) pairs of "\VarFileInfo\Translation"; empty: no
    // VarFileInfo at all.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> translations{{0x0409, 1200}};
};

// The usual block: one string table for the given translation holding
// ProductName, FileDescription, FileVersion and ProductVersion.
VersionBlockSpec simple_version(const std::string& product_name, const std::string& file_description,
                                std::array<std::uint16_t, 4> file_version,
                                std::uint16_t language = 0x0409, std::uint16_t code_page = 1200);

// The bytes of a VS_VERSIONINFO block, laid out as the resource compiler
// lays it out (32-bit alignment, text values counted in UTF-16 units with
// their NUL).
std::string build_version_block(const VersionBlockSpec& shape);

struct VersionResource {
    std::uint16_t name_id = 1;
    std::uint16_t language = 0x0409;
    std::string block;  // resource bytes, usually build_version_block(...)
};

struct PeSpec {
    bool pe32_plus = false;  // 64-bit optional header
    // RT_VERSION resources; empty and no other_resources: no resource table.
    std::vector<VersionResource> versions;
    // Also a named type "CUSTOM" and an RT_MANIFEST (24) resource, so the
    // walk has entries to skip on either side of RT_VERSION.
    bool other_resources = true;
    std::string text_bytes = "\xC3";  // content of .text
    std::string overlay;              // bytes after the last section
};

// A PE file with one version resource built from the block shape.
PeSpec pe_with_version(const VersionBlockSpec& block, bool pe32_plus = false);

struct PeFixture {
    std::string bytes;
    std::size_t pe_header = 0;        // "PE\0\0"
    std::size_t optional_header = 0;
    std::size_t data_directories = 0;  // entry 0; NumberOfRvaAndSizes is the 4 bytes before
    std::size_t section_table = 0;    // .text's entry, then .rsrc's
    std::size_t resource_section = 0; // file offset of .rsrc (its root directory)
    std::uint32_t resource_rva = 0;
    // Of the first version resource; 0 when there is none.
    std::size_t version_type_entry = 0;  // the root directory entry of type 16
    std::size_t version_data_entry = 0;  // its IMAGE_RESOURCE_DATA_ENTRY
    std::size_t version_data = 0;        // its block, the last bytes of .rsrc read
    std::size_t version_size = 0;
};

PeFixture build_pe(const PeSpec& shape);

// Little-endian patching of fixture bytes.
void put16(std::string& bytes, std::size_t at, std::uint16_t value);
void put32(std::string& bytes, std::size_t at, std::uint32_t value);

}  // namespace kalv::test
