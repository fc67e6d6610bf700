// `zelkova --help` against the man page and the README: every option the
// program lists is described in both.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "support/program_runner.h"

namespace zk {
namespace {

// The options named in a text: "-h" and "--word" where an option can stand
// (after a blank, a comma, "[", "*" or "`").
std::set<std::string> OptionsIn(const std::string& text) {
  std::set<std::string> found;
  const std::regex option(R"((?:^|[\s,\[*`])(--?[a-z][a-z-]*))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
       it != std::sregex_iterator(); ++it)
    found.insert((*it)[1].str());
  return found;
}

// The part of a man page source under "# NAME" up to the next "# " heading.
std::string Section(const std::string& page, const std::string& name) {
  const std::size_t start = page.find("\n# " + name + "\n");
  if (start == std::string::npos) return "";
  const std::size_t end = page.find("\n# ", start + 1);
  return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(Options, EveryOptionOfHelpIsInTheManPageAndTheReadme) {
  int status = -1;
  const std::string help = test::Sh(std::string(ZELKOVA_BINARY) + " --help", &status);
  ASSERT_EQ(status, 0) << help;
  const std::set<std::string> listed = OptionsIn(help);
  ASSERT_TRUE(listed.count("--toggle") && listed.count("--help")) << help;
  EXPECT_EQ(test::Sh(std::string(ZELKOVA_BINARY) + " -h"), help);

  const std::string page = test::ReadFile(std::string(ZELKOVA_DATA) + "/man/zelkova.1.scd");
  const std::set<std::string> described = OptionsIn(Section(page, "OPTIONS"));
  const std::set<std::string> synopsis = OptionsIn(Section(page, "SYNOPSIS"));
  const std::set<std::string> readme =
      OptionsIn(test::ReadFile(std::string(ZELKOVA_DATA) + "/../README.md"));
  for (const std::string& o : listed) {
    EXPECT_TRUE(described.count(o)) << o << " is not under OPTIONS in zelkova.1.scd";
    if (o.starts_with("--")) {
      EXPECT_TRUE(synopsis.count(o)) << o << " is not in the SYNOPSIS of zelkova.1.scd";
      EXPECT_TRUE(readme.count(o)) << o << " is not in the README";
    }
  }
  // And the man page describes no option the program does not have.
  for (const std::string& o : described)
    EXPECT_TRUE(listed.count(o)) << o << " is in zelkova.1.scd but not in --help";
}

}  // namespace
}  // namespace zk
