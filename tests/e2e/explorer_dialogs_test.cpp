// The explorer's questions and choosers in the real window: what a person
// sees in the delete question, the folder chooser's start, a line feed
// pasted into the rename box, and deleting with a data folder that cannot
// be written.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "app/layout.h"
#include "core/components.h"
#include "settings/settings_file.h"
#include "support/file_panel_rows.h"
#include "support/program_runner.h"

namespace zk {
namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> out;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") out.push_back(n);
    }
    ::closedir(d);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The visible windows of the program other than its main window: its
// dialogs.
std::vector<std::string> Dialogs(const test::RunningProgram& p) {
  std::vector<std::string> out;
  std::istringstream ids(test::Sh("xdotool search --onlyvisible --class zelkova 2>/dev/null"));
  for (std::string id; std::getline(ids, id);)
    if (!id.empty() && id != p.window()) out.push_back(id);
  return out;
}

// Waits for a dialog other than notThis and answers its id ("" when none
// came).
std::string WaitForDialog(const test::RunningProgram& p, const std::string& notThis = "") {
  std::string found;
  test::WaitFor(
      [&] {
        for (const auto& id : Dialogs(p))
          if (id != notThis) found = id;
        return !found.empty();
      },
      10000);
  return found;
}

void KeysTo(const std::string& window, const std::string& keys) {
  test::Sh("xdotool windowfocus --sync " + window + " 2>/dev/null; xdotool key --delay 80 " + keys);
}

bool Gone(const test::RunningProgram& p, const std::string& dialog) {
  return test::WaitFor([&] {
    for (const auto& id : Dialogs(p))
      if (id == dialog) return false;
    return true;
  });
}

// The number of clearly blue pixels in a window: the question icon is blue,
// the rest of a plain dialog grey, white and black.
int BluePixels(const std::string& window, const std::string& png) {
  test::Sh("import -window " + window + " " + png + " 2>/dev/null");
  std::istringstream txt(test::Sh("convert " + png + " -depth 8 txt:- 2>/dev/null"));
  int blue = 0;
  for (std::string line; std::getline(txt, line);) {
    // The first line is a comment; then "x,y: (r,g,b)  #RRGGBB  srgb(...)".
    const auto hash = line.find('#');
    if (hash == 0 || hash == std::string::npos || line.size() < hash + 7) continue;
    const unsigned long rgb = std::strtoul(line.substr(hash + 1, 6).c_str(), nullptr, 16);
    const int r = static_cast<int>((rgb >> 16) & 255), g = static_cast<int>((rgb >> 8) & 255),
              b = static_cast<int>(rgb & 255);
    if (b - r > 60 && b > g) ++blue;
  }
  return blue;
}

// The search line takes commands only over more than five bookmarks.
std::string EightBookmarks() {
  std::string links;
  for (int i = 1; i <= 8; ++i)
    links +=
        "https://example.com/" + std::to_string(i) + "^tag^0^24.05.01 09:00:00^24.05.01 09:00:00\n";
  return links;
}

// A folder with two text files, shown in the explorer with the first one
// selected.
class ExplorerDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    ::mkdir(pics.c_str(), 0755);
    ::mkdir((pics + "/inner").c_str(), 0755);
    ::mkdir(data.c_str(), 0755);
    ::mkdir(other.c_str(), 0755);
    test::WriteFile(pics + "/a.txt", "a\n");
    test::WriteFile(pics + "/b.txt", "b\n");
  }
  void TearDown() override { test::Sh("chattr -i '" + data + "' 2>/dev/null"); }
  // Starts the program and shows pics with a.txt selected.
  void start() {
    program = std::make_unique<test::RunningProgram>(
        std::map<std::string, std::string>{{"dirs.txt", pics + "\n" + other + "\n"},
                                           {"links.txt", EightBookmarks()}},
        std::map<std::string, std::string>{{"XDG_DATA_HOME", data}});
    ASSERT_TRUE(program->start());
    program->type("pics-d");
    // inner, a.txt, b.txt and what a test adds (the listing arrives from the
    // worker): the second entry.
    ASSERT_TRUE(test::WaitForFilePanel(*program, -1, 0));
    program->key("Home Down");
  }

  test::TempFolder desk;
  std::string pics = desk.path() + "pics";
  std::string data = desk.path() + "data";
  // The jump to a remembered folder ("pics-d") needs a second one.
  std::string other = desk.path() + "other";
  std::unique_ptr<test::RunningProgram> program;
};

