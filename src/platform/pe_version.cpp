// Bounds-checked reader of the version resource of PE files. See
// pe_version.hpp. Pure: the walk reads through ByteSource, so the same
// checked code serves an in-memory image and a file read piece by piece
// (posix/pe_version_file.cpp); the version block is always parsed from
// memory.
#include "platform/pe_version.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/codepage.hpp"
#include "util/text.hpp"

namespace kalv::platform {

namespace {

// ---------------------------------------------------------------- bytes

std::uint16_t load16(std::string_view b, std::size_t at) {
    // Little-endian: bytes BD 04 give 0x04BD. The casts to unsigned char keep bytes from 0x80 up
    // from being sign-extended into the high half. Nothing is checked here, so the caller must
    // already know that at and at + 1 lie inside b.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      (static_cast<unsigned char>(b[at + 1]) << 8));
}

// Low word first, so BD 04 EF FE gives 0xFEEF04BD. The high word is widened before the shift; as a
// plain int it could be shifted into the sign bit.
std::uint32_t load32(std::string_view b, std::size_t at) {
    return std::uint32_t{load16(b, at)} | (std::uint32_t{load16(b, at + 2)} << 16);
}

// Rounds up to a multiple of four: 38 becomes 40, and 40 stays 40. The result can lie past the end
// of the data, so callers clamp it or compare it with a limit.
constexpr std::size_t align4(std::size_t at) { return (at + 3) & ~std::size_t{3}; }

// Hands out views straight into the caller's bytes without copying them, so those bytes must
// outlive the source and every view taken from it.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    Result<std::string_view> read(std::uint64_t offset, std::uint64_t count) override {
        // The offset is tested first so that the subtraction cannot wrap. Testing offset + count
        // instead could overflow 64 bits and let a huge count through.
        if (offset > bytes_.size() || count > bytes_.size() - offset) {
            return fail("the file ends before the data");
        }
        return bytes_.substr(offset, count);  // both checked against the size above
    }

private:
    std::string_view bytes_;
};

// ---------------------------------------------------------------- PE headers

constexpr std::uint16_t kPe32Magic = 0x10B;
constexpr std::uint16_t kPe32PlusMagic = 0x20B;
constexpr std::uint32_t kResourceDirectoryIndex = 2;
constexpr std::uint16_t kRtVersion = 16;
constexpr std::uint16_t kVersionResourceName = 1;
constexpr std::uint32_t kHighBit = 0x80000000u;

struct Section {
    std::uint32_t address = 0;   // relative virtual address
    std::uint32_t extent = 0;    // bytes of it backed by the file
    std::uint32_t file_offset = 0;
};

struct Image {
    std::vector<Section> sections;
    std::uint32_t resource_rva = 0;
};

