// The update job; see update_job.hpp.
#include "jobs/update_job.hpp"

#include <exception>

#include "jobs/job_thread.hpp"
#include "util/unix_time.hpp"

namespace kalv {

void run_update(const UpdateSource& source, const std::filesystem::path& program, const std::atomic<bool>& cancel,
                const std::filesystem::path& log_folder, const UpdateSink& sink, const UpdateNet& net) {
    try {
        update_check(source, program, unix_seconds_now(), cancel, log_folder, sink, net);
    } catch (...) {
        try {
            fail_update(log_folder, UpdateFailure::failed(stopped_text("the update", std::current_exception())), sink);
        } catch (...) {
        }
    }
}

void update_job(UpdateSource source, std::filesystem::path program, std::shared_ptr<std::atomic<bool>> cancel,
                std::filesystem::path log_folder, UpdateSink sink, UpdateNet net) {
    if (!cancel) cancel = std::make_shared<std::atomic<bool>>(false);
    start_detached([source = std::move(source), program = std::move(program), cancel = std::move(cancel),
                    log_folder = std::move(log_folder), sink = std::move(sink), net = std::move(net)] {
        run_update(source, program, *cancel, log_folder, sink, net);
    });
}

}  // namespace kalv
