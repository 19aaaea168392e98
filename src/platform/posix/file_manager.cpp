// Opening a folder with the freedesktop opener.
#include "platform/file_manager.hpp"

namespace kalv::platform {

Result<Process> open_folder(const std::filesystem::path& folder, const std::filesystem::path& opener) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    if (ec) return fail(describe(ec));
    Command command;
    command.program = opener;
    command.arguments.push_back(absolute.native());
    return start_process(command);
}

}  // namespace kalv::platform
