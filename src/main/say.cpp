/*
 * Hands each line to the installed sink or, without one, to standard output, flushed at once. One
 * lock covers both printing and replacing the sink, so lines from different threads don't mix.
 */
#include "main/say.hpp"

#include <cstdio>
#include <mutex>

namespace kalv {

namespace {

std::mutex sink_lock;
SayingSink& sink() {
    static SayingSink value;
    return value;
}

}  // namespace

void say(std::string_view line) {
    std::lock_guard guard(sink_lock);
    // The sink runs with the lock held and std::mutex isn't recursive, so a sink must not call say
    // or install_message_sink itself.
    if (auto& s = sink()) {
        s(std::string(line));
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void install_message_sink(SayingSink new_sink) {
    std::lock_guard guard(sink_lock);
    sink() = std::move(new_sink);
}

}  // namespace kalv
