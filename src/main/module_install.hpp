// Putting the two carried modules into a runner's folders: the client module
// as "kalv.dll" in the client folder, the host module as "kalv_host.dll" in
// the mods folder. A file that already holds the image is left alone (no
// write, no process check); a file that differs is backed up once under
// "<name>.antes-de-kalv.bak" and replaced. Older copies of the modules that
// the runner would load a second time are set aside under the same kind of
// name, or deleted when that name is already taken.
//
// The images and the running-program check are parameters, so callers and
// tests choose them; the defaults are the carried images and the system's
// process list. Checking the carried images alone is carried_images.hpp;
// deciding when to install is the game launch's.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "main/carried_images.hpp"
#include "main/running.hpp"
#include "util/result.hpp"

namespace kalv {

inline constexpr std::string_view client_module_name = "kalv.dll";
inline constexpr std::string_view host_module_name = "kalv_host.dll";

// An installed module file is read back up to this size; a longer one counts
// as unreadable.
inline constexpr std::uint64_t module_read_cap = std::uint64_t{64} << 20;

// The lower-case program names whose presence means the game is running.
const std::vector<std::string>& game_program_names();

// Where a replaced module is backed up and an old copy set aside: the same
// folder, the file's own name followed by ".antes-de-kalv.bak".
std::filesystem::path backup_path_for(const std::filesystem::path& file);

struct ModuleImages {
    CarriedImage client;  // installed as kalv.dll
    CarriedImage host;    // installed as kalv_host.dll
};

// The images this program carries.
ModuleImages carried_module_images();

// Makes `target` hold `image`. true: written; false: it already held the
// image (nothing written, no process check). Errors are finished texts; the
// common ones (damaged image, unreadable current file, a runner running, a
// missing or uncreatable folder, a failed backup) come before the target is
// touched. A first backup of a replaced file is never overwritten (it is
// moved into place with a move that never replaces).
Result<bool> install_module_file(const std::filesystem::path& target, std::string_view image,
                                 std::string_view digest, const ProcessLister& lister = system_process_lister());

// Checks both images before touching any file, then installs kalv.dll into
// the client folder (the parent of RunnerSetup::client_module) and
// kalv_host.dll into the mods folder, and says one
// "Kalv {installed|already in place}: {client folder}" line. The error is
// the finished text of the first failure; a failure of the host module
// leaves the client module written before it. When both files already hold
// the images nothing is written and no process check is made.
Result<void> install_modules(const std::filesystem::path& client_folder, const std::filesystem::path& mods_folder,
                             const ModuleImages& images = carried_module_images(),
                             const ProcessLister& lister = system_process_lister());

// Sets aside the old module copies (kalv.dll, tovy.dll, tovy_host.dll) in each
// mods folder the runner reads (`mods_folders`, in order) and in its own mods
// folder, and tovy/tovy.dll under the mods folder, so the runner does not
// load a module twice. A folder named twice (platform::same_folder) is looked
// at once. `installed_client` is the client module install_modules just
// wrote (RunnerSetup::client_module): it is never set aside, whatever
// spelling or link reaches it. Each file is moved to "<name>.antes-de-kalv.bak"
// with a move that never replaces; when that name is taken the older copy
// there stays and this one is deleted. Refuses before any change when a
// runner is running (none is checked when nothing is found). Returns the
// paths handled, in order; an error leaves the earlier ones set aside.
// The launch calls this after install_modules and only when the client
// folder and the mods folder are not platform::same_folder.
Result<std::vector<std::filesystem::path>> set_old_copies_aside(
    const std::vector<std::filesystem::path>& mods_folders, const std::filesystem::path& mods_folder,
    const std::filesystem::path& installed_client, const ProcessLister& lister = system_process_lister());

}  // namespace kalv
