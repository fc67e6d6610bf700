// The folders stay layered: the ground floor (core/) knows nothing above it,
// no feature reaches up into the commands or the GTK shell, and the viewer
// reaches the explorer only through its own interface and closes only
// through the Escape chain lent to it. Read from the
// sources, so a stray include fails here at once; each rule is also tried
// on a small tree that breaks it, so a rule that no longer catches anything
// fails too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/fakes.h"

namespace {

namespace fs = std::filesystem;

// What a folder's sources may not include, or may not say.
struct Rule {
  std::string folder;
  std::set<std::string> forbidden;  // folders it may not include from
  std::set<std::string> exempt;     // files allowed to include from them
  // Words it may not use: state it must reach only through an interface of
  // its own, although app/app.h would let it.
  std::vector<std::string> unsaid = {};
  // Single headers it may not include from folders it may otherwise use.
  std::set<std::string> forbiddenHeaders = {};
};

const std::set<std::string> kShell = {"commands", "ui", "tools"};
const std::set<std::string> kAboveCore = {"app",      "bookmarks", "explorer", "viewer",
                                          "settings", "commands",  "ui",       "tools"};

const std::vector<Rule> kRules = {
    {"core", kAboveCore, {}, {"App&", "ProgramState"}},
    // app/main.cpp starts the GTK shell.
    {"app", kShell, {"app/main.cpp"}},
    {"bookmarks", kShell, {}},
    {"explorer", kShell, {}},
    {"settings", kShell, {}},
    // The viewer closes through the Escape chain the program lends it:
    // app/window.h holds that chain, which reaches every feature.
    {"viewer", {"commands", "ui", "tools", "explorer"}, {}, {}, {"app/window.h"}},
    {"commands", {"ui", "tools"}, {}},
    // The command line needs no window program: it reaches links.txt
    // through the writer, not through App.
    {"tools", {"app", "commands", "ui"}, {}},
};

// Every breach of the rules under root, one line each.
std::vector<std::string> Breaches(const fs::path& root, const std::vector<Rule>& rules) {
  const std::regex include(R"re(^\s*#\s*include\s*"(([a-z_]+)/[^"]*)")re");
  std::vector<std::string> out;
  for (const Rule& r : rules) {
    if (!fs::is_directory(root / r.folder)) {
      out.push_back(r.folder + "/ is missing: the rule reads the wrong place");
      continue;
    }
    for (const auto& e : fs::recursive_directory_iterator(root / r.folder)) {
      const std::string ext = e.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      const std::string file = fs::relative(e.path(), root).string();
      std::ifstream in(e.path());
      std::string line;
      std::smatch m;
      while (std::getline(in, line)) {
        if (std::regex_search(line, m, include) && r.exempt.count(file) == 0) {
          if (r.forbidden.count(m[2]) == 1)
            out.push_back(file + " includes from " + m[2].str() + "/");
          else if (r.forbiddenHeaders.count(m[1]) == 1)
            out.push_back(file + " includes " + m[1].str());
        }
        for (const std::string& word : r.unsaid)
          if (line.find(word) != std::string::npos && line.find("//") == std::string::npos)
            out.push_back(file + " uses " + word);
      }
    }
  }
  return out;
}

TEST(Layers, NoIncludeRunsUpTheLayers) {
  EXPECT_EQ(Breaches(ZELKOVA_SOURCE, kRules), std::vector<std::string>{});
}

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

TEST(Layers, EveryRuleCatchesWhatBreaksIt) {
  for (const Rule& r : kRules) {
    for (const std::string& above : r.forbidden) {
      zk::test::TempFolder tree;
      Write(fs::path(tree.path()) / r.folder / "part.cpp", "#include \"" + above + "/thing.h\"\n");
      EXPECT_EQ(Breaches(fs::path(tree.path()), {r}).size(), 1u)
          << r.folder << " including " << above;
    }
    for (const std::string& header : r.forbiddenHeaders) {
      zk::test::TempFolder tree;
      Write(fs::path(tree.path()) / r.folder / "part.cpp", "#include \"" + header + "\"\n");
      EXPECT_EQ(Breaches(fs::path(tree.path()), {r}).size(), 1u)
          << r.folder << " including " << header;
    }
    for (const std::string& word : r.unsaid) {
      zk::test::TempFolder tree;
      Write(fs::path(tree.path()) / r.folder / "part.cpp", "void f() { " + word + " x; }\n");
      EXPECT_EQ(Breaches(fs::path(tree.path()), {r}).size(), 1u) << r.folder << " saying " << word;
    }
    zk::test::TempFolder empty;
    EXPECT_EQ(Breaches(fs::path(empty.path()), {r}).size(), 1u) << "a missing " << r.folder << "/";
  }
}

}  // namespace
