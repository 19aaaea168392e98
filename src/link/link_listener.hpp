// The first start's side of the hand-over: a thread that serves the user's
// pipe (made with the instance lock) for the life of the process and passes each link (or request to come
// to the front) a second start sends on to the window. It touches no window
// state: it only sends through the sink and asks for a repaint. Reading the
// message's words is parse_pipe_message's; the second start's side is
// hand_over.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "link/link_text.hpp"
#include "platform/local_pipe.hpp"

namespace kalv {

// Where the listener delivers what it receives. Until the window's worker
// channel exists this is the whole contract between them.
struct LinkSink {
    // Hands one message to the window without blocking; false once the
    // window's receiving end is gone, which ends the listener.
    std::function<bool(LinkMessage)> send;
    // Asks the window to repaint now; may be empty, and does nothing before
    // the window exists. Called after every message sent.
    std::function<void()> repaint;
};

// At most this much of a client's message is read, and for no longer than
// this: a client that neither writes nor closes cannot hold the pipe.
inline constexpr std::size_t pipe_read_max = 300;
inline constexpr std::chrono::milliseconds pipe_read_time{2000};

// Serves clients one at a time until the sink reports the window gone or the
// server is stopped. What is not a message is logged as ignored.
void serve_links(platform::PipeServer& server, const LinkSink& sink, const std::filesystem::path& app_folder,
                 std::chrono::milliseconds read_time = pipe_read_time);

// The listener thread's body: serves the pipe the start made together with
// its instance lock (start_single_window); when there is none (it could not
// be made), logs so and returns.
void link_listener(LinkSink sink, std::optional<platform::PipeServer> pipe, std::filesystem::path app_folder);

}  // namespace kalv
