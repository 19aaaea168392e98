// read_json_file: the bounded read, then the strict parse, with the path put
// in front of whatever went wrong.
#include "platform/json_file.hpp"

#include "platform/files.hpp"
#include "util/text.hpp"

namespace kalv {

std::string path_text(const std::filesystem::path& path) {
    std::u8string bytes = path.u8string();
    return text::lossy_utf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

Result<json::Value> read_json_file(const std::filesystem::path& path, json::ParseOptions options) {
    auto bytes = platform::read_file_limited(path, json_file_cap);
    if (!bytes) return fail(path_text(path) + ": " + platform::describe(bytes.error()));
    auto value = json::parse(*bytes, options);
    if (!value) return fail(path_text(path) + ": " + value.error());
    return value;
}

}  // namespace kalv