TEST_F(ExplorerDialogs, TheDeleteQuestionShowsTheQuestionIcon) {
  ASSERT_NO_FATAL_FAILURE(start());
  program->key("F8");
  const std::string dialog = WaitForDialog(*program);
  ASSERT_FALSE(dialog.empty()) << "no question appeared";
  EXPECT_GT(BluePixels(dialog, desk.path() + "question.png"), 100)
      << "see " << desk.path() << "question.png";
  KeysTo(dialog, "alt+n");
  EXPECT_TRUE(Gone(*program, dialog));
  EXPECT_TRUE(Exists(pics + "/a.txt"));
}

// A line feed pasted into the rename box makes no name with a line feed.
// F9 (which empties the clipboard) after Enter tells when Enter was handled.
TEST_F(ExplorerDialogs, TheRenameBoxRefusesAPastedLineFeed) {
  ASSERT_NO_FATAL_FAILURE(start());
  const std::string pasted = "two\nlines.txt";
  ASSERT_TRUE(test::CopyText(pasted));
  program->key("F2 ctrl+a ctrl+v Return F9");
  ASSERT_TRUE(test::WaitFor([] {
    return test::Sh("xclip -selection clipboard -o 2>/dev/null").empty();
  })) << "the keys were not handled";
  EXPECT_EQ(Names(pics), (std::vector<std::string>{"a.txt", "b.txt", "inner"}));
  // The box still renames with a name of one line.
  program->key("ctrl+a");
  program->type("c.txt");
  program->key("Return");
  EXPECT_TRUE(test::WaitFor([&] { return Exists(pics + "/c.txt"); }));
  EXPECT_FALSE(Exists(pics + "/a.txt"));
}

// The first Alt+D opens the chooser at the shown folder, where a typed name
// is taken at once: "inner" there is pics/inner, which is then listed (and
// so remembered in dirs.txt).
TEST_F(ExplorerDialogs, TheFolderChooserStartsAtTheShownFolderAndTakesATypedPath) {
  ASSERT_NO_FATAL_FAILURE(start());
  program->key("alt+d");
  const std::string dialog = WaitForDialog(*program);
  ASSERT_FALSE(dialog.empty()) << "no chooser appeared";
  test::Sh("xdotool windowfocus --sync " + dialog +
           " 2>/dev/null; xdotool type --delay 80 './inner'");
  KeysTo(dialog, "Return");
  EXPECT_TRUE(test::WaitFor(
      [&] { return program->read("dirs.txt").find(pics + "/inner\n") != std::string::npos; },
      10000))
      << program->read("dirs.txt");
  EXPECT_TRUE(Gone(*program, dialog));

  // A whole path typed into the next chooser is taken as well.
  const std::string elsewhere = desk.path() + "elsewhere";
  ASSERT_EQ(::mkdir(elsewhere.c_str(), 0755), 0);
  program->key("alt+d");
  const std::string again = WaitForDialog(*program, dialog);
  ASSERT_FALSE(again.empty()) << "no second chooser appeared";
  test::Sh("xdotool windowfocus --sync " + again + " 2>/dev/null; xdotool type --delay 80 '" +
           elsewhere + "'");
  KeysTo(again, "Return");
  EXPECT_TRUE(test::WaitFor(
      [&] { return program->read("dirs.txt").find(elsewhere + "\n") != std::string::npos; }, 10000))
      << program->read("dirs.txt");
}

