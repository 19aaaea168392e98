// The update job; see update_job.hpp.
#include "jobs/update_job.hpp"

#include <exception>

#include "jobs/job_thread.hpp"
#include "util/unix_time.hpp"

namespace kalv {

void run_update(const UpdateSource& source, const std::filesystem::path& program, const std::atomic<bool>& cancel,
                const std::filesystem::path& log_folder, const UpdateSink& sink, const UpdateNet& net,
                const ProgramTarget& target) {
    try {
        update_check(source, program, unix_seconds_now(), cancel, log_folder, sink, net, target);
    } catch (...) {
        try {
            // The text is built inside the handler, where current_exception still refers to what
            // update_check threw. Reporting may throw too, and the inner try keeps that from
            // leaving run_update.
            fail_update(log_folder, UpdateFailure::failed(stopped_text("the update", std::current_exception())), sink);
        } catch (...) {
        }
    }
}

void update_job(UpdateWork work, UpdateNet net, ProgramTarget target) {
    // The job dereferences the flag, so a null one is replaced by a flag that stays false unless
    // set. The thread's copy of the shared pointer keeps it alive for the whole check.
    if (!work.cancel) work.cancel = std::make_shared<std::atomic<bool>>(false);
    start_detached([work = std::move(work), net = std::move(net), target = std::move(target)] {
        run_update(work.source, work.program, *work.cancel, work.log_folder, work.sink, net, target);
    });
}

}  // namespace kalv
