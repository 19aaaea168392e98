#include "entry/entry.hpp"

#include <cstdio>
#include <string>
#include <vector>

#include "link/link_text.hpp"
#include "main/switches.hpp"
#include "entry/console.hpp"
#include "net/http.hpp"
#include "platform/console.hpp"
#include "util/text.hpp"

namespace kalv {

int program_main(int argc, char** argv, const WindowRunner& window) {
    // libcurl's process-wide set-up is not thread-safe: do it before any
    // worker thread can make a request.
    http::global_init();
    hand_over_language(&decide_spanish_texts);
    std::vector<std::string> native(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::vector<std::string> texts;
    texts.reserve(native.size());
    for (const auto& arg : native) texts.push_back(text::lossy_utf8(arg));

    if (wants_window(texts)) {
        if (window) return window(texts.empty() ? std::nullopt : std::optional<std::string>(texts.front()));
        std::fputs("Kalv: the window is not available in this build yet; run kalv --help for the console tool.\n",
                   stderr);
        return 1;
    }

    platform::attach_parent_console();
    auto result = run_console(native);
    if (result) return 0;
    std::fprintf(stderr, "Kalv: %s\n", result.error().c_str());
    return 1;
}

}  // namespace kalv
