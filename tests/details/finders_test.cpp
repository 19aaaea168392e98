// The PELTA install folders and MirnCity's launcher settings as sources of
// runner candidates.
#include "details/finders.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

platform::RegistryReader install_dir(std::optional<std::string> answer) {
    return [answer](std::string_view key, std::string_view name) -> std::optional<std::string> {
        if (key == "HKCU\\Software\\PELTA" && name == "InstallDir") return answer;
        return std::nullopt;
    };
}

TEST(FindPeltaInstalls, InstallerFolderThenUsualFolder) {
    TempDir dir;
    const fs::path installed = dir / "Programs" / "PELTA" / "pelta.exe";
    const fs::path usual = dir / "Local" / "PELTA" / "pelta.exe";
    test::write_file(installed, "MZ");
    test::write_file(usual, "MZ");

    std::vector<RunnerRecord> list;
    find_pelta_installs(list, dir / "Local", install_dir(" " + installed.parent_path().string() + " "));
    EXPECT_EQ(list, (std::vector<RunnerRecord>{{installed, "PELTA's installer", std::nullopt, std::nullopt},
                                               {usual, "PELTA's usual folder", std::nullopt, std::nullopt}}));
}

TEST(FindPeltaInstalls, OneRecordWhenBothNameTheSameProgram) {
    TempDir dir;
    const fs::path usual = dir / "Local" / "PELTA" / "pelta.exe";
    test::write_file(usual, "MZ");
    std::vector<RunnerRecord> list;
    find_pelta_installs(list, dir / "Local", install_dir(usual.parent_path().string()));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].source, "PELTA's installer");
}

TEST(FindPeltaInstalls, OnlyAbsoluteFoldersHoldingTheProgramFile) {
    TempDir dir;
    fs::create_directories(dir / "Local" / "PELTA" / "pelta.exe");  // a folder, not a program
    test::write_file(dir / "Relative" / "pelta.exe", "MZ");
    for (const auto& reader : {install_dir("Relative"), install_dir(std::nullopt), install_dir(""),
                               platform::RegistryReader{}}) {
        std::vector<RunnerRecord> list;
        find_pelta_installs(list, dir / "Local", reader);
        EXPECT_TRUE(list.empty());
    }
    std::vector<RunnerRecord> list;
    test::write_file(dir / "Elsewhere" / "PELTA" / "pelta.exe", "MZ");
    find_pelta_installs(list, "Elsewhere", {});
    EXPECT_TRUE(list.empty());
}

TEST(FindMirnCityLauncherRunners, ProgramsNamedInItsSettings) {
    TempDir dir;
    const fs::path program = dir / "MirnCity" / "bin" / "mirn.exe";
    test::write_file(program, "MZ");
    test::write_file(dir / "AppData" / "MirnCityLauncher" / "config.json",
                     R"({"installs": [{"path": ")" + program.string() + "\"}]}");
    std::vector<RunnerRecord> list;
    find_mirncity_launcher_runners(list, dir / "AppData");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].program, program);
    EXPECT_EQ(list[0].source, "MirnCity-Launcher");
}

TEST(FindMirnCityLauncherRunners, MissingOrBrokenSettingsAddNothing) {
    TempDir dir;
    const fs::path program = dir / "MirnCity" / "bin" / "mirn.exe";
    test::write_file(program, "MZ");
    std::vector<RunnerRecord> list;
    find_mirncity_launcher_runners(list, dir / "AppData");
    // A repeated key fails the whole file.
    test::write_file(dir / "AppData" / "MirnCityLauncher" / "config.json",
                     R"({"a": ")" + program.string() + R"(", "a": ")" + program.string() + "\"}");
    find_mirncity_launcher_runners(list, dir / "AppData");
    EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace kalv
