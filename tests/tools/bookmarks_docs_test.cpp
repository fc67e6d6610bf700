// The man page, the bash completion and the README say what --help says:
// every command and option of zelkova-bookmarks appears in each.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "core/text.h"
#include "support/fakes.h"
#include "support/program_runner.h"
#include "tools/bookmarks_command.h"

namespace zk {
namespace {

struct HelpWords {
  std::set<std::string> commands, options;
};

// The commands (the first word of a line indented by two blanks) and the
// options (every --word) that --help names.
HelpWords WordsOfHelp() {
  HelpWords w;
  const std::string help = BookmarksHelp();
  for (const std::string& line : SplitLines(help)) {
    if (line.size() > 2 && line.starts_with("  ") && line[2] >= 'a' && line[2] <= 'z')
      w.commands.insert(line.substr(2, line.find(' ', 2) - 2));
  }
  const std::regex option("--[a-z]+");
  for (auto it = std::sregex_iterator(help.begin(), help.end(), option);
       it != std::sregex_iterator(); ++it)
    w.options.insert(it->str());
  return w;
}

TEST(BookmarksDocs, EveryCommandAndOptionOfHelpIsInTheManPageCompletionAndReadme) {
  const HelpWords w = WordsOfHelp();
  EXPECT_EQ(w.commands, (std::set<std::string>{"import", "export", "check", "titles"}));
  EXPECT_GE(w.options.size(), 9u);
  const std::string man = test::ReadFile(ZELKOVA_DATA "/man/zelkova-bookmarks.1.scd");
  const std::string completion = test::ReadFile(ZELKOVA_DATA "/bash-completion/zelkova-bookmarks");
  const std::string readme = test::ReadFile(ZELKOVA_SOURCE "/README.md");
  const auto section = readme.find("## Bookmarks in and out: zelkova-bookmarks");
  ASSERT_NE(section, std::string::npos);
  const std::string bookmarksReadme =
      readme.substr(section, readme.find("\n## ", section + 1) - section);
  for (const std::string& c : w.commands) {
    // A command's own paragraph in the man page starts with it in bold.
    EXPECT_NE(man.find("\n*" + c + "*"), std::string::npos) << c;
    EXPECT_NE(completion.find(c), std::string::npos) << c;
    EXPECT_NE(bookmarksReadme.find("`" + c), std::string::npos) << c;
  }
  for (const std::string& o : w.options) {
    EXPECT_NE(man.find("*" + o + "*"), std::string::npos) << o;
    if (o != "--help") {
      EXPECT_NE(bookmarksReadme.find(o), std::string::npos) << o;
    }
    EXPECT_NE(completion.find(o), std::string::npos) << o;
  }
}

// The completion itself, run by bash as it would be on a command line.
TEST(BookmarksDocs, TheCompletionOffersTheCommandsOptionsAndBrowsers) {
  struct Case {
    std::string words;  // the line so far, the last word being completed
    std::string want;   // COMPREPLY, sorted, blank-separated
  } cases[] = {
      {"zelkova-bookmarks \"\"", "check export import titles"},
      {"zelkova-bookmarks t", "titles"},
      {"zelkova-bookmarks import --from \"\"", "brave chrome chromium firefox"},
      {"zelkova-bookmarks import --", "--from --profile"},
      {"zelkova-bookmarks titles --", "--parallel --timeout --total"},
      {"zelkova-bookmarks --dir /tmp check --t", "--tag --timeout --total"},
  };
  for (const Case& c : cases) {
    int status = -1;
    const std::string got =
        test::Sh("bash -c 'shopt -s extglob; . \"$0\"; COMP_WORDS=(" + c.words +
                     "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _zelkova_bookmarks;"
                     " printf \"%s\\n\" \"${COMPREPLY[@]}\" | sort | paste -sd \" \"' "
                     "'" ZELKOVA_DATA "/bash-completion/zelkova-bookmarks'",
                 &status);
    EXPECT_EQ(status, 0) << got;
    EXPECT_EQ(got, c.want + "\n") << c.words;
  }
}

}  // namespace
}  // namespace zk
