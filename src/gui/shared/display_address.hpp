// An address as the server pages show it: without the white space around
// it, a leading web scheme or trailing slashes. Pure text; nothing is
// parsed or checked.
#pragma once

#include <string>
#include <string_view>

namespace kalv {

// Trims Unicode white space, removes one leading "https://" and then one
// leading "http://", and every trailing "/".
std::string display_address(std::string_view text);

}  // namespace kalv
