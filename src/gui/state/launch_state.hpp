// Where the window's last game launch stands: none, on its way, started
// (with how the game will take the join), or failed with its text. A value
// only; the launch itself runs on a worker.
#pragma once

#include <string>
#include <variant>

namespace kalv {

namespace launch_state {

struct None {
    bool operator==(const None&) const = default;
};
struct Launching {
    bool operator==(const Launching&) const = default;
};
struct Started {
    bool loading = false;   // the game is loading into the world now
    bool autojoin = false;  // the game joins the server by itself once loaded
    bool pelta = false;     // the runner is PELTA
    bool operator==(const Started&) const = default;
};
struct Failed {
    std::string error;
    bool operator==(const Failed&) const = default;
};

}  // namespace launch_state

using LaunchState = std::variant<launch_state::None, launch_state::Launching, launch_state::Started,
                                 launch_state::Failed>;

}  // namespace kalv
