// The local servers job; see local_servers_job.hpp.
#include "jobs/local_servers_job.hpp"

#include "jobs/job_thread.hpp"
#include "server_list/local_rows.hpp"

namespace kalv {

void local_servers_job(ResultSender sender, DiscoveryPlan plan) {
    start_detached([sender = std::move(sender), plan = std::move(plan)] {
        worker_result::LocalServers result;
        try {
            // If the search throws, rows are cleared and control still reaches the one send after
            // the try, so the receiver gets a message on either path.
            result.rows = find_local_servers(plan);
        } catch (...) {
            result.rows.clear();
        }
        sender.send(std::move(result));
    });
}

}  // namespace kalv
