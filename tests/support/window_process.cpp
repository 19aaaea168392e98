// Background window programs and their /proc figures; see window_process.hpp.
#include "support/window_process.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <thread>

#include "support/temp_dir.hpp"

extern char** environ;

namespace kalv::test {

pid_t start_in_background(const std::vector<std::string>& args,
                          const std::map<std::string, std::optional<std::string>>& changes) {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        const auto eq = entry.find('=');
        if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [name, value] : changes) {
        if (value) env[name] = *value;
        else env.erase(name);
    }
    std::vector<std::string> entries;
    for (const auto& [name, value] : env) entries.push_back(name + "=" + value);
    std::vector<char*> envp, argv;
    for (auto& e : entries) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

namespace {

// The whole /proc file of the process; empty once it is gone.
std::string proc_file(pid_t pid, const char* name) {
    try {
        return read_file("/proc/" + std::to_string(pid) + "/" + name);
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

long cpu_ticks(pid_t pid) {
    const std::string text = proc_file(pid, "stat");
    const auto close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::atol(field.c_str());
        if (i == 15) stime = std::atol(field.c_str());
    }
    return utime + stime;
}

long rss_kib(pid_t pid) {
    const std::string text = proc_file(pid, "status");
    const auto at = text.find("\nVmRSS:");
    return at == std::string::npos ? -1 : std::atol(text.c_str() + at + 7);
}

long idle_rss_kib(pid_t pid, std::chrono::milliseconds limit, std::chrono::milliseconds quiet, long allowed) {
    const auto until = std::chrono::steady_clock::now() + limit;
    long last = cpu_ticks(pid);
    while (last >= 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(quiet);
        const long now = cpu_ticks(pid);
        if (now < 0) return -1;
        if (now - last <= allowed) return rss_kib(pid);
        last = now;
    }
    return -1;
}

}  // namespace kalv::test
