// The single-instance flag and the pipe name, read from the environment.
#include "link/single_instance.hpp"

#include "link/link_text.hpp"
#include "platform/env.hpp"
#include "util/text.hpp"

namespace kalv {

platform::InstanceCheck single_instance_lock() { return platform::take_instance_lock(instance_lock_name); }

std::string link_pipe_name() {
    std::string domain = platform::get_env_text("USERDOMAIN").value_or("");
    std::string user = platform::get_env_text("USERNAME").value_or("");
    std::string data;
    if (auto folder = platform::local_app_data()) data = folder->string();
    return link_pipe_name_from(domain, user, data);
}

}  // namespace kalv
