// libFuzzer target for the version reader of Windows program files, which
// reads files from outside. The input is taken both as a whole PE file and
// as a bare version block (a PE wrapper is hard for a fuzzer to get right,
// so the block parser also gets the bytes directly), and the text
// conversions it relies on are run over it too. Results are checked only
// for self-consistency; crashes, sanitizer reports and hangs are the
// findings. Good seeds are programs made by tests/support/pe_builder and by
// a real toolchain (llvm-rc and lld-link).
// fuzz-sources: src/platform/pe_version.cpp src/platform/codepage.cpp src/util/text.cpp
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/codepage.hpp"
#include "platform/pe_version.hpp"
#include "util/text.hpp"

namespace {

void check(const kalv::Result<kalv::platform::VersionInfo>& info) {
    if (!info) {
        if (info.error().empty()) std::abort();
        return;
    }
    for (const auto& table : info->string_tables) {
        if (!kalv::text::is_valid_utf8(table.key)) std::abort();
        for (const auto& s : table.strings) {
            if (!kalv::text::is_valid_utf8(s.key) || !kalv::text::is_valid_utf8(s.value)) std::abort();
        }
    }
    (void)kalv::platform::version_string(*info, "ProductName");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check(kalv::platform::version_info_from_image(bytes, 1'048'576));
    check(kalv::platform::parse_version_block(bytes));
    if (!kalv::text::is_valid_utf8(kalv::platform::utf16le_to_utf8(bytes))) std::abort();
    if (!kalv::text::is_valid_utf8(kalv::platform::windows1252_to_utf8(bytes))) std::abort();
    return 0;
}
