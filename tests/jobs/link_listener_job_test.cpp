// The link listener as a job over a real local pipe: each hand-over of a
// second start arrives as one `Link` message with a repaint after it, and
// the listener ends, freeing the pipe, once the window's receiver is gone.
#include "jobs/link_listener_job.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "link/single_instance.hpp"
#include "support/temp_dir.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::ScopedEnv;

// Hands the message over, retrying while the listener is still making its
// pipe (or has not yet freed it); true once delivered.
bool hand_over_when_ready(const std::string& message, bool want = true) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (hand_over(message) == want) return true;
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

TEST(LinkListenerJob, EachHandOverIsOneLinkMessageUntilTheWindowIsGone) {
    test::TempDir dir;
    fs::create_directories(dir / "run");
    ScopedEnv runtime{"XDG_RUNTIME_DIR", (dir / "run").string()};
    ScopedEnv local{"LOCALAPPDATA", (dir / "local").string()};
    ScopedEnv user{"USERNAME", "tester"};
    auto repaints = std::make_shared<std::atomic<int>>(0);

    auto channel = make_channel<WorkerResult>();
    // The window's start makes the pipe with the lock; the job serves it.
    auto pipe = platform::PipeServer::create(link_pipe_name());
    ASSERT_TRUE(pipe);
    link_listener_job(std::move(channel.sender), std::move(*pipe), dir / "local" / "Kalv", [repaints] { ++*repaints; });
    ASSERT_TRUE(hand_over("open abcdef\n"));
    ASSERT_TRUE(hand_over("focus\n"));

    auto first = channel.receiver.receive_for(30s);
    ASSERT_TRUE(first);
    ASSERT_TRUE(std::holds_alternative<worker_result::Link>(*first));
    EXPECT_EQ(std::get<worker_result::Link>(*first).message, LinkMessage(link_message::Open{"abcdef"}));
    auto second = channel.receiver.receive_for(30s);
    ASSERT_TRUE(second);
    EXPECT_EQ(std::get<worker_result::Link>(*second).message, LinkMessage(link_message::Focus{}));
    EXPECT_FALSE(channel.receiver.try_receive());
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (*repaints < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(*repaints, 2);

    // The window goes: the next hand-over ends the listener, and its pipe goes
    // with it, so a later second start finds nobody.
    { auto gone = std::move(channel.receiver); }
    EXPECT_TRUE(hand_over("focus\n"));
    EXPECT_TRUE(hand_over_when_ready("focus\n", false));
    EXPECT_EQ(*repaints, 2);
}

}  // namespace
}  // namespace kalv
