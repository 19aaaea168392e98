#include "support/update_log.hpp"

#include "support/temp_dir.hpp"

namespace kalv::test {

std::vector<std::string> update_log_texts(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    if (!std::filesystem::exists(folder / "actualizar.log")) return out;
    const std::string text = read_file(folder / "actualizar.log");
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        out.push_back(line.substr(line.find(' ') + 1));
        at = end + 1;
    }
    return out;
}

}  // namespace kalv::test
