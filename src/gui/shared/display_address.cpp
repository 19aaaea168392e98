// Shortened addresses; see display_address.hpp.
#include "gui/shared/display_address.hpp"

#include "util/text.hpp"

namespace kalv {

std::string display_address(std::string_view text) {
    std::string_view s = text::trim(text);
    if (s.starts_with("https://")) s.remove_prefix(8);
    if (s.starts_with("http://")) s.remove_prefix(7);
    while (s.ends_with('/')) s.remove_suffix(1);
    return std::string(s);
}

}  // namespace kalv
