// The folders stay layered: the core never reaches up into the commands or
// the GTK shell, and the viewer reaches the explorer only through its own
// interface. Read from the sources, so a stray include fails here at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Include {
  std::string file;    // relative to the source tree
  std::string folder;  // the folder it includes from
};

std::vector<Include> IncludesIn(const std::string& folder) {
  std::vector<Include> out;
  const fs::path root(ZELKOVA_SOURCE);
  const std::regex include(R"(^\s*#\s*include\s*"([a-z_]+)/)");
  for (const auto& e : fs::recursive_directory_iterator(root / folder)) {
    const std::string ext = e.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(e.path());
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
      if (std::regex_search(line, m, include))
        out.push_back({fs::relative(e.path(), root).string(), m[1]});
  }
  return out;
}

// Which folders each folder may not include from.
struct Rule {
  std::string folder;
  std::set<std::string> forbidden;
  std::set<std::string> exempt;  // files allowed to break the rule
};

TEST(Layers, NoIncludeRunsUpTheLayers) {
  const std::set<std::string> shell = {"commands", "ui", "tools"};
  const std::vector<Rule> rules = {
      // app/main.cpp starts the GTK shell.
      {"app", shell, {"app/main.cpp"}},  {"bookmarks", shell, {}},
      {"explorer", shell, {}},           {"viewer", {"commands", "ui", "tools", "explorer"}, {}},
      {"settings", shell, {}},           {"commands", {"ui", "tools"}, {}},
      {"tools", {"commands", "ui"}, {}},
  };
  for (const Rule& r : rules) {
    const auto includes = IncludesIn(r.folder);
    EXPECT_FALSE(includes.empty()) << r.folder << " has no sources: the test reads the wrong place";
    for (const Include& i : includes)
      EXPECT_TRUE(r.forbidden.count(i.folder) == 0 || r.exempt.count(i.file) == 1)
          << i.file << " includes from " << i.folder << "/";
  }
}

}  // namespace
