// Installing the carried modules and setting their older copies aside. See
// module_install.hpp. The order of the steps is what keeps a runner's folders
// unchanged on the common failures: everything that can refuse does so
// before the first write.
#include "main/module_install.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <system_error>

#include "platform/json_file.hpp"
#include "main/say.hpp"
#include "platform/file_errors.hpp"
#include "platform/files.hpp"
#include "platform/random.hpp"
#include "runners/kinds.hpp"
#include "util/bilingual.hpp"
#include "util/text.hpp"

namespace kalv {

namespace fs = std::filesystem;

namespace {

// Whether anything (a file, a folder, a dangling link) is at the path. An
// error other than "not there" is returned: the caller cannot tell.
platform::IoResult<bool> something_at(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (status.type() == fs::file_type::not_found) return false;
    if (ec) return std::unexpected(ec);
    return true;
}

// Six random letters and digits for a staging name; only uniqueness
// matters here, so a failed random source falls back to the clock.
std::string staging_suffix() {
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::array<std::uint8_t, 6> random{};
    if (!platform::fill_random(random)) {
        auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        for (auto& b : random) b = static_cast<std::uint8_t>(now >>= 5);
    }
    std::string out;
    for (std::uint8_t b : random) out.push_back(alphabet[b % (sizeof alphabet - 1)]);
    return out;
}

// Writes the first backup of a file: the bytes go under a staging name and
// are then moved to the backup name with a move that never replaces, so a
// backup that appeared meanwhile (another launch) is never overwritten.
// true: written; false: a backup was there already and stays. The staging
// file never outlives the call.
Result<bool> write_first_backup(const fs::path& backup, std::string_view bytes) {
    fs::path staged = backup;
    staged += ".new-" + staging_suffix();
    if (auto written = platform::write_file_replacing(staged, bytes); !written) return fail(written.error());
    auto moved = platform::rename_noreplace(staged, backup);
    if (moved) return true;
    std::error_code ignored;
    fs::remove(staged, ignored);
    if (platform::is_already_there(moved.error())) return false;
    return fail(platform::describe(moved.error()));
}

Result<void> refuse_if_game_running(const ProcessLister& lister, const Bilingual& refusal) {
    auto running = any_process_running(game_program_names(), lister);
    if (!running) return fail(running.error());
    if (*running) return fail(pick_text(refusal));
    return {};
}

// install_module_file after the image was checked: the caller has verified
// this image against its digest already, so its tens of megabytes are not
// hashed again, and neither is the installed file: it is compared with the
// image.
Result<bool> install_checked_image(const fs::path& target, std::string_view image, const ProcessLister& lister) {
    const std::string target_text = path_text(target);

    // The image is checked already, so a file that holds the same bytes
    // holds the module: a compare, no digest of the file.
    std::optional<std::string> current;
    auto holds = platform::file_holds(target, image);
    if (holds && *holds) return false;
    if (holds) {
        auto bytes = platform::read_file_limited(target, module_read_cap);
        if (!bytes) return fail(target_text + ": " + platform::describe(bytes.error()));
        current = std::move(*bytes);
    } else if (!platform::is_not_found(holds.error())) {
        return fail(target_text + ": " + platform::describe(holds.error()));
    }

    if (auto ok = refuse_if_game_running(
            lister, {"El juego se ha abierto mientras tanto. Ciérralo y vuelve a probar: no se ha cambiado nada.",
                     "The game started meanwhile. Close it and try again: nothing was changed."});
        !ok)
        return fail(ok.error());

    const fs::path folder = target.parent_path();
    if (folder.empty()) return fail("Missing mods folder");
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return fail(pick_text("No se puede crear la carpeta de mods " + path_text(folder) + ": " + platform::describe(ec),
                              "Cannot create the mods folder " + path_text(folder) + ": " + platform::describe(ec)));

    if (current) {
        const std::string name = path_text(target.filename());
        auto backup_failed = [&](const std::string& why) {
            return fail(pick_text("No se pudo guardar la copia de " + name + ": " + why + ". No se ha cambiado nada.",
                                  "Could not back up " + name + ": " + why + ". Nothing was changed."));
        };
        const fs::path backup = backup_path_for(target);
        auto taken = something_at(backup);
        if (!taken) return backup_failed(platform::describe(taken.error()));
        // The first backup is the player's original file: it is never replaced.
        if (!*taken) {
            if (auto written = write_first_backup(backup, *current); !written) return backup_failed(written.error());
        }
    }

    if (auto written = platform::write_file_replacing(target, image); !written)
        return fail(pick_text("No se pudo escribir " + target_text + " (¿está el juego cerrado?): " + written.error(),
                              "Could not write " + target_text + " (is the game closed?): " + written.error()));

    auto back = platform::file_holds(target, image);
    if (!back) return fail(platform::describe(back.error()));
    if (!*back)
        return fail(pick_text(target_text + " no quedó bien escrito. Vuelve a probar.",
                              target_text + " was not written correctly. Try again."));
    return true;
}

// Whether the candidate is the module just installed, however it is
// reached (another spelling, a link, a folder spelled differently on a file
// system that ignores case).
bool is_installed_module(const fs::path& candidate, const fs::path& installed) {
    return !installed.empty() && platform::same_folder(candidate, installed);
}

}  // namespace

const std::vector<std::string>& game_program_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> lower;
        for (std::string_view name : runner_program_names) lower.push_back(text::ascii_lower(name));
        return lower;
    }();
    return names;
}

