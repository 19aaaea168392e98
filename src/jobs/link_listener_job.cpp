// The link listener job; see link_listener_job.hpp.
#include "jobs/link_listener_job.hpp"

#include "jobs/job_thread.hpp"

namespace kalv {

LinkSink link_sink(ResultSender sender, std::function<void()> repaint) {
    return LinkSink{[sender = std::move(sender)](LinkMessage message) {
                        return sender.send(worker_result::Link{std::move(message)});
                    },
                    std::move(repaint)};
}

void link_listener_job(ResultSender sender, std::optional<platform::PipeServer> pipe, std::filesystem::path app_folder,
                       std::function<void()> repaint) {
    // The pipe server moves into the job; the job's body is copyable, the
    // server is not, so it travels behind a shared pointer.
    auto server = std::make_shared<std::optional<platform::PipeServer>>(std::move(pipe));
    start_detached([sink = link_sink(std::move(sender), std::move(repaint)), server,
                    app_folder = std::move(app_folder)] { link_listener(sink, std::move(*server), app_folder); });
}

}  // namespace kalv
