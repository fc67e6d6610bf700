// What other programs leave beside links.txt, or in its place, while the
// window runs: named pipes, links out of the folder, a copy still being
// written, notes of deleted bookmarks with wrong dates or that list every
// bookmark, an editor that empties the file and pauses. Captures keep
// reaching the disk, nothing from outside the folder is taken in, and no
// bookmark is lost for good.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/layout.h"
#include "support/program_runner.h"
#include "support/session_bus.h"

namespace zk {
namespace {

using test::Sh;

int CountLines(const std::string& s) {
  return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

bool Holds(const std::string& links, const std::string& address) {
  return ("\n" + links).find("\n" + address + "^") != std::string::npos;
}

std::string Numbered(const std::string& site, int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += "https://" + site + ".example/" + std::to_string(i) + "^kept^0^24.05.05 09:03:07^\n";
  return out;
}

// The program's dialogs on show: its visible windows that are transient
// for another (the main window is not; GTK's helper windows are not).
int Dialogs(const std::string& mainWindow) {
  std::string pid = Sh("xdotool getwindowpid " + mainWindow + " 2>/dev/null");
  pid = pid.substr(0, pid.find('\n'));
  if (pid.empty()) return 0;
  const std::string all = Sh("xdotool search --onlyvisible --pid " + pid + " '' 2>/dev/null");
  int n = 0;
  for (std::size_t at = 0; at < all.size();) {
    std::size_t end = all.find('\n', at);
    if (end == std::string::npos) end = all.size();
    const std::string id = all.substr(at, end - at);
    at = end + 1;
    if (!id.empty() && Sh("xprop -id " + id + " WM_TRANSIENT_FOR 2>/dev/null").find("window id") !=
                           std::string::npos)
      ++n;
  }
  return n;
}

// Whether the message popup shows in the middle of the window: just inside
// its frame it is all one colour, where the list behind it has the lines
// between its rows.
bool PopupShown(const test::RunningProgram& p) {
  const Rect g = p.geometry();
  Layout l;
  l.W = g.width;
  l.H = g.height;
  const int left = g.left + g.width / 2 - ScaleW(l, 15);
  const int top = g.top + g.height / 2 - ScaleH(l, 15);
  const std::string png = p.path("popup.png");
  p.screenshot(png);
  const std::vector<Color> inside =
      test::ScreenshotColumn(png, left + 4, top + 4, ScaleH(l, 30) - 8);
  return !inside.empty() &&
         std::count(inside.begin(), inside.end(), inside[0]) == static_cast<long>(inside.size());
}

TEST(BesideLinks, PipesAndLinksUnderTheNamesOfCopiesAndNotesAreLeftAlone) {
  test::TempFolder outside;
  test::WriteFile(outside.path() + "elsewhere.txt",
                  "https://outside.example/^secret^0^24.05.05 09:03:07^\n");
  ASSERT_TRUE(test::CopyText("no link"));
  test::RunningProgram p({{"links.txt", Numbered("kept", 10)}});
  struct Junk {
    const char* name;
    const char* kind;  // "pipe" or the target of a symbolic link
  } const junk[] = {
      {"links.sync-conflict-20241216-101500-PIPEPIP.txt", "pipe"},
      {"links.sync-conflict-20241216-101500-ZEROZER.txt", "/dev/zero"},
      {"links (conflicted copy 2024-12-16 101500).txt", "outside"},
      {"links.deleted-pipehost.txt", "pipe"},
      {"links.deleted-outsidehost.txt", "outside"},
  };
  for (const Junk& j : junk) {
    const std::string path = p.path(j.name);
    const std::string kind = j.kind;
    if (kind == "pipe")
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    else
      ASSERT_EQ(::symlink((kind == "outside" ? outside.path() + "elsewhere.txt" : kind).c_str(),
                          path.c_str()),
                0);
  }
  ASSERT_TRUE(p.start());

  // Captures reach the disk: the writer is blocked by none of them.
  for (const char* link : {"https://first.example/", "https://second.example/"}) {
    ASSERT_TRUE(test::CopyText(link));
    ASSERT_TRUE(test::WaitFor([&] { return Holds(p.read("links.txt"), link); }))
        << p.read("links.txt");
  }
  const std::string links = p.read("links.txt");
  EXPECT_EQ(CountLines(links), 12) << links;
  EXPECT_FALSE(Holds(links, "https://outside.example/")) << links;
  // Each is still there for the user, and the user was told.
  for (const Junk& j : junk) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.path(j.name).c_str(), &st), 0) << j.name;
  }
  EXPECT_TRUE(test::WaitFor([&] { return PopupShown(p); })) << "no message";
}

