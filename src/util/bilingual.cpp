/*
 * Chooses between the two halves of a text by asking a handed-over function once and caching its
 * answer. The function pointer is atomic, so it can be stored on one thread and loaded on another.
 */
#include "util/bilingual.hpp"

#include <atomic>

namespace kalv {

namespace {
std::atomic<bool (*)()> language_decider{nullptr};
}  // namespace

void hand_over_language(bool (*decide_spanish)()) { language_decider.store(decide_spanish); }

bool spanish_texts() {
    // A function-local static gives the one-time, thread-safe decision.
    static const bool value = [] {
        const auto decide = language_decider.load();
        return decide != nullptr && decide();
    }();
    return value;
}

std::string pick_text(const Bilingual& text) { return spanish_texts() ? text.es : text.en; }

std::string pick_text(std::string spanish, std::string english) {
    return spanish_texts() ? std::move(spanish) : std::move(english);
}

std::string fill_in(std::string form, std::string_view value) {
    // The search runs once, so a "{}" inside the value stays: "v{}" with "1{}" gives "v1{}".
    if (const auto at = form.find("{}"); at != std::string::npos) form.replace(at, 2, value);
    return form;
}

Bilingual fill_in(const Bilingual& form, std::string_view value) {
    return {fill_in(form.es, value), fill_in(form.en, value)};
}

}  // namespace kalv
