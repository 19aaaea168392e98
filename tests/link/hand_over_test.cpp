// The hand-over between two starts over a real local pipe: a second start
// (thread or process) hands its link to a listener, a start with no listener
// gives up at once, a busy window is waited for, other users are refused on
// both ends, oversized, malformed and silent clients are ignored without
// blocking later ones, and the listener ends cleanly when stopped or when the
// window's receiver is gone.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "link/link_listener.hpp"
#include "link/single_instance.hpp"
#include "platform/local_pipe.hpp"
#include "platform/posix/peer_user.hpp"
#include "support/temp_dir.hpp"

namespace kalv::link_message {
void PrintTo(const Open& o, std::ostream* os) { *os << "Open(" << o.code << ")"; }
void PrintTo(const Focus&, std::ostream* os) { *os << "Focus"; }
}  // namespace kalv::link_message

namespace kalv {
namespace {

using namespace std::chrono_literals;
using link_message::Focus;
using link_message::Open;
using test::ScopedEnv;
using test::TempDir;

// What a window would receive: the messages, in order, and repaint requests.
class Inbox {
public:
    LinkSink sink(bool accept = true) {
        return LinkSink{[this, accept](LinkMessage m) {
                            std::lock_guard lock(mutex_);
                            if (accept) messages_.push_back(std::move(m));
                            ++offered_;
                            changed_.notify_all();
                            return accept;
                        },
                        [this] {
                            std::lock_guard lock(mutex_);
                            ++repaints_;
                            changed_.notify_all();
                        }};
    }
    std::optional<LinkMessage> next() {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, 20s, [&] { return !messages_.empty(); })) return std::nullopt;
        LinkMessage m = messages_.front();
        messages_.pop_front();
        return m;
    }
    int repaints() {
        std::lock_guard lock(mutex_);
        return repaints_;
    }
    bool wait_repaints(int n) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 20s, [&] { return repaints_ >= n; });
    }
    bool wait_offered(int n) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 20s, [&] { return offered_ >= n; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<LinkMessage> messages_;
    int offered_ = 0;
    int repaints_ = 0;
};

class HandOver : public testing::Test {
protected:
    HandOver() {
        std::filesystem::create_directories(dir / "run");
    }
    std::vector<std::string> log_lines() {
        std::vector<std::string> lines;
        if (!std::filesystem::exists(app / "enlaces.log")) return lines;
        std::istringstream in(test::read_file(app / "enlaces.log"));
        for (std::string line; std::getline(in, line);) lines.push_back(line.substr(line.find(' ') + 1));
        return lines;
    }
    // Runs serve_links on its own thread until stopped. The fixture takes the
    // server: after the last message the thread goes back to accept() on it,
    // possibly only once the test's body has returned, and a server local to
    // the body would be gone by then (its dead fields, overwritten, make the
    // thread miss the stop and TearDown's join wait for ever).
    void serve(platform::PipeServer server, LinkSink sink, std::chrono::milliseconds read_time = pipe_read_time) {
        served.emplace(std::move(server));
        stop = served->stopper();
        thread = std::thread([sink, this, read_time] { serve_links(*served, sink, app, read_time); });
    }
    void TearDown() override {
        if (stop) stop();
        if (thread.joinable()) thread.join();
    }

    TempDir dir;
    ScopedEnv runtime{"XDG_RUNTIME_DIR", (dir / "run").string()};
    ScopedEnv local{"LOCALAPPDATA", (dir / "local").string()};
    ScopedEnv user{"USERNAME", "tester"};
    std::filesystem::path app = dir / "local" / "Kalv";
    // Declared before the thread: it outlives the listener that feeds it.
    Inbox inbox;
    // The server the thread serves; declared before it, so it outlives it.
    std::optional<platform::PipeServer> served;
    std::function<void()> stop;
    std::thread thread;
};

