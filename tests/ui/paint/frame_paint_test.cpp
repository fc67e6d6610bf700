/*
 * Paints frames onto an in-memory surface and compares single pixels with the main and line
 * colours. Each surface starts out in kOther, which neither setting uses, so a pixel the paint
 * missed stands out.
 */
#include "ui/paint/frame_paint.h"

#include <gtest/gtest.h>

#include "ui/paint/paint_surface.h"

namespace zk {
namespace {

constexpr Color kMain = MakeColor(0x10, 0x20, 0x30);
constexpr Color kLine = MakeColor(0x40, 0x60, 0x80);
constexpr Color kOther = MakeColor(1, 2, 3);

// The two hex strings spell kMain and kLine, so each pair has to change together.
SettingsRecord Settings(int shape, int lineHeight = 1) {
  return ParseSettings({"color-main=#102030", "color-line=#406080",
                        "button-shape=" + std::to_string(shape),
                        "line-height=" + std::to_string(lineHeight)});
}

TEST(FramePaint, FillsWithTheMainColourAndFramesByShape) {
  for (int shape : {0, 1, 2}) {
    test::PaintSurface s(100, 60, kOther);
    PaintFrame(Settings(shape), s.canvas());
    SCOPED_TRACE(shape);
    EXPECT_EQ(s.count(kOther), 0) << "the whole area is filled";
    EXPECT_EQ(s.at(50, 30), kMain);
    EXPECT_EQ(s.at(0, 30), kMain);
    EXPECT_EQ(s.at(1, 30), shape == 2 ? kMain : kLine);
    EXPECT_EQ(s.at(99, 30), shape == 2 ? kMain : kLine);
    // Shape 0 draws its corner pixel, shape 1 leaves it out, and shape 2 has no side lines at all.
    EXPECT_EQ(s.at(1, 1), shape == 0 ? kLine : kMain);
  }
}

TEST(FramePaint, SettingsPanelHasALineUnderTheTextBox) {
  for (int shape : {0, 2}) {
    test::PaintSurface s(200, 120, kOther);
    const Rect memo{8, 7, 150, 80};  // bottom edge 87
    PaintSettingsFrame(Settings(shape), memo, s.canvas());
    SCOPED_TRACE(shape);
    // The line lies two rows below the box, at 87 + 2 = 89, and spans columns 8 to 157, since
    // right() is 158 and exclusive.
    EXPECT_EQ(s.at(memo.left, 89), kLine);
    EXPECT_EQ(s.at(memo.right() - 1, 89), kLine);
    EXPECT_EQ(s.at(memo.right(), 89), kMain);
    EXPECT_EQ(s.at(memo.left - 1, 89), kMain);
    EXPECT_EQ(s.at(50, 88), kMain);
    EXPECT_EQ(s.at(50, 90), kMain);
  }
}

TEST(FramePaint, LineHeightThickensTheUnderline) {
  test::PaintSurface s(200, 120, kOther);
  PaintSettingsFrame(Settings(0, 2), {8, 7, 150, 80}, s.canvas());
  // Counts line-coloured rows in one column, so this checks the thickness and not the exact start.
  int rows = 0;
  for (int y = 80; y < 100; ++y) rows += s.at(50, y) == kLine;
  EXPECT_EQ(rows, 2);
}

TEST(FramePaint, FileDetailsUnderlineThreeControls) {
  test::PaintSurface s(300, 200, kOther);
  const Rect path{8, 40, 200, 20};
  const Rect rename{8, 10, 250, 20};
  const Rect details{100, 100, 150, 20};
  PaintFileDetailsFrame(Settings(2), path, rename, details, 4, s.canvas());
  EXPECT_EQ(s.at(150, path.bottom() + 2), kLine);
  EXPECT_EQ(s.at(path.right(), path.bottom() + 2), kMain);
  EXPECT_EQ(s.at(240, rename.bottom() + 2), kLine);
  // The details line runs on to the panel's width minus two gaps.
  EXPECT_EQ(s.at(291, details.bottom() + 2), kLine);
  // With a gap of 4 the line ends before 300 - 2 * 4 = 292, although the control itself ends at
  // 250.
  EXPECT_EQ(s.at(292, details.bottom() + 2), kMain);
  EXPECT_EQ(s.at(99, details.bottom() + 2), kMain);
}

}  // namespace
}  // namespace zk
