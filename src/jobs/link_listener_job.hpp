// The link listener as a worker job: the pipe server of the hand-over (see
// link/link_listener.hpp) sends each link or focus request that a second
// start hands over as one `Link` Worker result message and asks for a
// repaint after each. It ends when the window's receiver is gone.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "jobs/worker_result.hpp"
#include "link/link_listener.hpp"

namespace kalv {

// The listener's sink over the results channel.
LinkSink link_sink(ResultSender sender, std::function<void()> repaint);

// Serves the pipe made with the instance lock (none: logs that it could not
// be made) on a detached thread; returns at once.
void link_listener_job(ResultSender sender, std::optional<platform::PipeServer> pipe,
                       std::filesystem::path app_folder, std::function<void()> repaint = {});

}  // namespace kalv
