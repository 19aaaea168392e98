// Environment paths of the runner choice count only when absolute.
#include "main/runner_choice.hpp"

#include <gtest/gtest.h>

namespace kalv {
namespace {

TEST(EnvAbsolutePath, OnlyAbsoluteValuesCount) {
    struct Case {
        std::optional<std::string> value;
        std::optional<std::filesystem::path> expected;
    } cases[] = {
        {"/games/x", std::filesystem::path("/games/x")},
        {"games/x", std::nullopt},
        {"./x", std::nullopt},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EnvLookup env = [&](const char*) { return c.value; };
        EXPECT_EQ(env_absolute_path("MIRN_GAME_DIR", env), c.expected) << c.value.value_or("(unset)");
    }
}

}  // namespace
}  // namespace kalv
