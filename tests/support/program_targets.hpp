// Program targets for update tests that play a system: the Windows one
// (the release's own "kalv.exe", an image beginning with "MZ", no run bit),
// so the manifest's own asset can be installed on this machine too; and the
// machine name the kernel reports, which this system's release files carry.
#pragma once

#include <sys/utsname.h>

#include <string>

#include "update/program_target.hpp"

namespace kalv::test {

inline ProgramTarget windows_target() {
    return ProgramTarget{"", "kalv.exe", "Windows", [](std::string_view head) { return head.starts_with("MZ"); }, {}};
}

// "x86_64", "aarch64", ...: as uname(2) gives it, not as the build knows it.
inline std::string machine_name() {
    struct utsname u {};
    ::uname(&u);
    return u.machine;
}

}  // namespace kalv::test
