/*
 * Compares the program names a lister returns with names the caller has already lower-cased; a
 * capital letter in lower_names would never match.
 */
#include "main/running.hpp"

#include <algorithm>

#include "platform/processes.hpp"
#include "util/text.hpp"

namespace kalv {

ProcessLister system_process_lister() { return [] { return platform::running_program_names(); }; }

Result<bool> any_process_running(const std::vector<std::string>& lower_names, const ProcessLister& lister) {
    auto programs = lister();
    // A failed listing is returned as an error, never as "not running".
    if (!programs) return fail(programs.error());
    for (const auto& program : *programs) {
        std::string name = text::ascii_lower(text::lossy_utf8(program));
        if (std::find(lower_names.begin(), lower_names.end(), name) != lower_names.end()) return true;
    }
    return false;
}

}  // namespace kalv
