// What the update worker tells the window (`UpdateStatus`), the sink it
// sends through, and the channel between them (the jobs' channel, with a
// repaint after each status): the worker holds the sending end, the window
// drains the receiving end each frame. A message sent after the window
// dropped its end is lost without an error. Deciding what to send is the
// update check's; showing it is the window's.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "util/channel.hpp"

namespace kalv {

namespace update_status {
// A newer release cannot be written beside the program: access refused.
struct CannotWrite {
    std::string text;
    bool operator==(const CannotWrite&) const = default;
};
// The download was stopped through the cancel flag.
struct Cancelled {
    bool operator==(const Cancelled&) const = default;
};
// The check or the installation failed; the text is the reason.
struct Failed {
    std::string text;
    bool operator==(const Failed&) const = default;
};
// No release, or no newer one.
struct UpToDate {
    bool operator==(const UpToDate&) const = default;
};
// A newer release is being downloaded now.
struct Downloading {
    std::string version;
    bool operator==(const Downloading&) const = default;
};
struct Progress {
    std::uint64_t received = 0;
    std::uint64_t total = 0;
    bool operator==(const Progress&) const = default;
};
// The new program file is in place.
struct Installed {
    std::string version;
    bool operator==(const Installed&) const = default;
};
}  // namespace update_status

using UpdateStatus =
    std::variant<update_status::CannotWrite, update_status::Cancelled, update_status::Failed,
                 update_status::UpToDate, update_status::Downloading, update_status::Progress,
                 update_status::Installed>;

// Whether the status ends a check (everything but Downloading and Progress).
bool ends_update(const UpdateStatus& status);

// Where the worker sends its statuses. An empty sink drops them.
using UpdateSink = std::function<void(UpdateStatus)>;

inline void send_update_status(const UpdateSink& sink, UpdateStatus status) {
    if (sink) sink(std::move(status));
}

// The window's end of the channel. Copies share it (the window's state is
// copied whole); it is gone once the last copy is.
class UpdateReceiver {
public:
    UpdateReceiver() = default;
    explicit UpdateReceiver(Receiver<UpdateStatus> receiver)
        : shared_(std::make_shared<Receiver<UpdateStatus>>(std::move(receiver))) {}

    // Every status sent since the last call, oldest first.
    std::vector<UpdateStatus> drain() { return shared_ ? shared_->drain() : std::vector<UpdateStatus>{}; }

private:
    std::shared_ptr<Receiver<UpdateStatus>> shared_;
};

struct UpdateChannel {
    UpdateSink sender;
    UpdateReceiver receiver;
};

// A new channel. `repaint` (may be empty) runs after each message is queued,
// so the window draws a frame that shows it; it is not run once the
// receiver is gone.
UpdateChannel make_update_channel(std::function<void()> repaint);

}  // namespace kalv
