// How a worker job runs: on a detached thread of its own, with everything it
// throws caught so that it still ends with its one result. A thread that
// cannot be started ends the program with a message: the window cannot do
// without its workers. What each job does is in its own file.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace kalv {

// Runs `body` once on a new detached thread and returns at once.
void start_detached(std::function<void()> body);

// The error text of a job that stopped on an exception: "{job} stopped: {what}".
std::string stopped_text(std::string_view job, std::exception_ptr error);

// Calls `work` and gives its result, or the stopped_text of what it threw.
template <class F>
auto guarded(std::string_view job, F&& work) noexcept -> decltype(work()) {
    try {
        return work();
    } catch (...) {
        try {
            return fail(stopped_text(job, std::current_exception()));
        } catch (...) {
            return fail(std::string());
        }
    }
}

}  // namespace kalv
