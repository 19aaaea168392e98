// Builds small PE files with resources for tests. See pe_builder.hpp.
#include "support/pe_builder.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "util/text.hpp"

namespace kalv::test {

namespace {

// Returns the text as little-endian UTF-16 without a NUL; callers that need one append it. Text
// that is not valid UTF-8 throws std::invalid_argument.
std::string utf16le(std::string_view utf8) {
    auto points = text::decode_utf8(utf8);
    if (!points) throw std::invalid_argument("pe_builder: text is not UTF-8");
    std::string out;
    auto unit = [&](std::uint32_t u) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    };
    for (char32_t p : *points) {
        // Code points past the 16-bit range become a surrogate pair. U+1F600 leaves 0xF600 after
        // the subtraction, so the units are 0xD83D and 0xDE00, stored as 3D D8 00 DE.
        if (p >= 0x10000) {
            unit(0xD800 + ((p - 0x10000) >> 10));
            unit(0xDC00 + ((p - 0x10000) & 0x3FF));
        } else {
            unit(p);
        }
    }
    return out;
}

// Pads relative to the start of the string, not to the finished file. Nested nodes still end up
// aligned because each child is appended at a multiple of 4 within its parent.
void pad_to(std::string& s, std::size_t alignment) {
    while (s.size() % alignment != 0) s.push_back('\0');
}

// Rounds up to a multiple of the alignment: 0x201 with 0x200 gives 0x400, while 0 and exact
// multiples stay as they are.
std::size_t align_up(std::size_t n, std::size_t alignment) {
    return (n + alignment - 1) / alignment * alignment;
}

// One VS_VERSIONINFO node. Its length leaves out padding after its last
// byte, as the resource compiler writes it; the parent pads between children.
std::string node(std::string_view key, std::uint16_t type, std::string_view value,
                 std::uint16_t value_length, const std::vector<std::string>& children) {
    // Room for the three 16-bit header fields. They are filled in last, since the length is known
    // only once the value and children are in place.
    std::string out(6, '\0');
    out += utf16le(key);
    out.append(2, '\0');
    // The value starts on a 32-bit boundary. For "VS_VERSION_INFO" the header, 15 characters and
    // NUL take 38 bytes, so the value begins at 40.
    pad_to(out, 4);
    out += value;
    for (const std::string& child : children) {
        pad_to(out, 4);
        out += child;
    }
    // The length field has 16 bits. Parents go through the same check, so a block whose children
    // fit one by one but are too long together also throws.
    if (out.size() > 0xFFFF) throw std::invalid_argument("pe_builder: version node too long");
    put16(out, 0, static_cast<std::uint16_t>(out.size()));
    put16(out, 2, value_length);
    put16(out, 4, type);
    return out;
}

// Builds a text node, whose value length counts UTF-16 units with the NUL, not bytes: "kalv" is
// stored in 10 bytes and counted as 5.
std::string version_text(std::string_view key, std::string_view value) {
    std::string units = utf16le(value);
    units.append(2, '\0');
    return node(key, 1, units, static_cast<std::uint16_t>(units.size() / 2), {});
}

// Fills the 52-byte fixed part of the block. Each version is split into two 32-bit halves, so {1,
// 2, 3, 4} becomes 0x00010002 and 0x00030004. The last 12 bytes, subtype and date, stay zero.
std::string fixed_info(const VersionBlockSpec& s) {
    std::string f(52, '\0');
    auto ms = [](const std::array<std::uint16_t, 4>& v) { return (std::uint32_t{v[0]} << 16) | v[1]; };
    auto ls = [](const std::array<std::uint16_t, 4>& v) { return (std::uint32_t{v[2]} << 16) | v[3]; };
    put32(f, 0, s.signature);
    put32(f, 4, 0x00010000);
    put32(f, 8, ms(s.file_version));
    put32(f, 12, ls(s.file_version));
    put32(f, 16, ms(s.product_version));
    put32(f, 20, ls(s.product_version));
    put32(f, 24, 0x3F);
    put32(f, 28, s.file_flags);
    put32(f, 32, s.file_os);
    put32(f, 36, s.file_type);
    return f;
}

// The resource tree: type -> name -> language -> bytes.
struct Leaf {
    std::uint16_t language = 0;
    std::string data;
    int version_index = -1;  // index into PeSpec::versions, or -1
    // Both offsets count from the start of the section and are zero until the layout steps of
    // build_resources() set them.
    std::size_t entry_at = 0;
    std::size_t data_at = 0;
};
struct NameNode {
    std::uint16_t id = 0;
    std::vector<Leaf> languages;
    std::size_t dir_at = 0;
};
struct TypeNode {
    std::string name;  // non-empty: a named type
    std::uint16_t id = 0;
    std::vector<NameNode> names;
    std::size_t dir_at = 0;
    // Offset of the length-prefixed name; set for named types only.
    std::size_t name_at = 0;
};

// A directory table is a 16-byte header followed by 8 bytes for each entry, so three entries take
// 40 bytes.
std::size_t directory_size(std::size_t entries) { return 16 + 8 * entries; }

// Writes just the two entry counts of a table header; the other header fields keep the zeros the
// buffer was filled with. Readers expect the named entries before the numbered ones.
void put_directory(std::string& out, std::size_t at, std::uint16_t named, std::uint16_t ids) {
    put16(out, at + 12, named);
    put16(out, at + 14, ids);
}

// The offsets here are relative to the section; build_pe() adds the section's file position before
// handing them to a test.
struct ResourceSection {
    std::string bytes;
    std::size_t version_type_entry = 0;
    std::size_t version_data_entry = 0;
    std::size_t version_data = 0;
    std::size_t version_size = 0;
};

// Works in two stages: first every structure gets its offset, then the bytes are written using
// those offsets, because tables point forward to things that come later. `rva` is the section's
// address in memory, needed for the data entries.
ResourceSection build_resources(const PeSpec& shape, std::uint32_t rva) {
    std::vector<TypeNode> types;
    // The named type has to come first, and the numbered ones follow in ascending order (16, then
    // 24), as the format sorts directory entries.
    if (shape.other_resources) {
        TypeNode custom;
        custom.name = "CUSTOM";
        custom.names.push_back({1, {Leaf{0x0409, "custom resource data", -1}}});
        types.push_back(std::move(custom));
    }
    if (!shape.versions.empty()) {
        // The maps sort names and languages by number, as the directories require. Two versions
        // with the same name and language share one slot, and the later one takes it.
        std::map<std::uint16_t, std::map<std::uint16_t, int>> by_name;
        for (std::size_t i = 0; i < shape.versions.size(); ++i) {
            by_name[shape.versions[i].name_id][shape.versions[i].language] = static_cast<int>(i);
        }
        TypeNode version;
        version.id = 16;
        for (const auto& [name_id, languages] : by_name) {
            NameNode n{name_id, {}};
            for (const auto& [language, index] : languages) {
                n.languages.push_back(Leaf{language, shape.versions[index].block, index});
            }
            version.names.push_back(std::move(n));
        }
        types.push_back(std::move(version));
    }
    if (shape.other_resources) {
        TypeNode manifest;
        manifest.id = 24;
        manifest.names.push_back({1, {Leaf{0x0409, "<assembly/>", -1}}});
        types.push_back(std::move(manifest));
    }

    // Every directory table first, then the data entries, the type names
    // and the data, as linkers lay them out.
    std::size_t at = directory_size(types.size());
    // With one version and the other resources, the root takes 40 bytes, the type tables start at
    // 40, 64 and 88, the name tables at 112, 136 and 160, and the data entries at 184, 200 and
    // 216. The name "CUSTOM" is then at 232 and the version data at 288.
    for (TypeNode& t : types) {
        t.dir_at = at;
        at += directory_size(t.names.size());
    }
    for (TypeNode& t : types) {
        for (NameNode& n : t.names) {
            n.dir_at = at;
            at += directory_size(n.languages.size());
        }
    }
    for (TypeNode& t : types) {
        for (NameNode& n : t.names) {
            for (Leaf& l : n.languages) {
                l.entry_at = at;
                at += 16;
            }
        }
    }
    for (TypeNode& t : types) {
        if (t.name.empty()) continue;
        t.name_at = at;
        // A type name is stored as a 16-bit count of units followed by the units, with no NUL.
        at += 2 + utf16le(t.name).size();
    }
    // Version data last, so it is the last thing a reader fetches.
    for (int pass = 0; pass < 2; ++pass) {
        for (TypeNode& t : types) {
            for (NameNode& n : t.names) {
                for (Leaf& l : n.languages) {
                    // The first pass places the other resources, the second the versions.
                    if ((l.version_index >= 0) != (pass == 1)) continue;
                    at = align_up(at, 8);
                    l.data_at = at;
                    at += l.data.size();
                }
            }
        }
    }

    ResourceSection r;
    // The buffer has its final size from here on. Later writes replace bytes in place, so no
    // offset moves and the alignment gaps remain zero.
    r.bytes.assign(at, '\0');
    std::string& out = r.bytes;
    const std::uint16_t named_types = static_cast<std::uint16_t>(
        std::count_if(types.begin(), types.end(), [](const TypeNode& t) { return !t.name.empty(); }));
    put_directory(out, 0, named_types, static_cast<std::uint16_t>(types.size() - named_types));
    for (std::size_t i = 0; i < types.size(); ++i) {
        const TypeNode& t = types[i];
        const std::size_t entry = 16 + 8 * i;
        // The high bit marks the low 31 bits as the offset of a name string; without it the field
        // is the numeric id.
        put32(out, entry, t.name.empty() ? t.id : 0x80000000u | static_cast<std::uint32_t>(t.name_at));
        // Here the high bit says that the offset leads to another directory table rather than to a
        // data entry.
        put32(out, entry + 4, 0x80000000u | static_cast<std::uint32_t>(t.dir_at));
        if (!t.name.empty()) {
            const std::string units = utf16le(t.name);
            put16(out, t.name_at, static_cast<std::uint16_t>(units.size() / 2));
            out.replace(t.name_at + 2, units.size(), units);
        }
        if (t.id == 16 && t.name.empty()) r.version_type_entry = entry;
        put_directory(out, t.dir_at, 0, static_cast<std::uint16_t>(t.names.size()));
        for (std::size_t j = 0; j < t.names.size(); ++j) {
            const NameNode& n = t.names[j];
            put32(out, t.dir_at + 16 + 8 * j, n.id);
            put32(out, t.dir_at + 16 + 8 * j + 4, 0x80000000u | static_cast<std::uint32_t>(n.dir_at));
            put_directory(out, n.dir_at, 0, static_cast<std::uint16_t>(n.languages.size()));
            for (std::size_t k = 0; k < n.languages.size(); ++k) {
                const Leaf& l = n.languages[k];
                put32(out, n.dir_at + 16 + 8 * k, l.language);
                // No high bit: this is the last level, and the offset leads to a data entry.
                put32(out, n.dir_at + 16 + 8 * k + 4, static_cast<std::uint32_t>(l.entry_at));
                // Unlike the offsets in the tables, a data entry holds an address in the loaded
                // image. With the section at 0x2000 and data at offset 0x120, it stores 0x2120.
                put32(out, l.entry_at, rva + static_cast<std::uint32_t>(l.data_at));
                put32(out, l.entry_at + 4, static_cast<std::uint32_t>(l.data.size()));
                out.replace(l.data_at, l.data.size(), l.data);
                // Index 0 is the first version in the order of the spec, which need not be the
                // first in the sorted tree.
                if (l.version_index == 0) {
                    r.version_data_entry = l.entry_at;
                    r.version_data = l.data_at;
                    r.version_size = l.data.size();
                }
            }
        }
    }
    return r;
}

constexpr std::uint32_t kSectionAlignment = 0x1000;
constexpr std::uint32_t kFileAlignment = 0x200;

// Writes one 40-byte section header into bytes that are already zero. The name must have at most 8
// characters, or it would run into the virtual size field.
void put_section(std::string& out, std::size_t at, std::string_view name, std::uint32_t virtual_size,
                 std::uint32_t address, std::uint32_t raw_size, std::uint32_t raw_at,
                 std::uint32_t characteristics) {
    out.replace(at, name.size(), name);
    put32(out, at + 8, virtual_size);
    put32(out, at + 12, address);
    put32(out, at + 16, raw_size);
    put32(out, at + 20, raw_at);
    put32(out, at + 36, characteristics);
}

}  // namespace

