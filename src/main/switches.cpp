/*
 * Feeds environment values and the system's language into rules that take plain values; the
 * language is worked out on each call, the lit flag once.
 */
#include "main/switches.hpp"

#include "platform/env.hpp"

namespace kalv {

bool spanish_texts_from(const std::optional<std::string>& kalv_lang, bool ui_is_spanish) {
    // The match is exact: "ES" or "es_MX" falls through to the system's language, as an unset
    // variable does.
    if (kalv_lang == "es") return true;
    if (kalv_lang == "en") return false;
    return ui_is_spanish;
}

bool lit_buttons_from(bool lit_set, bool show_set) { return lit_set && show_set; }

// Function-local statics give the one-time, thread-safe initialisation.
bool decide_spanish_texts() {
    return spanish_texts_from(platform::get_env_text("KALV_LANG"), platform::ui_language_is_spanish());
}

bool lit_buttons() {
    static const bool value =
        lit_buttons_from(platform::get_env("KALV_LIT").has_value(), platform::get_env("KALV_SHOW").has_value());
    return value;
}

}  // namespace kalv
