// URL-scheme handlers the freedesktop way. Where the user's files are:
// $XDG_CONFIG_HOME/mimeapps.list (the defaults; the older
// $XDG_DATA_HOME/applications/mimeapps.list is read after it) and the desktop
// entries in $XDG_DATA_HOME/applications, then in each $XDG_DATA_DIRS
// folder's applications. Entries in sub-folders (ids with "-" standing for
// "/") are not looked up. Desktop-specific lists are not read.
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/env.hpp"
#include "platform/files.hpp"
#include "platform/posix/desktop_entry.hpp"
#include "platform/url_scheme.hpp"

namespace kalv::platform {

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t key_file_cap = 1 << 20;
constexpr std::string_view defaults_group = "Default Applications";
constexpr std::string_view entry_group = "Desktop Entry";

// An XDG base folder: the variable when absolute, else under HOME.
std::optional<fs::path> base_folder(const char* variable, const char* home_relative) {
    if (auto v = get_env(variable); v && !v->empty() && v->front() == '/') return fs::path(*v);
    if (auto home = get_env("HOME"); home && !home->empty() && home->front() == '/')
        return fs::path(*home) / home_relative;
    return std::nullopt;
}

std::vector<fs::path> data_folders() {
    std::vector<fs::path> folders;
    if (auto home = base_folder("XDG_DATA_HOME", ".local/share")) folders.push_back(*home);
    std::string dirs = get_env("XDG_DATA_DIRS").value_or("");
    if (dirs.empty()) dirs = "/usr/local/share/:/usr/share/";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string one = dirs.substr(start, end - start);
        if (!one.empty() && one.front() == '/') folders.emplace_back(one);
        start = end + 1;
    }
    return folders;
}

// The file's text; nothing when it does not exist.
Result<std::optional<std::string>> read_key_file(const fs::path& path) {
    auto text = read_file_limited(path, key_file_cap);
    if (text) return std::optional<std::string>(std::move(*text));
    if (is_not_found(text.error())) return std::optional<std::string>();
    return fail(path.string() + ": " + describe(text.error()));
}

std::vector<std::string> desktop_ids(std::string_view list) {
    std::vector<std::string> ids;
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find(';', start);
        if (end == std::string_view::npos) end = list.size();
        std::string id(list.substr(start, end - start));
        // An id is a file name: nothing that could climb out of the folder.
        if (!id.empty() && id.find('/') == std::string::npos && id != "." && id != "..") ids.push_back(id);
        start = end + 1;
    }
    return ids;
}

}  // namespace

std::string scheme_handler_command(const fs::path& program) {
    return posix::exec_quote(program.string()) + " %u";
}

std::optional<std::string> scheme_command_program(std::string_view command) {
    return posix::exec_program(command);
}

bool is_existing_program(const std::string& program) {
    auto regular = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    };
    if (program.empty()) return false;
    if (program.find('/') != std::string::npos) return program.front() == '/' && regular(program);
    std::string path = get_env("PATH").value_or("");
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        std::string dir = path.substr(start, end - start);
        if (!dir.empty() && dir.front() == '/') {
            std::string candidate = dir + "/" + program;
            if (regular(candidate) && ::access(candidate.c_str(), X_OK) == 0) return true;
        }
        start = end + 1;
    }
    return false;
}

Result<std::optional<std::string>> read_scheme_handler(std::string_view scheme) {
    const std::string mime = "x-scheme-handler/" + std::string(scheme);
    std::vector<fs::path> lists;
    if (auto config = base_folder("XDG_CONFIG_HOME", ".config")) lists.push_back(*config / "mimeapps.list");
    if (auto data = base_folder("XDG_DATA_HOME", ".local/share"))
        lists.push_back(*data / "applications" / "mimeapps.list");
    const std::vector<fs::path> folders = data_folders();

    for (const fs::path& list : lists) {
        auto text = read_key_file(list);
        if (!text) return std::unexpected(text.error());
        if (!*text) continue;
        auto value = posix::keyfile_value(**text, defaults_group, mime);
        if (!value) continue;
        for (const std::string& id : desktop_ids(posix::keyfile_unescape(*value))) {
            for (const fs::path& folder : folders) {
                auto entry = read_key_file(folder / "applications" / id);
                if (!entry) return std::unexpected(entry.error());
                if (!*entry) continue;
                auto exec = posix::keyfile_value(**entry, entry_group, "Exec");
                return std::optional<std::string>(exec ? posix::keyfile_unescape(*exec) : std::string());
            }
        }
    }
    return std::optional<std::string>();
}

Result<void> write_scheme_handler(std::string_view scheme, const fs::path& program, std::string_view display_name) {
    auto data = base_folder("XDG_DATA_HOME", ".local/share");
    auto config = base_folder("XDG_CONFIG_HOME", ".config");
    if (!data || !config) return fail("no folder for the user's settings (HOME is not set)");
    const std::string mime = "x-scheme-handler/" + std::string(scheme);
    const std::string id = std::string(scheme) + ".desktop";

    std::error_code ec;
    const fs::path applications = *data / "applications";
    fs::create_directories(applications, ec);
    if (ec) return fail(applications.string() + ": " + describe(ec));
    std::string entry = "[Desktop Entry]\n"
                        "Type=Application\n"
                        "Name=" + posix::keyfile_escape(display_name) + "\n"
                        "Exec=" + posix::keyfile_escape(scheme_handler_command(program)) + "\n"
                        "MimeType=" + mime + ";\n"
                        "NoDisplay=true\n";
    if (auto written = write_file_replacing(applications / id, entry); !written)
        return fail((applications / id).string() + ": " + written.error());

    fs::create_directories(*config, ec);
    if (ec) return fail(config->string() + ": " + describe(ec));
    const fs::path list = *config / "mimeapps.list";
    auto old = read_key_file(list);
    if (!old) return std::unexpected(old.error());
    std::string updated = posix::keyfile_set(old->value_or(""), defaults_group, mime, id + ";");
    if (auto written = write_file_replacing(list, updated); !written) return fail(list.string() + ": " + written.error());
    return {};
}

}  // namespace kalv::platform
