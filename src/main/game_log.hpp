// The game log "kalv-app.log": the file that receives the runner's output,
// opened for appending in a folder the caller names.
#pragma once

#include <filesystem>

#include "util/result.hpp"

namespace kalv {

// An open file descriptor (close-on-exec), owned by the caller.
class LogFile {
public:
    explicit LogFile(int fd) : fd_(fd) {}
    ~LogFile();
    LogFile(LogFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    LogFile& operator=(LogFile&& other) noexcept;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Creates the folder with its parents and opens "kalv-app.log" in it.
Result<LogFile> open_app_log(const std::filesystem::path& folder);

}  // namespace kalv
