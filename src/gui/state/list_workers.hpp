// The worker starters the list screen's actions call: one per kind of list
// job (a page of the public list, its language counts, the row of a code,
// a server's status, the local-network search). Each starts its job on a
// thread of its own with copies of its inputs and returns at once; the job
// answers with one Worker result message. An empty starter starts nothing,
// which is how tests watch which action starts which job. What the actions
// decide is in list_actions.hpp; what the jobs do is in src/jobs/.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "jobs/probe_job.hpp"
#include "jobs/worker_result.hpp"
#include "server_list/list_queries.hpp"

namespace kalv {

struct ListWorkers {
    // A page of the public list; the answer carries `generation` and the
    // query's page.
    std::function<void(const std::string& base, const PageQuery& query, std::uint64_t generation)> page;
    std::function<void(const std::string& base)> languages;
    std::function<void(const std::string& base, const std::string& code)> lookup;
    std::function<void(const std::string& address, const std::string& fingerprint)> status;
    std::function<void()> local_search;
    // The resolve of a code for a join, signed with the identity key file.
    std::function<void(const std::string& base, const std::filesystem::path& key_file, const std::string& code)> join;
};

// The starters of the window: every job sends its answer to `results`;
// status checks ask through `status_query`.
ListWorkers list_workers_for(ResultSender results, StatusQuery status_query);

}  // namespace kalv
