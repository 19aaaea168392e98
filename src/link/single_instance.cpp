// The single-instance flag, the pipe name read from the environment, and
// the second start's hand-over with its retries while the window is busy.
#include "link/single_instance.hpp"

#include "link/link_text.hpp"
#include "link/links_log.hpp"
#include "platform/local_pipe.hpp"
#include "platform/env.hpp"
#include "util/text.hpp"

namespace kalv {

platform::InstanceCheck single_instance_lock(const std::function<void()>& first) {
    return platform::take_instance_lock(instance_lock_name, first);
}

std::string link_pipe_name() {
    std::string domain = platform::get_env_text("USERDOMAIN").value_or("");
    std::string user = platform::get_env_text("USERNAME").value_or("");
    std::string data;
    if (auto folder = platform::local_app_data()) data = folder->string();
    return link_pipe_name_from(domain, user, data);
}

bool hand_over(std::string_view message) { return hand_over_to(link_pipe_name(), message); }

bool hand_over_to(std::string_view pipe_name, std::string_view message, std::chrono::milliseconds wait,
                  std::optional<unsigned> server_user) {
    for (int attempt = 0; attempt < hand_over_attempts; ++attempt) {
        auto pipe = platform::open_pipe(pipe_name, wait, server_user);
        if (pipe) return pipe->write_all(message);
        if (!platform::is_pipe_busy(pipe.error())) return false;
    }
    return false;
}

WindowStart start_single_window(const std::optional<std::string>& argument, const std::filesystem::path& app_folder) {
    return start_single_window(argument, app_folder, link_pipe_name());
}

WindowStart start_single_window(const std::optional<std::string>& argument, const std::filesystem::path& app_folder,
                                const std::string& pipe_name) {
    WindowStart start;
    LinkArgument parsed = link_argument(argument);
    for (const auto& shown : parsed.ignored) log_link(app_folder, "links: ignored `" + shown + "`: not a Kalv link");
    start.link = parsed.link;
    // The pipe is made while no other start may look at the lock: one that
    // finds the lock taken finds the pipe as well.
    platform::InstanceCheck check = single_instance_lock([&] {
        if (auto server = platform::PipeServer::create(pipe_name)) start.pipe.emplace(std::move(*server));
    });
    if (check.another_running) {
        if (hand_over_to(pipe_name, hand_over_message(start.link))) {
            start.handed_over = true;
            return start;
        }
        log_link(app_folder, "links: another app is open but did not answer; opening this one");
    }
    start.lock = std::move(check.lock);
    return start;
}

}  // namespace kalv
