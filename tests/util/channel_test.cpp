// The channel between jobs and the window: order, many senders at once,
// sends failing only once the receiver is gone, and the receiver telling a
// time-out from every sender being gone.
#include "util/channel.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kalv {
namespace {

using namespace std::chrono_literals;

TEST(Channel, MessagesArriveInOrderWithoutWaiting) {
    auto c = make_channel<std::string>();
    EXPECT_FALSE(c.receiver.try_receive());
    EXPECT_TRUE(c.sender.send("one"));
    EXPECT_TRUE(c.sender.send("two"));
    EXPECT_TRUE(c.sender.send("three"));
    EXPECT_EQ(c.receiver.try_receive(), "one");
    EXPECT_EQ(c.receiver.drain(), (std::vector<std::string>{"two", "three"}));
    EXPECT_FALSE(c.receiver.try_receive());
    EXPECT_FALSE(c.receiver.finished());
}

// A channel made with a wake call runs it after every queued message (the
// window's receiver may be asleep), and not for a send that failed.
TEST(Channel, TheWakeCallFollowsEachQueuedMessage) {
    int wakes = 0;
    auto c = make_channel<std::string>([&] { ++wakes; });
    std::thread sender([s = c.sender] {
        s.send("one");
        s.send("two");
    });
    sender.join();
    EXPECT_EQ(wakes, 2);
    EXPECT_EQ(c.receiver.drain().size(), 2u);
    Sender<std::string> late = c.sender;
    { auto gone = std::move(c.receiver); }
    EXPECT_FALSE(late.send("three"));
    EXPECT_EQ(wakes, 2);
}

TEST(Channel, ASendFailsOnlyOnceTheReceiverIsGoneAndDropsTheMessage) {
    auto c = make_channel<std::shared_ptr<int>>();
    auto queued = std::make_shared<int>(1);
    ASSERT_TRUE(c.sender.send(queued));
    {
        auto gone = std::move(c.receiver);
    }
    // The queued message went with the receiver, and later ones are refused.
    EXPECT_EQ(queued.use_count(), 1);
    auto refused = std::make_shared<int>(2);
    EXPECT_FALSE(c.sender.send(refused));
    EXPECT_EQ(refused.use_count(), 1);
    Sender<std::shared_ptr<int>> copy = c.sender;
    EXPECT_FALSE(copy.send(refused));
    EXPECT_FALSE(Sender<int>().send(1));
}

TEST(Channel, TheReceiverTellsWhenEverySenderIsGone) {
    auto c = make_channel<int>();
    Sender<int> second = c.sender;
    Sender<int> third = std::move(second);  // a move hands over, it adds no sender
    EXPECT_FALSE(second.send(1));
    c.sender.send(7);
    c.sender.release();
    EXPECT_FALSE(c.sender.send(8));
    EXPECT_FALSE(c.receiver.finished());
    // Still one sender: a bounded wait times out.
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(c.receiver.receive_for(10ms), 7);
    EXPECT_FALSE(c.receiver.receive_for(30ms));
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 30ms);
    EXPECT_FALSE(c.receiver.wait_senders_gone(1ms));

    // The last sender ends on another thread: a long wait returns at once.
    std::thread last([s = std::move(third)]() mutable {
        s.send(9);
        Sender<int> gone = std::move(s);
    });
    EXPECT_EQ(c.receiver.receive_for(60s), 9);
    const auto t1 = std::chrono::steady_clock::now();
    EXPECT_FALSE(c.receiver.receive_for(60s));
    EXPECT_LT(std::chrono::steady_clock::now() - t1, 30s);
    EXPECT_TRUE(c.receiver.finished());
    last.join();
}

TEST(Channel, AssigningASenderLetsGoOfTheOldChannel) {
    auto a = make_channel<int>();
    auto b = make_channel<int>();
    Sender<int> s = a.sender;
    a.sender.release();
    s = b.sender;
    EXPECT_TRUE(a.receiver.finished());
    EXPECT_TRUE(s.send(3));
    EXPECT_EQ(b.receiver.try_receive(), 3);
}

TEST(Channel, ManySendersAtOnceLoseNothingAndKeepEachSendersOrder) {
    constexpr int senders = 8, each = 2000;
    auto c = make_channel<std::pair<int, int>>();
    std::vector<std::thread> threads;
    for (int s = 0; s < senders; ++s)
        threads.emplace_back([s, tx = c.sender] {
            for (int i = 0; i < each; ++i) tx.send({s, i});
        });
    c.sender.release();
    std::vector<int> next(senders, 0);
    int received = 0;
    while (auto m = c.receiver.receive_for(60s)) {
        ASSERT_EQ(m->second, next[m->first]) << "sender " << m->first;
        ++next[m->first];
        ++received;
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(received, senders * each);
    EXPECT_TRUE(c.receiver.finished());
}

}  // namespace
}  // namespace kalv
