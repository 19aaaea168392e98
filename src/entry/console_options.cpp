#include "entry/console_options.hpp"

#include "update/source.hpp"
#include "util/text.hpp"

namespace kalv {

namespace {

Result<std::filesystem::path> resolve(const std::string& value, const CurrentFolder& current_folder) {
    std::filesystem::path path(value);
    if (path.is_absolute()) return path;
    auto cwd = current_folder();
    if (!cwd) return fail(cwd.error());
    return *cwd / path;
}

}  // namespace

Result<CommandLine> read_console_options(const std::vector<std::string>& args, const CurrentFolder& current_folder) {
    CommandLine line;
    ConsoleOptions& o = line.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto unknown = [&] { return fail("Unknown option: " + text::lossy_utf8(arg)); };
        if (!text::is_valid_utf8(arg)) return unknown();
        std::size_t length = text::char_count(arg);
        if (length < 2 || length > 15) return unknown();

        // The value of an option is the next argument, whatever it looks like.
        auto value = [&](const char* missing) -> Result<std::string> {
            if (i + 1 >= args.size()) return fail(missing);
            return args[++i];
        };

        if (arg == "-h" || arg == "/?" || arg == "--help") {
            line.immediate = ImmediateOption::usage;
            return line;
        } else if (arg == "--version") {
            line.immediate = ImmediateOption::version;
            return line;
        } else if (arg == "--verify-bundle") {
            line.immediate = ImmediateOption::verify_bundle;
            return line;
        } else if (arg == "--list") {
            o.list = true;
        } else if (arg == "--check") {
            o.check = true;
        } else if (arg == "--setup") {
            o.setup = true;
        } else if (arg == "--install-only") {
            o.install_only = true;
        } else if (arg == "--open-mods") {
            o.open_mods = true;
        } else if (arg == "--runner") {
            auto v = value("--runner requires the runner's program");
            if (!v) return fail(v.error());
            auto path = resolve(*v, current_folder);
            if (!path) return fail(path.error());
            o.runner = *path;
        } else if (arg == "--join") {
            auto v = value("--join requires the server line");
            if (!v) return fail(v.error());
            auto parsed = parse_server_line(text::lossy_utf8(*v));
            if (!parsed) return fail(parsed.error());
            o.join = *parsed;
        } else if (arg == "--name") {
            auto v = value("--name requires a name");
            if (!v) return fail(v.error());
            o.name = *v;
        } else if (arg == "--mods-dir") {
            auto v = value("--mods-dir requires a folder");
            if (!v) return fail(v.error());
            auto path = resolve(*v, current_folder);
            if (!path) return fail(path.error());
            o.mods_dir = *path;
        } else if (arg == "--console") {
            auto v = value("--console requires series-x or series-s");
            if (!v) return fail(v.error());
            if (*v != "series-x" && *v != "series-s") return fail("--console is series-x or series-s");
            o.console = *v;
        } else if (arg == "--quendris-dir") {
            auto v = value("--quendris-dir requires a folder");
            if (!v) return fail(v.error());
            o.launcher_dir = *v;
        } else {
            return unknown();
        }
    }
    return line;
}

Result<void> check_combinations(const ConsoleOptions& o) {
    if (o.open_mods && (o.check || o.setup || o.install_only))
        return fail("--open-mods cannot be combined with --check, --setup or --install-only.");
    if (o.check && o.setup) return fail("--check and --setup cannot be combined.");
    return {};
}

std::string version_line() {
    return "Kalv " + std::string(running_version()) + " (updates: " + (update_source() ? "on" : "off") + ")";
}

}  // namespace kalv
