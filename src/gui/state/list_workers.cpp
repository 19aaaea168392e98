// The window's list worker starters; see list_workers.hpp.
#include "gui/state/list_workers.hpp"

#include "jobs/list_jobs.hpp"
#include "jobs/local_servers_job.hpp"

namespace kalv {

ListWorkers list_workers_for(ResultSender results, StatusQuery status_query) {
    ListWorkers w;
    w.page = [results](const std::string& base, const PageQuery& query, std::uint64_t generation) {
        refresh_page_job(base, query, generation, results);
    };
    w.languages = [results](const std::string& base) { languages_job(base, results); };
    w.lookup = [results](const std::string& base, const std::string& code) { code_row_job(base, code, results); };
    w.status = [results, status_query](const std::string& address, const std::string& fingerprint) {
        probe_job(address, fingerprint, status_query, results);
    };
    w.local_search = [results] { local_servers_job(results); };
    w.join = [results](const std::string& base, const std::filesystem::path& key_file, const std::string& code) {
        join_job(base, key_file, code, results);
    };
    return w;
}

}  // namespace kalv
