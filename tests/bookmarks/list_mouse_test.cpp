/*
 * Checks how mouse presses, the wheel and hovering act on the bookmark list and the panels beside
 * it. The handlers get pixel positions, and the expected line is mostly the list's top plus the
 * pointer's y divided by the row height. The tests share a fixture with 100 bookmarks on show and
 * read the outcome from the list state, the fake screen and the fake desktop.
 */
#include "bookmarks/list_mouse.h"

#include <gtest/gtest.h>

#include "bookmarks/fav_record.h"
#include "support/fakes.h"

namespace zk {
namespace {

using test::FakeApp;

class ListMouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> lines;
    for (int i = 0; i < 100; ++i)
      lines.push_back("p" + std::to_string(i) + "^t" + std::to_string(i) + "^0^^");
    lines[3] = "my note^.TEXT^0^^";
    f.setBookmarks(lines);
    f.app.state.List.showAll(f.app.state.FavList);
    f.app.state.List.setTop(0);
  }
  int row() const { return f.app.state.Metrics.RowHeight; }
  void press(MouseButton b, int x, int y) { BoxSearchMouseDown(f.app, b, x, y, W, H); }
  static constexpr int W = 1000;
  static constexpr int H = 600;
  FakeApp f;
};

TEST_F(ListMouseTest, PressSelectsTheRowUnderThePointer) {
  f.app.state.List.setTop(10);
  press(MouseButton::Left, 50, 2 * row() + 1);
  EXPECT_EQ(f.app.state.List.selected(), 12);
  EXPECT_EQ(GetFav(f.app, f.app.state.List.selected()).path, "p12");
  EXPECT_FALSE(f.screen.visible(Component::PanelInfo) && f.screen.focus == Component::MemoTag);
}

TEST_F(ListMouseTest, PressBelowTheLastRowSelectsNothing) {
  f.app.state.List.showFound(f.app.state.FavList, {0, 1, 2});
  f.app.state.List.select(1);
  // Three lines are on show as rows 0 to 2, so row 5 is empty and the earlier selection must
  // survive.
  press(MouseButton::Left, 50, 5 * row());
  EXPECT_EQ(f.app.state.List.selected(), 1);
}

TEST_F(ListMouseTest, FarRowScrollsToBecomeTheNinth) {
  const int k = Rnd(f.app.state.Metrics.RowsFit * 0.75);
  press(MouseButton::Left, 50, (k + 1) * row());
  EXPECT_EQ(f.app.state.List.selected(), k + 1);
  EXPECT_EQ(f.app.state.List.top(), k + 1 - 8);
}

TEST_F(ListMouseTest, PressHitsTheRowThePaintDrewThereWhateverListTopHolds) {
  // ListTop may lie outside the list until the next paint brings it into
  // range (a wheel past either end, a row scrolled into view near the start);
  // the paint shows row 0 at the top for a top below 0 and row 90 for one
  // past the last screen.
  struct Case {
    int listTop, y, want;
  };
  for (const Case& c : {Case{-4, 2, 2}, Case{-4, 0, 0}, Case{95, 2, 92}, Case{90, 9, 99}}) {
    f.app.state.List.setTop(c.listTop);
    press(MouseButton::Left, 50, c.y * row() + 1);
    EXPECT_EQ(f.app.state.List.selected(), c.want) << "top " << c.listTop << ", row " << c.y;
  }
}

TEST_F(ListMouseTest, PressAboveTheFirstRowSelectsNothing) {
  f.app.state.List.setTop(10);
  f.app.state.List.select(50);
  for (const int y : {-1, -row(), -row() - 1}) {
    press(MouseButton::Left, 50, y);
    EXPECT_EQ(f.app.state.List.selected(), 50) << y;
  }
}

