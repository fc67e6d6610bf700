// Finding, editing and opening bookmarks in the real window.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "app/layout.h"
#include "app/text.h"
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

}  // namespace
}  // namespace zk
