// The status bar's words for a failed list page; see list_error_notice.hpp.
#include "gui/lista/list_error_notice.hpp"

#include "gui/state/join_failure.hpp"

namespace kalv {

std::string list_error_notice(std::string_view error, bool spanish) {
    const ListFailureTexts texts = list_failure_texts(error);
    if (texts.show_raw) return std::string(error);
    std::string notice = spanish ? texts.message.es : texts.message.en;
    const std::string& hint = spanish ? texts.hint.es : texts.hint.en;
    if (!hint.empty()) notice += " " + hint;
    return notice;
}

}  // namespace kalv