TEST_F(ListMouseTest, ScrollStrip) {
  const int strip = W - f.app.state.Metrics.ScrollW + 1;
  press(MouseButton::Left, strip, H / 2);
  // For y = 300 the value is (30000 - 1) / 600 = 49.998 before rounding, so a press halfway down
  // scrolls to the middle of the 100 lines and leaves the selection alone.
  EXPECT_EQ(f.app.state.List.top(), Rnd((H / 2 * 100.0 - 1) / H));
  EXPECT_EQ(f.app.state.List.selected(), 0);
  // At its bottom end the press falls through to the row under the pointer.
  f.app.state.List.setTop(0);
  // With the top back at 0, the row under the pointer is also the line's index.
  press(MouseButton::Left, strip, H - 1);
  EXPECT_EQ(f.app.state.List.selected(), (H - 1) / row());
}

TEST_F(ListMouseTest, RightButtonEditsTagOrNotePath) {
  struct Case {
    int row;
    Component focus;
  };
  for (const Case& c : {Case{2, Component::MemoTag}, Case{3, Component::MemoPath}}) {
    // Cleared for each case, so the second cannot pass on the focus or calls left by the first.
    f.screen.focus.reset();
    f.screen.calls.clear();
    press(MouseButton::Right, 50, c.row * row() + 1);
    EXPECT_TRUE(f.screen.visible(Component::PanelInfo));
    EXPECT_EQ(f.screen.focus, c.focus);
    EXPECT_EQ(f.screen.calls.back(), std::string("caretEnd ") + ComponentName(c.focus));
  }
}

TEST_F(ListMouseTest, MiddleButtonAndDoubleClickOpen) {
  f.app.state.FavList.set(5, Line("https://x.example^tag1^0^^"));
  f.app.state.List.showAll(f.app.state.FavList);
  // Counting the visit re-sorts; by path the opened bookmark stays selected.
  f.app.state.List.setOrder(BookmarkOrder::Path);
  press(MouseButton::Middle, 50, 5 * row() + 1);
  // The double click gets no position and opens the selected line, so it relies on the selection
  // made by the middle press.
  BoxSearchDblClick(f.app);
  EXPECT_EQ(f.desktop.urls.size(), 2u);
}

TEST_F(ListMouseTest, WheelScrollsByFourAndClosesPanels) {
  f.screen.setVisible(Component::PanelInfo, true);
  f.screen.setVisible(Component::PanelMessage, true);
  f.app.state.List.select(7);
  BoxSearchMouseWheel(f.app, 120);
  EXPECT_EQ(f.app.state.List.top(), -4);
  BoxSearchMouseWheel(f.app, -120);
  // A delta of -1 scrolls as far as -120: only the sign counts. The top goes -4, 0, 4, and 0
  // leaves it there.
  BoxSearchMouseWheel(f.app, -1);
  EXPECT_EQ(f.app.state.List.top(), 4);
  BoxSearchMouseWheel(f.app, 0);
  EXPECT_EQ(f.app.state.List.top(), 4);
  EXPECT_EQ(f.app.state.List.selected(), 7);
  EXPECT_FALSE(f.screen.visible(Component::PanelInfo));
  EXPECT_FALSE(f.screen.visible(Component::PanelMessage));
}

TEST_F(ListMouseTest, HoverTakesFocusOnlyWhenVisibleAndUnfocused) {
  f.screen.setText(Component::MemoSearch, "abc");
  f.screen.focus = Component::MemoPath;
  MemoHoverEnter(f.app, Component::MemoSearch);
  EXPECT_EQ(f.screen.focus, Component::MemoSearch);
  EXPECT_EQ(f.screen.calls.back(), "caretEnd MemoSearch");

  // Calls are dropped here so that the loop at the end sees only the later hovers, none of which
  // may move the caret.
  f.screen.calls.clear();
  MemoHoverEnter(f.app, Component::MemoSearch);  // already focused
  f.screen.setVisible(Component::MemoTag, false);
  MemoHoverEnter(f.app, Component::MemoTag);  // hidden
  f.screen.setText(Component::MemoTag, "");
  EXPECT_EQ(f.screen.focus, Component::MemoSearch);
  f.screen.setVisible(Component::MemoTag, true);
  MemoHoverEnter(f.app, Component::MemoTag);  // empty: focus, caret untouched
  EXPECT_EQ(f.screen.focus, Component::MemoTag);
  for (const auto& call : f.screen.calls)
    EXPECT_EQ(call.find("caretEnd"), std::string::npos) << call;
}

}  // namespace
}  // namespace zk