TEST_F(HandOver, ASecondStartHandsItsLinkToTheListener) {
    auto server = platform::PipeServer::create(link_pipe_name());
    ASSERT_TRUE(server) << server.error().message();
    serve(std::move(*server), inbox.sink());

    EXPECT_TRUE(hand_over(hand_over_message("abcdef")));
    EXPECT_TRUE(hand_over(hand_over_message(std::nullopt)));
    EXPECT_TRUE(hand_over("open kalv-1234-abcd-efgh-jkmn-pqrs\n"));
    EXPECT_EQ(inbox.next(), LinkMessage(Open{"abcdef"}));
    EXPECT_EQ(inbox.next(), LinkMessage(Focus{}));
    EXPECT_EQ(inbox.next(), LinkMessage(Open{"kalv-1234-abcd-efgh-jkmn-pqrs"}));
    EXPECT_TRUE(inbox.wait_offered(3));
    stop();
    thread.join();
    EXPECT_EQ(inbox.repaints(), 3);
    EXPECT_TRUE(log_lines().empty());
}

TEST_F(HandOver, ASecondProcessEndsAfterHandingOverAndTheFirstOpensTheLink) {
    WindowStart first = start_single_window(std::nullopt, app);
    EXPECT_FALSE(first.handed_over);
    ASSERT_TRUE(first.lock);
    // The first start made the pipe together with the lock.
    ASSERT_TRUE(first.pipe);
    auto server = std::move(first.pipe);

    // Fork while this process has one thread only: a child forked beside a
    // running listener could inherit a lock held by it and hang. The
    // listening socket already queues the child's connection.
    pid_t pid = ::fork();
    if (pid == 0) {
        WindowStart second = start_single_window("kalv://join/ABCDEF", app);
        ::_exit(second.handed_over && !second.lock ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    serve(std::move(*server), inbox.sink());
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    pid_t waited = 0;
    while ((waited = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    if (waited == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        FAIL() << "the second start did not end";
    }
    ASSERT_EQ(waited, pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(inbox.next(), LinkMessage(Open{"abcdef"}));
}

TEST_F(HandOver, TwoStartsAtTheSameInstantOpenOneWindow) {
    // Each round two processes start at once; the one that takes the lock
    // takes one hand-over on the pipe it made with it and ends. The other
    // must always find the pipe: handed over, never a window of its own.
    enum Outcome { first_start = 10, handed = 20, own_window = 30, nothing_came = 40 };
    for (int round = 0; round < 8; ++round) {
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        pid_t pids[2];
        for (pid_t& pid : pids) {
            pid = ::fork();
            if (pid == 0) {
                ::close(go[1]);
                char c;
                (void)!::read(go[0], &c, 1);  // both wait for the same moment
                WindowStart start = start_single_window("kalv://abcdef", app);
                if (start.handed_over) ::_exit(handed);
                if (!start.lock || !start.pipe) ::_exit(own_window);
                auto client = start.pipe->accept();
                ::_exit(client && !client->read_up_to(300, 20s).empty() ? first_start : nothing_came);
            }
            ASSERT_GT(pid, 0);
        }
        ::close(go[0]);
        ::close(go[1]);  // end of file: both go
        std::vector<int> outcomes;
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        for (pid_t pid : pids) {
            int status = 0;
            pid_t waited = 0;
            while ((waited = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(5ms);
            if (waited == 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
            }
            outcomes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        }
        std::sort(outcomes.begin(), outcomes.end());
        EXPECT_EQ(outcomes, (std::vector<int>{first_start, handed})) << "round " << round;
    }
}

TEST_F(HandOver, WithNoListenerTheSecondStartGivesUpAtOnceAndOpensItsOwn) {
    platform::InstanceCheck first = single_instance_lock();
    ASSERT_TRUE(first.lock);
    auto started = std::chrono::steady_clock::now();
    WindowStart second = start_single_window("kalv://abcdef", app);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1500ms);
    EXPECT_FALSE(second.handed_over);
    EXPECT_FALSE(second.lock);
    EXPECT_EQ(second.link, "abcdef");
    EXPECT_EQ(log_lines(), std::vector<std::string>{"links: another app is open but did not answer; opening this one"});
}

TEST_F(HandOver, TheFirstStartLogsAnArgumentThatOnlyLooksLikeALink) {
    WindowStart first = start_single_window("kalv://x!z", app);
    EXPECT_FALSE(first.handed_over);
    EXPECT_TRUE(first.lock);
    EXPECT_FALSE(first.link);
    EXPECT_EQ(log_lines(), std::vector<std::string>{"links: ignored `kalv://x!z`: not a Kalv link"});
}

TEST_F(HandOver, ABusyWindowIsWaitedForThreeTimes) {
    auto server = platform::PipeServer::create(link_pipe_name());
    ASSERT_TRUE(server);
    // Nobody accepts: fill the queue of waiting clients.
    std::vector<platform::PipeConnection> queued;
    for (int i = 0; i < 64; ++i) {
        auto c = platform::open_pipe(link_pipe_name(), 20ms);
        if (!c) {
            ASSERT_TRUE(platform::is_pipe_busy(c.error())) << c.error().message();
            break;
        }
        queued.push_back(std::move(*c));
    }
    ASSERT_LT(queued.size(), 64u);
    auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(hand_over_to(link_pipe_name(), "focus\n", 100ms));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms);
    // Once the window takes a client there is room again.
    ASSERT_TRUE(server->accept());
    EXPECT_TRUE(hand_over_to(link_pipe_name(), "focus\n", 100ms));
}

TEST_F(HandOver, BadMessagesAreLoggedAndTheNextClientIsStillServed) {
    auto server = platform::PipeServer::create(link_pipe_name());
    ASSERT_TRUE(server);
    serve(std::move(*server), inbox.sink(), 300ms);
    auto send = [&](const std::string& bytes) {
        auto c = platform::open_pipe(link_pipe_name(), 2000ms);
        ASSERT_TRUE(c);
        EXPECT_TRUE(c->write_all(bytes));
    };
    send("open abcdef" + std::string(246, '\n'));  // 257 bytes
    send("open abcdef\n" + std::string(388, 'x'));  // only 300 are read
    send("open ABCDEF\n");
    send("focus\r\n");
    send("open abc\xff" "def\n");
    send("");  // connects and closes at once
    {
        // Neither writes nor closes: given up after the read time.
        auto silent = platform::open_pipe(link_pipe_name(), 2000ms);
        ASSERT_TRUE(silent);
        send("open abcdef" + std::string(245, '\n'));  // 256 bytes: taken
        EXPECT_EQ(inbox.next(), LinkMessage(Open{"abcdef"}));
    }
    EXPECT_EQ(log_lines(),
              std::vector<std::string>(7, "links: ignored a message on the pipe that was not a link"));
    EXPECT_TRUE(inbox.wait_repaints(1));
    stop();
    thread.join();
    EXPECT_EQ(inbox.repaints(), 1);
}

// The server as an optional, so a test can close it half-way.
std::optional<platform::PipeServer> open_server(std::string_view name) {
    auto made = platform::PipeServer::create(name);
    if (!made) return std::nullopt;
    return std::optional<platform::PipeServer>(std::move(*made));
}

TEST_F(HandOver, TheStartedListenerServesThisUsersPipeOnItsOwnThread) {
    // The thread is detached: what it uses must live as long as it does. The
    // window takes one message and is then gone, which ends the thread.
    auto received = std::make_shared<Inbox>();
    auto taken = std::make_shared<std::atomic<int>>(0);
    LinkSink once{[received, taken](LinkMessage m) {
                      received->sink().send(std::move(m));
                      return ++*taken < 1;
                  },
                  {}};
    auto server = open_server(link_pipe_name());
    ASSERT_TRUE(server);
    std::thread(link_listener, once, std::move(server), app).detach();
    ASSERT_TRUE(hand_over("open abcdef\n"));
    EXPECT_EQ(received->next(), LinkMessage(Open{"abcdef"}));
}

TEST_F(HandOver, TheListenerEndsWhenTheWindowIsGoneAndFreesThePipe) {
    auto server = open_server(link_pipe_name());
    ASSERT_TRUE(server);
    std::thread listener([&] { serve_links(*server, inbox.sink(false), app); });
    EXPECT_TRUE(hand_over("focus\n"));
    listener.join();  // ends by itself
    EXPECT_EQ(inbox.repaints(), 0);
    server.reset();
    // The name is free again: a hand-over finds no pipe, a new one can be made.
    EXPECT_FALSE(std::filesystem::exists(dir / "run" / "kalv" / link_pipe_name().substr(9)));
    EXPECT_FALSE(hand_over("focus\n"));
    EXPECT_TRUE(platform::PipeServer::create(link_pipe_name()));
}

TEST_F(HandOver, StopEndsAWaitingListenerAndIsHarmlessLater) {
    std::function<void()> stopper;
    {
        auto server = platform::PipeServer::create(link_pipe_name());
        ASSERT_TRUE(server);
        stopper = server->stopper();
        std::thread listener([&] { serve_links(*server, Inbox().sink(), app); });
        stopper();
        listener.join();
        EXPECT_EQ(server->accept().error(), std::errc::operation_canceled);
    }
    stopper();  // the server is gone
}

TEST_F(HandOver, ALiveNameCannotBeTakenButALeftoverIsReplaced) {
    auto first = open_server(link_pipe_name());
    ASSERT_TRUE(first);
    auto second = platform::PipeServer::create(link_pipe_name());
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error(), std::errc::address_in_use);
    link_listener(Inbox().sink(), open_server(link_pipe_name()), app);  // returns at once
    EXPECT_EQ(log_lines(),
              std::vector<std::string>{"links: the pipe could not be made; a second start opens its own window"});
    first.reset();

    // What a server that died leaves behind: a bound socket file nobody
    // listens on.
    std::string path = (dir / "run" / "kalv" / link_pipe_name().substr(9)).string();
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
    EXPECT_FALSE(hand_over("focus\n"));
    auto replaced = open_server(link_pipe_name());
    ASSERT_TRUE(replaced);

    // A plain file under the name is not a leftover and is kept.
    replaced.reset();
    test::write_file(path, "x");
    EXPECT_FALSE(platform::PipeServer::create(link_pipe_name()));
    EXPECT_EQ(test::read_file(path), "x");
}

TEST_F(HandOver, APipeThatCannotBeMadeIsLogged) {
    ScopedEnv deep("XDG_RUNTIME_DIR", (dir / std::string(100, 'd')).string());
    std::filesystem::create_directories(dir / std::string(100, 'd'));
    auto server = platform::PipeServer::create(link_pipe_name());
    ASSERT_FALSE(server);
    EXPECT_EQ(server.error(), std::errc::filename_too_long);
    link_listener(Inbox().sink(), std::nullopt, app);
    EXPECT_EQ(log_lines().size(), 1u);
}

TEST(PeerUser, TellsTheUserAtTheOtherEnd) {
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    EXPECT_TRUE(platform::posix::peer_is_user(fds[0], ::geteuid()));
    EXPECT_FALSE(platform::posix::peer_is_user(fds[0], ::geteuid() + 1));
    ::close(fds[0]);
    ::close(fds[1]);
    // Not a socket: not trusted.
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    EXPECT_FALSE(platform::posix::peer_is_user(p[0], ::geteuid()));
    ::close(p[0]);
    ::close(p[1]);
}

TEST_F(HandOver, TheServerRefusesAClientOfAnotherUser) {
    auto server = platform::PipeServer::create(link_pipe_name(), ::geteuid() + 1);
    ASSERT_TRUE(server);
    auto client = platform::open_pipe(link_pipe_name(), 2000ms);
    ASSERT_TRUE(client);
    EXPECT_TRUE(client->write_all("focus\n"));
    auto accepted = server->accept();
    ASSERT_FALSE(accepted);
    EXPECT_EQ(accepted.error(), std::errc::permission_denied);
    // Sent away: the client sees its connection closed.
    EXPECT_EQ(client->read_up_to(10, 5s), "");
}

TEST_F(HandOver, TheClientRefusesAServerOfAnotherUser) {
    auto server = platform::PipeServer::create(link_pipe_name());
    ASSERT_TRUE(server);
    EXPECT_FALSE(hand_over_to(link_pipe_name(), "focus\n", 2000ms, ::geteuid() + 1));
    auto refused = platform::open_pipe(link_pipe_name(), 2000ms, ::geteuid() + 1);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), std::errc::permission_denied);
    // Nothing was written to it.
    auto c = server->accept();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->read_up_to(10, 5s), "");
}

}  // namespace
}  // namespace kalv