// Overwrites two existing bytes and never grows the string; a position past the end throws
// std::out_of_range.
void put16(std::string& bytes, std::size_t at, std::uint16_t value) {
    bytes.at(at) = static_cast<char>(value & 0xFF);
    bytes.at(at + 1) = static_cast<char>(value >> 8);
}

// Low half first: 0x12345678 is stored as 78 56 34 12.
void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
    put16(bytes, at, static_cast<std::uint16_t>(value & 0xFFFF));
    put16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

VersionBlockSpec simple_version(const std::string& product_name, const std::string& file_description,
                                std::array<std::uint16_t, 4> file_version, std::uint16_t language,
                                std::uint16_t code_page) {
    VersionBlockSpec shape;
    shape.file_version = file_version;
    shape.product_version = file_version;
    const std::string dotted = std::to_string(file_version[0]) + "." + std::to_string(file_version[1]) +
                               "." + std::to_string(file_version[2]) + "." +
                               std::to_string(file_version[3]);
    // Eight hex digits and the NUL. Language 0x0409 with code page 1200 gives "040904b0", the same
    // pair that the translation below announces.
    char key[9];
    std::snprintf(key, sizeof key, "%04x%04x", language, code_page);
    shape.string_tables.push_back({key,
                                  {{"FileDescription", file_description},
                                   {"FileVersion", dotted},
                                   {"ProductName", product_name},
                                   {"ProductVersion", dotted}}});
    shape.translations = {{language, code_page}};
    return shape;
}

