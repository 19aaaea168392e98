// The update status channel: the jobs' channel behind a sink that asks for
// a repaint after each status it queues; once the window's end is gone the
// sends fail, so what comes is dropped and no repaint is asked.
#include "update/status.hpp"

namespace kalv {

bool ends_update(const UpdateStatus& status) {
    return !std::holds_alternative<update_status::Downloading>(status) &&
           !std::holds_alternative<update_status::Progress>(status);
}

UpdateChannel make_update_channel(std::function<void()> repaint) {
    Channel<UpdateStatus> channel = make_channel<UpdateStatus>();
    UpdateSink sender = [tx = std::move(channel.sender), repaint = std::move(repaint)](UpdateStatus status) {
        if (tx.send(std::move(status)) && repaint) repaint();
    };
    return UpdateChannel{std::move(sender), UpdateReceiver(std::move(channel.receiver))};
}

}  // namespace kalv
