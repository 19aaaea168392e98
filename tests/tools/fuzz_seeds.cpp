// Writes the seed inputs of the fuzz targets (tests/fuzz/*_fuzz.cpp), one
// folder per target under the folder it is given, from the same fixture
// builders and writers the tests use: PE files with version resources, the
// program's own app.json and servers.json, server lines, codes, links and
// pipe messages, runner launcher settings, registry stores, identity key
// documents. Seeds give a target the shape of real input from its first
// run; the fuzzer itself finds the rest. Run by scripts/fuzz, never by CTest.
//   fuzz_seeds <folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "link/link_text.hpp"
#include "main/profile.hpp"
#include "main/state_files.hpp"
#include "net/identity.hpp"
#include "net/kalv_list/codes.hpp"
#include "net/quic/frames.hpp"
#include "net/status/status_lines.hpp"
#include "platform/posix/desktop_entry.hpp"
#include "support/pe_builder.hpp"

namespace fs = std::filesystem;
using namespace kalv;

namespace {

struct Seeds {
    fs::path root;
    void add(const std::string& target, const std::string& bytes) {
        const fs::path folder = root / target;
        fs::create_directories(folder);
        // The number is the count of entries already in the folder, taken before the new file
        // exists, so the first seed is seed-0 and the next seed-1. Names stay unique only while
        // nothing is removed from the folder between calls.
        const fs::path file = folder / ("seed-" + std::to_string(std::distance(fs::directory_iterator(folder), {})));
        // Binary mode and an explicit size keep zero bytes and line feeds as they are; several
        // seeds contain both.
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
};

// 64 hex digits; with the 32 of salt, the joined seed in text_seeds is 96 digits long.
const std::string fingerprint = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
const std::string salt = "00112233445566778899aabbccddeeff";

void pe_seeds(Seeds& s) {
    s.add("pe_version_fuzz",
          test::build_pe(test::pe_with_version(test::simple_version("MIRN", "MIRN runner", {0, 8, 2, 0}))).bytes);
    s.add("pe_version_fuzz",
          test::build_pe(test::pe_with_version(test::simple_version("PELTA", "PELTA", {0, 9, 0, 1}), true)).bytes);
    s.add("pe_version_fuzz",
          test::build_pe(test::pe_with_version(test::simple_version("Wemo", "Wemo", {2, 1, 0, 0}, 0x0c0a, 1252))).bytes);
    test::PeSpec bare;
    bare.other_resources = false;
    s.add("pe_version_fuzz", test::build_pe(bare).bytes);
}

void json_seeds(Seeds& s) {
    Profile profile;
    profile.mirn = "C:\\Games\\MIRN\\mirn.exe";
    profile.console = "series-x";
    profile.start = "list";
    profile.local_app_data = "D:\\Local";
    Saved saved;
    saved.address = "127.0.0.1:30111";
    saved.fingerprint = fingerprint;
    saved.name = "Casa";
    // This is 2^64 - 1, the largest unsigned 64-bit value, which neither a signed 64-bit integer
    // nor a double can hold exactly.
    saved.last_access = 18446744073709551615u;
    saved.favorite = true;
    profile.servers.push_back(saved);
    // The same object is used again, so the second entry keeps the fingerprint, name and other
    // fields of the first and has a code in place of the address.
    saved.address.clear();
    saved.code = "kalv-0000-1111-2222-3333-4444";
    profile.servers.push_back(saved);
    if (auto text = encode_profile(profile)) s.add("json_reader_fuzz", *text);
    // The text starts with the three bytes of the UTF-8 byte order mark. The brace ends the last
    // hex escape, as it is no hex digit.
    s.add("json_reader_fuzz", "\xEF\xBB\xBF{\"servers\": []}");
    const ServerLine line{"[::1]:30111", fingerprint, ""};
    if (auto text = game_list_json(merged_game_server_list(json::Value::object(), line, "Servidor"))) {
        s.add("json_reader_fuzz", *text);
        // std::string(1, '\0') makes a real zero byte between the two parts. Appended as the
        // literal "\0" it would count as an empty C string, and the JSON and the path would run
        // together.
        s.add("registry_store_fuzz", *text + std::string(1, '\0') + "C:\\Program Files\\PELTA");
    }
    s.add("json_reader_fuzz", R"({"rows":[{"code":"kalv-0000-1111-2222-3333-4444","players":18446744073709551615}],"total":1})");
}

void text_seeds(Seeds& s) {
    // The lines differ in what surrounds the two fields: a plain line; one after a comment and a
    // blank line, with a + before the port, upper-case digits and a CR LF end; and one with a tab,
    // the highest port, 65535, and a word too many.
    for (const std::string& text : {"127.0.0.1:30111 " + fingerprint,
                                    "# my server\n\n[::1]:+30111 " + std::string(64, 'F') + "\r\n",
                                    "host.example:65535\t" + fingerprint + " extra"}) {
        s.add("server_line_fuzz", text);
    }
    // The fixed code takes over when none can be derived, so the loop below writes the same number
    // of seeds either way.
    const std::string code = code_for_certificate(fingerprint, salt).value_or("kalv-0000-1111-2222-3333-4444");
    for (const std::string& text : {code, "kalv://" + code, share_link("abc234"), std::string("KALV_ilo0 1234-abcd"),
                                    std::string("abc234")}) {
        s.add("server_line_fuzz", text);
        s.add("server_codes_fuzz", text);
        s.add("links_fuzz", text);
    }
    s.add("server_codes_fuzz", fingerprint + salt);
    s.add("links_fuzz", hand_over_message(code));
    s.add("links_fuzz", hand_over_message(std::nullopt));
    s.add("links_fuzz", " \"https://kalv.example/s/abc234\" ");
}

void settings_seeds(Seeds& s) {
    // SelectedRunnerId comes twice with different values, "custom" first and "mirn" last, so the
    // seed holds a duplicate key. In a raw string the two backslashes stay two characters, which
    // is the JSON escape for one.
    const std::string config =
        R"({"SelectedRunnerId": "custom", "OneClickRunnerId": "mirn", "CustomRunnersDir": "C:\\Runners",)"
        R"( "InstalledVersions": {"custom": " 0.8.1 ", "mirn": ""}, "GameFolder": "C:\\Game", "GameExe": "game_scarlett_master.exe",)"
        R"( "CustomCacheDir": "C:\\Cache", "paths": {"mirnExe": "C:\\PELTA\\pelta.exe"}, "SelectedRunnerId": "mirn"})";
    const std::string options = R"({"custom": {"MIRN_SHADER_REPLACE": " C:\\shaders ", "mirn_no_mods": "0"}, "MIRN": {"X": ""}})";
    s.add("runner_settings_fuzz", config + std::string(1, '\0') + options);
    s.add("runner_settings_fuzz", R"({"paths": {"mirnExe": "/games/pelta/pelta.exe", "modsDir": "/games/pelta/mods"}})");
    s.add("registry_store_fuzz", R"({"HKCU\\Software\\PELTA": {"InstallDir": "C:\\PELTA"}, "HKCU\\Software\\Other": {"Value": "x"}})" +
                                     std::string(1, '\0') + "D:\\PELTA");
}

void identity_seeds(Seeds& s) {
    if (auto id = make_identity()) s.add("net_parsers_fuzz", std::string(id->document()));
}

void other_seeds(Seeds& s) {
    s.add("manifest_fuzz", R"({"format":"kalv-app/1","channel":"stable","version":"0.3.0","asset":"kalv.exe",)"
                           R"("sha256":")" + std::string(64, 'a') +
                               R"(","size":1000,"published":1700000000,"expires":1800000000})");
    s.add("manifest_fuzz", "0.3.1\n");
    // A status answer and a discovery reply as servers send them.
    const std::string listing = R"({"key":"k","join":"ignored","seen":1,"name":"Casa","port":30111,"max_players":8,)"
                                R"("fingerprint":")" + fingerprint + R"(","version":3,"players":["Ana"],"tags":["rol"]})";
    s.add("listed_fuzz", std::string(status_tag) + listing);
    // The seed before holds one answer without a line end; this one holds two, each with its line
    // feed.
    s.add("listed_fuzz", std::string(status_tag) + listing + "\n" + std::string(status_tag) + listing + "\n");
    quic::Bytes frames;
    quic::put_ack(frames, {{0, 3}}, 25);
    const std::string hello = "hello";
    // data is built from a pointer into hello, so hello is a named string that outlives the calls
    // below.
    const quic::ByteView data(reinterpret_cast<const std::uint8_t*>(hello.data()), hello.size());
    quic::put_crypto(frames, 0, data);
    quic::put_stream(frames, 0, 0, data, true);
    quic::put_max_data(frames, 1 << 20);
    s.add("quic_packet_fuzz", std::string(frames.begin(), frames.end()));
    // The path has a space and so needs quoting. %u is added after that, because the desktop entry
    // format does not allow a field code inside a quoted argument.
    const std::string exec = platform::posix::exec_quote("/opt/Kalv app/kalv") + " %u";
    s.add("desktop_entry_fuzz", "[Desktop Entry]\nType=Application\nName=Kalv\nExec=" + exec +
                                    "\nMimeType=x-scheme-handler/kalv;\n\n[Default Applications]\n"
                                    "x-scheme-handler/kalv=kalv.desktop\n" + std::string(1, '\0') + "/opt/Kalv app/kalv");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: fuzz_seeds <folder>\n", stderr);
        return 2;
    }
    Seeds seeds{argv[1]};
    std::error_code ignored;
    // This deletes all that the given folder holds, so it must be a folder kept for seeds.
    // Starting empty also makes the numbering begin at seed-0 on each run.
    fs::remove_all(seeds.root, ignored);
    pe_seeds(seeds);
    json_seeds(seeds);
    text_seeds(seeds);
    settings_seeds(seeds);
    identity_seeds(seeds);
    other_seeds(seeds);
    return 0;
}
