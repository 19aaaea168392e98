// The user at the other end of a connected Unix socket (SO_PEERCRED): the
// check both sides of the local pipe make before they trust each other.
#pragma once

#include <sys/types.h>

namespace kalv::platform::posix {

// Whether the peer of the connected socket runs as this user id. A socket
// whose peer cannot be told is not trusted.
bool peer_is_user(int fd, uid_t uid);

}  // namespace kalv::platform::posix
