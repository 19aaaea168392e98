// `kalv --list` run as a subprocess over a fixture PC: one runner of every
// kind, found through every source, some of them twice.
#include <gtest/gtest.h>

#include "runners/kinds.hpp"
#include "support/runner_fixtures.hpp"
#include "support/temp_dir.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;
using test::write_file;
using test::write_runner;

// Copies the built program into the tree, so "beside this launcher" and
// "next to this launcher's folder" are folders of the fixture.
fs::path install_kalv(const fs::path& folder) {
    // Returns the path of the copy, which is the program the tests run. Its parent folder then
    // counts as "this launcher's folder", so runners written around it are found relative to the
    // fixture and not to the build folder.
    fs::create_directories(folder);
    fs::copy_file(KALV_BINARY, folder / "kalv", fs::copy_options::overwrite_existing);
    return folder / "kalv";
}

// One made-up PC under a temporary root. `root` must stay the first member, because the paths
// below are initialised from it in declaration order. `kalv` starts empty and has to be set from
// install_kalv before list() is called.
struct Pc {
    test::TempDir root;
    fs::path local = root / "local";
    fs::path roaming = root / "roaming";
    fs::path tree = root / "tree";
    fs::path registry = root / "registry.json";
    fs::path kalv;

    // Runs the installed copy with its data folders, registry and language all pointed at the
    // fixture, so what is installed on the real machine does not decide the output.
    test::RunResult list(const std::string& lang) const {
        test::RunOptions options;
        options.env["LOCALAPPDATA"] = local.string();
        options.env["APPDATA"] = roaming.string();
        options.env["KALV_FAKE_REGISTRY"] = registry.string();
        options.env["KALV_LANG"] = lang;
        return test::run_program(kalv, {"--list"}, options);
    }
};

// Fills the PC source by source, in the order the listing is expected to print them, and sets
// `pc.kalv` on the way. A runner added here needs its line at the matching place in the exact
// comparison below.
void build_every_kind(Pc& pc) {
    const fs::path& t = pc.tree;
    // The Quendris launcher's selected runner.
    write_file(pc.local / "QuendrisLauncher" / "config.json", R"({"SelectedRunnerId": " custom "})");
    // The selected id above is " custom " with a space on each side, while the folder is plain
    // "custom". The runner is only found if the id is trimmed first.
    write_runner(pc.local / "QuendrisLauncher" / "sources" / "custom" / "target" / "release" / "mirn.exe",
                 RunnerKind::mirn_opt_in);
    // PELTA, named by its settings in APPDATA and again by the registry.
    write_runner(t / "PELTA-app" / "pelta.exe", RunnerKind::pelta);
    write_file(pc.roaming / "app.mervo.pelta" / "launcher-config.json",
               R"({"paths": {"mirnExe": ")" + (t / "PELTA-app" / "pelta.exe").string() + R"("}})");
    // The settings name the program file, the registry names its folder. Both lead to the same
    // pelta.exe, which must be listed once, under the settings' label. The doubled backslashes
    // stay in the raw string and are undone by JSON.
    write_file(pc.registry, R"({"HKCU\\Software\\PELTA": {"InstallDir": ")" + (t / "PELTA-app").string() + R"("}})");
    // MirnCity's launcher settings name a MirnCity runner.
    write_runner(t / "MirnCity" / "bin" / "mirn.exe", RunnerKind::mirn);
    write_file(pc.roaming / "MirnCityLauncher" / "config.json",
               R"({"runners": [")" + (t / "MirnCity" / "bin" / "mirn.exe").string() + R"("]})");
    // Beside the launcher, in its folder, its "bin" and a sub-folder.
    pc.kalv = install_kalv(t / "app");
    write_runner(t / "app" / "Rotwik.exe", RunnerKind::rotwik);
    write_runner(t / "app" / "bin" / "sulbek.exe", RunnerKind::sulbek);
    write_runner(t / "app" / "wemo" / "wemo.exe", RunnerKind::wemo);
    // Next to the launcher's folder.
    write_runner(t / "gandrel.exe", RunnerKind::regandrel);
    write_runner(t / "Brisklet.exe", RunnerKind::harrowmere);
    // A runner that cannot load mods is still listed, with a note saying so, and is not dropped.
    write_runner(t / "bin" / "mirn.exe", RunnerKind::mirn_no_mods);
    // Things that are not runners, or not readable settings.
    write_file(t / "app" / "wemo" / "launcher-config.json", "{ not json");
    // Lies in the same folder as gandrel.exe, which is found, but its content is only the letter
    // x, so no line may appear for it.
    write_file(t / "dorrel.exe", std::string(70000, 'x'));
}

