#include "app/startup.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "bookmarks/link_file.h"
#include "core/file_io.h"
#include "support/fakes.h"

namespace zk {
namespace {

using C = Component;

std::size_t Position(const std::vector<std::string>& calls, const std::string& call) {
  return static_cast<std::size_t>(std::find(calls.begin(), calls.end(), call) - calls.begin());
}

// The window's making only begins the links.txt read (see the next test):
// no list, setting or button is there before the start-up runs.
TEST(Startup, CreationFillsNothingIn) {
  test::FakeApp f;
  f.write("links.txt", "a^b\n");
  f.write("settings.txt", "window-size=90\n");
  FormCreate(f.app);
  EXPECT_TRUE(f.app.state.FavList.empty());
  EXPECT_EQ(f.app.state.Settings.WindowSize, 0);
  EXPECT_FALSE(f.app.state.ButtonsCreated);
}

// links.txt is read from the window's making on; the start-up shows it
// whether the read ended before the start-up ran or after.
TEST(Startup, TheLinksReadBegunAtCreationIsShownWhicheverEndsFirst) {
  for (bool readEndsFirst : {true, false}) {
    SCOPED_TRACE(readEndsFirst);
    test::FakeApp f;
    f.write("links.txt", "a^t^0^24.01.01 00:00:00^\nb^t^0^24.02.01 00:00:00^\n");
    f.worker.holdWork = !readEndsFirst;
    FormCreate(f.app);
    EXPECT_TRUE(f.app.state.FavList.empty());
    TimerStartTimer(f.app);
    if (!readEndsFirst) {
      EXPECT_TRUE(f.app.state.FavList.empty());
      EXPECT_EQ(f.timers.running.count(Timer::TimerClip), 0u) << "the watch waits for the list";
      f.worker.runPending();
    }
    EXPECT_EQ(ToStrings(f.app.state.FavList.lines()),
              (std::vector<std::string>{"b^t^0^24.02.01 00:00:00^", "a^t^0^24.01.01 00:00:00^"}));
    EXPECT_EQ(f.timers.running.count(Timer::TimerClip), 1u);
  }
}

// The program begins reading links.txt before the window is made; the
// start-up shows that read as it shows the window's own, and a change made
// to the file once the read began is taken in afterwards (the read may have
// seen the file before the change or after it). A read begun in another
// folder is not shown.
TEST(Startup, TheLinksReadBegunBeforeTheWindowIsShownAndAChangeAfterItTakenIn) {
  for (bool thisFolder : {true, false}) {
    SCOPED_TRACE(thisFolder);
    test::FakeApp f;
    test::TempFolder other;
    f.write("links.txt", "a^t^0^24.01.01 00:00:00^\n");
    test::WriteFile(other.path() + "links.txt", "elsewhere^t^0^24.01.01 00:00:00^\n");
    f.app.state.LinksAhead.early = StartEarlyLinksRead(thisFolder ? f.folder : other.path());
    ASSERT_TRUE(f.app.state.LinksAhead.early);
    if (thisFolder) f.write("links.txt", "a^t^0^24.01.01 00:00:00^\nb^t^0^24.02.01 00:00:00^\n");
    FormCreate(f.app);
    TimerStartTimer(f.app);
    while (!f.worker.pending.empty()) f.worker.runPending();
    const std::vector<std::string> shown = ToStrings(f.app.state.FavList.lines());
    if (thisFolder)
      EXPECT_EQ(shown,
                (std::vector<std::string>{"b^t^0^24.02.01 00:00:00^", "a^t^0^24.01.01 00:00:00^"}));
    else
      EXPECT_EQ(shown, (std::vector<std::string>{"a^t^0^24.01.01 00:00:00^"}));
    EXPECT_FALSE(f.app.state.Saves[DataFile::Links].loading);
    EXPECT_TRUE(f.dialogs.messages.empty());
  }
}

TEST(Startup, RunsItsStepsInOrderWithTheFiles) {
  test::FakeApp f;
  f.write("language.txt", "search=Type here\nitems-found=Found\n");
  f.write("settings.txt", "window-size=60\n");
  f.write("links.txt", "old^t^0^24.01.01 00:00:00^x\nnew^t^0^24.02.01 00:00:00^x\n");
  f.timers.start(Timer::TimerStart, kStartDelayMs);
  f.screen.focus.reset();
  TimerStartTimer(f.app);

  const auto& calls = f.timers.calls;
  EXPECT_EQ(calls[1], "stop 0");  // the start timer first
  EXPECT_EQ(f.timers.running.count(Timer::TimerStart), 0u);
  EXPECT_EQ(f.timers.running.at(Timer::TimerClip), 800);
  EXPECT_EQ(f.timers.running.at(Timer::TimerResize), 100);

  const auto& shown = f.screen.calls;
  EXPECT_EQ(shown.front(), "hide PanelImageViewer");
  const std::vector<std::string> hidden = {
      "hide PanelInfo",        "hide PanelMessage", "hide PanelSettings", "hide PanelFiles",
      "hide PanelFilesBottom", "hide MemoPopular",  "hide PanelPopup"};
  for (const auto& h : hidden) EXPECT_LT(Position(shown, h), shown.size()) << h;

  // The window is sized from window-size and the work area, then laid out.
  EXPECT_EQ(f.screen.bounds, (Rect{384, 210, 1152, 630}));
  EXPECT_EQ(f.screen.layouts, 1);
  EXPECT_EQ(f.app.state.Metrics.H, 630);

  EXPECT_EQ(f.app.state.FavList.size(), 2u);
  EXPECT_EQ(f.app.state.List.order(), BookmarkOrder::DateAdded);
  EXPECT_EQ(f.app.state.button(Btn::btnSearchClose).ButtonText, "Found:  2  /  2");
  EXPECT_EQ(f.screen.text(C::MemoSearch), "Type here");
  EXPECT_EQ(f.screen.focus, C::MemoSearch);
  EXPECT_EQ(f.screen.appTitle, "Zelkova 2024.05");
  EXPECT_EQ(f.screen.caption, "Zelkova");
  EXPECT_EQ(f.random.seeds.size(), 1u);
}

TEST(Startup, MissingFilesStillRunToTheEnd) {
  test::FakeApp f;
  TimerStartTimer(f.app);
  EXPECT_TRUE(f.app.state.FavList.empty());
  EXPECT_EQ(f.app.state.Settings.WindowSize, 80);
  EXPECT_EQ(f.app.state.button(Btn::btnSearchClose).ButtonText, "Search");
  EXPECT_EQ(f.app.state.button(Btn::btnFileDel).ButtonText, " [F8]");
  EXPECT_EQ(f.screen.caption, "Zelkova");
  EXPECT_TRUE(f.dialogs.messages.empty());
}

TEST(Startup, EmptyLinksFileShowsNoneOfNone) {
  test::FakeApp f;
  f.write("links.txt", "");
  f.write("language.txt", "items-found=Found\n");
  TimerStartTimer(f.app);
  EXPECT_EQ(f.app.state.button(Btn::btnSearchClose).ButtonText, "Found:  0  /  0");
}

TEST(Startup, RemovesLeftoversOfKilledSavesOnly) {
  test::FakeApp f;
  f.write("links.txt", "a^t\n");
  for (const char* name : {"links.txt.zelkova-save-Ab12Cd", "settings.txt.zelkova-save-000000",
                           "dirs.txt.zelkova-save-zzzzzz", "links.txt.bak", "notes.txt"})
    f.write(name, "x");
  TimerStartTimer(f.app);
  for (const char* gone : {"links.txt.zelkova-save-Ab12Cd", "settings.txt.zelkova-save-000000",
                           "dirs.txt.zelkova-save-zzzzzz"})
    EXPECT_FALSE(IsFile(f.path(gone))) << gone;
  for (const char* kept : {"links.txt", "links.txt.bak", "notes.txt"})
    EXPECT_TRUE(IsFile(f.path(kept))) << kept;
  EXPECT_EQ(f.app.state.FavList.size(), 1u);
}

TEST(Shutdown, StopsTimersAndWritesNothing) {
  test::FakeApp f;
  f.write("links.txt", "b^t\r\na^t\r\n");
  TimerStartTimer(f.app);
  FormClose(f.app);
  EXPECT_TRUE(f.timers.running.empty());
  EXPECT_EQ(f.read("links.txt"), "b^t\r\na^t\r\n");
  EXPECT_TRUE(f.app.state.FavList.empty());
}

}  // namespace
}  // namespace zk
