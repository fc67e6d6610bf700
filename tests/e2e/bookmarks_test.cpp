// Finding, editing and opening bookmarks in the real window.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <thread>

#include "app/layout.h"
#include "core/text.h"
#include "settings/settings_file.h"
#include "support/program_runner.h"

namespace zk {
namespace {

std::string ThirtyBookmarks(const std::string& folder) {
  std::string links;
  for (int i = 1; i <= 29; ++i) {
    char line[160];
    std::snprintf(
        line, sizeof line,
        "https://example.com/page%d^tag%d news^%d^24.05.%02d 09:03:07^24.06.01 10:00:00\n", i,
        i % 4, i, i % 28 + 1);
    links += line;
  }
  links += folder + "^folderbm^0^24.01.01 00:00:00^24.01.01 00:00:00\n";
  return links;
}

TEST(Bookmarks, SearchEditAndOpenInTheWindow) {
  test::TempFolder desk;
  const std::string folderBookmark = desk.path() + "My Folder";
  ::mkdir(folderBookmark.c_str(), 0755);
  test::RunningProgram p({{"links.txt", ThirtyBookmarks(folderBookmark)}},
                         test::RecordingDesktop(desk.path()));
  ASSERT_TRUE(p.start());

  // Typing replaces the prompt and filters; the first match is selected.
  p.type("page7");
  p.key("alt+e");
  p.key("ctrl+a");
  p.type("edited tag");
  p.key("Return");
  ASSERT_TRUE(test::WaitFor(
      [&] {
        return p.read("links.txt")
                   .find("https://example.com/page7^edited tag^7^24.05.08 09:03:07^") !=
               std::string::npos;
      },
      2000))
      << p.read("links.txt");
  const std::string edited = p.read("links.txt");
  EXPECT_EQ(std::count(edited.begin(), edited.end(), '\n'), 30);

  // Up and Down in the edit panel keep the focus in the box being typed in:
  // Enter then saves the tag just typed.
  p.key("alt+e End");
  p.type("X");
  p.key("Down Up Down Return");
  ASSERT_TRUE(test::WaitFor(
      [&] { return p.read("links.txt").find("/page7^edited tagX^") != std::string::npos; }, 20000))
      << p.read("links.txt");

  // Escape with nothing open starts a new search in the search line; Enter
  // opens the selected folder bookmark with the desktop's handler and counts
  // the visit.
  p.key("Escape");
  p.type("folderbm");
  p.key("Return");
  ASSERT_TRUE(
      test::WaitFor([&] { return !test::ReadFile(desk.path() + "opened").empty(); }, 20000));
  EXPECT_EQ(test::ReadFile(desk.path() + "opened"), folderBookmark + "\n");
  EXPECT_TRUE(test::WaitFor(
      [&] {
        return p.read("links.txt").find(folderBookmark + "^folderbm^1^24.01.01 00:00:00^") !=
               std::string::npos;
      },
      2000))
      << p.read("links.txt");
}

// Backspace, Delete and a paste search again with the whole text; a text
// they leave ending in "-q" is searched for, not obeyed.
TEST(Bookmarks, DeletingWidensTheSearchAndRunsNoCommand) {
  test::TempFolder desk;
  std::string links;
  // Newest first: alpha-tree heads the list, alpha-one ends the alphas.
  const char* names[] = {"alpha-tree", "alpha-six", "alpha-one", "beta", "gamma", "delta", "eps"};
  for (int i = 0; i < 7; ++i) {
    const std::string folder = desk.path() + names[i];
    ::mkdir(folder.c_str(), 0755);
    links += folder + "^t^0^24.01." + std::to_string(20 - i) + " 00:00:00^24.01.01 00:00:00\n";
  }
  test::RunningProgram p({{"links.txt", links}}, test::RecordingDesktop(desk.path()));
  ASSERT_TRUE(p.start());
  const std::string opened = desk.path() + "opened";
  auto openedLines = [&](int n) {
    return test::WaitFor(
        [&] {
          const std::string o = test::ReadFile(opened);
          return std::count(o.begin(), o.end(), '\n') >= n;
        },
        20000);
  };

  // "alpha-t" finds one: Up wraps to that same row, Enter opens it.
  p.type("alpha-t");
  p.key("Up Return");
  ASSERT_TRUE(openedLines(1));
  // Back to "alpha-": all three alphas, so Up wraps to the last of them.
  p.key("BackSpace Up Return");
  ASSERT_TRUE(openedLines(2));
  EXPECT_EQ(test::ReadFile(opened), desk.path() + "alpha-tree\n" + desk.path() + "alpha-one\n");

  // Backspace and Delete leave "alpha-q", a paste puts it: the program runs on.
  p.key("Escape");
  p.type("alpha-zq");
  p.key("Left BackSpace");
  p.key("Escape");
  p.type("alpha-zq");
  p.key("Home Right Right Right Right Right Right Delete");
  ASSERT_TRUE(test::CopyText("alpha-q"));
  p.key("Escape ctrl+v");
  ASSERT_TRUE(p.sync());
  EXPECT_TRUE(p.running());
  // Typed, the same text closes it.
  p.key("Escape");
  p.type("alpha-q");
  EXPECT_TRUE(p.waitForExit());
}

}  // namespace
}  // namespace zk
