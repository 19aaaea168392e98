// Benchmark helper: a window program started in the background with a
// changed environment (its output thrown away), and what /proc says of it
// while it runs: the processor time it has used, its resident memory, and
// when it has gone idle. It does not look at the window itself; the
// benchmarks read the display for that.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kalv::test {

// Starts args[0] with args after it; the environment is this process's
// with the changes applied (nullopt removes a name). -1 when it could not
// start.
pid_t start_in_background(const std::vector<std::string>& args,
                          const std::map<std::string, std::optional<std::string>>& changes);

// User and system processor time of a process, in clock ticks; -1 when
// the process is gone.
long cpu_ticks(pid_t pid);

// VmRSS of a process in KiB; -1 when the process is gone.
long rss_kib(pid_t pid);

// The resident memory once the process has used at most `allowed` clock
// ticks of processor time over `quiet` (checked every `quiet`), within
// `limit`; -1 when it never went quiet or ended. A window that redraws now
// and then while nothing changes is idle with a small allowance.
long idle_rss_kib(pid_t pid, std::chrono::milliseconds limit,
                  std::chrono::milliseconds quiet = std::chrono::milliseconds(500), long allowed = 0);

}  // namespace kalv::test
