// The texts of the update log's lines as the tests compare them: each line
// of "actualizar.log" in a folder without its leading time and blank. No
// file means no lines.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kalv::test {

std::vector<std::string> update_log_texts(const std::filesystem::path& folder);

}  // namespace kalv::test
