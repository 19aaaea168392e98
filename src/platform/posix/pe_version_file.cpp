// Reading the version information of a program file on POSIX systems: the
// file is opened once and read with positioned reads, only at the places the
// version walk asks for (see pe_version.hpp), never whole. Parsing is not
// done here.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/pe_version.hpp"

namespace kalv::platform {

namespace {

std::string system_text(int error) { return std::error_code(error, std::generic_category()).message(); }

// The descriptor is close-on-exec so a process started meanwhile on another
// thread does not inherit it.
class FileSource final : public ByteSource {
public:
    FileSource() = default;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    ~FileSource() override {
        if (fd_ >= 0) ::close(fd_);
    }

    Result<void> open(const std::filesystem::path& path) {
        do {
            fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        } while (fd_ < 0 && errno == EINTR);
        if (fd_ < 0) return fail("cannot open the program: " + system_text(errno));
        struct stat st {};
        if (::fstat(fd_, &st) != 0) return fail("cannot read the program: " + system_text(errno));
        if (!S_ISREG(st.st_mode)) return fail("the program is not a regular file");
        size_ = static_cast<std::uint64_t>(st.st_size);
        return {};
    }

    Result<std::string_view> read(std::uint64_t offset, std::uint64_t count) override {
        if (offset > size_ || count > size_ - offset) return fail("the file ends before the data");
        buffer_.resize(count);  // checked against the size above
        std::size_t done = 0;
        while (done < buffer_.size()) {
            const ssize_t n = ::pread(fd_, buffer_.data() + done, buffer_.size() - done,
                                      static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return fail("cannot read the program: " + system_text(errno));
            if (n == 0) return fail("the file ends before the data");  // shrank meanwhile
            done += static_cast<std::size_t>(n);
        }
        return std::string_view(buffer_);
    }

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::string buffer_;
};

}  // namespace

Result<VersionInfo> file_version_info(const std::filesystem::path& program,
                                      std::uint64_t max_info_size) {
    FileSource source;
    if (auto opened = source.open(program); !opened) return fail(opened.error());
    return version_info_from_source(source, max_info_size);
}

}  // namespace kalv::platform
