// The list service's base address: which addresses may be one (https
// anywhere, plain http only to this machine), and how a request path is
// put after it. No request is made here.
#pragma once

#include <string>
#include <string_view>

#include "net/errors.hpp"

namespace kalv {

// Nothing when the trimmed address is https, or http to localhost, an
// IPv4 address 127.x.x.x or [::1]; otherwise Refused
// "`{trimmed}` is no server list address (https://…)".
NetResult<void> check_list_base(std::string_view address);

// base (trimmed, trailing "/" dropped) + "/v1/" + path.
std::string list_url(std::string_view base, std::string_view path);

}  // namespace kalv
