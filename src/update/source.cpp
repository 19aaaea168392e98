#include "update/source.hpp"

#include "build_constants.hpp"
#include "util/text.hpp"

namespace kalv {

std::optional<UpdateSource> update_source_from(std::string_view base_constant, std::string_view key_constant) {
    std::string_view base = text::trim(base_constant);
    while (base.ends_with('/')) base.remove_suffix(1);
    std::string key = text::ascii_lower(text::trim(key_constant));

    if (text::char_count(base) < 9 || !base.starts_with("https://")) return std::nullopt;
    if (base.substr(8).find_first_of("/?#@\\ ") != std::string_view::npos) return std::nullopt;
    if (key.size() != 64) return std::nullopt;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
    return UpdateSource{std::string(base), key};
}

std::optional<UpdateSource> update_source() { return update_source_from(build::update_base, build::update_key); }

}  // namespace kalv
