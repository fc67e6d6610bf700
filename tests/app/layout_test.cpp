/*
 * Checks the layout arithmetic, the sizing of the window and the order in which open layers close.
 * The layout tests call ComputeLayout with a made-up text height, so they need no screen. The
 * other two groups run on a FakeApp, whose screen records bounds, layouts and calls. Most expected
 * numbers belong to one worked example, a window of 1000 by 800.
 */
#include "app/layout.h"

#include <gtest/gtest.h>

#include "app/window.h"
#include "app/window_size.h"
#include "settings/settings_file.h"
#include "support/fakes.h"

namespace zk {
namespace {

// Stands in for the measuring of real text, so the results do not depend on installed fonts. The
// division drops the fraction: 18 pixels give 18 + 4 = 22.
int FakeTextHeight(int pixels, const std::string&) {
  return pixels + pixels / 4;
}

// Parsing no lines yields the missing-key values, such as a line height of 1, so the layout varies
// with the window size alone.
Layout LayoutFor(int W, int H) {
  return ComputeLayout(W, H, ParseSettings({}), FakeTextHeight);
}

// The row height follows from the window height: 800 * 42 / 1000 = 33.6, rounded to 34.
TEST(ComputeLayout, MetricsOfTheWorkedExample) {
  const Layout l = LayoutFor(1000, 800);
  struct Row {
    const char* name;
    int actual, expected;
  };
  const Row rows[] = {
      {"RowHeight", l.RowHeight, 34},
      {"FontPixels", l.FontPixels, 18},
      {"Gap", l.Gap, 4},
      {"TopGap", l.TopGap, 7},
      {"ScrollW", l.ScrollW, 20},
      {"RowsFit", l.RowsFit, 23},
      {"DirRowHeight", l.DirRowHeight, 27},
      // (34 - (18 + 4)) / 2
      {"TextTop", l.TextTop, 6},
  };
  for (const Row& r : rows) EXPECT_EQ(r.actual, r.expected) << r.name;
}

// The numbers can be checked by hand: btnClose ends at 956 + 40 = 996, one gap of 4 from the edge,
// PanelInfo ends at 562 + 238 = 800, and PanelPopup is centred, with (1000 - 300) / 2 = 350 and
// (800 - 240) / 2 = 280.
TEST(ComputeLayout, PlacesOfTheWorkedExample) {
  const Layout l = LayoutFor(1000, 800);
  struct Row {
    const char* name;
    Rect actual, expected;
  };
  const Row rows[] = {
      {"btnShowDirs", l.button[Index(Btn::btnShowDirs)], {4, 7, 40, 34}},
      {"btnClose", l.button[Index(Btn::btnClose)], {956, 7, 40, 34}},
      {"btnSearchClose", l.button[Index(Btn::btnSearchClose)], {4, 48, 208, 34}},
      {"PanelInfo", l.component[Index(Component::PanelInfo)], {8, 562, 984, 238}},
      {"PanelPopup", l.component[Index(Component::PanelPopup)], {350, 280, 300, 240}},
  };
  for (const Row& r : rows) EXPECT_EQ(r.actual, r.expected) << r.name;
  EXPECT_EQ(l.component[Index(Component::BoxSearch)].height, 670);
}

TEST(ComputeLayout, ColumnButtonsFillTheWidthFromTheRight) {
  const Layout l = LayoutFor(1000, 800);
  const Rect& path = l.button[Index(Btn::btnCompareFavPath)];
  const Rect& tag = l.button[Index(Btn::btnCompareFavTag)];
  const Rect& count = l.button[Index(Btn::btnCompareFavCount)];
  const Rect& added = l.button[Index(Btn::btnCompareFavDateAdded)];
  const Rect& modified = l.button[Index(Btn::btnCompareFavDateModified)];
  // The 4 here and below is the Gap that a width of 1000 gives.
  EXPECT_EQ(modified.right(), 1000 - 4);
  // One gap between neighbours, and the path column ends where the tag's gap begins.
  EXPECT_EQ(added.right() + 4, modified.left);
  EXPECT_EQ(count.right() + 4, added.left);
  EXPECT_EQ(tag.right() + 4, count.left);
  EXPECT_EQ(path.right() + 4, tag.left);
  EXPECT_EQ(l.XNum, 4);
  EXPECT_EQ(l.XPath, 4 + 27);
  EXPECT_EQ(l.XTag, tag.left);
}

// Both cases are needed: rounding halves up would give 11 for the first, and cutting the fraction
// off would give 31 for the second.
TEST(ComputeLayout, HalvesRoundToTheEvenNeighbour) {
  // 250 * 42 / 1000 = 10.5
  EXPECT_EQ(LayoutFor(1000, 250).RowHeight, 10);
  // 750 * 42 / 1000 = 31.5
  EXPECT_EQ(LayoutFor(1000, 750).RowHeight, 32);
}

// At a width of 10, 0.4 per cent is 0.04 and is raised to 1. The height of 800 gives 3.2, which
// rounds to 3 and needs no raising.
TEST(ComputeLayout, ScaledSizesNeverReachZero) {
  const Layout l = LayoutFor(10, 800);
  EXPECT_EQ(l.Gap, 1);
  EXPECT_EQ(ScaleW(l, 0.4), 1);
  EXPECT_EQ(ScaleH(l, 0.4), 3);
}

struct WindowSizeCase {
  Rect work;
  float fraction;
  Rect window;
};

// Names the case in test output, for example "1920x1050+0+0 at 0.8".
void PrintTo(const WindowSizeCase& c, std::ostream* os) {
  *os << c.work.width << "x" << c.work.height << "+" << c.work.left << "+" << c.work.top << " at "
      << c.fraction;
}

class ApplyWindowSizeTest : public ::testing::TestWithParam<WindowSizeCase> {};

// Metrics must hold the size of the window and not that of the work area, and one call must lay
// the window out exactly once.
TEST_P(ApplyWindowSizeTest, SizesAndCentresInTheWorkArea) {
  test::FakeApp f;
  f.app.state.Settings = ParseSettings({});
  f.screen.work = GetParam().work;
  f.screen.stayOnTop = true;
  ApplyWindowSize(f.app, GetParam().fraction);
  EXPECT_EQ(f.screen.bounds, GetParam().window);
  EXPECT_FALSE(f.screen.stayOnTop);
  EXPECT_EQ(f.screen.layouts, 1);
  EXPECT_EQ(f.app.state.Metrics.W, GetParam().window.width);
  EXPECT_EQ(f.app.state.Metrics.H, GetParam().window.height);
}

// In the first case 1920 * 0.8 = 1536 leaves 384, half of it on each side, so left is 192. In the
// last, 768 * 0.6 = 460.8 becomes 461, and the 307 left over puts the window 153 below the work
// area's top at 32.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyWindowSizeTest,
    ::testing::Values(WindowSizeCase{{0, 0, 1920, 1050}, 0.8f, {192, 105, 1536, 840}},
                      WindowSizeCase{{0, 0, 1920, 1050}, 1.0f, {0, 0, 1920, 1050}},
                      // A desktop panel above the work area pushes the window down.
                      WindowSizeCase{{0, 32, 1280, 768}, 1.0f, {0, 32, 1280, 768}},
                      WindowSizeCase{{0, 32, 1280, 768}, 0.6f, {256, 32 + 153, 768, 461}}),
    [](const ::testing::TestParamInfo<WindowSizeCase>& param) {
      // GoogleTest wants unique names of letters, digits and underscores, so the fraction is
      // written as a whole percentage: the first case is 1920x1050_top0_at80.
      const WindowSizeCase& c = param.param;
      return std::to_string(c.work.width) + "x" + std::to_string(c.work.height) + "_top" +
             std::to_string(c.work.top) + "_at" +
             std::to_string(static_cast<int>(c.fraction * 100));
    });

// The layers CloseTopLayer knows, uppermost first.
const Component kLayers[] = {Component::PanelInfo,        Component::PanelSettings,
                             Component::PanelPopup,       Component::MemoPopular,
                             Component::PanelImageViewer, Component::PanelFilesBottom,
                             Component::PanelFiles,       Component::PanelMessage};

class CloseTopLayerTest : public ::testing::Test {
 protected:
  CloseTopLayerTest() {
    f.setBookmarks({"a^t^0^d^d", "b^t^0^d^d"});
    for (Component c : kLayers) f.screen.setVisible(c, false);
    // Hiding the layers is itself recorded, so the record is emptied to leave only what a test
    // causes.
    f.screen.calls.clear();
  }
  test::FakeApp f;
};

TEST_F(CloseTopLayerTest, SettingsCloseBeforeTheAboutPanel) {
  f.screen.setVisible(Component::PanelSettings, true);
  f.screen.setVisible(Component::PanelMessage, true);
  CloseTopLayer(f.app);
  EXPECT_FALSE(f.screen.visible(Component::PanelSettings));
  EXPECT_TRUE(f.screen.visible(Component::PanelMessage));
  CloseTopLayer(f.app);
  EXPECT_FALSE(f.screen.visible(Component::PanelMessage));
}

// The order of kLayers is the expected closing order, so a change to the order in CloseTopLayer
// must be made there too.
TEST_F(CloseTopLayerTest, EachCallClosesOnlyTheUppermostLayer) {
  for (Component c : kLayers) f.screen.setVisible(c, true);
  f.screen.setText(Component::MemoPopular, "tag (3)");
  f.screen.calls.clear();
  for (Component c : kLayers) {
    CloseTopLayer(f.app);
    // ASSERT and not EXPECT, because the next line reads calls[0], which an empty record does not
    // have.
    ASSERT_EQ(f.screen.calls.size(), 1u) << ComponentName(c);
    EXPECT_EQ(f.screen.calls[0], std::string("hide ") + ComponentName(c));
    f.screen.calls.clear();
  }
  EXPECT_EQ(f.screen.text(Component::MemoPopular), "");
  EXPECT_EQ(f.screen.layouts, 1) << "closing the image viewer restores the window size";
}

// The list is emptied first, so its rows can equal FavList afterwards only if the call filled it
// again.
TEST_F(CloseTopLayerTest, WithNothingOpenShowsAllBookmarks) {
  f.app.state.List.clear();
  CloseTopLayer(f.app);
  EXPECT_TRUE(f.screen.calls.empty());
  EXPECT_EQ(f.app.state.List.rows(), f.app.state.FavList);
}

}  // namespace
}  // namespace zk
