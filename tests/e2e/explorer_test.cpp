// The file explorer and the image viewer in the real window: keys walk a
// prepared folder, files are renamed, deleted and copied on disk, and the
// real dialogs answer.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/file_panel_rows.h"
#include "support/program_runner.h"

namespace zk {
namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::string TwelveBookmarks() {
  std::string links;
  for (int i = 1; i <= 12; ++i)
    links += "https://example.com/p" + std::to_string(i) +
             "^tag^0^24.05.01 09:00:00^24.05.01 09:00:00\n";
  return links;
}

// Answers the dialog the program shows now (it is the visible window that is
// not the main window) with keys.
// The visible windows of the program other than its main window.
std::vector<std::string> Dialogs(const test::RunningProgram& p) {
  const std::string ids = test::Sh("xdotool search --onlyvisible --class zelkova 2>/dev/null");
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < ids.size()) {
    const std::size_t end = ids.find('\n', at);
    const std::string id = ids.substr(at, end - at);
    if (!id.empty() && id != p.window()) out.push_back(id);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return out;
}

void AnswerDialog(const test::RunningProgram& p, const std::string& keys) {
  std::string dialog;
  ASSERT_TRUE(test::WaitFor([&] {
    const std::vector<std::string> ids = Dialogs(p);
    if (!ids.empty()) dialog = ids.back();
    return !dialog.empty();
  })) << "no dialog appeared";
  test::Sh("xdotool windowfocus --sync " + dialog + " 2>/dev/null; xdotool key --delay 80 " + keys);
  // Answered once the dialog is gone.
  ASSERT_TRUE(test::WaitFor([&] {
    const std::vector<std::string> ids = Dialogs(p);
    return std::find(ids.begin(), ids.end(), dialog) == ids.end();
  })) << "the dialog stays";
}

TEST(Explorer, WalkRenameDeleteViewAndCopyInTheWindow) {
  test::TempFolder desk;
  const std::string pics = desk.path() + "pics", other = desk.path() + "other";
  ::mkdir(pics.c_str(), 0755);
  ::mkdir((pics + "/sub").c_str(), 0755);
  ::mkdir(other.c_str(), 0755);
  test::WriteFile(pics + "/a.txt", "a\n");
  test::WriteFile(other + "/wordfile.txt", "w\n");
  ASSERT_EQ(test::Sh("convert -size 64x48 xc:red '" + pics +
                     "/b.jpg' && convert -size 40x30 "
                     "xc:blue '" +
                     pics + "/c.jpg' && echo ok"),
            "ok\n");
  ::mkdir((desk.path() + "data").c_str(), 0755);
  test::RunningProgram p(
      {{"links.txt", TwelveBookmarks()}, {"dirs.txt", pics + "\n" + other + "\n"}},
      {{"XDG_DATA_HOME", desk.path() + "data"}});
  ASSERT_TRUE(p.start());
  const Rect configured = p.geometry();

  // "pics-d" shows the remembered folder; End, then Up three times reaches the
  // folder (folders come first), Enter goes into it, which remembers it.
  p.type("pics-d");
  // The listing arrives from the worker: sub, a.txt, b.jpg, c.jpg.
  ASSERT_TRUE(test::WaitForFilePanel(p, 4, 0));
  p.key("End Up Up Up Return");
  ASSERT_TRUE(test::WaitFor([&] {
    return p.read("dirs.txt").find(pics + "/sub\n") != std::string::npos;
  })) << p.read("dirs.txt");
  // Backspace goes back up with the subfolder selected: F2 renames it.
  p.key("BackSpace F2 ctrl+a");
  p.type("renamed");
  p.key("Return");
  ASSERT_TRUE(test::WaitFor([&] { return Exists(pics + "/renamed"); }));
  EXPECT_FALSE(Exists(pics + "/sub"));

  // Down to a.txt, F8, and Yes in the real question: it goes to the trash.
  p.key("Down F8");
  AnswerDialog(p, "alt+y");
  ASSERT_TRUE(test::WaitFor([&] { return !Exists(pics + "/a.txt"); }));
  EXPECT_TRUE(Exists(desk.path() + "data/Trash/files/a.txt"));
  // Listed again without it, the entry above selected.
  ASSERT_TRUE(test::WaitForFilePanel(p, 3, 0));

  // Down to the first picture, Enter shows it, Down steps to the next one,
  // Alt+J writes a half-size copy of that one.
  p.key("Down Return");
  EXPECT_TRUE(test::WaitFor([&] { return p.geometry().height > configured.height; }))
      << "the viewer takes the work area";
  p.key("Down");
  p.key("alt+j");
  AnswerDialog(p, "ctrl+a 5 0 comma 8 0 Return");
  ASSERT_TRUE(test::WaitFor([&] { return Exists(pics + "/c-j1.jpg"); }));
  EXPECT_EQ(test::Sh("identify -format '%wx%h' '" + pics + "/c-j1.jpg'"), "20x15");
  EXPECT_FALSE(Exists(pics + "/b-j1.jpg"));
  p.key("Escape");
  ASSERT_TRUE(test::WaitFor([&] { return p.geometry().height == configured.height; }));

  // The file search finds a file in the other remembered folder: F2 then
  // renames what it found.
  p.key("Escape Escape Escape");
  p.type("wordfile-f");
  ASSERT_TRUE(test::WaitForFilePanel(p, 1, 0));
  p.key("F2 ctrl+a");
  p.type("found.txt");
  p.key("Return");
  EXPECT_TRUE(test::WaitFor([&] { return Exists(other + "/found.txt"); }));
}

// A folder of 20,000 files listed from the search line: the read runs on the
// worker and the list arrives whole. Past the name order's limit the files
// stay in the order the system reads them, so once the listing is complete
// End then Enter opens the last file the system gives (the recording desktop
// writes down what it opens); before that, it opens some other entry, or
// nothing.
TEST(Explorer, AFolderOfTwentyThousandFilesListsFromTheSearchLine) {
  constexpr int kFiles = 20000;
  test::TempFolder desk;
  const std::string many = desk.path() + "many", other = desk.path() + "other";
  ::mkdir(many.c_str(), 0755);
  ::mkdir(other.c_str(), 0755);
  for (int i = 0; i < kFiles; ++i) {
    const int fd = ::creat((many + "/n" + std::to_string(i) + ".txt").c_str(), 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  std::string last;
  DIR* d = ::opendir(many.c_str());
  ASSERT_NE(d, nullptr);
  while (const dirent* e = ::readdir(d))
    if (e->d_name[0] != '.') last = e->d_name;
  ::closedir(d);
  auto environment = test::RecordingDesktop(desk.path());
  // Empty text files open with the recorder too.
  test::WriteFile(desk.path() + "config/mimeapps.list",
                  "[Default Applications]\ninode/directory=zk-recorder.desktop\n"
                  "text/plain=zk-recorder.desktop\napplication/x-zerosize=zk-recorder.desktop\n");
  test::WriteFile(desk.path() + "share/applications/zk-recorder.desktop",
                  "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + desk.path() +
                      "recorder.sh %f\nMimeType=inode/directory;text/plain;application/"
                      "x-zerosize;\nNoDisplay=true\n");
  test::RunningProgram p(
      {{"links.txt", TwelveBookmarks()}, {"dirs.txt", many + "\n" + other + "\n"}}, environment);
  ASSERT_TRUE(p.start());
  p.type("many-d");
  const std::string opened = desk.path() + "opened";
  const auto lastOpened = [&] {
    std::string all = test::ReadFile(opened);
    while (!all.empty() && all.back() == '\n') all.pop_back();
    return all.substr(all.rfind('\n') + 1);  // the whole text when it is one line
  };
  EXPECT_TRUE(test::WaitFor(
      [&] {
        p.key("End Return");
        return test::WaitForMs([&] { return lastOpened() == many + "/" + last; }, 1000);
      },
      60000))
      << "last opened: " << lastOpened();
  EXPECT_TRUE(p.running());
}

}  // namespace
}  // namespace zk
