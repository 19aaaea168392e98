// One window per user: the single-instance flag, the per-user pipe name, and
// the second start's side of the hand-over (sending its link, or a request to
// come to the front, to the running window). The first start's side is the
// link listener; the message texts are in link_text.hpp.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/instance_lock.hpp"
#include "platform/local_pipe.hpp"

namespace kalv {

inline constexpr std::string_view instance_lock_name = "Local\\Kalv-app";

// Whether another start of this user is running, and this start's lock when
// it is the first. A lock that cannot be made counts as none running. The
// first start runs `first` (making its pipe) before any other start may
// look at the lock.
platform::InstanceCheck single_instance_lock(const std::function<void()>& first = {});

// The pipe name of this user and local application data folder, from
// USERDOMAIN, USERNAME and LOCALAPPDATA (the platform's local data folder
// when LOCALAPPDATA is unset); a missing value counts as empty.
std::string link_pipe_name();

// How long a second start waits, per attempt, for a busy running window.
inline constexpr std::chrono::milliseconds hand_over_wait{2000};
inline constexpr int hand_over_attempts = 3;

// Writes the message ("open <code>\n" or "focus\n") to the running window of
// this user; true when all of it was taken. Up to three attempts while the
// window is busy with other starts, each waiting up to hand_over_wait; no
// window listening fails at once.
bool hand_over(std::string_view message);

// hand_over to a given pipe, with the wait per attempt, and (a seam for
// tests) the user id the serving process must have instead of this one's.
bool hand_over_to(std::string_view pipe_name, std::string_view message,
                  std::chrono::milliseconds wait = hand_over_wait,
                  std::optional<unsigned> server_user = {});

// What the window's start decided about being the one window.
struct WindowStart {
    // The running window took the link (or the request to come to the
    // front): end now, without a window.
    bool handed_over = false;
    // The server code this window opens with.
    std::optional<std::string> link;
    // This start is the first: keep the lock for the life of the process and
    // start the link listener. Empty for a start whose hand-over failed,
    // which runs without a listener.
    std::optional<platform::InstanceLock> lock;
    // The first start's pipe, made together with the lock so that a second
    // start never finds the one without the other; the listener serves it.
    // Empty without the lock, or when the pipe could not be made.
    std::optional<platform::PipeServer> pipe;
};

// The window's start with its first argument (or none): logs arguments that
// look like links but are not, takes the single-instance lock and makes the
// pipe in one step, and when another start runs, hands the link (or
// "focus") over to it, logging when that fails. Starting the URL-scheme
// registration and the listener is the caller's.
WindowStart start_single_window(const std::optional<std::string>& argument,
                                const std::filesystem::path& app_folder);
// The same with the pipe's name given (a seam for tests).
WindowStart start_single_window(const std::optional<std::string>& argument,
                                const std::filesystem::path& app_folder, const std::string& pipe_name);

}  // namespace kalv