fs::path backup_path_for(const fs::path& file) {
    fs::path backup = file;
    backup += ".antes-de-kalv.bak";
    return backup;
}

ModuleImages carried_module_images() { return {carried_client_image(), carried_host_image()}; }

Result<bool> install_module_file(const fs::path& target, std::string_view image, std::string_view digest,
                                 const ProcessLister& lister) {
    if (auto ok = verify_carried_image(image, digest); !ok) return fail(ok.error());
    return install_checked_image(target, image, lister);
}

Result<void> install_modules(const fs::path& client_folder, const fs::path& mods_folder, const ModuleImages& images,
                             const ProcessLister& lister) {
    if (auto ok = verify_carried_image(images.client.bytes, images.client.digest); !ok) return ok;
    if (auto ok = verify_carried_image(images.host.bytes, images.host.digest); !ok) return ok;

    auto client = install_checked_image(client_folder / client_module_name, images.client.bytes, lister);
    if (!client) return fail(client.error());
    auto host = install_checked_image(mods_folder / host_module_name, images.host.bytes, lister);
    if (!host) return fail(host.error());

    const bool in_place = !*client && !*host;
    say(std::string("Kalv ") + (in_place ? "already in place" : "installed") + ": " + path_text(client_folder));
    return {};
}

Result<std::vector<fs::path>> set_old_copies_aside(const std::vector<fs::path>& mods_folders,
                                                   const fs::path& mods_folder, const fs::path& installed_client,
                                                   const ProcessLister& lister) {
    std::vector<fs::path> walked = mods_folders;
    walked.push_back(mods_folder);

    // A folder named twice is looked at once. "The same" is the file
    // system's answer: on one that tells letter case apart, two spellings
    // are two folders and both are looked at.
    std::vector<fs::path> seen;
    std::vector<fs::path> candidates;
    for (const fs::path& folder : walked) {
        if (std::any_of(seen.begin(), seen.end(),
                        [&](const fs::path& earlier) { return platform::same_folder(earlier, folder); }))
            continue;
        seen.push_back(folder);
        for (const char* name : {"kalv.dll", "tovy.dll", "tovy_host.dll"}) candidates.push_back(folder / name);
    }
    candidates.push_back(mods_folder / "tovy" / "tovy.dll");

    std::erase_if(candidates, [&](const fs::path& candidate) {
        return !platform::is_file(candidate) || is_installed_module(candidate, installed_client);
    });
    if (candidates.empty()) return candidates;

    if (auto ok = refuse_if_game_running(lister, {"El juego se ha abierto mientras tanto. Ciérralo y vuelve a probar.",
                                                  "The game started meanwhile. Close it and try again."});
        !ok)
        return fail(ok.error());

    for (const fs::path& candidate : candidates) {
        auto moved = platform::rename_noreplace(candidate, backup_path_for(candidate));
        std::error_code error;
        if (!moved) {
            error = moved.error();
            // An older set-aside copy already holds the name: it stays, and
            // this copy goes.
            if (platform::is_already_there(error)) {
                error.clear();
                fs::remove(candidate, error);
            }
        }
        if (error) {
            const std::string where = path_text(candidate), why = platform::describe(error);
            return fail(pick_text("No se pudo apartar " + where + " (¿está el juego abierto?): " + why +
                                      ". Cierra el juego y vuelve a probar.",
                                  "Could not set " + where + " aside (is the game open?): " + why +
                                      ". Close the game and try again."));
        }
        say("Set aside, so it is not loaded twice: " + path_text(candidate));
    }
    return candidates;
}

}  // namespace kalv