// Each read may invalidate the view from the one before, so the numbers needed later (pe_at, the
// section count, the optional header's size, the resource address) are copied out before the next
// read. Keep that order when adding fields.
Result<Image> read_headers(ByteSource& src) {
    auto dos = src.read(0, 64);
    if (!dos) return fail("not a Windows program: shorter than a DOS header");
    if ((*dos)[0] != 'M' || (*dos)[1] != 'Z') return fail("not a Windows program: no MZ signature");
    // The field fills bytes 60 to 63, the last four of the 64 just read.
    const std::uint64_t pe_at = load32(*dos, 0x3C);

    auto pe = src.read(pe_at, 24);
    if (!pe) return fail("not a Windows program: the PE header lies outside the file");
    // The explicit length is needed because the signature contains NUL bytes; built from the
    // literal alone, the view would stop after "PE".
    if (pe->substr(0, 4) != std::string_view("PE\0\0", 4)) {
        return fail("not a Windows program: no PE signature");
    }
    // Offsets into the file header are written after the 4 bytes of signature that precede it in
    // this piece.
    const std::uint16_t section_count = load16(*pe, 4 + 2);
    const std::uint16_t optional_size = load16(*pe, 4 + 16);

    const std::uint64_t optional_at = pe_at + 24;
    auto opt = src.read(optional_at, optional_size);
    if (!opt) return fail("the optional header lies outside the file");
    // A declared size of 0 or 1 reads successfully, so it has to be refused before the two-byte
    // kind is loaded.
    if (optional_size < 2) return fail("the optional header is too short");
    // Where the number of data directories is stored depends on the header kind. For PE32 it is at
    // 92, which puts the resource entry at 96 + 16 = 112 and needs 120 bytes of header; for PE32+
    // it is at 108, giving 128 and 136.
    std::size_t count_at = 0;
    switch (load16(*opt, 0)) {
        case kPe32Magic: count_at = 92; break;
        case kPe32PlusMagic: count_at = 108; break;
        default: return fail("unknown optional header kind");
    }
    const std::size_t directories_at = count_at + 4;
    const std::size_t resource_entry_at = directories_at + kResourceDirectoryIndex * 8;
    // The size test must stay first: it is what keeps the load of the count, and of the entry
    // below, inside the header. Index 2 exists only when the count is at least 3.
    if (opt->size() < resource_entry_at + 8 || load32(*opt, count_at) <= kResourceDirectoryIndex) {
        return fail("the program has no resource table");
    }
    Image image;
    image.resource_rva = load32(*opt, resource_entry_at);
    if (image.resource_rva == 0) return fail("the program has no resource table");

    // The table starts where the optional header's declared size ends, whatever its kind. With a
    // 16-bit count of 40-byte rows it is at most 2,621,400 bytes.
    auto table = src.read(optional_at + optional_size, std::uint64_t{section_count} * 40);
    if (!table) return fail("the section table lies outside the file");
    image.sections.reserve(section_count);
    for (std::size_t i = 0; i < section_count; ++i) {
        const std::size_t at = i * 40;
        const std::uint32_t virtual_size = load32(*table, at + 8);
        const std::uint32_t raw_size = load32(*table, at + 16);
        Section s;
        s.address = load32(*table, at + 12);
        // Beyond its raw data a section is zeros in memory, and past its
        // virtual size the memory belongs to something else: neither holds
        // resource data worth reading.
        s.extent = virtual_size != 0 ? std::min(virtual_size, raw_size) : raw_size;
        s.file_offset = load32(*table, at + 20);
        image.sections.push_back(s);
    }
    return image;
}

// Reads count bytes at a relative virtual address; they must all lie in the
// file-backed part of one section.
Result<std::string_view> read_rva(ByteSource& src, const Image& image, std::uint64_t rva,
                                  std::uint64_t count) {
    for (const Section& s : image.sections) {
        // The first test keeps the subtraction from wrapping. A section with extent 0 never
        // matches, and when sections overlap the first in the table wins.
        if (rva < s.address || rva - s.address >= s.extent) continue;
        // With a section at address 0x1000, extent 0x200 and file offset 0x400, address 0x1010
        // lies 0x10 into it and is read from file offset 0x410; up to 0x1F0 bytes may be asked for
        // there.
        const std::uint64_t into = rva - s.address;
        if (count > s.extent - into) return fail("the data crosses the end of its section");
        return src.read(std::uint64_t{s.file_offset} + into, count);
    }
    return fail("the address lies outside every section");
}

// ---------------------------------------------------------------- resource directory

struct DirectoryEntry {
    std::uint32_t name = 0;    // high bit: offset of a name string; else an ID in the low 16 bits
    std::uint32_t target = 0;  // high bit: offset of a subdirectory; else of a data entry
    bool is_id() const { return (name & kHighBit) == 0; }
    std::uint16_t id() const { return static_cast<std::uint16_t>(name & 0xFFFF); }
    bool is_directory() const { return (target & kHighBit) != 0; }
    // Counted from the start of the resources, not of the file: a target of 0x80000018 is a
    // subdirectory 0x18 bytes into them.
    std::uint32_t offset() const { return target & ~kHighBit; }
};

struct Directory {
    std::vector<DirectoryEntry> named;
    std::vector<DirectoryEntry> ids;
};

