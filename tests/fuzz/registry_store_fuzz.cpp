// libFuzzer target for the registry stand-in's store file, which the
// launcher reads and rewrites in the player's folders: whatever the file
// holds, a read never fails, and a write either refuses the file (leaving
// it exactly as it was) or keeps every other key and reads back the value
// it wrote. The input is split at its first NUL into the store's text and
// a value. Crashes, sanitizer reports and hangs are the other findings.
// fuzz-sources: src/platform/posix/registry.cpp src/platform/posix/env.cpp src/platform/posix/files.cpp src/platform/json_file.cpp src/util/json.cpp src/util/text.cpp
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/registry.hpp"
#include "util/text.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path& store() {
    static const fs::path path = [] {
        fs::path folder = fs::temp_directory_path() / ("kalv-fuzz-registry-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        static const fs::path made = folder;
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(made, ignored);
        });
        ::setenv("KALV_FAKE_REGISTRY", (folder / "registry.json").c_str(), 1);
        return folder / "registry.json";
    }();
    return path;
}

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kalv;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    const std::string_view file = input.substr(0, nul);
    const std::string_view value = nul == std::string_view::npos ? std::string_view("C:\\Games") : input.substr(nul + 1);
    {
        std::ofstream out(store(), std::ios::binary | std::ios::trunc);
        out.write(file.data(), static_cast<std::streamsize>(file.size()));
    }
    (void)platform::read_registry_text("HKCU\\Software\\PELTA", "InstallDir");
    (void)platform::read_registry_text("HKCU\\Software\\Classes\\kalv\\shell\\open\\command", "");

    const auto other_before = platform::read_registry_text("HKCU\\Software\\Other", "Value");
    auto written = platform::write_registry_text("HKCU\\Software\\PELTA", "InstallDir", value);
    if (!written) {
        if (contents(store()) != file) std::abort();
    } else {
        if (!text::is_valid_utf8(value)) std::abort();
        auto back = platform::read_registry_text("HKCU\\Software\\PELTA", "InstallDir");
        if (!back || *back != value) std::abort();
        if (platform::read_registry_text("HKCU\\Software\\Other", "Value") != other_before) std::abort();
    }
    return 0;
}
