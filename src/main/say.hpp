// The one way to report a progress line: to the window once it has installed
// its sink, to standard output before that (and always in console mode).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kalv {

void say(std::string_view line);

// The window's sink: receives each line (without line break). Replaces an
// earlier sink; an empty function removes it.
using SayingSink = std::function<void(std::string)>;
void install_message_sink(SayingSink sink);

}  // namespace kalv
