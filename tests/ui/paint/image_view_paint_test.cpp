#include "ui/paint/image_view_paint.h"

#include <gtest/gtest.h>

#include "ui/paint/cairo_canvas.h"

namespace zk {
namespace {

constexpr Color kMain = MakeColor(0x10, 0x20, 0x30);
constexpr Color kText = MakeColor(255, 255, 0);
constexpr Color kUnder = MakeColor(1, 2, 3);  // what lay there before the paint

SettingsRecord Settings() {
  SettingsRecord s;
  s.ColorMain = kMain;
  s.ColorTextMain = kText;
  return s;
}

// A picture of one colour placed at place.
ViewerState Showing(const Rect& place, std::uint32_t argb, const std::string& caption) {
  ViewerState v;
  v.Shown = true;
  auto px = std::make_shared<ScreenPixels>();
  px->width = place.width;
  px->height = place.height;
  px->argb.assign(static_cast<std::size_t>(place.width * place.height), argb);
  v.Picture.pixels = px;
  v.Picture.place = place;
  v.Caption = caption;
  return v;
}

// Paints on a 200 x 120 image surface that held kUnder before.
struct Painted {
  explicit Painted(const ViewerState& v)
      : image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 200, 120)), cr(cairo_create(image)) {
    {
      CairoCanvas canvas(cr, 200, 120);
      canvas.fillRect(0, 0, 200, 120, kUnder);
      ImageViewerPaint(v, Settings(), FontStyle{"DejaVu Sans", 14}, cr, canvas);
    }
    cairo_surface_flush(image);
  }
  ~Painted() {
    cairo_destroy(cr);
    cairo_surface_destroy(image);
  }
  Painted(const Painted&) = delete;
  Painted& operator=(const Painted&) = delete;

  Color at(int x, int y) const {
    const unsigned char* row =
        cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
    const auto px = reinterpret_cast<const std::uint32_t*>(row)[x];
    return MakeColor((px >> 16) & 255, (px >> 8) & 255, px & 255);
  }
  int count(Color c) const {
    int n = 0;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 200; ++x) n += at(x, y) == c;
    return n;
  }

  cairo_surface_t* image;
  cairo_t* cr;
};

TEST(ImageViewerPaint, PictureCentredOnTheMainColour) {
  Painted p(Showing({40, 30, 120, 60}, 0xFFFF0000u, ""));
  struct Case {
    int x, y;
    Color expected;
  };
  const Case cases[] = {
      {40, 30, MakeColor(255, 0, 0)},
      {159, 89, MakeColor(255, 0, 0)},
      {39, 30, kMain},
      {40, 29, kMain},
      {160, 60, kMain},
      {100, 90, kMain},
      {0, 0, kMain},
      {199, 119, kMain},
  };
  for (const auto& c : cases) EXPECT_EQ(p.at(c.x, c.y), c.expected) << c.x << "," << c.y;
}

// A picture with see-through pixels shows the main colour through them, not
// what lay there before.
TEST(ImageViewerPaint, SeeThroughPixelsShowTheMainColour) {
  Painted p(Showing({40, 30, 120, 60}, 0x80800000u, ""));  // half red, premultiplied
  const Color c = p.at(100, 60);
  const int red = Red(c), green = Green(c), blue = Blue(c);
  // Half of the main colour's 0x10, 0x20, 0x30 beside half red.
  EXPECT_NEAR(red, 0x80 + 0x08, 1);
  EXPECT_NEAR(green, 0x10, 1);
  EXPECT_NEAR(blue, 0x18, 1);
}

TEST(ImageViewerPaint, CaptionInTheTextColourAtTheTopLeft) {
  Painted p(Showing({0, 40, 200, 40}, 0xFF000000u, "  cat.jpg    /    1 of 3 "));
  int text = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 200; ++x) text += p.at(x, y) == kText;
  EXPECT_GT(text, 10);
  EXPECT_EQ(p.at(100, 60), MakeColor(0, 0, 0));
}

// On a white picture the caption's pixels are only its text colour and the
// main colour behind it: no pixel of the picture shows between the letters.
TEST(ImageViewerPaint, CaptionHasABackingOnALightPicture) {
  const std::string caption = "  white.png    /    1 of 3 ";
  Painted p(Showing({0, 0, 200, 120}, 0xFFFFFFFFu, caption));
  int text = 0, backing = 0, picture = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 60; ++x) {
      text += p.at(x, y) == kText;
      backing += p.at(x, y) == kMain;
      picture += p.at(x, y) == MakeColor(255, 255, 255);
    }
  EXPECT_GT(backing, 200);
  EXPECT_EQ(picture, 0);
  EXPECT_EQ(p.at(199, 119), MakeColor(255, 255, 255)) << "the picture away from the caption";
}

TEST(ImageViewerPaint, NothingBeforeTheFirstPicture) {
  ViewerState v;
  Painted p(v);
  EXPECT_EQ(p.count(kUnder), 200 * 120);
}

TEST(ImageViewerPaint, AFileThatCouldNotBeReadShowsTheBackground) {
  ViewerState v;
  v.Shown = true;
  Painted p(v);
  EXPECT_EQ(p.count(kMain), 200 * 120);
}

}  // namespace
}  // namespace zk
