// An unbounded channel between threads: any number of senders (copies of one
// Sender), one receiver. A send never blocks and fails only once the
// receiver is gone; the receiver takes messages in the order they were sent,
// without waiting or waiting at most a given time, and can tell when every
// sender is gone. This is how worker jobs hand their one result to the
// window and how the probe job waits for its query thread. What a message
// means is the caller's; nothing here starts threads. A channel may be made
// with a wake call that runs on the sending thread after each queued
// message (the window asks for a frame with it).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace kalv {

namespace channel_detail {

template <class T>
struct Shared {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<T> queue;
    std::size_t senders = 0;  // live Sender objects
    bool receiver_alive = true;
    std::function<void()> wake;  // after each queued message, outside the lock; may be empty
};

}  // namespace channel_detail

template <class T>
class Receiver;

template <class T>
class Sender {
public:
    // A sender of no channel: every send fails.
    Sender() = default;
    Sender(const Sender& other) : shared_(other.shared_) {
        if (shared_) {
            std::lock_guard guard(shared_->lock);
            ++shared_->senders;
        }
    }
    Sender(Sender&& other) noexcept : shared_(std::move(other.shared_)) {}
    Sender& operator=(Sender other) noexcept {
        std::swap(shared_, other.shared_);
        return *this;  // `other` lets go of what this held
    }
    ~Sender() { release(); }

    // Queues the message; false (the message dropped) when the receiver is
    // gone, when this sender was released, or when memory ran out.
    bool send(T message) const noexcept {
        if (!shared_) return false;
        try {
            {
                std::lock_guard guard(shared_->lock);
                if (!shared_->receiver_alive) return false;
                shared_->queue.push_back(std::move(message));
                shared_->changed.notify_all();
            }
            if (shared_->wake) shared_->wake();
            return true;
        } catch (...) {
            return false;
        }
    }

    // Lets go of the channel now instead of at destruction.
    void release() noexcept {
        if (!shared_) return;
        {
            std::lock_guard guard(shared_->lock);
            if (--shared_->senders == 0) shared_->changed.notify_all();
        }
        shared_.reset();
    }

private:
    template <class U>
    friend struct Channel;
    explicit Sender(std::shared_ptr<channel_detail::Shared<T>> shared) : shared_(std::move(shared)) {}
    std::shared_ptr<channel_detail::Shared<T>> shared_;
};

template <class T>
class Receiver {
public:
    Receiver() = default;
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&& other) noexcept {
        if (this != &other) {
            close();
            shared_ = std::move(other.shared_);
        }
        return *this;
    }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    // Later sends fail; messages still queued are dropped.
    ~Receiver() { close(); }

    // The oldest message, or none when the queue is empty. Never waits.
    std::optional<T> try_receive() {
        if (!shared_) return std::nullopt;
        std::lock_guard guard(shared_->lock);
        return pop();
    }

    // The oldest message, waiting at most `limit` for one; none when the time
    // passed or every sender is gone with nothing left queued.
    template <class Rep, class Period>
    std::optional<T> receive_for(std::chrono::duration<Rep, Period> limit) {
        if (!shared_) return std::nullopt;
        std::unique_lock guard(shared_->lock);
        shared_->changed.wait_for(guard, limit, [&] { return !shared_->queue.empty() || shared_->senders == 0; });
        return pop();
    }

    // Every queued message, oldest first. Never waits.
    std::vector<T> drain() {
        std::vector<T> out;
        if (!shared_) return out;
        std::lock_guard guard(shared_->lock);
        while (!shared_->queue.empty()) {
            out.push_back(std::move(shared_->queue.front()));
            shared_->queue.pop_front();
        }
        return out;
    }

    // True once every sender is gone and nothing is left to receive.
    bool finished() {
        if (!shared_) return true;
        std::lock_guard guard(shared_->lock);
        return shared_->senders == 0 && shared_->queue.empty();
    }

    // Waits at most `limit` until every sender is gone; true when they are
    // (queued messages stay queued).
    template <class Rep, class Period>
    bool wait_senders_gone(std::chrono::duration<Rep, Period> limit) {
        if (!shared_) return true;
        std::unique_lock guard(shared_->lock);
        return shared_->changed.wait_for(guard, limit, [&] { return shared_->senders == 0; });
    }

private:
    template <class U>
    friend struct Channel;
    explicit Receiver(std::shared_ptr<channel_detail::Shared<T>> shared) : shared_(std::move(shared)) {}

    std::optional<T> pop() {
        if (shared_->queue.empty()) return std::nullopt;
        std::optional<T> message(std::move(shared_->queue.front()));
        shared_->queue.pop_front();
        return message;
    }

    void close() noexcept {
        if (!shared_) return;
        std::deque<T> dropped;
        {
            std::lock_guard guard(shared_->lock);
            shared_->receiver_alive = false;
            dropped.swap(shared_->queue);
        }
        shared_.reset();  // the dropped messages are destroyed outside the lock
    }

    std::shared_ptr<channel_detail::Shared<T>> shared_;
};

// A new channel: one sender (copy it for more) and its receiver.
template <class T>
struct Channel {
    Sender<T> sender;
    Receiver<T> receiver;

    static Channel make(std::function<void()> wake = {}) {
        auto shared = std::make_shared<channel_detail::Shared<T>>();
        shared->senders = 1;
        shared->wake = std::move(wake);
        return Channel{Sender<T>(shared), Receiver<T>(shared)};
    }
};

// `wake`, when given, runs after each queued message on the sending thread.
template <class T>
Channel<T> make_channel(std::function<void()> wake = {}) {
    return Channel<T>::make(std::move(wake));
}

}  // namespace kalv
