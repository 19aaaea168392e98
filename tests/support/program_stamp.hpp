// Test helper: a copy of the built program stamped with a build's facts of
// the test's own (its version, the update host's base, the release key and
// the roots to trust), written into the labelled slots the build leaves for
// them, so an end-to-end check runs the real program against its loopback
// update host. The copy is runnable; the original is not touched.
#pragma once

#include <filesystem>
#include <string>

namespace kalv::test {

struct ProgramStamp {
    std::string version = "0.2.2";
    std::string update_base;
    std::string update_key;
    std::string update_roots;
};

// Copies `from` to `to` with the slots filled. With `strip`, the copy's
// debugging sections are dropped first (objcopy), so it is small enough to
// serve as a release; `pad_to` then grows it with zero bytes to that size.
void stamp_program(const std::filesystem::path& from, const std::filesystem::path& to, const ProgramStamp& stamp,
                   bool strip = false, std::size_t pad_to = 0);

}  // namespace kalv::test
