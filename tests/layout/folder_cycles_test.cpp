// Reads the project's own sources and checks that their folders include one
// another one way only: each folder includes only its own layer and the
// layers below, and no folder reaches itself again through the includes of
// the folders it includes. A wrong step or a cycle is printed as the folders it passes
// through, with one include line that makes each step, so the reader knows
// which line to move. This check does not judge includes inside a folder,
// nor system and library headers (only quoted includes that name a file
// under src/ count).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Step {
    std::string file;     // the including file, relative to src/
    std::string include;  // the quoted name it includes
};

// Folder -> folder it includes -> one include line that makes the step.
using FolderGraph = std::map<std::string, std::map<std::string, Step>>;

std::string folder_of(const fs::path& relative) {
    std::string folder = relative.parent_path().generic_string();
    return folder.empty() ? "." : folder;
}

std::string read_whole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

FolderGraph read_folder_graph(const fs::path& src) {
    static const std::regex quoted_include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    FolderGraph graph;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const auto extension = entry.path().extension();
        if (extension != ".cpp" && extension != ".hpp") continue;
        const fs::path relative = entry.path().lexically_relative(src);
        const std::string from = folder_of(relative);
        std::istringstream lines(read_whole(entry.path()));
        std::string line;
        std::smatch match;
        while (std::getline(lines, line)) {
            if (!std::regex_search(line, match, quoted_include)) continue;
            const fs::path included(match[1].str());
            if (!fs::exists(src / included)) continue;  // generated or library header
            const std::string to = folder_of(included);
            if (to == from) continue;
            graph[from].try_emplace(to, Step{relative.generic_string(), match[1].str()});
        }
    }
    return graph;
}

// The folders of every cycle: Tarjan's strongly connected components with
// more than one folder.
std::vector<std::vector<std::string>> cycles_of(const FolderGraph& graph) {
    std::map<std::string, int> index, low;
    std::set<std::string> on_stack;
    std::vector<std::string> stack;
    std::vector<std::vector<std::string>> found;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& folder) {
        index[folder] = low[folder] = next++;
        stack.push_back(folder);
        on_stack.insert(folder);
        if (auto edges = graph.find(folder); edges != graph.end()) {
            for (const auto& [to, step] : edges->second) {
                if (!index.contains(to)) {
                    visit(to);
                    low[folder] = std::min(low[folder], low[to]);
                } else if (on_stack.contains(to)) {
                    low[folder] = std::min(low[folder], index[to]);
                }
            }
        }
        if (low[folder] != index[folder]) return;
        std::vector<std::string> component;
        std::string member;
        do {
            member = stack.back();
            stack.pop_back();
            on_stack.erase(member);
            component.push_back(member);
        } while (member != folder);
        if (component.size() > 1) {
            std::sort(component.begin(), component.end());
            found.push_back(component);
        }
    };
    for (const auto& [folder, edges] : graph) {
        if (!index.contains(folder)) visit(folder);
    }
    return found;
}

std::string describe(const FolderGraph& graph, const std::vector<std::string>& cycle) {
    const std::set<std::string> members(cycle.begin(), cycle.end());
    std::ostringstream text;
    text << "folders in one include cycle:";
    for (const auto& folder : cycle) text << ' ' << folder;
    text << '\n';
    for (const auto& folder : cycle) {
        for (const auto& [to, step] : graph.at(folder)) {
            if (!members.contains(to)) continue;
            text << "  " << folder << " -> " << to << "  (" << step.file << " includes \"" << step.include
                 << "\")\n";
        }
    }
    return text.str();
}

TEST(FolderCycles, TheCheckFindsACycleAndNamesItsLines) {
    FolderGraph graph;
    graph["a"]["b"] = {"a/x.cpp", "b/y.hpp"};
    graph["b"]["c"] = {"b/y.cpp", "c/z.hpp"};
    graph["c"]["a"] = {"c/z.cpp", "a/x.hpp"};
    graph["c"]["d"] = {"c/z.cpp", "d/w.hpp"};
    const auto cycles = cycles_of(graph);
    ASSERT_EQ(cycles.size(), 1u);
    EXPECT_EQ(cycles[0], (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_NE(describe(graph, cycles[0]).find("c/z.cpp includes \"a/x.hpp\""), std::string::npos);
    graph["c"].erase("a");
    EXPECT_TRUE(cycles_of(graph).empty());
}

// The layers, lowest first: a folder may include its own layer and those
// below. A folder is placed by the longest prefix listed here. The window
// goes from its leaf text routines and its toolkit (pure looks in theme,
// drawing in shell) up through the state records to the screens, and ends
// with the app that composes them; inside the list screen the shared list
// pieces come first and the list frame that puts them together last.
const std::vector<std::pair<std::string, int>> layers = {
    {"util", 0},
    {"platform", 1},
    {"runners", 2},
    {"details", 3},
    {"servers", 4},
    {"main", 5},
    {"net", 6},
    {"link", 7},
    {"server_list", 7},
    {"update", 7},
    {"jobs", 8},
    {"gui", 9},
    {"gui/shared", 9},
    {"gui/theme", 10},
    {"gui/shell", 11},
    {"gui/state", 12},
    {"gui/intro", 13},
    {"gui/actualizar", 13},
    {"gui/lista/common", 13},
    {"gui/lista/filters", 14},
    {"gui/lista/join", 14},
    {"gui/lista/apartar", 14},
    {"gui/lista/local", 14},
    {"gui/lista/table", 15},
    {"gui/lista/page", 16},
    {"gui/lista/report", 17},
    {"gui/lista", 18},
    {"gui/start", 19},
    {"gui/app", 20},
    {"entry", 21},
    {".", 22},
};

std::optional<int> layer_of(const std::string& folder) {
    std::optional<int> layer;
    std::size_t longest = 0;
    for (const auto& [prefix, rank] : layers) {
        const bool inside = folder == prefix || folder.starts_with(prefix + "/");
        if (inside && prefix.size() >= longest) {
            longest = prefix.size();
            layer = rank;
        }
    }
    return layer;
}

TEST(FolderLayers, EveryFolderHasALayerAndIncludesOnlyItsOwnOrLower) {
    const FolderGraph graph = read_folder_graph(fs::path(KALV_SOURCE_DIR) / "src");
    std::string report;
    for (const auto& [from, edges] : graph) {
        const auto from_layer = layer_of(from);
        if (!from_layer) report += "folder in no layer: " + from + "\n";
        for (const auto& [to, step] : edges) {
            const auto to_layer = layer_of(to);
            if (!to_layer) {
                report += "folder in no layer: " + to + "\n";
            } else if (from_layer && *to_layer > *from_layer) {
                report += from + " includes the higher " + to + "  (" + step.file + " includes \"" + step.include +
                          "\")\n";
            }
        }
    }
    EXPECT_TRUE(report.empty()) << report;
}

TEST(FolderCycles, NoFolderOfTheSourcesIncludesItselfBack) {
    const FolderGraph graph = read_folder_graph(fs::path(KALV_SOURCE_DIR) / "src");
    ASSERT_FALSE(graph.empty());
    std::string report;
    for (const auto& cycle : cycles_of(graph)) report += describe(graph, cycle);
    EXPECT_TRUE(report.empty()) << report;
}

}  // namespace
