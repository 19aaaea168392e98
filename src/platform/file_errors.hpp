// The few kinds of file error the launcher explains in its own words rather
// than with the system's text: a file another program holds open, a refused
// permission, and a name that is already taken. Each system has its own codes
// for these; callers ask here instead of comparing numbers. Describing an
// error is `describe` in files.hpp.
#pragma once

#include <system_error>

namespace kalv::platform {

// Another program holds the file open or locked (a sharing or lock
// violation; on POSIX a busy file or a running program's text).
bool is_in_use(const std::error_code& code);

// The system refused the operation for lack of permission.
bool is_permission_refusal(const std::error_code& code);

// Something already exists under the destination name (what a move that
// never replaces reports).
bool is_already_there(const std::error_code& code);

}  // namespace kalv::platform
