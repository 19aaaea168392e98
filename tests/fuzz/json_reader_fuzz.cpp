// libFuzzer target for the strict JSON reader that every outside document
// goes through (app.json, the game's servers.json, the list service's
// answers), and for the readers built on it: the saved choices of app.json
// and the merge of the game's server list. A document the reader accepts
// must write out and read back as the same value; a profile that decodes
// must encode and decode to itself; the merged server list always has the
// new server first and at most 40 entries. Crashes, sanitizer reports and
// hangs are the other findings.
// fuzz-sources: src/util/json.cpp src/util/text.cpp src/main/profile.cpp src/platform/json_file.cpp src/main/state_files.cpp src/main/player_name.cpp src/servers/server_line.cpp src/util/bilingual.cpp src/platform/posix/files.cpp src/servers/saved.cpp src/main/say.cpp
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "main/profile.hpp"
#include "main/state_files.hpp"
#include "util/json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kalv;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto value = json::parse(text)) {
        auto written = json::dump(*value);
        if (!written) std::abort();
        auto back = json::parse(*written);
        if (!back || *back != *value) std::abort();

        const ServerLine line{"127.0.0.1:30111", std::string(64, 'a'), ""};
        json::Value merged = merged_game_server_list(*value, line, "name");
        const json::Value& servers = merged["servers"];
        if (!servers.is_array() || servers.empty() || servers.size() > 40) std::abort();
        if (servers[0]["address"] != line.address) std::abort();
        if (!game_list_json(merged)) std::abort();
    }

    if (auto profile = decode_profile(text)) {
        auto encoded = encode_profile(*profile);
        if (!encoded) std::abort();
        auto again = decode_profile(*encoded);
        if (!again || !(*again == *profile)) std::abort();
    }
    return 0;
}
