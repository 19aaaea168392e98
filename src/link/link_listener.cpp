// The link listener's loop over the local pipe.
#include "link/link_listener.hpp"

#include <thread>

#include "link/links_log.hpp"

namespace kalv {

void serve_links(platform::PipeServer& server, const LinkSink& sink, const std::filesystem::path& app_folder,
                 std::chrono::milliseconds read_time) {
    for (;;) {
        auto client = server.accept();
        if (!client) {
            if (client.error() == std::errc::operation_canceled) return;
            // A refused client or a passing failure (out of descriptors):
            // wait for the next client, without spinning on a lasting one.
            if (client.error() != std::errc::permission_denied)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        std::string bytes = client->read_up_to(pipe_read_max, read_time);
        std::optional<LinkMessage> message = parse_pipe_message(bytes);
        if (!message) {
            log_link(app_folder, "links: ignored a message on the pipe that was not a link");
            continue;
        }
        if (!sink.send(std::move(*message))) return;
        if (sink.repaint) sink.repaint();
    }
}

void link_listener(LinkSink sink, std::optional<platform::PipeServer> pipe, std::filesystem::path app_folder) {
    // The thread's body: nothing may escape it.
    try {
        if (!pipe) {
            log_link(app_folder, "links: the pipe could not be made; a second start opens its own window");
            return;
        }
        serve_links(*pipe, sink, app_folder);
    } catch (...) {
    }
}

}  // namespace kalv
