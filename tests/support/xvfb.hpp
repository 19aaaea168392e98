// A virtual X display for window tests: an Xvfb server on a display number
// it picks itself (-displayfd, so parallel tests never race for one), with
// Mesa's software renderer behind it. Stopped when the object goes away.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <sys/types.h>

namespace kalv::test {

class VirtualDisplay {
public:
    // Starts a server; none when Xvfb is not installed or does not come up
    // within the time limit.
    static std::optional<VirtualDisplay> start();

    VirtualDisplay(VirtualDisplay&& other) noexcept : pid_(other.pid_), display_(std::move(other.display_)) {
        other.pid_ = -1;
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(VirtualDisplay&& other) noexcept {
        std::swap(pid_, other.pid_);
        std::swap(display_, other.display_);
        return *this;
    }
    ~VirtualDisplay();

    // The DISPLAY value, such as ":99".
    const std::string& display() const { return display_; }

private:
    VirtualDisplay(pid_t pid, std::string display) : pid_(pid), display_(std::move(display)) {}
    pid_t pid_;
    std::string display_;
};

}  // namespace kalv::test
