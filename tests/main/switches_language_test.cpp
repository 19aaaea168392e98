/*
 * Checks how language and button settings are worked out. Two tests hand values straight to the
 * deciding functions, while the locale test sets real environment variables and asks the platform.
 */
#include <gtest/gtest.h>

#include "main/switches.hpp"
#include "platform/env.hpp"
#include "support/temp_dir.hpp"

namespace kalv {
namespace {

TEST(Switches, LanguageFlag) {
    // Exactly "es" or "en" decides alone; other values, such as "fr" or "es-MX", and an unset
    // variable leave the choice to ui_spanish.
    struct Case {
        std::optional<std::string> kalv_lang;
        bool ui_spanish, expected;
    } cases[] = {
        {"es", false, true}, {"en", true, false},  {"fr", true, true},   {"fr", false, false},
        {"ES", false, false}, {"es-MX", false, false}, {"es-MX", true, true}, {std::nullopt, true, true},
        {"", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spanish_texts_from(c.kalv_lang, c.ui_spanish), c.expected) << c.kalv_lang.value_or("(unset)");
}

TEST(Switches, LitButtonsNeedBothVariables) {
    EXPECT_FALSE(lit_buttons_from(true, false));
    EXPECT_FALSE(lit_buttons_from(false, true));
    EXPECT_TRUE(lit_buttons_from(true, true));
}

TEST(Switches, UiLanguageFromTheLocaleVariables) {
    // LC_ALL outranks LC_MESSAGES, which outranks LANG. An empty LC_ALL is passed over, and "est"
    // must not pass as "es".
    struct Case {
        std::optional<std::string> lc_all, lc_messages, lang;
        bool expected;
    } cases[] = {
        {std::nullopt, std::nullopt, "es_ES.UTF-8", true},
        {std::nullopt, std::nullopt, "en_US.UTF-8", false},
        {"en_GB", std::nullopt, "es_ES", false},
        {std::nullopt, "es_AR", "en_US", true},
        {std::nullopt, std::nullopt, "est", false},
        {std::nullopt, std::nullopt, std::nullopt, false},
        {"", std::nullopt, "es", true},
    };
    for (const auto& c : cases) {
        // All three are given in each round, so the machine's own locale doesn't decide the
        // result.
        test::ScopedEnv a("LC_ALL", c.lc_all), b("LC_MESSAGES", c.lc_messages), l("LANG", c.lang);
        EXPECT_EQ(platform::ui_language_is_spanish(), c.expected) << c.lang.value_or("-");
    }
}

}  // namespace
}  // namespace kalv
