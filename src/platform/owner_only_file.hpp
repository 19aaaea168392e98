// Writing a new file that only its owner may read or write (mode 0600 on
// POSIX), for secrets such as the player's identity key. The file is created
// exclusively, so an existing file or link under the name is never written
// through, and it is flushed to the disk, data and metadata, before it is
// closed. Moving it into place and cleaning up are the caller's.
#pragma once

#include <expected>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace kalv::platform {

struct NewFileFailure {
    bool created = false;  // false: the file could not be created at all
    std::error_code code;
};

// On a failure after creation the partly written file is left for the
// caller to remove.
std::expected<void, NewFileFailure> write_new_owner_only_file(const std::filesystem::path& path,
                                                              std::string_view bytes);

}  // namespace kalv::platform
