// The per-user runtime folder on POSIX. The folder is checked through a
// descriptor opened without following links, so a link or a folder planted by
// another user under the name is refused rather than used.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/env.hpp"
#include "platform/runtime_folder.hpp"

namespace kalv::platform {

namespace {

std::error_code last_error() { return {errno, std::generic_category()}; }

bool owned_folder(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

}  // namespace

IoResult<std::filesystem::path> user_runtime_folder() {
    std::string folder;
    auto runtime = get_env("XDG_RUNTIME_DIR");
    if (runtime && runtime->starts_with('/') && owned_folder(*runtime))
        folder = *runtime + "/kalv";
    else
        folder = "/tmp/kalv-" + std::to_string(::geteuid());

    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::unexpected(last_error());
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::unexpected(last_error());
    struct stat st {};
    std::error_code code;
    if (::fstat(fd, &st) != 0)
        code = last_error();
    else if (st.st_uid != ::geteuid())
        code = std::make_error_code(std::errc::permission_denied);
    else if ((st.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0)
        code = last_error();
    ::close(fd);
    if (code) return std::unexpected(code);
    return std::filesystem::path(folder);
}

IoResult<std::filesystem::path> runtime_entry(std::string_view name, std::string_view suffix) {
    std::size_t slash = name.rfind('\\');
    std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
    bool ok = !base.empty() && base.size() <= 64 && base != "." && base != "..";
    for (char c : base)
        ok = ok && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.');
    if (!ok) return std::unexpected(std::make_error_code(std::errc::invalid_argument));
    auto folder = user_runtime_folder();
    if (!folder) return std::unexpected(folder.error());
    return *folder / (std::string(base) + std::string(suffix));
}

}  // namespace kalv::platform
