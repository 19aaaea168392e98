// The text of a status answer: the answer's bytes split into lines, and the
// server descriptions read from the lines that carry the status tag. Pure;
// the transport that fetched the bytes is elsewhere.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "net/status/listed.hpp"
#include "util/result.hpp"

namespace kalv {

// Starts every status line, and every discovery reply.
inline constexpr std::string_view status_tag = "tovy-near!1 ";

// The answer as UTF-8 split at LF, a CR before the LF dropped, empty lines
// left out. Fails when the bytes are not UTF-8.
Result<std::vector<std::string>> answer_lines(std::string_view answer);

// One `Listed` per line that is the tag followed by a record that decodes,
// in line order, with `join` set to the caller's address text as given.
// Other lines are skipped without a word.
std::vector<Listed> parse_status_lines(const std::vector<std::string>& lines, std::string_view address);

}  // namespace kalv
