// The intro's pictures made ahead; see intro_pictures_ahead.hpp. The worker
// and the caller share one small queue under a lock; the worker sleeps while
// the queue is full and ends once it has made the final picture or the
// caller has gone.
#include "gui/intro/intro_pictures_ahead.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace kalv {

namespace {

// Playing order: the animation frames, then the final picture.
int order_of(const IntroPicture& picture) { return picture.final ? intro::played_frames : picture.index; }

IntroPicture picture_at(int order) {
    return order >= intro::played_frames ? IntroPicture{true, 0} : IntroPicture{false, order};
}

// Enough to ride out a slow frame or two, a little over a megabyte.
constexpr std::size_t most_ready = 4;

}  // namespace

struct IntroPicturesAhead::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::pair<int, RgbaImage>> ready;  // in playing order
    int next = 0;                                   // what the worker makes next
    bool stopped = false;
};

IntroPicturesAhead::IntroPicturesAhead(const IntroPicture& first) : shared_(std::make_shared<Shared>()) {
    shared_->next = order_of(first) + 1;
    if (shared_->next > intro::played_frames) return;
    try {
        std::thread([shared = shared_] {
            try {
                std::unique_lock lock(shared->mutex);
                while (!shared->stopped && shared->next <= intro::played_frames) {
                    if (shared->ready.size() >= most_ready) {
                        shared->changed.wait(lock);
                        continue;
                    }
                    const int order = shared->next++;
                    lock.unlock();
                    RgbaImage image = intro_picture(picture_at(order));
                    lock.lock();
                    // Kept unless the caller skipped past it meanwhile.
                    if (order == shared->next - 1) shared->ready.emplace_back(order, std::move(image));
                }
            } catch (...) {
                // Nothing more is made ahead; take() renders what is missing.
            }
        }).detach();
    } catch (const std::system_error&) {
        shared_->next = intro::played_frames + 1;
    }
}

IntroPicturesAhead::~IntroPicturesAhead() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopped = true;
        shared_->ready.clear();
    }
    shared_->changed.notify_all();
}

RgbaImage IntroPicturesAhead::take(const IntroPicture& wanted) {
    const int order = order_of(wanted);
    {
        std::lock_guard lock(shared_->mutex);
        while (!shared_->ready.empty() && shared_->ready.front().first < order) shared_->ready.pop_front();
        if (!shared_->ready.empty() && shared_->ready.front().first == order) {
            RgbaImage image = std::move(shared_->ready.front().second);
            shared_->ready.pop_front();
            shared_->changed.notify_all();
            return image;
        }
        // Not made yet: the worker goes on after this one.
        if (shared_->next <= order) shared_->next = order + 1;
    }
    shared_->changed.notify_all();
    return intro_picture(wanted);
}

}  // namespace kalv
