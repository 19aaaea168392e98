// The initial a server badge shows in place of a picture: the first letter
// or digit of the name (Unicode Alphabetic or Numeric), in its full
// upper-case form, or "?" when the name has none. Pure text.
#pragma once

#include <string>
#include <string_view>

namespace kalv {

std::string badge_initial(std::string_view name);

}  // namespace kalv
