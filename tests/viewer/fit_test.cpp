#include "viewer/fit.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zk {
namespace {

TEST(FitImage, WholeNumberDivisionsAndCentring) {
  struct Case {
    int w, h, boxW, boxH;
    Rect expected;
  };
  const Case cases[] = {
      {100, 50, 800, 600, {0, 100, 800, 400}},  // enlarged to touch left and right
      {50, 100, 800, 600, {250, 0, 300, 600}},  // tall: touches top and bottom
      {800, 600, 800, 600, {0, 0, 800, 600}},   // exact
      {6000, 4000, 1920, 1050, {172, 0, 1575, 1050}},
      {4000, 6000, 1920, 1050, {610, 0, 700, 1050}},
      {3, 1, 100, 100, {0, 33, 100, 33}},     // 100 * 1 / 3 = 33, (100 - 33) / 2 = 33
      {1, 1000, 800, 600, {399, 0, 1, 600}},  // 1 * 600 / 1000 = 0 keeps one pixel
      {0, 10, 800, 600, {}},                  // nothing to fit
      {10, 10, 0, 600, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FitImage(c.w, c.h, c.boxW, c.boxH), c.expected)
        << c.w << "x" << c.h << " in " << c.boxW << "x" << c.boxH;
  }
}

// The fit against the plain rule with exact fractions: never larger than the
// box, touching it on one axis, and close to the true proportions. The
// truncated fw can equal the box width while the true value is a fraction
// above it; the height is then off by less than boxHeight / (boxWidth + 1),
// under a pixel for any real viewer.
TEST(FitImage, AgreesWithExactProportions) {
  for (int w = 1; w < 300; w += 7)
    for (int h = 1; h < 300; h += 11)
      for (int bw : {1, 17, 640, 1920})
        for (int bh : {1, 23, 480, 1050}) {
          const Rect r = FitImage(w, h, bw, bh);
          ASSERT_LE(r.width, std::max(bw, 1));
          ASSERT_LE(r.height, std::max(bh, 1));
          ASSERT_TRUE(r.width == bw || r.height == bh);
          const double s = std::min(static_cast<double>(bw) / w, static_cast<double>(bh) / h);
          const double slackW = 1.0 + static_cast<double>(bw) / (bh + 1);
          const double slackH = 1.0 + static_cast<double>(bh) / (bw + 1);
          ASSERT_NEAR(r.width, std::max(1.0, w * s), slackW);
          ASSERT_NEAR(r.height, std::max(1.0, h * s), slackH)
              << w << "x" << h << " in " << bw << "x" << bh;
          ASSERT_EQ(r.left, (bw - r.width) / 2);
          ASSERT_EQ(r.top, (bh - r.height) / 2);
        }
}

TEST(ViewerMouse, TableOfClicks) {
  constexpr int W = 1000;
  struct Case {
    int button, x, y;
    ViewerAction expected;
  };
  const Case cases[] = {
      {2, 10, 500, ViewerAction::Close},      // middle anywhere
      {3, 990, 10, ViewerAction::Random},     // right, even in the corner
      {1, W - 59, 59, ViewerAction::Close},   // inside the corner
      {1, W - 60, 10, ViewerAction::Next},    // X = W - 60 is not in it
      {1, W - 1, 60, ViewerAction::Next},     // Y = 60 is not in it
      {1, 499, 300, ViewerAction::Previous},  // left half
      {1, 500, 300, ViewerAction::Next},      // X = W / 2
      {8, 10, 300, ViewerAction::Previous},   // any other button acts as left
      {9, W - 1, 0, ViewerAction::Close},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ViewerClickAction(c.button, c.x, c.y, W), c.expected)
        << "button " << c.button << " at " << c.x << "," << c.y;
  // An odd width: W / 2 truncated.
  EXPECT_EQ(ViewerClickAction(1, 500, 300, 1001), ViewerAction::Next);
  EXPECT_EQ(ViewerClickAction(1, 499, 300, 1001), ViewerAction::Previous);
}

TEST(ViewerMouse, Wheel) {
  EXPECT_EQ(ViewerWheelAction(120), ViewerAction::Previous);
  EXPECT_EQ(ViewerWheelAction(-1), ViewerAction::Next);
  EXPECT_EQ(ViewerWheelAction(0), ViewerAction::None);
}

}  // namespace
}  // namespace zk
