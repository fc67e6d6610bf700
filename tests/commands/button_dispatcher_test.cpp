/*
 * Clicks buttons on a program over fakes and checks what the click leaves in the bookmark list,
 * the panels, the window bounds and the addresses handed to the desktop. The table tests build a
 * new Desk inside the loop, so what one click changes cannot reach the next case. Where a test
 * clicks more than once on the same Desk, the later click depends on the state set up or left
 * before it.
 */
#include "commands/button_dispatcher.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <set>

#include "commands/desk.h"

namespace zk {
namespace {

using test::Desk;
using C = Component;

TEST(ButtonClick, LinesAndLabelsDoNothing) {
  for (Btn b : {Btn::btnLineSearch, Btn::btnLineUnderDir, Btn::btnLineDirsMiddle,
                Btn::btnPanelFilesNumberOf, Btn::btnPanelFilePath, Btn::btnPanelFilesInfo}) {
    SCOPED_TRACE(ButtonName(b));
    Desk d;
    // Taken before the click, for comparison after it. Desk empties its record of screen calls at
    // the end of its constructor, so an empty record below means the click itself made none.
    const auto state = d.f.app.state.FavList;
    const auto bounds = d.f.screen.bounds;
    ButtonClick(d.f.app, b);
    EXPECT_TRUE(d.f.screen.calls.empty());
    EXPECT_EQ(d.f.app.state.FavList, state);
    EXPECT_EQ(d.f.screen.bounds, bounds);
    EXPECT_TRUE(d.f.desktop.urls.empty());
    EXPECT_FALSE(d.f.screen.closed);
  }
}

TEST(ButtonClick, EachButtonHasOneRow) {
  std::set<Btn> seen;
  // insert reports false for a button already in the set, so a second row for the same button
  // fails here.
  for (const ButtonRow& row : ButtonRows()) EXPECT_TRUE(seen.insert(row.button).second);
}

TEST(ButtonClick, OrderButtonsSortTheBookmarks) {
  struct Case {
    Btn button;
    BookmarkOrder order;
    const char* first;  // the first row afterwards
  } cases[] = {
      {Btn::btnCompareFavCount, BookmarkOrder::Count, "https://d.example/"},
      {Btn::btnCompareFavDateAdded, BookmarkOrder::DateAdded, "note one"},
      {Btn::btnCompareFavDateModified, BookmarkOrder::DateModified, "note one"},
      {Btn::btnCompareFavTag, BookmarkOrder::Tag, "note one"},
      {Btn::btnCompareFavPath, BookmarkOrder::Path, "https://a.example/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ButtonName(c.button));
    Desk d;
    // Setting the order does not sort: the lines still stand in the path order the Desk was built
    // with. So the tag case needs the click to sort as well, although its order is already the one
    // set.
    d.f.app.state.List.setOrder(BookmarkOrder::Tag);
    ButtonClick(d.f.app, c.button);
    EXPECT_EQ(d.f.app.state.List.order(), c.order);
    // The expected first rows follow from the Desk's lines: d.example has the highest count, 4;
    // "note one" has the latest dates, 24.01.05, and its tag ".text" sorts before the tags that
    // begin with a letter.
    const std::string first = d.f.app.state.FavList.front().str();
    EXPECT_EQ(first.substr(0, first.find('^')), c.first);
  }
}

TEST(ButtonClick, PanelButtons) {
  struct Case {
    Btn button;
    Component panel;
    bool shownAfter;
  } cases[] = {
      {Btn::btnShowDirs, C::PanelFiles, true},
      {Btn::btnFilesClose, C::PanelFiles, false},
      {Btn::btnShowSettings, C::PanelSettings, true},
      {Btn::btnSettingsClose, C::PanelSettings, false},
      {Btn::btnMessage, C::PanelPopup, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ButtonName(c.button));
    Desk d;
    // The panel starts in the opposite state, so the check passes only if the click changes it.
    d.f.screen.setVisible(c.panel, !c.shownAfter);
    ButtonClick(d.f.app, c.button);
    EXPECT_EQ(d.shown(c.panel), c.shownAfter);
  }
}

TEST(ButtonClick, ShowSettingsClosesTheExplorer) {
  // The explorer is open at the start, because otherwise the check that it is closed would hold
  // without the click.
  Desk d(test::Panels{.explorer = true});
  ButtonClick(d.f.app, Btn::btnShowSettings);
  EXPECT_FALSE(d.shown(C::PanelFiles));
  EXPECT_TRUE(d.shown(C::PanelSettings));
}

TEST(ButtonClick, ShowTextListsTheTextNotes) {
  Desk d(test::Panels{.explorer = true});
  // Text left from an earlier search, which the click has to replace: with "web" still in the box
  // the text note would not be the one row shown.
  d.f.screen.setText(C::MemoSearch, "web");
  ButtonClick(d.f.app, Btn::btnShowText);
  EXPECT_FALSE(d.shown(C::PanelFiles));
  EXPECT_EQ(d.f.app.state.List.order(), BookmarkOrder::DateModified);
  EXPECT_EQ(d.f.screen.text(C::MemoSearch), ".text");
  EXPECT_EQ(ToStrings(d.f.app.state.List.rows()),
            std::vector<std::string>{test::kDeskBookmarks[5]});
  EXPECT_EQ(d.selectedPath(), "note one");
}

TEST(ButtonClick, ResizeTogglesBetweenConfiguredSizeAndWorkArea) {
  Desk d;
  d.f.app.state.Settings.WindowSize = 50;
  d.f.screen.work = {0, 0, 1920, 1000};
  d.f.screen.bounds = {0, 0, 1900, 951};  // just above 95 %

  ButtonClick(d.f.app, Btn::btnResize);
  // Half of 1920 by 1000 is 960 by 500, centred in the work area: (1920 - 960) / 2 = 480 and (1000
  // - 500) / 2 = 250.
  EXPECT_EQ(d.f.screen.bounds, (Rect{480, 250, 960, 500}));

  ButtonClick(d.f.app, Btn::btnResize);
  EXPECT_EQ(d.f.screen.bounds, (Rect{0, 0, 1920, 1000}));

  // The width is the same 1900 as in the first click, about 99 % of the work area, so the height
  // alone makes the difference: 951 shrinks the window and 950 grows it.
  d.f.screen.bounds = {0, 0, 1900, 950};  // exactly 95 % grows
  ButtonClick(d.f.app, Btn::btnResize);
  EXPECT_EQ(d.f.screen.bounds.height, 1000);
}

TEST(ButtonClick, SiteOpensTheReadmeOrSaysItIsMissing) {
  for (bool present : {true, false}) {
    SCOPED_TRACE(present);
    Desk d;
    // Shown beforehand so that the click has to hide it, whether the file is there or not.
    d.f.screen.setVisible(C::PanelMessage, true);
    if (present) d.f.write("README.md", "# Zelkova\n");
    ButtonClick(d.f.app, Btn::btnSite);
    const std::vector<std::string> expected =
        present ? std::vector<std::string>{"file://" + d.f.folder + "README.md"}
                : std::vector<std::string>{};
    EXPECT_EQ(d.f.desktop.urls, expected);
    EXPECT_FALSE(d.shown(C::PanelMessage));
    // Without the file the click says why nothing opens.
    EXPECT_EQ(d.shown(C::PanelPopup), !present);
    if (!present) {
      EXPECT_EQ(d.f.app.state.button(Btn::btnMessage).ButtonText,
                "README.md was not found in " + d.f.folder);
    }
  }
}

TEST(ButtonClick, SiteOpensTheInstallationsReadmeWhenTheDataLivesApart) {
  // A packaged install: the data folder is the user's, the README the
  // installation's.
  Desk d;
  test::TempFolder shipped;
  test::WriteFile(shipped.path() + "README.md", "# Zelkova\n");
  // A README in the data folder too, so that the test tells the two folders apart: the shipped one
  // must win even when both have the file.
  d.f.write("README.md", "# someone else's\n");
  d.f.app.state.ShippedFolder = shipped.path();
  ButtonClick(d.f.app, Btn::btnSite);
  EXPECT_EQ(d.f.desktop.urls, std::vector<std::string>{"file://" + shipped.path() + "README.md"});

  ::unlink((shipped.path() + "README.md").c_str());
  // The data folder's README is still there. The click must not fall back to it, and the message
  // names the shipped folder.
  ButtonClick(d.f.app, Btn::btnSite);
  EXPECT_EQ(d.f.app.state.button(Btn::btnMessage).ButtonText,
            "README.md was not found in " + shipped.path());
}

TEST(ButtonClick, CloseClosesTheWindow) {
  Desk d;
  ButtonClick(d.f.app, Btn::btnClose);
  EXPECT_TRUE(d.f.screen.closed);
}

TEST(ButtonClick, DeleteLineRemovesTheSelectedBookmark) {
  Desk d(test::Panels{.bookmarkEdit = true});
  d.select("https://c.example/");
  ButtonClick(d.f.app, Btn::btnDeleteLine);
  EXPECT_EQ(d.f.app.state.FavList.size(), 5u);
  // -1 is the result for a path not in the list; with the size down from six to five this shows
  // that the selected line went, and no other.
  EXPECT_EQ(FindFavByPath(d.f.app, "https://c.example/"), -1);
  EXPECT_FALSE(d.shown(C::PanelInfo));
}

TEST(ButtonClick, SortButtonsSetTheFolderOrder) {
  struct Case {
    Btn button;
    FileOrder mode;
  } cases[] = {{Btn::btnSortName, FileOrder::Name},
               {Btn::btnSortTime, FileOrder::Date},
               {Btn::btnSortSize, FileOrder::Size}};
  for (const auto& c : cases) {
    Desk d(test::Panels{.explorer = true});
    // Another order than the button's, so that the click must change it.
    d.f.app.state.Explorer.SortMode = c.mode == FileOrder::Size ? FileOrder::Date : FileOrder::Size;
    ButtonClick(d.f.app, c.button);
    EXPECT_EQ(d.f.app.state.Explorer.SortMode, c.mode) << ButtonName(c.button);
  }
}

}  // namespace
}  // namespace zk
