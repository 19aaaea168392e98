// The URL-scheme registration job; see url_scheme_job.hpp.
#include "jobs/url_scheme_job.hpp"

#include "jobs/job_thread.hpp"
#include "link/links_log.hpp"
#include "link/url_scheme.hpp"

namespace kalv {

void url_scheme_job(std::filesystem::path app_folder) {
    start_detached([app_folder = std::move(app_folder)] {
        std::string line;
        try {
            line = register_url_scheme();
        } catch (...) {
            // A thrown error becomes the line to log, so log_link runs after success and failure
            // alike; it stands outside this try, and start_detached catches what it throws.
            line = stopped_text("the kalv:// registration", std::current_exception());
        }
        log_link(app_folder, line);
    });
}

}  // namespace kalv
