#include "platform/desktop_open.hpp"

namespace kalv::platform {

Result<Process> open_on_desktop(std::string_view text, const std::filesystem::path& opener) {
    Command command;
    command.program = opener;
    command.arguments = {std::string(text)};
    command.no_window = true;
    return start_process(command);
}

}  // namespace kalv::platform
