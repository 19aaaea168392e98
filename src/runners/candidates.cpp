// Runner candidate list and the searches that feed it. All searches only ask
// the file system whether files and folders exist; the programs' content is
// read later, by the classification.
#include "runners/candidates.hpp"
#include "platform/files.hpp"

#include <algorithm>
#include <system_error>

#include "platform/json_file.hpp"
#include "util/text.hpp"

namespace kalv {

namespace fs = std::filesystem;

namespace {

// Sub-folders of a folder searched for runner programs, in order; the empty
// name is the folder itself.
constexpr std::string_view runner_sub_folders[] = {"", "bin", "target/release"};

void add_programs_in(std::vector<RunnerRecord>& list, const fs::path& folder, std::string_view source) {
    for (const fs::path& program : runner_programs_in(folder)) add_runner(list, program, source, std::nullopt);
}

void collect_text(std::vector<RunnerRecord>& list, const std::string& raw, std::string_view source) {
    // A NUL inside the text would cut the path short at the system call.
    if (raw.find('\0') != std::string::npos) return;
    fs::path path(std::string(text::trim(raw)));
    if (path.empty() || !path.is_absolute()) return;
    if (is_runner_program_name(path) && platform::is_file(path)) {
        add_runner(list, path, source, std::nullopt);
    } else if (platform::is_folder(path)) {
        add_programs_in(list, path, source);
    }
}

}  // namespace

void add_runner(std::vector<RunnerRecord>& list, const fs::path& program, std::string_view source,
                const std::optional<fs::path>& mods) {
    const std::string key = path_key(program);
    for (RunnerRecord& record : list) {
        if (path_key(record.program) != key) continue;
        if (!record.mods) record.mods = mods;
        return;
    }
    RunnerRecord record;
    record.program = program;
    record.source = std::string(source);
    record.mods = mods;
    list.push_back(std::move(record));
}

std::vector<fs::path> runner_programs_in(const fs::path& folder) {
    std::vector<fs::path> found;
    for (std::string_view sub : runner_sub_folders) {
        const fs::path base = sub.empty() ? folder : folder / fs::path(sub);
        for (std::string_view name : runner_program_names) {
            fs::path candidate = base / fs::path(name);
            if (platform::is_file(candidate)) found.push_back(std::move(candidate));
        }
    }
    return found;
}

void scan_runner_folder(std::vector<RunnerRecord>& list, const fs::path& folder, std::string_view source) {
    add_programs_in(list, folder, source);

    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return;
    std::size_t looked_at = 0;
    for (const fs::directory_iterator end; it != end && looked_at < runner_scan_entry_cap; it.increment(ec)) {
        if (ec) break;
        std::error_code status_ec;
        // The entry's own status: a link to a folder is a link, not a folder.
        const fs::file_status status = it->symlink_status(status_ec);
        if (status_ec) continue;  // unreadable entries are not counted
        ++looked_at;
        if (fs::is_directory(status)) add_programs_in(list, it->path(), source);
    }
}

void read_pelta_config(std::vector<RunnerRecord>& list, const fs::path& config_file) {
    auto value = read_json_file(config_file);
    if (!value) return;
    static const json::Value no_paths = json::Value::object();
    const json::Value* paths = &no_paths;
    if (value->is_object()) {
        if (auto it = value->find("paths"); it != value->end()) paths = &*it;
    }

    const std::optional<fs::path> mods = config_path_field(*paths, "modsDir");

    fs::path program;
    if (auto named = config_path_field(*paths, "mirnExe"); named && platform::is_file(*named)) {
        program = *named;
    } else if (fs::path beside = config_file.parent_path() / "pelta.exe"; platform::is_file(beside)) {
        program = beside;
    } else {
        return;
    }

    std::optional<fs::path> game;
    if (auto game_dir = config_path_field(*paths, "gameDir")) {
        fs::path candidate = *game_dir / "game_scarlett_master.exe";
        if (platform::is_file(candidate)) game = std::move(candidate);
    }

    add_runner(list, program, pelta_launcher_source, mods);

    // The record kept may be an earlier one for the same program; only one
    // whose path is this very path gets the game filled in.
    auto record = std::find_if(list.begin(), list.end(), [&](const RunnerRecord& r) { return r.program == program; });
    if (record != list.end() && !record->game) record->game = game;
}

void collect_runners_from_json(std::vector<RunnerRecord>& list, const json::Value& value, int depth,
                               std::string_view source) {
    if (depth > runner_json_max_depth) return;
    if (value.is_string()) {
        collect_text(list, value.get_ref<const std::string&>(), source);
    } else if (value.is_array()) {
        for (const json::Value& element : value) collect_runners_from_json(list, element, depth + 1, source);
    } else if (value.is_object()) {
        // Members in byte order of their keys, whatever order the file had.
        std::vector<json::Value::const_iterator> members;
        members.reserve(value.size());
        for (auto it = value.begin(); it != value.end(); ++it) members.push_back(it);
        std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.key() < b.key(); });
        for (const auto& member : members) collect_runners_from_json(list, member.value(), depth + 1, source);
    }
}

std::optional<fs::path> config_path_field(const json::Value& object, std::string_view key) {
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(std::string(key));
    if (it == object.end() || !it->is_string()) return std::nullopt;
    std::string_view trimmed = text::trim(it->get_ref<const std::string&>());
    if (trimmed.empty()) return std::nullopt;
    fs::path path{std::string(trimmed)};
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

}  // namespace kalv
