/*
 * Paints single buttons on a small in-memory surface and checks the frame, the text and the hint
 * action that comes back. Settings() and Button() build the inputs, and Painted fills a surface
 * with the panel colour, runs the painter once and keeps both image and hint for the test to read.
 * The centring test uses a canvas with fixed text sizes instead, so that positions follow from
 * plain arithmetic and not from a font.
 */
#include "ui/paint/button_paint.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/fakes.h"
#include "ui/paint/paint_surface.h"

namespace zk {
namespace {

constexpr Color kMain = MakeColor(0x10, 0x20, 0x30);
constexpr Color kLine = MakeColor(0x40, 0x60, 0x80);
constexpr Color kSelected = MakeColor(0x9a, 0xba, 0xda);  // line + 90
// No channel reaches its limit: the largest is 0x80 + 120 = 248 = 0xf8, so the sums are exact.
constexpr Color kHover = MakeColor(0xb8, 0xd8, 0xf8);     // line + 120
constexpr Color kFont = MakeColor(255, 0, 0);
constexpr int kW = 80;
constexpr int kH = 30;

// Goes through the settings parser, so the colours arrive as they would from option text; the hex
// values equal kMain and kLine.
SettingsRecord Settings(int shape = 0, int lineHeight = 1) {
  return ParseSettings({"color-main=#102030", "color-line=#406080",
                        "button-shape=" + std::to_string(shape),
                        "line-height=" + std::to_string(lineHeight)});
}

// Sets the two texts and leaves the other fields at MyButton's defaults; tests change the flags on
// the returned copy.
MyButton Button(const std::string& text = "MMM", const std::string& hint = "") {
  MyButton b;
  b.ButtonText = text;
  b.HintText = hint;
  return b;
}

const FontStyle kFontStyle{"DejaVu Sans", 14};

// Paints one button on the panel colour, as it shows in its parent.
struct Painted {
  // The surface starts in kMain, so a pixel the painter leaves alone still reads as panel colour.
  Painted(const MyButton& b, const SettingsRecord& s, bool hovered) : surface(kW, kH, kMain) {
    hint = PaintButton(b, s, kFontStyle, kFont, hovered, surface.canvas());
  }
  test::PaintSurface surface;
  HintAction hint;
};

// Also accepts the blended edges of glyphs: red mixed half and half with kMain gives red near 0x87
// and green near 0x10. The frame colours fail on green, the lowest of them being 0x60.
bool IsTextPixel(Color c) {
  return Red(c) > 0x80 && Green(c) < 0x60;
}

int TextPixels(test::PaintSurface& s) {
  int n = 0;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) n += IsTextPixel(s.at(x, y));
  return n;
}

TEST(ButtonPaint, FrameColourFollowsHoverSelectionAndPlainness) {
  struct Case {
    int isPlain, isSelected;
    bool hovered;
    Color frame;
  };
  // Hover wins over selection, and a plain button's frame merges with the panel unless it is
  // selected and not hovered.
  const Case cases[] = {
      {0, 0, false, kLine}, {0, 0, true, kHover}, {0, 1, false, kSelected}, {0, 1, true, kHover},
      {1, 0, false, kMain}, {1, 0, true, kMain},  {1, 1, false, kSelected}, {1, 1, true, kMain},
  };
  for (const Case& c : cases) {
    MyButton b = Button();
    b.IsPlain = c.isPlain;
    b.IsSelected = c.isSelected;
    Painted p(b, Settings(), c.hovered);
    SCOPED_TRACE(::testing::Message() << "plain " << c.isPlain << " selected " << c.isSelected
                                      << " hovered " << c.hovered);
    // Left, right, top and bottom edge of a frame from (1, 1) to (W, H).
    EXPECT_EQ(p.surface.at(1, kH / 2), c.frame);
    EXPECT_EQ(p.surface.at(kW - 1, kH / 2), c.frame);
    EXPECT_EQ(p.surface.at(kW / 2, 1), c.frame);
    EXPECT_EQ(p.surface.at(kW / 2, kH - 1), c.frame);
    // The button has no background of its own.
    EXPECT_EQ(p.surface.at(0, 0), kMain);
    // One pixel inside the left edge, this also shows that the frame is a single pixel wide.
    EXPECT_EQ(p.surface.at(2, kH / 2), kMain);
  }
}

TEST(ButtonPaint, TextIsDrawnInTheFontColour) {
  Painted p(Button("MMM"), Settings(), false);
  // A loose lower bound, since the exact number of pixels depends on the font and its smoothing.
  EXPECT_GT(TextPixels(p.surface), 20);
  Painted empty(Button(""), Settings(), false);
  EXPECT_EQ(TextPixels(empty.surface), 0);
  EXPECT_EQ(empty.surface.at(1, kH / 2), kLine) << "an empty button still has its frame";
}

TEST(ButtonPaint, LineButtonIsASolidBarWithoutText) {
  MyButton b = Button("MMM", "a hint");
  b.IsLine = 1;
  for (bool hovered : {false, true}) {
    Painted p(b, Settings(), hovered);
    // All 80 * 30 = 2400 pixels must have the line colour, which leaves no room for text, and
    // hovering changes nothing.
    EXPECT_EQ(p.surface.count(kLine), kW * kH);
  }
}

TEST(ButtonPaint, ShapeTwoOrNegativeDrawsNoFrame) {
  for (int shape : {2, -1}) {
    for (bool hovered : {false, true}) {
      Painted p(Button(), Settings(shape), hovered);
      EXPECT_EQ(p.surface.count(kLine), 0) << shape;
      // A hovered frame would be drawn in kHover, so looking for kLine alone would miss it.
      EXPECT_EQ(p.surface.count(kHover), 0) << shape;
      EXPECT_GT(TextPixels(p.surface), 20) << "the text stays";
    }
  }
}

TEST(ButtonPaint, ShapeOneRoundsTheCorners) {
  // The buttons have no text, so that no glyph can touch the sampled pixels.
  Painted square(Button(""), Settings(0), false);
  Painted round(Button(""), Settings(1), false);
  EXPECT_EQ(square.surface.at(1, 1), kLine);
  EXPECT_EQ(square.surface.at(kW - 1, kH - 1), kLine);
  EXPECT_EQ(round.surface.at(1, 1), kMain);
  EXPECT_EQ(round.surface.at(kW - 1, kH - 1), kMain);
  // The curve cuts off more than the outermost pixel: the next one along the diagonal is
  // background as well.
  EXPECT_EQ(round.surface.at(2, 2), kMain);
  // Away from the corners the rounded frame runs along the same edges.
  EXPECT_EQ(round.surface.at(kW / 2, 1), kLine);
  EXPECT_EQ(round.surface.at(1, kH / 2), kLine);
}

// The outer edge stays where it was. With a width of 2 the left side covers columns 1 and 2 and
// the right side columns 78 and 79, while column 0 remains background.
TEST(ButtonPaint, LineHeightTwoThickensTheFrameInwards) {
  Painted thin(Button(""), Settings(0, 1), false);
  Painted thick(Button(""), Settings(0, 2), false);
  EXPECT_EQ(thin.surface.at(2, kH / 2), kMain);
  EXPECT_EQ(thin.surface.at(kW - 2, kH / 2), kMain);
  EXPECT_EQ(thick.surface.at(1, kH / 2), kLine);
  EXPECT_EQ(thick.surface.at(2, kH / 2), kLine);
  EXPECT_EQ(thick.surface.at(3, kH / 2), kMain);
  EXPECT_EQ(thick.surface.at(kW - 1, kH / 2), kLine);
  EXPECT_EQ(thick.surface.at(kW - 2, kH / 2), kLine);
  EXPECT_EQ(thick.surface.at(kW / 2, 2), kLine);
  EXPECT_EQ(thick.surface.at(kW / 2, kH - 2), kLine);
  EXPECT_EQ(thick.surface.at(0, kH / 2), kMain);
}

TEST(ButtonPaint, HintFollowsTheButtonUnderThePointer) {
  struct Case {
    std::string hint;
    bool hovered;
    int isLine;
    HintAction expected;
  };
  // A shown hint gets two leading spaces. Hovering a button without a hint hides the previous one,
  // whereas a bar answers Keep, so whatever hint is showing stays.
  const Case cases[] = {
      {"show folders", true, 0, {HintChange::Show, "  show folders"}},
      {"", true, 0, {HintChange::Hide, ""}},
      {"show folders", false, 0, {HintChange::Hide, ""}},
      {"", false, 0, {HintChange::Hide, ""}},
      // A bar paints nothing but itself.
      {"show folders", true, 1, {HintChange::Keep, ""}},
      {"", false, 1, {HintChange::Keep, ""}},
  };
  for (const Case& c : cases) {
    MyButton b = Button("F5", c.hint);
    b.IsLine = c.isLine;
    Painted p(b, Settings(), c.hovered);
    EXPECT_EQ(p.hint, c.expected) << "hint '" << c.hint << "' hovered " << c.hovered;
  }
}

// Measures every text with fixed sizes and records where text goes.
class RecordingCanvas : public Canvas {
 public:
  RecordingCanvas(int w, int h, int textW, int textH)
      : w_(w), h_(h), textW_(textW), textH_(textH) {}
  int width() const override { return w_; }
  int height() const override { return h_; }
  // Frames and fills are dropped, because this canvas serves to check text positions.
  void fillRect(int, int, int, int, Color) override {}
  void line(int, int, int, int, Color, int) override {}
  void frame(int, int, int, int, Color, int, int) override {}
  void text(int x, int y, const std::string&, const FontStyle&, Color) override {
    at.push_back({x, y});
  }
  // Ignores the text and the font, so the painter centres a box of known size.
  int textWidth(const std::string&, const FontStyle&) override { return textW_; }
  int textHeight(const std::string&, const FontStyle&) override { return textH_; }
  struct Point {
    int x, y;
    // Lets the test compare a whole point in one expectation.
    bool operator==(const Point&) const = default;
  };
  std::vector<Point> at;

