// Opening a folder: "explorer.exe" in a given Windows folder, else the
// freedesktop opener found in PATH.
#include "platform/file_manager.hpp"

#include <unistd.h>

#include <string>

#include "platform/env.hpp"
#include "platform/files.hpp"

namespace kalv::platform {

namespace fs = std::filesystem;

std::optional<fs::path> folder_opener(const std::optional<fs::path>& system_root,
                                      const std::optional<std::string>& search_path) {
    if (system_root && system_root->is_absolute()) return *system_root / "explorer.exe";
    if (!search_path) return std::nullopt;
    std::string_view rest = *search_path;
    while (true) {
        std::size_t colon = rest.find(':');
        std::string_view folder = rest.substr(0, colon);
        // An empty entry means the current folder; a launcher never looks
        // for a program there.
        if (!folder.empty() && folder.front() == '/') {
            fs::path candidate = fs::path(std::string(folder)) / std::string(default_folder_opener);
            if (is_file(candidate) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

std::optional<fs::path> folder_opener(const std::optional<fs::path>& system_root) {
    return folder_opener(system_root, get_env("PATH"));
}

Result<Process> open_folder(const fs::path& folder, const fs::path& opener) {
    std::error_code ec;
    fs::path absolute = fs::absolute(folder, ec);
    if (ec) return fail(describe(ec));
    Command command;
    command.program = opener;
    command.arguments.push_back(absolute.native());
    return start_process(command);
}

}  // namespace kalv::platform
