// Reading one JSON file whole: at most 1 MiB, through the strict reader
// (byte order mark skipped, nesting limit, nothing but white space after the
// value). Every failure, of reading or of parsing, comes back as
// "{path}: {reason}". Decoding the value into a record is the caller's part.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "util/json.hpp"
#include "util/result.hpp"

namespace kalv {

// Size cap of the JSON files the launcher reads.
inline constexpr std::uint64_t json_file_cap = 1u << 20;

Result<json::Value> read_json_file(const std::filesystem::path& path, json::ParseOptions options = {});

// The path as text for messages (bytes that are not UTF-8 replaced).
std::string path_text(const std::filesystem::path& path);

}  // namespace kalv
