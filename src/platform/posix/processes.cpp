// POSIX process list from /proc. A process's program name is the file name
// of its executable link; when that cannot be read (another user's process,
// a kernel thread), the first word of its command line, then its comm (which
// the kernel cuts to 15 bytes). A process that has ended but is not yet
// collected by its parent (a zombie), or one that is exiting, runs nothing
// and is left out: its comm still reads as the program it was.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <vector>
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

bool has_ended(const std::string& pid_dir) {
    auto stat = read_file_limited(pid_dir + "/stat", 4096);
    if (!stat) return true;  // gone meanwhile
    return !stat_shows_running(*stat);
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

bool stat_shows_running(std::string_view stat) {
    // "pid (comm) state ppid pgrp session tty_nr tpgid flags ...": the comm
    // may hold anything, so the fields are counted from its last ")".
    const std::size_t close = stat.rfind(')');
    if (close == std::string_view::npos) return true;
    std::string_view rest = stat.substr(close + 1);
    std::vector<std::string_view> fields;
    while (fields.size() < 7) {
        const std::size_t start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        rest.remove_prefix(start);
        const std::size_t end = std::min(rest.find(' '), rest.size());
        fields.push_back(rest.substr(0, end));
        rest.remove_prefix(end);
    }
    if (fields.empty()) return true;
    if (fields[0] == "Z" || fields[0] == "X") return false;
    if (fields.size() < 7) return true;
    std::uint64_t flags = 0;
    for (char c : fields[6]) {
        if (c < '0' || c > '9') return true;
        flags = flags * 10 + static_cast<std::uint64_t>(c - '0');
    }
    constexpr std::uint64_t exiting = 0x4;
    return (flags & exiting) == 0;
}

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
