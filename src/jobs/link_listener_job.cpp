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

void link_listener_job(ResultSender sender, std::string pipe_name, std::filesystem::path app_folder,
                       std::function<void()> repaint) {
    start_detached([sink = link_sink(std::move(sender), std::move(repaint)), pipe_name = std::move(pipe_name),
                    app_folder = std::move(app_folder)] { link_listener(sink, pipe_name, app_folder); });
}

}  // namespace kalv
