// libFuzzer target for the freedesktop text rules, which read desktop
// entries and mimeapps.list files that other programs write. The input is
// split at its first NUL into a file text and a value; the value is set into
// the text and must read back, and quoting it as an Exec argument must give
// the same program back. Crashes, sanitizer reports and hangs are the other
// findings.
// fuzz-sources: src/platform/posix/desktop_entry.cpp src/util/text.cpp
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/posix/desktop_entry.hpp"
#include "util/text.hpp"

using namespace kalv::platform::posix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t nul = input.find('\0');
    std::string_view file = input.substr(0, nul);
    std::string_view value = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);

    (void)keyfile_value(file, "Default Applications", "x-scheme-handler/kalv");
    (void)exec_program(keyfile_unescape(file));

    // A value without line breaks, escaped as a key file writes it, is read
    // back unchanged after setting it.
    std::string escaped = keyfile_escape(value);
    std::string set = keyfile_set(file, "Default Applications", "x-scheme-handler/kalv", escaped);
    auto back = keyfile_value(set, "Default Applications", "x-scheme-handler/kalv");
    std::string_view trimmed = escaped;
    while (!trimmed.empty() && (trimmed.front() == ' ' || trimmed.front() == '\t')) trimmed.remove_prefix(1);
    while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t')) trimmed.remove_suffix(1);
    if (!back || *back != trimmed) std::abort();

    // A non-empty program quoted for Exec reads back as itself.
    if (!value.empty() && kalv::text::is_valid_utf8(value)) {
        auto program = exec_program(exec_quote(value) + " %u");
        if (!program || *program != value) std::abort();
    }
    return 0;
}