// Reads a directory table at an offset from the start of the resources. A
// table that points back at itself or an ancestor is harmless: the walk has
// three levels and stops there.
Result<Directory> read_directory(ByteSource& src, const Image& image, std::uint32_t offset) {
    // Added in 64 bits, so a large offset lands outside every section instead of wrapping round to
    // a low address.
    const std::uint64_t rva = std::uint64_t{image.resource_rva} + offset;
    auto header = read_rva(src, image, rva, 16);
    if (!header) return fail("a resource directory is unreadable: " + header.error());
    // Both counts are copied before the entries are read, since that read may end the header view.
    // Two 16-bit counts of 8-byte entries bound the next piece at 1,048,560 bytes.
    const std::uint16_t named_count = load16(*header, 12);
    const std::uint16_t id_count = load16(*header, 14);
    const std::uint64_t total = std::uint64_t{named_count} + id_count;
    auto entries = read_rva(src, image, rva + 16, total * 8);
    if (!entries) return fail("a resource directory is unreadable: " + entries.error());
    Directory dir;
    dir.named.reserve(named_count);
    dir.ids.reserve(id_count);
    // The format stores named entries first and ID entries after them, so position decides the
    // list, not the high bit of the name. That is why find_id still tests is_id.
    for (std::size_t i = 0; i < total; ++i) {
        DirectoryEntry e{load32(*entries, i * 8), load32(*entries, i * 8 + 4)};
        (i < named_count ? dir.named : dir.ids).push_back(e);
    }
    return dir;
}

// The pointer leads into dir and is good only while dir lives unchanged. With duplicate IDs the
// first is found.
const DirectoryEntry* find_id(const Directory& dir, std::uint16_t id) {
    for (const DirectoryEntry& e : dir.ids) {
        if (e.is_id() && e.id() == id) return &e;
    }
    return nullptr;
}

// ---------------------------------------------------------------- VS_VERSIONINFO

// One node of the block: WORD wLength, WORD wValueLength, WORD wType, the
// key as NUL-terminated UTF-16, padding to 32 bits, the value, padding, the
// children. Positions are offsets into the block, whose start is aligned.
struct Node {
    std::size_t end = 0;  // one past the node's last byte
    std::uint16_t value_length = 0;
    std::uint16_t type = 0;  // 1: text, value_length counts UTF-16 units; 0: bytes
    std::string key;
    std::size_t value_start = 0;
    std::size_t value_end = 0;  // clamped to the node
    std::size_t children_start = 0;
};

// The node at `start`, which must end by `limit`; `clamp` lets the root
// claim more than the block holds (the block is then all it has).
std::optional<Node> read_node(std::string_view block, std::size_t start, std::size_t limit,
                              bool clamp) {
    if (start > limit || limit - start < 6) return std::nullopt;
    const std::uint16_t length = load16(block, start);
    // Besides refusing zero padding read as a node, this guarantees that the node's end is not
    // before the key's start, which the subtraction in the key loop relies on.
    if (length < 6) return std::nullopt;
    Node n;
    if (length > limit - start) {
        if (!clamp) return std::nullopt;
        n.end = limit;
    } else {
        n.end = start + length;
    }
    n.value_length = load16(block, start + 2);
    n.type = load16(block, start + 4);

    // key_end never passes the node's end, because it moves on by two only after at least two
    // bytes were found there.
    std::size_t key_end = start + 6;
    while (true) {
        if (n.end - key_end < 2) return std::nullopt;  // key not terminated inside the node
        if (load16(block, key_end) == 0) break;
        key_end += 2;
    }
    n.key = utf16le_to_utf8(block.substr(start + 6, key_end - (start + 6)));

    // Text values are counted in UTF-16 units, so a length of 5 means 10 bytes; a binary value of
    // 52 is 52 bytes.
    const std::size_t value_bytes = n.type == 1 ? std::size_t{n.value_length} * 2 : n.value_length;
    // For a root at 0 with the 15-unit key "VS_VERSION_INFO", the key ends at 36, its NUL at 38,
    // and the value starts at 40; 52 bytes of value put the children at 92. Each position is
    // clamped because padding or an overstated value length may reach past the node, and later
    // subtractions from its end must not wrap.
    n.value_start = std::min(align4(key_end + 2), n.end);
    n.value_end = std::min(n.value_start + value_bytes, n.end);
    n.children_start = std::min(align4(n.value_start + value_bytes), n.end);
    return n;
}

