// POSIX meanings of the file error kinds in file_errors.hpp.
#include "platform/file_errors.hpp"

#include <errno.h>

namespace kalv::platform {

namespace {

bool is_errno(const std::error_code& code) {
    return code.category() == std::generic_category() || code.category() == std::system_category();
}

}  // namespace

bool is_in_use(const std::error_code& code) {
    return is_errno(code) && (code.value() == EBUSY || code.value() == ETXTBSY);
}

bool is_permission_refusal(const std::error_code& code) {
    return is_errno(code) && (code.value() == EACCES || code.value() == EPERM);
}

bool is_already_there(const std::error_code& code) {
    return is_errno(code) && code.value() == EEXIST;
}

}  // namespace kalv::platform
