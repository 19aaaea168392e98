// libFuzzer target for what reaches the window from outside as a link: the
// start argument (kalv:// and share links, long codes) and the messages a
// second start sends over the pipe. A link that is accepted names a code
// that survives the hand-over: its "open" message reads back as that code;
// a pipe message that is read back hands over the same message again.
// Crashes, sanitizer reports and hangs are the other findings.
// fuzz-sources: src/link/link_text.cpp src/server_list/pasted.cpp src/net/kalv_list/codes.cpp src/util/hex.cpp src/util/text.cpp
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "link/link_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kalv;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto code = parse_link(text)) {
        if (code->empty()) std::abort();
        auto message = parse_pipe_message(hand_over_message(*code));
        const auto* open = message ? std::get_if<link_message::Open>(&*message) : nullptr;
        if (!open || open->code != *code) std::abort();
        if (!wants_window({std::string(text)})) std::abort();
    }
    const LinkArgument argument = link_argument(std::string(text));
    if (argument.link && argument.link != parse_link(text)) std::abort();
    for (const std::string& ignored : argument.ignored)
        if (ignored.size() > 4 * link_log_chars) std::abort();

    if (auto message = parse_pipe_message(text)) {
        std::optional<std::string> link;
        if (const auto* open = std::get_if<link_message::Open>(&*message)) link = open->code;
        auto again = parse_pipe_message(hand_over_message(link));
        if (!again || *again != *message) std::abort();
    }
    (void)printable_prefix(text, link_log_chars);
    return 0;
}