 private:
  int w_, h_, textW_, textH_;
};

TEST(ButtonPaint, TextIsCentredWithHalvesToEven) {
  struct Case {
    int w, h, textW, textH, x, y;
  };
  // The offset is half the free space: (60 - 20) / 2 = 20. The two halves need each other: cutting
  // off the fraction would turn 19.5 into 19, and rounding halves up would turn 18.5 into 19. Text
  // larger than the button gives a negative offset, (20 - 30) / 2 = -5.
  const Case cases[] = {
      {60, 30, 20, 10, 20, 10},
      {60, 30, 21, 11, 20, 10},  // 19.5 -> 20, 9.5 -> 10
      {60, 30, 23, 13, 18, 8},   // 18.5 -> 18, 8.5 -> 8
      {20, 10, 30, 14, -5, -2},  // wider than the button: clipped on both sides
  };
  for (const Case& c : cases) {
    RecordingCanvas canvas(c.w, c.h, c.textW, c.textH);
    PaintButton(Button("x"), Settings(), kFontStyle, kFont, false, canvas);
    // Guards the index below, and shows that the text is drawn exactly once.
    ASSERT_EQ(canvas.at.size(), 1u);
    EXPECT_EQ(canvas.at[0], (RecordingCanvas::Point{c.x, c.y})) << c.textW << "x" << c.textH;
  }
}

}  // namespace
}  // namespace zk
