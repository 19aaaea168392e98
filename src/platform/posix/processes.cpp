// POSIX process list from /proc. A process's program name is the file name
// of its executable link; when that cannot be read (another user's process,
// a kernel thread), the first word of its command line, then its comm (which
// the kernel cuts to 15 bytes). A process that has ended but is not yet
// collected by its parent (a zombie) runs nothing and is left out: its comm
// still reads as the program it was.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <algorithm>
#include <memory>

#include "platform/files.hpp"
#include "platform/processes.hpp"

namespace kalv::platform {

namespace {

std::string base_name(std::string_view path) {
    auto slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Whether the process has ended and only waits to be collected: the state
// letter after the parenthesised name in "stat" is Z (or X while it goes).
bool has_ended(const std::string& pid_dir) {
    auto stat = read_file_limited(pid_dir + "/stat", 4096);
    if (!stat) return true;  // gone meanwhile
    auto close = stat->rfind(')');
    if (close == std::string::npos || close + 2 >= stat->size()) return false;
    char state = (*stat)[close + 2];
    return state == 'Z' || state == 'X';
}

std::string program_name_of(const std::string& pid_dir) {
    char target[4096];
    ssize_t n = readlink((pid_dir + "/exe").c_str(), target, sizeof target);
    if (n > 0) {
        std::string_view link(target, static_cast<std::size_t>(n));
        // A replaced program reads as "path (deleted)"; its name is still the name.
        if (link.ends_with(" (deleted)")) link.remove_suffix(10);
        return base_name(link);
    }
    if (auto cmdline = read_file_limited(pid_dir + "/cmdline", 64 * 1024); cmdline && !cmdline->empty()) {
        std::string first = cmdline->substr(0, cmdline->find('\0'));
        if (!first.empty()) return base_name(first);
    }
    if (auto comm = read_file_limited(pid_dir + "/comm", 4096); comm) {
        std::string name = *comm;
        while (!name.empty() && name.back() == '\n') name.pop_back();
        return name;
    }
    return {};
}

}  // namespace

Result<std::vector<std::string>> running_program_names() {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir("/proc"), closedir);
    if (!dir) return fail("Could not check for a running runner.");
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir.get())) {
        std::string_view id(entry->d_name);
        if (id.empty() || !std::all_of(id.begin(), id.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            continue;
        const std::string pid_dir = "/proc/" + std::string(id);
        if (has_ended(pid_dir)) continue;
        std::string name = program_name_of(pid_dir);
        if (!name.empty()) names.push_back(std::move(name));
    }
    return names;
}

}  // namespace kalv::platform