// Builds from the leaves up, because a node needs its finished children to know its own length.
// Without string tables or translations the matching branch is left out altogether.
std::string build_version_block(const VersionBlockSpec& shape) {
    std::vector<std::string> parts;
    if (!shape.string_tables.empty()) {
        std::vector<std::string> tables;
        for (const VersionStrings& t : shape.string_tables) {
            std::vector<std::string> strings;
            for (const auto& [key, value] : t.strings) strings.push_back(version_text(key, value));
            tables.push_back(node(t.table_key, 1, {}, 0, strings));
        }
        parts.push_back(node("StringFileInfo", 1, {}, 0, tables));
    }
    if (!shape.translations.empty()) {
        std::string value;
        for (const auto& [language, code_page] : shape.translations) {
            // Each pair takes four bytes, language first, written into the space just appended.
            value.append(4, '\0');
            put16(value, value.size() - 4, language);
            put16(value, value.size() - 2, code_page);
        }
        // The translation is binary (type 0), so its value length is in bytes, unlike that of the
        // text nodes.
        parts.push_back(node("VarFileInfo", 1, {}, 0,
                             {node("Translation", 0, value, static_cast<std::uint16_t>(value.size()), {})}));
    }
    const std::string fixed = shape.with_fixed ? fixed_info(shape) : std::string();
    return node("VS_VERSION_INFO", 0, fixed, static_cast<std::uint16_t>(fixed.size()), parts);
}

