// Test helper: runner program files for fixture trees. The content is large
// enough to be searched by the classification (64 KiB) and holds the marker
// texts of the asked kind, so a file named "mirn.exe" (kinds 0 to 2), or a
// name that leaves the kind to the content (kinds 0, 3, 5 to 8), classifies
// as that kind. Names that decide alone ("pelta.exe", "Rotwik.exe", ...)
// classify by name whatever is written. The files are not real programs.
#pragma once

#include <filesystem>
#include <string>

#include "runners/kinds.hpp"

namespace kalv::test {

// Bytes a program file of the kind holds: marker texts in filler, 64 KiB.
std::string runner_content(RunnerKind kind);

// Writes runner_content(kind) at `path`, creating the folders above it.
void write_runner(const std::filesystem::path& path, RunnerKind kind);

}  // namespace kalv::test
