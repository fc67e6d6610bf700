/*
 * Checks dragging by the top panel, the search underline and the hot corner against a fake screen,
 * desktop and clock. Each test sets the fake's fields, calls the handlers by hand and reads the
 * fields back. No real time passes, because the tests write the clock themselves before a timer
 * tick.
 */
#include "app/chrome.h"

#include <gtest/gtest.h>

#include "support/fakes.h"

namespace zk {
namespace {

// The pointer moves by 50 and 2, so the window goes from 100, 50 to 150, 52 and keeps its size.
// The move after the release must change nothing.
TEST(Chrome, DragMovesTheWindowKeepingTheGrabPoint) {
  test::FakeApp f;
  f.screen.bounds = {100, 50, 800, 600};
  PanelTopMouseDown(f.app, MouseButton::Left, 300, 10);
  PanelTopMouseMove(f.app, 350, 12);
  EXPECT_EQ(f.screen.bounds, (Rect{150, 52, 800, 600}));
  PanelTopMouseUp(f.app);
  PanelTopMouseMove(f.app, 500, 12);
  EXPECT_EQ(f.screen.bounds, (Rect{150, 52, 800, 600}));
}

TEST(Chrome, RightPressOpensTheProgramFolderAndStartsNoDrag) {
  test::FakeApp f;
  f.screen.bounds = {100, 50, 800, 600};
  PanelTopMouseDown(f.app, MouseButton::Right, 300, 10);
  PanelTopMouseMove(f.app, 400, 10);
  EXPECT_EQ(f.screen.bounds.left, 100);
  ASSERT_EQ(f.desktop.paths.size(), 1u);
  EXPECT_EQ(f.desktop.paths[0], f.folder);
  // Any other button drags.
  PanelTopMouseDown(f.app, MouseButton::Middle, 300, 10);
  PanelTopMouseMove(f.app, 310, 10);
  EXPECT_EQ(f.screen.bounds.left, 110);
}

TEST(Chrome, SearchUnderlineFollowsTheFocusAndStayOnTopIsCleared) {
  test::FakeApp f;
  f.screen.stayOnTop = true;
  f.screen.focus = Component::MemoTag;
  TimerResizeTimer(f.app);
  EXPECT_FALSE(f.screen.buttonVisible(Btn::btnLineSearch));
  EXPECT_FALSE(f.screen.stayOnTop);
  f.screen.focus = Component::MemoSearch;
  TimerResizeTimer(f.app);
  EXPECT_TRUE(f.screen.buttonVisible(Btn::btnLineSearch));
}

// At a width of 1920 a fifth is 384 pixels, so the area runs from 768 up to but not including
// 1152. Only rows 0 and 1 count.
TEST(HotCorner, TheMiddleFifthOfTheTopEdge) {
  struct Case {
    int x, y;
    bool hot;
  } cases[] = {
      {960, 0, true},   {768, 1, true},  {1151, 0, true},  {767, 0, false},
      {1152, 0, false}, {960, 2, false}, {960, -1, false},
  };
  for (const auto& c : cases) EXPECT_EQ(InHotCorner(c.x, c.y, 1920), c.hot) << c.x << "," << c.y;
}

// A rest of 200 ms is too short and one of 300 ms is enough. At 2000 the pointer has moved but
// never left the area, so that is still the same visit.
TEST(HotCorner, RestingThereBringsTheWindowBackOncePerVisit) {
  test::FakeApp f;
  f.app.state.Settings.HotCorner = 1;
  f.screen.screenW = 1920;
  auto tick = [&](int x, int y, std::int64_t ms) {
    f.screen.pointerX = x;
    f.screen.pointerY = y;
    f.clock.ms = ms;
    TimerResizeTimer(f.app);
  };
  tick(960, 0, 1000);
  tick(960, 0, 1200);
  EXPECT_EQ(f.screen.presents, 0);
  tick(960, 0, 1300);
  EXPECT_EQ(f.screen.presents, 1);
  tick(965, 1, 2000);
  EXPECT_EQ(f.screen.presents, 1);
  // Leaving the area and resting there again brings it back again.
  tick(960, 300, 2100);
  tick(960, 0, 2200);
  tick(960, 0, 2500);
  EXPECT_EQ(f.screen.presents, 2);
  // Passing through without resting does nothing.
  tick(960, 300, 2600);
  tick(960, 0, 2700);
  tick(960, 300, 2800);
  EXPECT_EQ(f.screen.presents, 2);
}

// The pointer rests in the area for 1900 ms of fake time, far longer than the 300 ms that suffice
// when the setting is on.
TEST(HotCorner, SwitchedOffNothingWatchesThePointer) {
  test::FakeApp f;
  f.app.state.Settings.HotCorner = 0;
  f.screen.pointerX = 960;
  f.screen.pointerY = 0;
  for (std::int64_t ms = 0; ms < 2000; ms += 100) {
    f.clock.ms = ms;
    TimerResizeTimer(f.app);
  }
  EXPECT_EQ(f.screen.presents, 0);
}

}  // namespace
}  // namespace zk