// The resource itself is filed under name 1 and language 0x0409, whatever translations the block
// lists.
PeSpec pe_with_version(const VersionBlockSpec& block, bool pe32_plus) {
    PeSpec shape;
    shape.pe32_plus = pe32_plus;
    shape.versions.push_back({1, 0x0409, build_version_block(block)});
    return shape;
}

// Settles all sizes and positions first, then writes the headers and sections into a zero-filled
// buffer. The positions go into the fixture as file offsets, apart from `resource_rva`, which is a
// memory address.
PeFixture build_pe(const PeSpec& shape) {
    PeFixture f;
    const bool with_resources = !shape.versions.empty() || shape.other_resources;
    const std::uint16_t section_count = with_resources ? 2 : 1;
    const std::uint16_t optional_size = shape.pe32_plus ? 0xF0 : 0xE0;
    f.pe_header = 0x80;
    // The 4-byte signature and the 20-byte COFF header come in between.
    f.optional_header = f.pe_header + 24;
    f.section_table = f.optional_header + optional_size;
    // One file unit holds all headers: in the larger 64-bit form the section table starts at
    // 0x188, and its two entries end at 0x1D8.
    const std::uint32_t headers_size = kFileAlignment;

    const std::uint32_t text_rva = kSectionAlignment;
    const std::uint32_t text_at = headers_size;
    const auto text_size = static_cast<std::uint32_t>(shape.text_bytes.size());
    const auto text_raw = static_cast<std::uint32_t>(align_up(text_size, kFileAlignment));
    // Sections are spaced by 0x1000 in memory but by 0x200 in the file. One byte of text puts the
    // resources at address 0x2000 and at file offset 0x400. The address must be known before
    // build_resources() runs, since the data entries contain it.
    const auto rsrc_rva = static_cast<std::uint32_t>(text_rva + align_up(text_size, kSectionAlignment));
    const std::uint32_t rsrc_at = text_at + text_raw;
    ResourceSection rsrc = with_resources ? build_resources(shape, rsrc_rva) : ResourceSection{};
    const auto rsrc_size = static_cast<std::uint32_t>(rsrc.bytes.size());
    const auto rsrc_raw = static_cast<std::uint32_t>(align_up(rsrc_size, kFileAlignment));
    const std::uint32_t image_size = static_cast<std::uint32_t>(
        with_resources ? rsrc_rva + align_up(rsrc_size, kSectionAlignment)
                       : text_rva + align_up(text_size, kSectionAlignment));

    std::string& out = f.bytes;
    out.assign(rsrc_at + (with_resources ? rsrc_raw : 0), '\0');
    out[0] = 'M';
    out[1] = 'Z';
    put32(out, 0x3C, static_cast<std::uint32_t>(f.pe_header));
    const std::string_view stub = "This program cannot be run in DOS mode.";
    out.replace(0x4E, stub.size(), stub);

    // The explicit length keeps the two NULs, which a view made from the plain literal would drop.
    out.replace(f.pe_header, 4, std::string_view("PE\0\0", 4));
    const std::size_t coff = f.pe_header + 4;
    put16(out, coff, shape.pe32_plus ? 0x8664 : 0x014C);
    put16(out, coff + 2, section_count);
    put16(out, coff + 16, optional_size);
    put16(out, coff + 18, shape.pe32_plus ? 0x0022 : 0x0102);

    const std::size_t o = f.optional_header;
    put16(out, o, shape.pe32_plus ? 0x20B : 0x10B);
    out[o + 2] = 14;  // linker version
    put32(out, o + 4, text_raw);
    put32(out, o + 8, rsrc_raw);
    put32(out, o + 16, text_rva);
    put32(out, o + 20, text_rva);
    // The 64-bit form has no base of data and uses its 4 bytes for a wider image base, so the
    // fields from offset 32 on lie at the same place in both forms.
    if (shape.pe32_plus) {
        put32(out, o + 24, 0x40000000);  // image base, low half
        put32(out, o + 28, 0x00000001);
    } else {
        put32(out, o + 24, rsrc_rva);  // base of data
        put32(out, o + 28, 0x00400000);
    }
    put32(out, o + 32, kSectionAlignment);
    put32(out, o + 36, kFileAlignment);
    put16(out, o + 40, 6);  // operating system version
    put16(out, o + 48, 6);  // subsystem version
    put32(out, o + 56, image_size);
    put32(out, o + 60, headers_size);
    put16(out, o + 68, 2);  // Windows GUI
    put16(out, o + 70, 0x8160);
    // The four stack and heap sizes before the count are 8 bytes each in the 64-bit form instead
    // of 4, which moves it by 16.
    const std::size_t count_at = shape.pe32_plus ? 108 : 92;
    if (shape.pe32_plus) {
        put32(out, o + 72, 0x100000);
        put32(out, o + 80, 0x1000);
        put32(out, o + 88, 0x100000);
        put32(out, o + 96, 0x1000);
    } else {
        put32(out, o + 72, 0x100000);
        put32(out, o + 76, 0x1000);
        put32(out, o + 80, 0x100000);
        put32(out, o + 84, 0x1000);
    }
    put32(out, o + count_at, 16);
    f.data_directories = o + count_at + 4;
    if (with_resources) {
        // Entry 2 of the data directories is the resource table, at 8 bytes for each entry. Its
        // size is the unpadded one.
        put32(out, f.data_directories + 2 * 8, rsrc_rva);
        put32(out, f.data_directories + 2 * 8 + 4, rsrc_size);
    }

    put_section(out, f.section_table, ".text", text_size, text_rva, text_raw, text_at, 0x60000020);
    out.replace(text_at, shape.text_bytes.size(), shape.text_bytes);
    if (with_resources) {
        put_section(out, f.section_table + 40, ".rsrc", rsrc_size, rsrc_rva, rsrc_raw, rsrc_at, 0x40000040);
        out.replace(rsrc_at, rsrc.bytes.size(), rsrc.bytes);
        f.resource_section = rsrc_at;
        f.resource_rva = rsrc_rva;
        // Without a version these fields keep their zeros, which tells a test that there is none.
        if (!shape.versions.empty()) {
            f.version_type_entry = rsrc_at + rsrc.version_type_entry;
            f.version_data_entry = rsrc_at + rsrc.version_data_entry;
            f.version_data = rsrc_at + rsrc.version_data;
            f.version_size = rsrc.version_size;
        }
    }
    // The overlay goes after the padded sections, and no header field counts it.
    out += shape.overlay;
    return f;
}

}  // namespace kalv::test
