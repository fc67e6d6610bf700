// Copying a link anywhere on the desktop makes it a bookmark, announced by a
// desktop notification; F9 empties the clipboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <thread>

#include "support/program_runner.h"
#include "support/session_bus.h"

namespace zk {
namespace {

using test::Sh;

int CountLines(const std::string& s) {
  return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

TEST(Clipboard, CopiedLinkBecomesABookmarkWithANotification) {
  test::SessionBus bus;
  ASSERT_TRUE(bus.ok());
  const std::string existing = "https://kept.example/^news^4^24.05.05 09:03:07^24.05.05 09:03:07\n";
  test::RunningProgram p({{"links.txt", existing}}, {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
  ASSERT_TRUE(p.start());

  const std::string link = "https://captured.example/page?x=1";
  ASSERT_TRUE(test::CopyText(link));
  ASSERT_TRUE(test::WaitFor([&] { return CountLines(p.read("links.txt")) == 2; }, 20000))
      << p.read("links.txt");
  const std::string links = p.read("links.txt");
  const std::regex captured(
      "https://captured\\.example/page\\?x=1\\^tag1\\^0\\^"
      "(\\d\\d\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d)\\^(\\d\\d\\.\\d\\d\\.\\d\\d "
      "\\d\\d:\\d\\d:\\d\\d)\\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(links, m, captured)) << links;
  EXPECT_EQ(m[1], m[2]);
  EXPECT_NE(links.find(existing), std::string::npos);

  ASSERT_TRUE(test::WaitFor([&] { return bus.monitored().find(link) != std::string::npos; }, 20000))
      << bus.monitored();
  const std::string calls = bus.monitored();
  std::size_t notifies = 0;
  for (auto at = calls.find("member=Notify"); at != std::string::npos;
       at = calls.find("member=Notify", at + 1))
    ++notifies;
  EXPECT_EQ(notifies, 1u) << calls;

  // The same link in other letters is already a bookmark.
  // Copies are taken in order: once the link copied after it is stored,
  // the one in other letters was looked at too.
  ASSERT_TRUE(test::CopyText("HTTPS://CAPTURED.EXAMPLE/PAGE?X=1"));
  ASSERT_TRUE(test::CopyText("https://next.example/"));
  ASSERT_TRUE(test::WaitFor([&] { return CountLines(p.read("links.txt")) == 3; }))
      << p.read("links.txt");
  EXPECT_EQ(p.read("links.txt").find("CAPTURED"), std::string::npos) << p.read("links.txt");

  // F9 empties the clipboard.
  p.key("F9");
  EXPECT_TRUE(
      test::WaitFor([] { return Sh("xclip -selection clipboard -o 2>/dev/null").empty(); }, 20000));
}

// The window answers a D-Bus call to its application object on its main
// loop: a method call that comes back shows the loop is free. gdbus gives up
// after timeoutS seconds.
bool WindowAnswers(const std::string& busAddress, int timeoutS) {
  const std::string env = "DBUS_SESSION_BUS_ADDRESS='" + busAddress + "' ";
  const std::string names = Sh(env +
                               "gdbus call --session --dest org.freedesktop.DBus --object-path / "
                               "--method org.freedesktop.DBus.ListNames 2>/dev/null");
  std::smatch m;
  if (!std::regex_search(names, m, std::regex("org\\.zelkova\\.Zelkova\\.f[0-9]+"))) return false;
  const std::string name = m[0];
  std::string path = "/" + name;
  std::replace(path.begin(), path.end(), '.', '/');
  int status = -1;
  Sh(env + "gdbus call --session --timeout " + std::to_string(timeoutS) + " --dest " + name +
         " --object-path " + path +
         " --method org.freedesktop.DBus.Introspectable.Introspect >/dev/null 2>&1",
     &status);
  return status == 0;
}

TEST(Clipboard, HugeTextsAreShownNeverStoredAndTheWindowKeepsAnswering) {
  test::SessionBus bus;
  ASSERT_TRUE(bus.ok());
  const std::string existing = "https://kept.example/^news^4^24.05.05 09:03:07^24.05.05 09:03:07\n";
  ASSERT_TRUE(test::CopyText("no link"));
  test::RunningProgram p({{"links.txt", existing}}, {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
  ASSERT_TRUE(p.start());
  ASSERT_TRUE(WindowAnswers(bus.address(), 5));

  for (int megabytes : {10, 50}) {
    const std::string big = p.path("big.txt");
    {
      std::ofstream out(big);
      out << "https://evil.example/" << std::string(megabytes * 1024 * 1024, 'a');
    }
    Sh("xclip -selection clipboard -loops 0 < '" + big + "' >/dev/null 2>&1 &");
    // Several ticks while the text is read and shown: every call is answered
    // within a second.
    for (int i = 0; i < 8; ++i) {
      EXPECT_TRUE(WindowAnswers(bus.address(), 1)) << megabytes << " MB, call " << i;
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    EXPECT_EQ(p.read("links.txt"), existing) << megabytes << " MB";
  }

  // The watcher still takes the next link.
  ASSERT_TRUE(test::CopyText("https://after.example/"));
  ASSERT_TRUE(test::WaitFor([&] { return CountLines(p.read("links.txt")) == 2; }, 20000))
      << p.read("links.txt").size();
  EXPECT_EQ(p.read("links.txt").find("evil"), std::string::npos);
}

TEST(Clipboard, LinksCopiedQuicklyOneAfterAnotherAreAllStoredOnce) {
  test::SessionBus bus;
  ASSERT_TRUE(bus.ok());
  const std::string existing = "https://kept.example/^news^4^24.05.05 09:03:07^24.05.05 09:03:07\n";
  // Whatever an earlier test left on the clipboard would be taken at start.
  ASSERT_TRUE(test::CopyText("no link"));
  test::RunningProgram p({{"links.txt", existing}}, {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
  ASSERT_TRUE(p.start());

  constexpr int kLinks = 50;
  for (int i = 0; i < kLinks; ++i) {
    ASSERT_TRUE(test::CopyText("https://quick.example/" + std::to_string(i)));
    // The pace of someone copying link after link as fast as they can.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(test::WaitFor([&] { return CountLines(p.read("links.txt")) == kLinks + 1; }, 20000))
      << p.read("links.txt");
  const std::string links = "\n" + p.read("links.txt");
  for (int i = 0; i < kLinks; ++i) {
    const std::string line = "https://quick.example/" + std::to_string(i) + "^tag1^0^";
    const auto first = links.find("\n" + line);
    ASSERT_NE(first, std::string::npos) << i << "\n" << links;
    EXPECT_EQ(links.find("\n" + line, first + 1), std::string::npos) << i;
  }
}

// Thirty bookmarks, enough for the search line to filter.
std::string ThirtyBookmarks() {
  std::string out;
  for (int i = 1; i <= 30; ++i)
    out += "https://example.com/page" + std::to_string(i) + "^tag" + std::to_string(i) + "^" +
           std::to_string(i) + "^24.05.08 09:03:07^24.05.08 09:03:07\n";
  return out;
}

bool Holds(const std::string& links, const std::string& address) {
  return ("\n" + links).find("\n" + address + "^") != std::string::npos;
}

TEST(Clipboard, ABookmarkDeletedWhileItsLinkIsOnTheClipboardStaysDeletedUntilCopiedAgain) {
  ASSERT_TRUE(test::CopyText("no link"));
  test::RunningProgram p({{"links.txt", ThirtyBookmarks()}});
  ASSERT_TRUE(p.start());
  const std::string link = "https://deleted.example/again";
  ASSERT_TRUE(test::CopyText(link));
  ASSERT_TRUE(test::WaitFor([&] { return Holds(p.read("links.txt"), link); }))
      << p.read("links.txt");

  // Found by the search, then deleted in the edit panel.
  p.type("deleted.ex");
  p.key("alt+e");
  p.key("alt+q");
  ASSERT_TRUE(test::WaitFor([&] { return !Holds(p.read("links.txt"), link); }))
      << p.read("links.txt");

  // Ticks go on: a link copied later is stored, and ticks take copies in
  // order, so every tick that could have brought the deleted one back ran.
  ASSERT_TRUE(test::CopyText("https://later.example/"));
  ASSERT_TRUE(test::WaitFor([&] { return Holds(p.read("links.txt"), "https://later.example/"); }))
      << p.read("links.txt");
  EXPECT_FALSE(Holds(p.read("links.txt"), link)) << p.read("links.txt");

  // Copied again, it is a bookmark again.
  ASSERT_TRUE(test::CopyText(link));
  EXPECT_TRUE(test::WaitFor([&] { return Holds(p.read("links.txt"), link); }))
      << p.read("links.txt");
}

// A terminal copies a selected line with its line break (xterm, with its
// selection put on the clipboard): the link is taken without it.
TEST(Clipboard, ALinkCopiedFromATerminalLineIsTakenWithoutItsLineBreak) {
  ASSERT_TRUE(test::CopyText("no link"));
  test::RunningProgram p({{"links.txt", ThirtyBookmarks()}});
  ASSERT_TRUE(p.start());

  const std::string link = "https://terminal.example/path?a=1";
  test::WriteFile(p.path("line.txt"), link + "\n");
  // A still terminal in a known place that shows the line at its top.
  test::Sh(
      "xterm -geometry 80x5+0+0 -fa '' -fn fixed -xrm 'XTerm*selectToClipboard: true' "
      "-title zk-terminal -e sh -c 'cat " +
      p.path("line.txt") + "; exec sleep 600' >/dev/null 2>&1 & echo $! > " + p.path("xterm.pid"));
  struct Stop {
    std::string pidFile;
    ~Stop() { test::Sh("kill $(cat '" + pidFile + "') 2>/dev/null"); }
  } stop{p.path("xterm.pid")};
  std::string terminal;
  ASSERT_TRUE(test::WaitFor([&] {
    terminal = test::Sh("xdotool search --onlyvisible --name '^zk-terminal$' 2>/dev/null");
    return !terminal.empty();
  }));
  terminal = terminal.substr(0, terminal.find('\n'));
  // A triple click selects the whole line; the terminal then owns the
  // clipboard with it. Clicked again until the text is there: the terminal
  // may not have drawn its line at the first click.
  ASSERT_TRUE(test::WaitFor([&] {
    test::Sh("xdotool mousemove --window " + terminal + " 20 6 click --repeat 3 --delay 80 1");
    return test::Sh("xclip -o -selection clipboard 2>/dev/null").find("terminal.example") !=
           std::string::npos;
  }));
  EXPECT_EQ(test::Sh("xclip -o -selection clipboard 2>/dev/null"), link + "\n");

  ASSERT_TRUE(test::WaitFor([&] { return Holds(p.read("links.txt"), link); }))
      << p.read("links.txt");
  EXPECT_EQ(p.read("links.txt").find(link + "\n"), std::string::npos) << "the line break stayed";
}

}  // namespace
}  // namespace zk
