// Process-wide switches read from the environment: how the language of the
// texts is decided (handed to the texts by the entry), and the lit-buttons
// flag, read once and kept for the life of the process. Reading them never
// fails. The *_from functions are the pure rules, for tests.
#pragma once

#include <optional>
#include <string>

#include "util/bilingual.hpp"

namespace kalv {

// true: KALV_LANG, else the system's language, asks for Spanish texts. The
// entry hands this to hand_over_language; texts are picked by spanish_texts.
bool decide_spanish_texts();
// The window's buttons glow as if hovered (KALV_LIT and KALV_SHOW both set).
bool lit_buttons();

bool spanish_texts_from(const std::optional<std::string>& kalv_lang, bool ui_is_spanish);
bool lit_buttons_from(bool lit_set, bool show_set);

}  // namespace kalv
