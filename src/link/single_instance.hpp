// One window per user: the single-instance flag, the per-user pipe name, and
// the second start's side of the hand-over (sending its link, or a request to
// come to the front, to the running window). The first start's side is the
// link listener; the message texts are in link_text.hpp.
#pragma once

#include <string>
#include <string_view>

#include "platform/instance_lock.hpp"

namespace kalv {

inline constexpr std::string_view instance_lock_name = "Local\\Kalv-app";

// Whether another start of this user is running, and this start's lock when
// it is the first. A lock that cannot be made counts as none running.
platform::InstanceCheck single_instance_lock();

// The pipe name of this user and local application data folder, from
// USERDOMAIN, USERNAME and LOCALAPPDATA (the platform's local data folder
// when LOCALAPPDATA is unset); a missing value counts as empty.
std::string link_pipe_name();

}  // namespace kalv
