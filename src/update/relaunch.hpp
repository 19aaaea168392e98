// The two ends of a relaunch after an update, and the window's way to open
// a link: relaunch_app starts the new program file with our arguments and
// KALV_UPDATED_FROM set to our process id; the new process's
// wait_for_previous_app takes the variable out of its environment and waits
// (at most 15 s) for that process to end before it takes the
// single-instance lock. open_in_explorer hands a web address or
// a path to the desktop. None of these decides whether to relaunch.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"

namespace kalv {

inline constexpr std::chrono::milliseconds previous_app_wait{15000};

// Starts the program without waiting for it; the error is the start's.
Result<void> relaunch_app(const std::filesystem::path& program_path, const std::vector<std::string>& arguments);

// Reads KALV_UPDATED_FROM, removes it from this process's environment (no
// child inherits it), and waits for that process, bounded. Called first at
// the window's start, before any thread.
void wait_for_previous_app();

// A decimal process id of at most 32 bits, one leading "+" allowed.
std::optional<std::uint32_t> parse_updated_from(std::string_view text);

// Any failure is ignored.
void open_in_explorer(std::string_view text);

}  // namespace kalv
