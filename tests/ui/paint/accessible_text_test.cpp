#include "ui/paint/accessible_text.h"

#include <gtest/gtest.h>

#include <numeric>

#include "app/app.h"
#include "bookmarks/fav_record.h"
#include "support/fakes.h"

namespace zk {
namespace {

using test::FakeApp;
using C = Component;

class AccessibleTextTest : public ::testing::Test {
 protected:
  // The list shows every line, under the headings the window paints.
  void setBookmarks(const std::vector<std::string>& lines) {
    f.setBookmarks(lines);
    auto& s = f.app.state;
    s.List.showAll(s.FavList);
    s.button(Btn::btnCompareFavTag).ButtonText = "Tag";
    s.button(Btn::btnCompareFavCount).ButtonText = "N.";
    s.button(Btn::btnCompareFavDateAdded).ButtonText = "Added";
    s.button(Btn::btnCompareFavDateModified).ButtonText = "Changed";
  }
  FakeApp f;
};

TEST_F(AccessibleTextTest, ARowSaysTheAddressAndEachColumnUnderItsHeading) {
  setBookmarks(
      {"https://a.example/^news^3^24.05.01 09:00:00^24.05.02 10:00:00", "note text^.text^0^^"});
  ASSERT_EQ(AccessibleRowCount(f.app, C::BoxSearch), 2);
  const RowText a = AccessibleRow(f.app, C::BoxSearch, 0);
  EXPECT_EQ(a.name, "https://a.example/");
  EXPECT_EQ(a.description,
            "Tag: news, N.: 3, Added: 24.05.01 09:00:00, Changed: 24.05.02 10:00:00");
  // Empty columns are left out rather than read as a heading alone.
  EXPECT_EQ(AccessibleRow(f.app, C::BoxSearch, 1).description, "Tag: .text, N.: 0");
  EXPECT_EQ(AccessibleRow(f.app, C::BoxSearch, 2).name, "");
  EXPECT_EQ(AccessibleRow(f.app, C::BoxSearch, -1).name, "");
}

// The title after the five fields is read first where the list shows titles.
TEST_F(AccessibleTextTest, ARowSaysItsTitleWhereTheListShowsTitles) {
  setBookmarks({"https://a.example/^news^3^^^A page about news^later field"});
  for (const int shown : {1, 0}) {
    f.app.state.Settings.ShowTitles = shown;
    EXPECT_EQ(AccessibleRow(f.app, C::BoxSearch, 0).description,
              shown ? "A page about news, Tag: news, N.: 3" : "Tag: news, N.: 3")
        << shown;
  }
}

// "activate" on a bookmark row selects and opens that bookmark, as Enter
// does; outside the list it does nothing.
TEST_F(AccessibleTextTest, ActivatingARowOpensThatBookmark) {
  setBookmarks({"https://a.example/^t^0^^", "https://b.example/^t^0^^"});
  EXPECT_TRUE(AccessibleActivateRow(f.app, C::BoxSearch, 1));
  EXPECT_EQ(f.desktop.urls, (std::vector<std::string>{"https://b.example/"}));
  EXPECT_EQ(GetFav(f.app, f.app.state.List.selected()).path, "https://b.example/");
  EXPECT_FALSE(AccessibleActivateRow(f.app, C::BoxSearch, 2));
  EXPECT_FALSE(AccessibleActivateRow(f.app, C::BoxSearch, -1));
  EXPECT_EQ(f.desktop.urls.size(), 1u);
}

// A link that hides its real end behind a direction override, a line break
// or bytes that are no UTF-8 is read as the list shows it, never reversed.
TEST_F(AccessibleTextTest, HiddenControlsAreSpokenAsMarks) {
  struct Case {
    std::string path, spoken;
  } cases[] = {
      {"https://x.example/\xE2\x80\xAEgpj.exe", "https://x.example/<U+202E>gpj.exe"},
      {"two\nlines", "two<U+000A>lines"},
      {"bad\xFF byte", "bad\xEF\xBF\xBD byte"},
  };
  for (const Case& c : cases) {
    setBookmarks({c.path + "^t^0^^"});
    EXPECT_EQ(AccessibleRow(f.app, C::BoxSearch, 0).name, c.spoken) << c.path;
  }
  // A megabyte-long line is cut to what a reader speaks.
  setBookmarks({std::string(1 << 20, 'a') + "^t^0^^"});
  EXPECT_LE(AccessibleRow(f.app, C::BoxSearch, 0).name.size(), 2000u);
}

TEST_F(AccessibleTextTest, TheSelectedRowIsFoundInViewAndOutOfIt) {
  std::vector<std::string> lines;
  for (int i = 0; i < 5000; ++i) lines.push_back("p" + std::to_string(i) + "^t^0^^");
  setBookmarks(lines);
  auto& list = f.app.state.List;
  for (int selected : {0, 7, 4321, 4999}) {
    list.select(selected);
    for (int top : {0, 4300, 4990}) {
      list.setTop(top);
      EXPECT_EQ(AccessibleSelectedRow(f.app, C::BoxSearch), selected) << selected << " " << top;
    }
  }
  // A selection the search left out is no row.
  std::vector<std::uint32_t> firstTen(10);
  std::iota(firstTen.begin(), firstTen.end(), 0u);
  list.showFound(f.app.state.FavList, firstTen);
  list.select(4321);
  EXPECT_EQ(AccessibleSelectedRow(f.app, C::BoxSearch), std::nullopt);
  // While links.txt is read the list shows "Loading": no rows.
  f.app.state.Saves[DataFile::Links].loading = true;
  EXPECT_EQ(AccessibleRowCount(f.app, C::BoxSearch), 0);
  EXPECT_EQ(AccessibleSelectedRow(f.app, C::BoxSearch), std::nullopt);
}

TEST_F(AccessibleTextTest, ButtonsAreNamedByCaptionOrHint) {
  auto& s = f.app.state;
  s.button(Btn::btnShowDirs).ButtonText = "F5";
  s.button(Btn::btnShowDirs).HintText = "File explorer";
  s.button(Btn::btnLineSearch).IsLine = 1;
  s.button(Btn::btnPanelFilesInfo).IsPlain = 1;
  s.button(Btn::btnPanelFilesInfo).ButtonText = "  3 files  ";
  s.button(Btn::btnClose).ButtonText = "X";
  s.button(Btn::btnNewFile).ButtonText = "";
  s.button(Btn::btnNewFile).HintText = "New file";

  struct Case {
    Btn b;
    ButtonKind kind;
    const char* name;
    const char* description;
  } cases[] = {
      {Btn::btnShowDirs, ButtonKind::PushButton, "F5", "File explorer"},
      {Btn::btnLineSearch, ButtonKind::Separator, "", ""},
      {Btn::btnPanelFilesInfo, ButtonKind::Status, "3 files", ""},
      {Btn::btnClose, ButtonKind::PushButton, "X", "Close"},
      {Btn::btnNewFile, ButtonKind::PushButton, "New file", ""},
      {Btn::btnMessage, ButtonKind::Message, "", ""},
  };
  for (const Case& c : cases) {
    const ButtonText t = AccessibleButton(f.app, c.b);
    EXPECT_EQ(t.kind, c.kind) << ButtonName(c.b);
    EXPECT_EQ(t.name, c.name) << ButtonName(c.b);
    EXPECT_EQ(t.description, c.description) << ButtonName(c.b);
  }
}

TEST_F(AccessibleTextTest, TheImageIsNamedByItsFileAndDescribedByItsCaption) {
  auto& v = f.app.state.Viewer;
  EXPECT_EQ(AccessibleImageName(f.app), "Loading");
  v.Shown = true;
  v.Caption =
      "  cat.jpg    /    60x40    /    2.50 KB    /    2024.05.01  =  3 days    /    1 of 2 ";
  EXPECT_EQ(AccessibleImageName(f.app), "cat.jpg");
  EXPECT_EQ(AccessibleImageDescription(f.app),
            "cat.jpg    /    60x40    /    2.50 KB    /    2024.05.01  =  3 days    /    1 of 2");
}

}  // namespace
}  // namespace zk
