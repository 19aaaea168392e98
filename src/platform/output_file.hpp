// Writing a file piece by piece: created anew (emptied when it exists) or
// opened for appending, every byte written, flushed to the disk on request,
// closed when the owner goes. Descriptors are close-on-exec. Whole-file
// replacement is write_file_replacing in files.hpp, not this.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/files.hpp"

namespace kalv::platform {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(OutputFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    OutputFile& operator=(OutputFile&& other) noexcept;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the file, or empties the one there. `program`: a file the
    // system may later start (on POSIX it gets the execute bits).
    static IoResult<OutputFile> create(const std::filesystem::path& path, bool program = false);
    // Opens for appending at the end, creating the file when missing.
    static IoResult<OutputFile> append(const std::filesystem::path& path);

    bool is_open() const { return fd_ >= 0; }
    // Writes every byte, going on after short writes and interruptions.
    IoResult<void> write(std::string_view bytes);
    // The file's data on the disk.
    IoResult<void> flush_to_disk();
    // Closes at once; the close's own error is reported.
    IoResult<void> close();

private:
    explicit OutputFile(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace kalv::platform
