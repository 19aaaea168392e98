// The local servers job: one local-network search with the filter "*" made
// into the list's local rows, sent as `LocalServers`. The search never fails
// (problems give fewer rows), so neither does the job: anything thrown gives
// an empty list.
#pragma once

#include "jobs/worker_result.hpp"
#include "net/nearby/lan_search.hpp"

namespace kalv {

// Takes about 300 ms with the program's plan; tests hand a loopback plan.
void local_servers_job(ResultSender sender, DiscoveryPlan plan = discovery_plan());

}  // namespace kalv
