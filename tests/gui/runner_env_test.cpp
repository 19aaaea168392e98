// Copying the runner settings' variables onto a command: name order, the
// launch's own folder variables never copied, the launcher's environment
// winning even with an empty value, and entries no environment can hold
// left out.
#include "gui/shared/runner_env.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "support/temp_dir.hpp"

namespace kalv {
namespace {

using platform::EnvChange;

TEST(RunnerEnv, CopiesInNameOrderSkippingOwnedAndPresent) {
    test::ScopedEnv present("KALV_TEST_PRESENT", "launcher");
    test::ScopedEnv empty("KALV_TEST_EMPTY", "");
    test::ScopedEnv absent_b("KALV_TEST_B", std::nullopt);
    test::ScopedEnv absent_a("KALV_TEST_A", std::nullopt);
    test::ScopedEnv absent_dir("MIRN_DATA_DIR", std::nullopt);
    test::ScopedEnv absent_lower("mirn_mods", std::nullopt);
    platform::Command command;
    copy_runner_env(command, {{"KALV_TEST_B", "2"},
                              {"KALV_TEST_A", "1"},
                              {"KALV_TEST_PRESENT", "settings"},
                              {"KALV_TEST_EMPTY", "settings"},
                              {"MIRN_MODS", "x"},
                              {"MIRN_MODS_DIR", "x"},
                              {"MIRN_DATA_DIR", "x"},
                              {"MIRN_CACHE_DIR", "x"},
                              {"mirn_mods", "lower case is another name"}});
    EXPECT_EQ(command.environment, (std::vector<EnvChange>{{"KALV_TEST_A", "1"},
                                                           {"KALV_TEST_B", "2"},
                                                           {"mirn_mods", "lower case is another name"}}));
}

TEST(RunnerEnv, EntriesNoEnvironmentCanHoldAreLeftOut) {
    test::ScopedEnv good("KALV_TEST_GOOD", std::nullopt);
    platform::Command command;
    copy_runner_env(command, {{"", "x"},
                              {"A=B", "x"},
                              {std::string("NU\0L", 4), "x"},
                              {"KALV_TEST_NUL_VALUE", std::string("a\0b", 3)},
                              {"KALV_TEST_GOOD", "kept"}});
    EXPECT_EQ(command.environment, (std::vector<EnvChange>{{"KALV_TEST_GOOD", "kept"}}));
    // The command with what was copied still starts.
    command.program = "/bin/true";
    auto started = platform::start_process(command);
    ASSERT_TRUE(started) << started.error();
    auto status = started->wait();
    ASSERT_TRUE(status) << status.error();
    EXPECT_TRUE(status->success());
}

}  // namespace
}  // namespace kalv
