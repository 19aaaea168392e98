// The URL-scheme registration job of every window start: register this
// program for kalv:// links (unless KALV_NO_PROTOCOL is "1" or another
// program holds the scheme) and write the outcome line to the links log in
// the app folder. It sends no Worker result message.
#pragma once

#include <filesystem>

namespace kalv {

void url_scheme_job(std::filesystem::path app_folder);

}  // namespace kalv
