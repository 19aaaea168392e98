// A notice the window shows in its dialog: a message and, when there is
// one, the address of a download the player can open. Only the data; the
// dialog draws it and the per-frame update decides when it shows.
#pragma once

#include <optional>
#include <string>

namespace kalv {

struct Notice {
    std::string message;
    std::optional<std::string> download;  // web address; none: no download button
    bool operator==(const Notice&) const = default;
};

}  // namespace kalv
