// Appending a few bytes to a file in one write, creating the file when
// missing: what a small event log needs. Writes of one line from several
// threads or processes land whole, one after the other, with no lock. It
// does not create folders, rotate or truncate.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/files.hpp"

namespace kalv::platform {

// Opens the file for appending (created with mode 0644 when missing), writes
// the bytes in one write and closes it. A short write is an error.
IoResult<void> append_to_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace kalv::platform
