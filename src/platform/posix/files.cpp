// POSIX file services. Every descriptor is opened close-on-exec so started
// runners never inherit one.
#include <errno.h>
#include <fcntl.h>
#include <linux/limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/files.hpp"

namespace kalv::platform {

namespace {

struct InvalidDataCategory : std::error_category {
    const char* name() const noexcept override { return "kalv.invalid_data"; }
    std::string message(int) const override { return "file exceeds size limit"; }
};

const InvalidDataCategory& invalid_data_category() {
    static const InvalidDataCategory category;
    return category;
}

std::error_code last_error() { return {errno, std::generic_category()}; }

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now, reporting a failed close (which can lose written data).
    bool close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

std::string random_suffix() {
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 gen{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, sizeof alphabet - 2);
    std::string s;
    for (int i = 0; i < 6; ++i) s.push_back(alphabet[pick(gen)]);
    return s;
}

}  // namespace

std::error_code file_too_large() { return {1, invalid_data_category()}; }

std::string describe(const std::error_code& code) {
    if (code.category() == std::generic_category() || code.category() == std::system_category())
        return std::strerror(code.value()) + std::string(" (os error ") + std::to_string(code.value()) + ")";
    return code.message();
}

bool is_not_found(const std::error_code& code) {
    return (code.category() == std::generic_category() || code.category() == std::system_category()) &&
           code.value() == ENOENT;
}

IoResult<std::string> read_file_limited(const std::filesystem::path& path, std::uint64_t limit) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return std::unexpected(last_error());
    struct stat st;
    if (fstat(fd.get(), &st) == 0 && S_ISDIR(st.st_mode)) return std::unexpected(std::error_code(EISDIR, std::generic_category()));
    std::string bytes;
    // Read limit + 1 bytes at most: one byte past the limit is enough to know.
    std::uint64_t want = limit + 1;
    if (st.st_size > 0) bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(want, static_cast<std::uint64_t>(st.st_size))));
    char buf[65536];
    while (bytes.size() < want) {
        std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buf, want - bytes.size()));
        ssize_t n = ::read(fd.get(), buf, chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(last_error());
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    if (bytes.size() > limit) return std::unexpected(file_too_large());
    return bytes;
}

IoResult<bool> file_holds(const std::filesystem::path& path, std::string_view bytes) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return std::unexpected(last_error());
    struct stat st;
    if (fstat(fd.get(), &st) != 0) return std::unexpected(last_error());
    if (S_ISDIR(st.st_mode)) return std::unexpected(std::error_code(EISDIR, std::generic_category()));
    if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) != bytes.size()) return false;
    // Pieces small enough to stay in the processor's cache for the compare.
    std::vector<char> piece(std::size_t{256} << 10);
    std::size_t compared = 0;
    for (;;) {
        ssize_t n = ::read(fd.get(), piece.data(), piece.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(last_error());
        }
        if (n == 0) return compared == bytes.size();
        const auto got = static_cast<std::size_t>(n);
        if (got > bytes.size() - compared || std::memcmp(piece.data(), bytes.data() + compared, got) != 0) return false;
        compared += got;
    }
}

std::expected<void, std::string> write_file_replacing(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty() || !path.has_filename()) return std::unexpected(std::string("missing destination folder"));

    std::filesystem::path temp;
    int raw = -1;
    for (int attempt = 0; attempt < 16 && raw < 0; ++attempt) {
        temp = folder / (".tmp" + random_suffix());
        raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (raw < 0 && errno != EEXIST) break;
    }
    if (raw < 0) return std::unexpected(describe(last_error()));
    Fd fd(raw);

    auto fail_and_remove = [&](std::error_code ec) {
        ::unlink(temp.c_str());
        return std::unexpected(describe(ec));
    };
    std::string_view rest = bytes;
    while (!rest.empty()) {
        ssize_t n = ::write(fd.get(), rest.data(), rest.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail_and_remove(last_error());
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::fsync(fd.get()) != 0) return fail_and_remove(last_error());
    if (!fd.close()) return fail_and_remove(last_error());
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail_and_remove(last_error());
    return {};
}

IoResult<void> rename_noreplace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef SYS_renameat2
    if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 1u /* RENAME_NOREPLACE */) == 0) return {};
    if (errno != ENOSYS && errno != EINVAL) return std::unexpected(last_error());
#endif
    // Without renameat2 (or on a file system that lacks it): a hard link
    // fails when the target exists; then the old name is removed. This is
    // for files only.
    if (::link(from.c_str(), to.c_str()) != 0) return std::unexpected(last_error());
    if (::unlink(from.c_str()) != 0) return std::unexpected(last_error());
    return {};
}

bool is_file(const std::filesystem::path& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_folder(const std::filesystem::path& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool same_folder(const std::filesystem::path& a, const std::filesystem::path& b) {
    struct stat sa, sb;
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    auto normal = [](const std::filesystem::path& p) {
        std::filesystem::path n = p.lexically_normal();
        if (!n.has_filename() && n.has_relative_path()) n = n.parent_path();
        return n;
    };
    return normal(a) == normal(b);
}

IoResult<std::filesystem::path> own_program_path() {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n < 0) return std::unexpected(last_error());
    return std::filesystem::path(std::string(buf, static_cast<std::size_t>(n)));
}

}  // namespace kalv::platform
