// An exclusive advisory lock on a lock file, held for the life of the
// object and shared by every process that takes the same file (an flock on
// POSIX). It serialises work between processes only; threads of one process
// need a mutex of their own in front of it. The lock file is created when
// missing and is never removed.
#pragma once

#include <filesystem>

#include "platform/files.hpp"

namespace kalv::platform {

class FileLock {
public:
    // Waits until the lock is free. The lock file's folder must exist.
    static IoResult<FileLock> acquire(const std::filesystem::path& lock_file);

    FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

private:
    explicit FileLock(int fd) : fd_(fd) {}
    int fd_;  // the open lock file; -1 once moved from
};

}  // namespace kalv::platform
