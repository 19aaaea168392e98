// Recording stand-in programs: a POSIX shell script that writes NUL-
// separated arguments and environment, the physical working folder, and
// last a "done" file.
#include "support/recording_program.hpp"

#include <sys/stat.h>

#include <stdexcept>
#include <thread>

#include "support/temp_dir.hpp"

namespace kalv::test {

namespace fs = std::filesystem;

namespace {

// Each NUL ends a part, so empty parts survive and the last NUL adds none: "a\0\0b\0" gives "a",
// "" and "b". Bytes after the last NUL still count as a part.
std::vector<std::string> split_nul(const std::string& bytes) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\0', start);
        if (end == std::string::npos) end = bytes.size();
        parts.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

void write_recording_program(const fs::path& program, const fs::path& record_folder, std::string_view padding) {
    // The path is pasted between single quotes in the script, where a quote of its own would end
    // the string early.
    if (record_folder.string().find('\'') != std::string::npos)
        throw std::runtime_error("record folder with a quote: " + record_folder.string());
    fs::create_directories(record_folder);
    const std::string r = record_folder.string();
    // NUL separators keep arguments and variables that contain newlines intact. The args file is
    // created empty first, so a run without arguments still leaves one to read. The done file
    // comes last, and the exit stops the shell before any padding.
    std::string script =
        "#!/bin/sh\n"
        "r='" + r + "'\n"
        "pwd -P > \"$r/cwd\"\n"
        ": > \"$r/args\"\n"
        "for a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$r/args\"; done\n"
        "env -0 > \"$r/env\"\n"
        "echo \"${0##*/} out: $*\"\n"
        "echo \"${0##*/} err\" >&2\n"
        ": > \"$r/done\"\n"
        "exit 0\n";
    if (!padding.empty()) {
        script += "# ";
        script += padding;
    }
    write_file(program, script);
    if (::chmod(program.c_str(), 0755) != 0) throw std::runtime_error("chmod failed");
}

bool has_record(const fs::path& record_folder) { return fs::exists(record_folder / "done"); }

std::optional<Recorded> wait_for_record(const fs::path& record_folder, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The script creates "done" after the other files, so once it exists they can be read without
    // catching a half-written one.
    while (!has_record(record_folder)) {
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Recorded recorded;
    recorded.arguments = split_nul(read_file(record_folder / "args"));
    std::string cwd = read_file(record_folder / "cwd");
    // Removes the one newline that pwd adds.
    if (!cwd.empty() && cwd.back() == '\n') cwd.pop_back();
    recorded.working_folder = cwd;
    for (const std::string& entry : split_nul(read_file(record_folder / "env"))) {
        // Splits at the first '=', so "A=b=c" gives the name "A" and the value "b=c".
        std::size_t eq = entry.find('=');
        if (eq == std::string::npos) continue;
        recorded.environment[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    return recorded;
}

}  // namespace kalv::test