TEST(ListE2E, EveryKindFromEverySourceOnceInSourceOrder) {
    Pc pc;
    build_every_kind(pc);
    const std::string t = pc.tree.string();
    auto r = pc.list("en");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0);
    // Compared as a whole, so a duplicate, a missing runner or a changed order fails. A line is
    // name, path and source, and four of the nine add a note as a fourth field.
    EXPECT_EQ(r.out,
              "MIRN | " + pc.local.string() + "/QuendrisLauncher/sources/custom/target/release/mirn.exe"
              " | from QuendrisLauncher (custom) | This MIRN loads mods only when this app starts it: join from here.\n"
              "PELTA | " + t + "/PELTA-app/pelta.exe | from the PELTA launcher\n"
              "MIRN | " + t + "/MirnCity/bin/mirn.exe | from MirnCity-Launcher\n"
              "Rotwik | " + t + "/app/Rotwik.exe | from beside this launcher\n"
              "Sulbek | " + t + "/app/bin/sulbek.exe | from beside this launcher\n"
              "Wemo | " + t + "/app/wemo/wemo.exe | from beside this launcher"
              " | Start Wemo the way you always do: this app only installs.\n"
              "ReGandrel | " + t + "/gandrel.exe | from next to this launcher's folder"
              " | ReGandrel loads mods only when this app starts it: join from here.\n"
              "Harrowmere | " + t + "/Brisklet.exe | from next to this launcher's folder\n"
              "MIRN | " + t + "/bin/mirn.exe | from next to this launcher's folder"
              " | This MIRN can't load mods, so Kalv can't run on it. Use MirnCity, PELTA or another one.\n");
}

TEST(ListE2E, NoticesInSpanish) {
    Pc pc;
    build_every_kind(pc);
    auto r = pc.list("es");
    EXPECT_EQ(r.exit_code, 0);
    // Only the note is translated: the source label stays English even with KALV_LANG set to "es".
    // The closing newline in the searched text pins the note to the end of its line.
    EXPECT_NE(r.out.find(" | from beside this launcher | Wemo se abre como siempre: aquí solo se instala.\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Este MIRN no carga mods, así que Kalv no funciona en él. Usa MirnCity, PELTA u otro.\n"),
              std::string::npos)
        << r.out;
}

// Only the launcher copy is put in place; no settings, registry file or runners are written.
// Finding nothing is not an error: the exit code stays 0 and the advice goes to standard output.
TEST(ListE2E, EmptyPcSaysHowToGoOn) {
    Pc pc;
    pc.kalv = install_kalv(pc.tree / "app");
    auto r = pc.list("en");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "No runners found. Use --setup and pick your runner's program.\n");
}

TEST(ListE2E, QuendrisFolderOptionAndBrokenSettingsFiles) {
    Pc pc;
    pc.kalv = install_kalv(pc.tree / "app");
    const fs::path other = pc.root / "elsewhere";
    // The key appears twice and the last one counts: "mirn" is passed over and "custom2" is
    // selected, as the label in the expected line shows.
    write_file(other / "config.json", R"({"SelectedRunnerId": "mirn", "SelectedRunnerId": "custom2"})");
    // Here the program lies directly in its source folder, not under target/release as in
    // build_every_kind, so both layouts are covered.
    write_runner(other / "sources" / "custom2" / "mirn.exe", RunnerKind::mirn);
    // Broken files everywhere else: nothing found there, nothing fails.
    write_file(pc.local / "QuendrisLauncher" / "config.json", "\xEF\xBB\xBF{\"SelectedRunnerId\": ");
    // 2 << 20 is 2097152 bytes of spaces: a large file that holds no JSON value at all.
    write_file(pc.roaming / "app.mervo.pelta" / "launcher-config.json", std::string(2 << 20, ' '));
    write_file(pc.registry, "[1, 2");
    // Built by hand because Pc::list passes no argument besides --list. LOCALAPPDATA still leads
    // to the broken Quendris settings, so the runner can only come from the folder given by the
    // option.
    test::RunOptions options;
    options.env["LOCALAPPDATA"] = pc.local.string();
    options.env["APPDATA"] = pc.roaming.string();
    options.env["KALV_FAKE_REGISTRY"] = pc.registry.string();
    options.env["KALV_LANG"] = "en";
    auto r = test::run_program(pc.kalv, {"--quendris-dir", other.string(), "--list"}, options);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "MIRN | " + (other / "sources" / "custom2" / "mirn.exe").string() +
                         " | from QuendrisLauncher (custom2)\n");
}

}  // namespace
}  // namespace kalv
