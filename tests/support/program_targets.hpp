// Program targets for update tests that play a system: the Windows one
// (the release's own "kalv.exe", an image beginning with "MZ", no run bit),
// so the manifest's own asset can be installed on this machine too.
#pragma once

#include "update/program_target.hpp"

namespace kalv::test {

inline ProgramTarget windows_target() {
    return ProgramTarget{"", "kalv.exe", "Windows", [](std::string_view head) { return head.starts_with("MZ"); }, {}};
}

}  // namespace kalv::test
