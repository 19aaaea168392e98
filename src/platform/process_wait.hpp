// Waiting for a process that is not our child (the program that started us
// after an update) to end, with a time limit, and this process's own id.
#pragma once

#include <chrono>
#include <cstdint>

namespace kalv::platform {

std::uint32_t current_process_id();

// Waits until the process ends or the limit passes. false when the process
// could not be opened to wait for it (it has already ended, the id is not a
// process, or access was refused); true after the wait.
bool wait_for_process_end(std::uint32_t pid, std::chrono::milliseconds limit);

}  // namespace kalv::platform
