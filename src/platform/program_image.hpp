// Which program file of a release this system runs, and how to tell a
// downloaded file is one: the self-update fetches the asset the platform
// names, refuses a file this system cannot start, and makes the file
// runnable before it takes the running program's name. Windows runs the
// release's own "kalv.exe" (an image that begins with "MZ"); a POSIX build
// runs its own asset, listed in the manifest under a member of its own. What
// a manifest holds and whether it is signed is the update's, not this file's.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "platform/files.hpp"

namespace kalv::platform {

struct ProgramAsset {
    // The manifest member that lists this system's file (an object with
    // "asset", "sha256" and "size"); empty when the manifest's own asset,
    // digest and size are this system's.
    std::string_view manifest_member;
    // The file name the release gives this system's program.
    std::string_view file_name;
    // How messages name the programs this system runs: "Windows", "Linux".
    std::string_view system_name;
    // The channel's whole release for this system, offered for a download by
    // hand when the program's folder cannot be written: "Kalv-Windows.zip"
    // on Windows; on POSIX an archive, which keeps the program's run bit.
    std::string_view manual_download;
};

ProgramAsset program_asset();

// How many leading bytes of a file runs_here looks at.
inline constexpr std::size_t program_head_size = 64;

// Whether a file that begins with these bytes (program_head_size of them,
// or the whole file when it is shorter) is a program this system can start:
// an ELF executable of this machine's class, byte order and architecture.
bool runs_here(std::string_view head);

// Gives a downloaded program file the run permission its owner, group and
// others read it with (nothing to do where files have no run bit).
IoResult<void> make_runnable(const std::filesystem::path& file);

}  // namespace kalv::platform