// Calls f for each child of the node, in order, until one does not fit.
template <class F>
void for_each_child(std::string_view block, const Node& parent, F&& f) {
    std::size_t at = parent.children_start;
    while (at < parent.end) {
        auto child = read_node(block, at, parent.end, false);
        if (!child) return;
        f(*child);
        // A node's length leaves out the padding before its sibling, so a child ending at 30 is
        // followed by one at 32.
        at = align4(child->end);  // at least 8 bytes further on
    }
}

std::string value_text(std::string_view block, const Node& n) {
    // Stops at the first NUL or at the clamped end, so an unterminated value is still read; an odd
    // last byte is dropped.
    std::size_t end = n.value_start;
    while (n.value_end - end >= 2 && load16(block, end) != 0) end += 2;
    return utf16le_to_utf8(block.substr(n.value_start, end - n.value_start));
}

constexpr std::uint32_t kFixedSignature = 0xFEEF04BD;
constexpr std::size_t kFixedSize = 52;

std::optional<FixedFileInfo> read_fixed(std::string_view block, const Node& root) {
    // The declared length and the bytes really present are tested separately, because a clamped
    // root can claim more than it holds. Returning nothing here does not fail the parse: the
    // string tables are still read.
    if (root.value_length < kFixedSize || root.end - root.value_start < kFixedSize) return std::nullopt;
    const std::size_t at = root.value_start;
    if (load32(block, at) != kFixedSignature) return std::nullopt;
    // The words 0x000A0002 and 0x00030004 become 10, 2, 3, 4.
    auto split = [](std::uint32_t ms, std::uint32_t ls) {
        return std::array<std::uint16_t, 4>{
            static_cast<std::uint16_t>(ms >> 16), static_cast<std::uint16_t>(ms & 0xFFFF),
            static_cast<std::uint16_t>(ls >> 16), static_cast<std::uint16_t>(ls & 0xFFFF)};
    };
    FixedFileInfo f;
    f.struct_version = load32(block, at + 4);
    f.file_version = split(load32(block, at + 8), load32(block, at + 12));
    f.product_version = split(load32(block, at + 16), load32(block, at + 20));
    f.flags_mask = load32(block, at + 24);
    f.flags = load32(block, at + 28);
    f.os = load32(block, at + 32);
    f.type = load32(block, at + 36);
    f.subtype = load32(block, at + 40);
    f.date = (std::uint64_t{load32(block, at + 44)} << 32) | load32(block, at + 48);
    return f;
}

}  // namespace

Result<VersionInfo> parse_version_block(std::string_view block) {
    auto root = read_node(block, 0, block.size(), true);
    if (!root) return fail("the version information is malformed");
    VersionInfo info;
    // The cap matters only for a block passed in directly; one found through a resource entry
    // already has a 32-bit size.
    info.resource_size = static_cast<std::uint32_t>(std::min<std::size_t>(block.size(), UINT32_MAX));
    info.fixed = read_fixed(block, *root);
    for_each_child(block, *root, [&](const Node& part) {
        if (text::equals_ascii_ci(part.key, "StringFileInfo")) {
            for_each_child(block, part, [&](const Node& table_node) {
                VersionStringTable table;
                table.key = table_node.key;
                for_each_child(block, table_node, [&](const Node& s) {
                    table.strings.push_back({s.key, value_text(block, s)});
                });
                // Added only once its strings are complete, and also when it has none.
                info.string_tables.push_back(std::move(table));
            });
        } else if (text::equals_ascii_ci(part.key, "VarFileInfo")) {
            for_each_child(block, part, [&](const Node& var) {
                if (!text::equals_ascii_ci(var.key, "Translation")) return;
                // Each pair takes four bytes, language first: 09 04 B0 04 gives language 0x0409
                // and code page 0x04B0 (1200). One to three bytes left over are ignored.
                for (std::size_t at = var.value_start; var.value_end - at >= 4; at += 4) {
                    info.translations.push_back({load16(block, at), load16(block, at + 2)});
                }
            });
        }
    });
    return info;
}