// A move of a file with a long name ends in a long popup message: it is
// written on several lines inside the popup, none of it under the popup's
// left or right edge.
TEST_F(ExplorerDialogs, ALongPopupMessageWrapsInsideThePopup) {
  const std::string name =
      "a-file-name-far-too-long-for-one-line-of-the-popup-so-it-must-wrap-somewhere.txt";
  test::WriteFile(pics + "/" + name, "x\n");
  ASSERT_NO_FATAL_FAILURE(start());
  // inner, the long name, a.txt, b.txt: Alt+Z moves the selected file into
  // the folder above its own, which the question proposes.
  program->key("alt+z");
  const std::string dialog = WaitForDialog(*program);
  ASSERT_FALSE(dialog.empty()) << "no question appeared";
  KeysTo(dialog, "Return");
  ASSERT_TRUE(test::WaitFor([&] { return Exists(desk.path() + name); }));
  ASSERT_TRUE(Gone(*program, dialog));

  const Rect g = program->geometry();
  Layout l;
  l.W = g.width;
  l.H = g.height;
  const int left = g.left + g.width / 2 - ScaleW(l, 15), top = g.top + g.height / 2 - ScaleH(l, 15);
  const int width = ScaleW(l, 30), height = ScaleH(l, 30);
  const std::string png = desk.path() + "popup.png";
  std::vector<Color> middle;
  // The popup is drawn once the move is done; wait until its text shows.
  ASSERT_TRUE(test::WaitFor([&] {
    program->screenshot(png);
    middle = test::ScreenshotColumn(png, left + width / 2, top, height);
    return std::count(middle.begin(), middle.end(), middle.empty() ? 0 : middle[4]) <
           static_cast<long>(middle.size()) - 4;
  })) << "see "
      << png;
  const Color background = middle[4];
  // Text in the middle column: at least three separate bands of lines.
  int bands = 0;
  for (std::size_t y = 5; y + 5 < middle.size(); ++y)
    if (middle[y] != background && middle[y - 1] == background) ++bands;
  EXPECT_GE(bands, 3) << "see " << png;
  // Just inside the frame on both sides: no text.
  for (const int x : {left + 4, left + width - 5}) {
    const auto column = test::ScreenshotColumn(png, x, top + 4, height - 8);
    EXPECT_EQ(std::count(column.begin(), column.end(), background),
              static_cast<long>(column.size()))
        << "text at x " << x - g.left << ", see " << png;
  }
}

// F8 while the digest of a large file runs: the popup says why nothing is
// deleted, instead of nothing happening. The file is sparse: reading its
// 256 GB of zeros keeps the digest busy for far longer than the test needs.
TEST_F(ExplorerDialogs, DeleteWhileADigestRunsSaysSo) {
  const std::string big = pics + "/big.bin";
  const int fd = ::open(big.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, 256LL << 30), 0);
  ::close(fd);
  ASSERT_NO_FATAL_FAILURE(start());
  // inner, a.txt, b.txt, big.bin: F2 opens the details of big.bin with its
  // MD5 button.
  program->key("End F2");

  const Rect g = program->geometry();
  const Layout m = ComputeLayout(g.width, g.height, ParseSettings({}),
                                 [](int px, const std::string&) { return px + px / 4; });
  const Rect inside = m.component[Index(Component::PanelFilesInside)];
  const Rect bottom = m.component[Index(Component::PanelFilesBottom)];
  const Rect md5 = m.button[Index(Btn::btnMD5)];
  program->click(inside.left + bottom.left + md5.left + md5.width / 2,
                 inside.top + bottom.top + md5.top + md5.height / 2);

  const Rect popup = m.component[Index(Component::PanelPopup)];
  const std::string png = desk.path() + "busy.png";
  auto popupInk = [&] {
    program->screenshot(png);
    const auto column = test::ScreenshotColumn(png, g.left + popup.left + popup.width / 2,
                                               g.top + popup.top + 4, popup.height - 8);
    return !column.empty() &&
           std::count(column.begin(), column.end(), column[0]) < static_cast<long>(column.size());
  };
  ASSERT_FALSE(popupInk()) << "the popup shows before F8, see " << png;
  program->key("F8");
  EXPECT_TRUE(test::WaitFor(popupInk)) << "nothing said, see " << png;
  EXPECT_TRUE(Dialogs(*program).empty()) << "no question while the digest runs";
  EXPECT_TRUE(Exists(big));
}

// With a data folder that cannot be written there is no trash: the second
// question offers to delete for good, and Yes does.
TEST_F(ExplorerDialogs, AReadOnlyDataFolderAsksToDeletePermanently) {
  int status = 0;
  test::Sh("chattr +i '" + data + "' 2>/dev/null", &status);
  if (status != 0) GTEST_SKIP() << "cannot make the data folder read-only here (chattr)";
  ASSERT_NO_FATAL_FAILURE(start());
  program->key("F8");
  const std::string first = WaitForDialog(*program);
  ASSERT_FALSE(first.empty()) << "no question appeared";
  KeysTo(first, "alt+y");
  ASSERT_TRUE(Gone(*program, first));
  const std::string second = WaitForDialog(*program, first);
  ASSERT_FALSE(second.empty()) << "no second question";
  KeysTo(second, "alt+y");
  EXPECT_TRUE(test::WaitFor([&] { return !Exists(pics + "/a.txt"); }))
      << "the file was not deleted after the second Yes";
  EXPECT_TRUE(Exists(pics + "/b.txt"));
  EXPECT_FALSE(Exists(data + "/Trash"));
}

}  // namespace
}  // namespace zk
