// The update status channel: a locked queue shared by the two ends; the
// sender holds it weakly, so a gone window simply drops what comes.
#include "update/status.hpp"

namespace kalv {

bool ends_update(const UpdateStatus& status) {
    return !std::holds_alternative<update_status::Downloading>(status) &&
           !std::holds_alternative<update_status::Progress>(status);
}

std::vector<UpdateStatus> UpdateReceiver::drain() {
    std::vector<UpdateStatus> out;
    if (!shared_) return out;
    std::lock_guard guard(shared_->lock);
    while (!shared_->queue.empty()) {
        out.push_back(std::move(shared_->queue.front()));
        shared_->queue.pop_front();
    }
    return out;
}

UpdateChannel make_update_channel(std::function<void()> repaint) {
    UpdateChannel channel;
    channel.receiver.shared_ = std::make_shared<UpdateReceiver::Shared>();
    std::weak_ptr<UpdateReceiver::Shared> weak = channel.receiver.shared_;
    channel.sender = [weak, repaint = std::move(repaint)](UpdateStatus status) {
        auto shared = weak.lock();
        if (!shared) return;
        {
            std::lock_guard guard(shared->lock);
            shared->queue.push_back(std::move(status));
        }
        if (repaint) repaint();
    };
    return channel;
}

}  // namespace kalv
