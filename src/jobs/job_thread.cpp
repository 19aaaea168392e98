// start_detached and the text of a stopped job.
#include "jobs/job_thread.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <thread>

namespace kalv {

void start_detached(std::function<void()> body) {
    try {
        std::thread([body = std::move(body)]() noexcept {
            try {
                body();
            } catch (...) {
                // A job reports through its result; nothing more to say here.
            }
        }).detach();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "could not start a worker thread: %s\n", e.what());
        std::fflush(stderr);
        std::quick_exit(1);
    }
}

std::string stopped_text(std::string_view job, std::exception_ptr error) {
    std::string text = std::string(job) + " stopped";
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        text += std::string(": ") + e.what();
    } catch (...) {
    }
    return text;
}

}  // namespace kalv
