// Stamping a copy of the program's slots.
#include "support/program_stamp.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace kalv::test {

namespace fs = std::filesystem;

namespace {

// Each slot: its label and its whole size (cmake/build_identity.cpp.in).
void fill(std::string& image, const std::string& label, std::size_t slot_size, const std::string& value) {
    // For "version" the tag is "kalv-slot-version:", 18 bytes. In a 64-byte slot the strict
    // comparison below then allows a value of at most 45 bytes, so at least one zero byte always
    // follows it.
    const std::string tag = "kalv-slot-" + label + ":";
    ASSERT_LT(tag.size() + value.size(), slot_size) << label << " does not fit its slot";
    std::size_t found = 0;
    // A label may occur more than once in the image; each occurrence is stamped, and finding none
    // fails the test below.
    for (std::size_t at = image.find(tag); at != std::string::npos; at = image.find(tag, at + 1)) {
        const std::size_t from = at + tag.size();
        ASSERT_LE(at + slot_size, image.size());
        // The rest of the slot is zeroed first, so no tail of a longer earlier value survives. The
        // write then replaces as many bytes as it inserts, so the image keeps its length and
        // nothing behind the slot moves.
        std::fill(image.begin() + static_cast<std::ptrdiff_t>(from),
                  image.begin() + static_cast<std::ptrdiff_t>(at + slot_size), '\0');
        image.replace(from, value.size(), value);
        ++found;
    }
    ASSERT_GT(found, 0u) << "no " << label << " slot in the program";
}

}  // namespace

void stamp_program(const fs::path& from, const fs::path& to, const ProgramStamp& stamp, bool strip,
                   std::size_t pad_to) {
    fs::create_directories(to.parent_path());
    fs::path source = from;
    const fs::path stripped = fs::path(to.string() + ".stripped");
    if (strip) {
        RunResult r = run_program("/usr/bin/objcopy", {"--strip-debug", from.string(), stripped.string()});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        source = stripped;
    }
    std::string image = read_file(source);
    // The image is already in memory, so the intermediate file is no longer needed.
    if (strip) fs::remove(stripped);
    fill(image, "version", 64, stamp.version);
    fill(image, "update-base", 320, stamp.update_base);
    fill(image, "update-key", 96, stamp.update_key);
    fill(image, "update-roots", 1100, stamp.update_roots);
    // Padding only grows the image; one already at or above pad_to keeps its size.
    if (image.size() < pad_to) image.resize(pad_to, '\0');
    write_file(to, image);
    fs::permissions(to, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

}  // namespace kalv::test
