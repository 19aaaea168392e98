// The update source rule and the build's slots.
#include "update/source.hpp"

#include <cstddef>

#include "util/text.hpp"

namespace kalv {

namespace build {
extern const volatile char version_slot[64];
extern const volatile char update_base_slot[320];
extern const volatile char update_key_slot[96];
extern const volatile char update_roots_slot[1100];
}  // namespace build

namespace {

// The value after the slot's label ("kalv-slot-…:"), up to its first zero
// byte. The reads are volatile so no optimiser takes the build's value for
// granted: a stamped copy of the program must see its own.
template <std::size_t N>
std::string slot_value(const volatile char (&slot)[N]) {
    std::string text;
    std::size_t i = 0;
    while (i < N && slot[i] != ':' && slot[i] != '\0') ++i;
    for (++i; i < N && slot[i] != '\0'; ++i) text.push_back(slot[i]);
    return text;
}

const std::string& version_value() {
    static const std::string value = slot_value(build::version_slot);
    return value;
}
const std::string& update_base_value() {
    static const std::string value = slot_value(build::update_base_slot);
    return value;
}
const std::string& update_key_value() {
    static const std::string value = slot_value(build::update_key_slot);
    return value;
}
const std::string& update_roots_value() {
    static const std::string value = slot_value(build::update_roots_slot);
    return value;
}

}  // namespace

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

std::optional<UpdateSource> update_source() { return update_source_from(update_base_value(), update_key_value()); }

std::string_view running_version() { return version_value(); }

std::string_view update_user_agent() {
    static const std::string agent = "kalv-app/" + std::string(running_version());
    return agent;
}

std::optional<std::string> update_roots() {
    const std::string& roots = update_roots_value();
    if (roots.empty()) return std::nullopt;
    return roots;
}

}  // namespace kalv
