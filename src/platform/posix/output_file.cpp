// POSIX side of output_file.hpp: open(2) with O_CLOEXEC, write(2) in a loop,
// fsync(2).
#include "platform/output_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace kalv::platform {

namespace {

std::error_code last_error() { return {errno, std::generic_category()}; }

}  // namespace

OutputFile::~OutputFile() {
    // An error from this close is lost; a caller who needs to know calls close() first.
    if (fd_ >= 0) ::close(fd_);
}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

IoResult<OutputFile> OutputFile::create(const std::filesystem::path& path, bool program) {
    // The mode applies only when the file is new, less the umask's bits. An existing file is
    // emptied but keeps its permissions.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, program ? 0755 : 0644);
    if (fd < 0) return std::unexpected(last_error());
    return OutputFile(fd);
}

IoResult<OutputFile> OutputFile::append(const std::filesystem::path& path) {
    // O_APPEND puts each write at the file's current end, even if another writer has extended it.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return std::unexpected(last_error());
    return OutputFile(fd);
}

IoResult<void> OutputFile::write(std::string_view bytes) {
    if (fd_ < 0) return std::unexpected(std::make_error_code(std::errc::bad_file_descriptor));
    // write(2) may take fewer bytes than asked: if 4 of 10 go, the loop offers the other 6. After
    // an error, earlier bytes may already be in the file.
    while (!bytes.empty()) {
        ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(last_error());
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

IoResult<void> OutputFile::flush_to_disk() {
    if (fd_ < 0) return std::unexpected(std::make_error_code(std::errc::bad_file_descriptor));
    if (::fsync(fd_) != 0) return std::unexpected(last_error());
    return {};
}

IoResult<void> OutputFile::close() {
    if (fd_ < 0) return {};
    int fd = fd_;
    // Given up before closing, so neither the destructor nor a second close() closes the number
    // again, which may by then name another file.
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) return std::unexpected(last_error());
    return {};
}

}  // namespace kalv::platform