// Goes down the three directory levels (type, name, language), then through the data entry to the
// block. The Directory objects own their entries, so the pointers found in them outlast the reads
// that follow.
Result<VersionInfo> version_info_from_source(ByteSource& src, std::uint64_t max_info_size) {
    auto image = read_headers(src);
    if (!image) return fail(image.error());

    auto types = read_directory(src, *image, 0);
    if (!types) return fail(types.error());
    const DirectoryEntry* type = find_id(*types, kRtVersion);
    if (!type) return fail("the program has no version information");
    if (!type->is_directory()) return fail("the version resource entry is not a directory");

    auto names = read_directory(src, *image, type->offset());
    if (!names) return fail(names.error());
    const DirectoryEntry* name = find_id(*names, kVersionResourceName);
    if (!name) return fail("the program has no version information");
    if (!name->is_directory()) return fail("the version resource entry is not a directory");

    auto languages = read_directory(src, *image, name->offset());
    if (!languages) return fail(languages.error());
    // The order of these steps is the order of preference. The two fallbacks accept any language,
    // named entries before numbered ones, so a program with only, say, a German resource still
    // gives its version.
    const DirectoryEntry* language = find_id(*languages, 0x0000);
    if (!language) language = find_id(*languages, 0x0409);
    if (!language && !languages->named.empty()) language = &languages->named.front();
    if (!language && !languages->ids.empty()) language = &languages->ids.front();
    if (!language) return fail("the program has no version information");
    if (language->is_directory()) return fail("the version resource entry is not data");

    auto entry = read_rva(src, *image, std::uint64_t{image->resource_rva} + language->offset(), 16);
    if (!entry) return fail("the version resource entry is unreadable: " + entry.error());
    // Unlike the offsets in the directories, this address counts from the start of the image, so
    // resource_rva is not added to it.
    const std::uint32_t data_rva = load32(*entry, 0);
    const std::uint32_t data_size = load32(*entry, 4);
    // Tested before the block is read, so an absurd size costs no read. A 1000-byte resource
    // counts as 2004: a limit of 2004 admits it, 2003 does not.
    if (version_info_size(data_size) > max_info_size) {
        return fail("the version information is larger than allowed");
    }
    auto data = read_rva(src, *image, data_rva, data_size);
    if (!data) return fail("the version information is unreadable: " + data.error());
    // The block is parsed while its view is still valid; no other read may come between.
    auto info = parse_version_block(*data);
    if (!info) return fail(info.error());
    return info;
}

Result<VersionInfo> version_info_from_image(std::string_view image, std::uint64_t max_info_size) {
    MemorySource src(image);
    return version_info_from_source(src, max_info_size);
}

std::optional<std::string> version_string(const VersionInfo& info, std::string_view key) {
    const VersionStringTable* table = nullptr;
    if (!info.translations.empty()) {
        // Eight digits and the NUL. Both numbers are 16 bits wide, so neither can need more than
        // four digits; 0x0409 and 1200 give "040904b0", and the comparison below ignores case
        // because files may store "040904B0".
        char wanted[9];
        std::snprintf(wanted, sizeof wanted, "%04x%04x", info.translations.front().language,
                      info.translations.front().code_page);
        for (const VersionStringTable& t : info.string_tables) {
            if (text::equals_ascii_ci(t.key, wanted)) {
                table = &t;
                break;
            }
        }
    }
    if (!table && !info.string_tables.empty()) table = &info.string_tables.front();
    if (!table) return std::nullopt;
    // With a repeated key the first entry wins, and an entry whose text is empty gives an empty
    // string rather than nullopt.
    for (const VersionString& s : table->strings) {
        if (text::equals_ascii_ci(s.key, key)) return s.value;
    }
    return std::nullopt;
}

}  // namespace kalv::platform
