// Which program file of a release this build installs and how it knows a
// download is one it can run: the platform's answer by default
// (platform/program_image.hpp), any other for a test that plays another
// system. Reading the manifest and checking the download are the update
// check's; this only names the target.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/files.hpp"

namespace kalv {

struct ProgramTarget {
    // The manifest member listing this system's file; empty when the
    // manifest's own asset, digest and size are this system's.
    std::string member;
    // The file name the release must give this system's program.
    std::string file_name;
    // "the download is not a {} program".
    std::string system_name;
    // Whether a file beginning with these bytes runs here.
    std::function<bool(std::string_view head)> runs_here;
    // Sets what the file needs to be started (its run bits), after the
    // download is complete and before it takes the program's name.
    std::function<platform::IoResult<void>(const std::filesystem::path&)> make_runnable;
};

ProgramTarget platform_program_target();

}  // namespace kalv
