// The update job: the whole update check of one window start, with the
// current Unix time, reporting through the update's own status sink (not
// the results channel). It always ends with one final status: anything
// thrown becomes a logged failure.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>

#include "update/install.hpp"
#include "update/source.hpp"
#include "update/start.hpp"
#include "update/status.hpp"
#include "update/update_check.hpp"

namespace kalv {

// The check on the caller's thread.
void run_update(const UpdateSource& source, const std::filesystem::path& program, const std::atomic<bool>& cancel,
                const std::filesystem::path& log_folder, const UpdateSink& sink, const UpdateNet& net,
                const ProgramTarget& target);

// Runs the check of `work` on a detached thread; returns at once.
void update_job(UpdateWork work, UpdateNet net = https_update_net(),
                ProgramTarget target = platform_program_target());

}  // namespace kalv
