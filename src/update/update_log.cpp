// Update log writing and the masking of the user's folders in its lines.
#include "update/update_log.hpp"

#include <chrono>
#include <system_error>

#include "platform/env.hpp"
#include "platform/output_file.hpp"
#include "util/text.hpp"

namespace kalv {

namespace {

// Replaces every ASCII-case-insensitive occurrence of `value` in `text`.
std::string replace_ci(std::string_view text, std::string_view value, std::string_view token) {
    // Both sides are lowered just for the search, and the pieces are copied from the original
    // text, so its case survives. This relies on ASCII lowering keeping each byte's position.
    const std::string lower_text = text::ascii_lower(text);
    const std::string lower_value = text::ascii_lower(value);
    std::string out;
    std::size_t from = 0;
    while (true) {
        std::size_t at = lower_text.find(lower_value, from);
        if (at == std::string::npos) break;
        out.append(text.substr(from, at - from));
        out.append(token);
        // `value` must not be empty, or `from` would never advance; the callers rule that out.
        from = at + value.size();
    }
    out.append(text.substr(from));
    return out;
}

}  // namespace

std::string mask_user_folders(std::string_view text, const EnvLookup& lookup) {
    std::string out(text);
    // The profile folder usually contains the other two, so it comes last. Masked first, it would
    // turn C:\Users\ana\AppData\Local into %USERPROFILE%\AppData\Local, and LOCALAPPDATA would no
    // longer match.
    for (const char* name : {"LOCALAPPDATA", "APPDATA", "USERPROFILE"}) {
        std::optional<std::string> value = lookup(name);
        if (!value) continue;
        std::string_view v = *value;
        while (!v.empty() && (v.back() == '\\' || v.back() == '/')) v.remove_suffix(1);
        // A value of nothing but slashes is empty by now.
        if (v.empty()) continue;
        out = replace_ci(out, v, "%" + std::string(name) + "%");
    }
    if (std::optional<std::string> user = lookup("USERNAME"); user && user->size() >= 3)
        out = replace_ci(out, *user, "%USERNAME%");
    return out;
}

void write_update_log(const std::filesystem::path& folder, std::string_view text) {
    const std::filesystem::path file = folder / update_log_name;
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    // When the file does not exist yet, ec is set and size means nothing, so ec is tested first.
    if (!ec && size > update_log_limit) std::filesystem::remove(file, ec);
    // Must come before the append, which needs the folder to exist.
    std::filesystem::create_directories(folder, ec);
    auto out = platform::OutputFile::append(file);
    if (!out) return;
    std::string masked = mask_user_folders(text, [](const char* name) { return platform::get_env(name); });
    (void)out->write(std::to_string(unix_seconds_now()) + " " + masked + "\n");
}

}  // namespace kalv