TEST(BesideLinks, ANamedPipeInPlaceOfLinksIsRefusedWithAMessage) {
  ASSERT_TRUE(test::CopyText("no link"));
  test::RunningProgram p;
  ASSERT_EQ(::mkfifo(p.path("links.txt").c_str(), 0644), 0);
  p.launch();
  // The start goes on to its window and a message saying why no bookmarks
  // are read, instead of waiting on the pipe for ever.
  ASSERT_TRUE(test::WaitFor([&] {
    const std::string ours = Sh("xdotool search --onlyvisible --class '^zelkova$' 2>/dev/null");
    return !ours.empty() && Dialogs(ours.substr(0, ours.find('\n'))) > 0;
  })) << "no message";
  struct stat st {};
  ASSERT_EQ(::lstat(p.path("links.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A sync tool (or a user) writing a copy slowly under its final name: it is
// taken once whole, and removed only then.
TEST(BesideLinks, AConflictCopyStillBeingWrittenIsTakenWhole) {
  ASSERT_TRUE(test::CopyText("no link"));
  test::RunningProgram p({{"links.txt", Numbered("kept", 10)}});
  ASSERT_TRUE(p.start());
  const std::string copy = p.path("links.sync-conflict-20241216-101500-SLOWSLO.txt");
  std::FILE* out = std::fopen(copy.c_str(), "w");
  ASSERT_NE(out, nullptr);
  constexpr int kLines = 200;
  const std::string lines = Numbered("slow", kLines);
  std::size_t at = 0;
  for (int i = 0; i < kLines; ++i) {
    const std::size_t end = lines.find('\n', at) + 1;
    std::fwrite(lines.data() + at, 1, end - at, out);
    std::fflush(out);
    at = end;
    // The pace of a slow disk or network: the copy grows over a few seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
  std::fclose(out);
  ASSERT_TRUE(test::WaitFor([&] { return ::access(copy.c_str(), F_OK) != 0; }, 60000))
      << "the copy was never taken";
  const std::string links = p.read("links.txt");
  EXPECT_EQ(CountLines(links), 10 + kLines) << links;
  for (int i = 0; i < kLines; ++i)
    EXPECT_TRUE(Holds(links, "https://slow.example/" + std::to_string(i))) << i;
}

// Another computer's notes of deleted bookmarks: one dated far ahead still
// deletes, but a capture made afterwards wins over it; one that lists every
// bookmark deletes none of them.
TEST(BesideLinks, NotesOfDeletedBookmarksCannotUndoACaptureNorEmptyTheList) {
  ASSERT_TRUE(test::CopyText("no link"));
  const std::string ahead = "https://ahead.example/";
  const std::string aheadLine = ahead + "^kept^0^24.05.05 09:03:07^";
  test::RunningProgram p({{"links.txt", Numbered("kept", 30) + aheadLine + "\n"}});
  ASSERT_TRUE(p.start());

  // Deleted elsewhere, the note dated 2069.
  const std::string note = p.path("links.deleted-otherpc.txt");
  test::WriteFile(note, ahead + "^kept^0^24.05.05 09:03:07^69.12.31 23:59:59\n");
  ASSERT_TRUE(test::WaitFor([&] { return !Holds(p.read("links.txt"), ahead); }))
      << p.read("links.txt");

  // Captured again here, and the note changes again (another deletion):
  // the capture stays.
  ASSERT_TRUE(test::CopyText(ahead));
  ASSERT_TRUE(test::WaitFor([&] { return Holds(p.read("links.txt"), ahead); }));
  test::WriteFile(note, ahead + "^kept^0^24.05.05 09:03:07^69.12.31 23:59:59\n" +
                            "https://kept.example/0^kept^0^24.05.05 09:03:07^\n");
  ASSERT_TRUE(test::WaitFor([&] { return !Holds(p.read("links.txt"), "https://kept.example/0"); }))
      << p.read("links.txt");
  EXPECT_TRUE(Holds(p.read("links.txt"), ahead)) << p.read("links.txt");

  // A note that lists every bookmark: the list stays, the next capture is
  // added to it, and the note is left for the user.
  ASSERT_FALSE(PopupShown(p));
  test::WriteFile(p.path("links.deleted-everything.txt"), p.read("links.txt"));
  ASSERT_TRUE(test::WaitFor([&] { return PopupShown(p); })) << "no message";
  ASSERT_TRUE(test::CopyText("https://after-the-note.example/"));
  ASSERT_TRUE(
      test::WaitFor([&] { return Holds(p.read("links.txt"), "https://after-the-note.example/"); }));
  EXPECT_EQ(CountLines(p.read("links.txt")), 31) << p.read("links.txt");
  EXPECT_EQ(::access(p.path("links.deleted-everything.txt").c_str(), F_OK), 0);
}

// An editor that empties links.txt and then stays away: a capture made
// meanwhile waits for the file to stand still longer, and the bookmarks as
// they were are kept in links.txt~.
TEST(BesideLinks, AnEmptiedLinksFileKeepsItsBookmarksBesideIt) {
  ASSERT_TRUE(test::CopyText("no link"));
  const std::string existing = Numbered("old", 1000);
  test::RunningProgram p({{"links.txt", existing}});
  ASSERT_TRUE(p.start());
  std::FILE* editor = std::fopen(p.path("links.txt").c_str(), "r+");
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(::ftruncate(::fileno(editor), 0), 0);
  std::fclose(editor);
  ASSERT_TRUE(test::CopyText("https://copied-while-empty.example/"));
  ASSERT_TRUE(test::WaitFor(
      [&] { return Holds(p.read("links.txt"), "https://copied-while-empty.example/"); }, 60000));
  EXPECT_EQ(SortedLines(p.read("links.txt~")), SortedLines(existing));
}

// Another process holds Zelkova's lock on links.txt and does not let go:
// closing waits a bounded time, keeps the capture beside links.txt, and the
// next start saves it.
TEST(BesideLinks, ACaptureHeldUpByAnotherProcesssLockSurvivesClosing) {
  test::SessionBus bus;
  ASSERT_TRUE(bus.ok());
  ASSERT_TRUE(test::CopyText("no link"));
  test::RunningProgram p({{"links.txt", Numbered("kept", 30)}},
                         {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
  const std::string lock = p.path(".links.txt.zelkova-lock");
  test::WriteFile(lock, "");
  test::LockHolder holder(lock);
  ASSERT_TRUE(holder.holds());
  ASSERT_TRUE(p.start());
  const std::string link = "https://held.example/";
  ASSERT_TRUE(test::CopyText(link));
  // Captured (and announced), but not written.
  ASSERT_TRUE(test::WaitFor([&] { return bus.monitored().find(link) != std::string::npos; }));
  p.type("zz-q");
  ASSERT_TRUE(p.waitForExit(60000)) << "closing hangs";
  EXPECT_FALSE(Holds(p.read("links.txt"), link));
  EXPECT_NE(p.read("links.txt.zelkova-unsaved").find("+ " + link + "^tag1^0^"), std::string::npos)
      << p.read("links.txt.zelkova-unsaved");

  holder.release();
  // The next start takes it from the file beside links.txt, not from the
  // clipboard.
  ASSERT_TRUE(test::CopyText("no link"));
  ASSERT_TRUE(p.start());
  ASSERT_TRUE(test::WaitFor([&] { return Holds(p.read("links.txt"), link); }))
      << p.read("links.txt");
  EXPECT_NE(::access(p.path("links.txt.zelkova-unsaved").c_str(), F_OK), 0);
  EXPECT_EQ(CountLines(p.read("links.txt")), 31);
}

TEST(BesideLinks, AFolderInPlaceOfTheLockIsRefusedWithAMessage) {
  ASSERT_TRUE(test::CopyText("no link"));
  test::RunningProgram p({{"links.txt", Numbered("kept", 10)}});
  ASSERT_EQ(::mkdir(p.path(".links.txt.zelkova-lock").c_str(), 0755), 0);
  ASSERT_TRUE(p.start());
  ASSERT_TRUE(test::CopyText("https://unlocked.example/"));
  ASSERT_TRUE(test::WaitFor([&] { return Dialogs(p.window()) > 0; })) << "no message";
  EXPECT_EQ(p.read("links.txt"), Numbered("kept", 10));
}

// A program that adds a line to links.txt every 100 ms, for longer than
// the file ever stands still: a capture still reaches the disk, and every
// line of the other program stays.
TEST(BesideLinks, ACaptureReachesAFileAnotherProgramNeverStopsWriting) {
  ASSERT_TRUE(test::CopyText("no link"));
  test::RunningProgram p({{"links.txt", Numbered("kept", 10)}});
  ASSERT_TRUE(p.start());
  std::atomic<bool> writing{true};
  std::atomic<int> written{0};
  std::thread other([&] {
    while (writing) {
      std::FILE* f = std::fopen(p.path("links.txt").c_str(), "a");
      if (f) {
        std::fprintf(f, "https://busy.example/%d^busy^0^24.05.05 09:03:07^\n", written.load());
        std::fclose(f);
        ++written;
      }
      // The pace of the other program.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  const bool captured =
      test::CopyText("https://during-the-writes.example/") &&
      test::WaitFor(
          [&] { return Holds(p.read("links.txt"), "https://during-the-writes.example/"); }, 90000);
  writing = false;
  other.join();
  ASSERT_TRUE(captured) << "no capture reached the disk";
  ASSERT_TRUE(test::WaitFor([&] {
    const std::string links = p.read("links.txt");
    for (int i = 0; i < written; ++i)
      if (!Holds(links, "https://busy.example/" + std::to_string(i))) return false;
    return true;
  }));
}

// A sync tool's conflict copy of this computer's own note of deleted
// bookmarks is folded into the note and removed.
TEST(BesideLinks, ConflictCopiesOfTheOwnNoteDoNotPileUp) {
  ASSERT_TRUE(test::CopyText("no link"));
  test::RunningProgram p({{"links.txt", Numbered("kept", 10)}});
  std::string host = Sh("hostname");
  host.erase(host.find_last_not_of("\n") + 1);
  const std::string copy =
      p.path("links.deleted-" + host + ".sync-conflict-20241216-101500-ABCDEFG.txt");
  const std::string gone = "https://gone.example/^t^0^24.05.05 09:03:07^\n";
  test::WriteFile(copy, gone);
  ASSERT_TRUE(p.start());
  ASSERT_TRUE(test::CopyText("https://capture.example/"));
  ASSERT_TRUE(test::WaitFor([&] { return ::access(copy.c_str(), F_OK) != 0; }))
      << "the copy stayed";
  EXPECT_NE(p.read("links.deleted-" + host + ".txt").find(gone), std::string::npos);
}

}  // namespace
}  // namespace zk
