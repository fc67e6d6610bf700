/*
 * Paints messages through a canvas that records each string on its way to a real image, so the
 * tests can check both where the lines were placed and which pixels they touched. The fixture
 * builds surface, context and canvas in that order; paint() clears the image and draws, and only
 * then do the tests read the record or the pixels. WrapText is also tested by itself on a plain
 * canvas.
 */
#include "ui/paint/message_paint.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include "settings/settings_file.h"
#include "ui/paint/cairo_canvas.h"

namespace zk {
namespace {

constexpr Color kMain = MakeColor(30, 33, 39);
constexpr Color kInk = MakeColor(255, 255, 255);

// The popup at its size in a 1000 × 800 window, painted onto an image.
class MessagePaintTest : public ::testing::Test {
 protected:
  struct Drawn {
    int x, y;
    std::string s;
  };
  struct Recorder : CairoCanvas {
    using CairoCanvas::CairoCanvas;
    void text(int x, int y, const std::string& s, const FontStyle& f, Color c) override {
      // Empty strings leave no ink and are not recorded, so drawn.size() counts visible lines
      // only. Strings add up over several paints, as nothing clears the list.
      if (!s.empty()) drawn.push_back({x, y, s});
      CairoCanvas::text(x, y, s, f, c);
    }
    std::vector<Drawn> drawn;
  };

  void SetUp() override {
    settings = ParseSettings({});
    settings.ColorMain = kMain;
    // With the line colour equal to the background, anything drawn in it does not count as ink in
    // inkedColumn().
    settings.ColorLine = kMain;
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
    cr = cairo_create(surface);
    canvas = std::make_unique<Recorder>(cr, W, H);
  }
  void TearDown() override {
    // The canvas was built on cr, so it goes before the context, and the context before its
    // surface.
    canvas.reset();
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  void paint(const std::string& text) {
    // Cairo takes channels from 0 to 1, hence the division by 255.
    cairo_set_source_rgb(cr, Red(kMain) / 255.0, Green(kMain) / 255.0, Blue(kMain) / 255.0);
    cairo_paint(cr);
    MyButton b;
    b.ButtonText = text;
    PaintMessage(b, settings, font, kInk, false, *canvas);
    // Cairo may hold back drawing; the flush must come before the pixel data is read directly.
    cairo_surface_flush(surface);
  }
  // Whether column x holds any text ink.
  bool inkedColumn(int x) {
    const auto* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < H; ++y) {
      // The stride is in bytes, so the row is found on the byte pointer before the cast to 32-bit
      // pixels. RGB24 keeps red in bits 16 to 23 and leaves the top byte unused.
      const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
      if (MakeColor((p >> 16) & 255, (p >> 8) & 255, p & 255) != kMain) return true;
    }
    return false;
  }

  static constexpr int W = 300;
  static constexpr int H = 240;
  SettingsRecord settings;
  FontStyle font{"DejaVu Sans", 18, false, false};
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  std::unique_ptr<Recorder> canvas;
};

// A message far wider than the popup is read whole: every word on some
// line, every line inside the popup, nothing drawn at its very edges.
TEST_F(MessagePaintTest, ALongMessageWrapsInsideThePopup) {
  const std::string message =
      "Could not write a copy of /home/ann/Pictures/holiday/l-broken.jpg: Unrecognized image "
      "file format";
  paint(message);
  ASSERT_GE(canvas->drawn.size(), 3u);
  std::string joined;
  int lastY = -1;
  for (const auto& d : canvas->drawn) {
    EXPECT_GE(d.x, 0) << d.s;
    EXPECT_LE(d.x + canvas->textWidth(d.s, font), W) << d.s;
    EXPECT_GT(d.y, lastY) << "one line under the other";
    lastY = d.y;
    joined += d.s;
  }
  // Wrapping may drop blanks at a break, so both sides are compared without them; any lost,
  // doubled or reordered letter still shows.
  std::string unspaced;
  for (char c : message)
    if (c != ' ') unspaced += c;
  std::string joinedUnspaced;
  for (char c : joined)
    if (c != ' ') joinedUnspaced += c;
  EXPECT_EQ(joinedUnspaced, unspaced);
  EXPECT_FALSE(inkedColumn(0));
  EXPECT_FALSE(inkedColumn(W - 1));
}

TEST_F(MessagePaintTest, AShortMessageIsOneCentredLine) {
  paint("File already exists.");
  ASSERT_EQ(canvas->drawn.size(), 1u);
  const auto& d = canvas->drawn[0];
  const int w = canvas->textWidth(d.s, font);
  // One pixel of tolerance allows for rounding when the space left over is odd.
  EXPECT_NEAR(d.x, (W - w) / 2, 1);
  EXPECT_NEAR(d.y, (H - canvas->textHeight("Ag", font)) / 2, 1);
}

TEST_F(MessagePaintTest, LineBreaksAreKeptAndTooManyLinesEndInAnEllipsis) {
  paint("first\n\nsecond");
  ASSERT_EQ(canvas->drawn.size(), 2u);  // the empty line takes room, not ink
  EXPECT_EQ(canvas->drawn[0].s, "first");
  EXPECT_EQ(canvas->drawn[1].s, "second");
  EXPECT_GT(canvas->drawn[1].y - canvas->drawn[0].y, canvas->textHeight("Ag", font));

  std::string many;
  for (int i = 0; i < 40; ++i) many += "line " + std::to_string(i) + "\n";
  paint(many);
  ASSERT_FALSE(canvas->drawn.empty());
  // The list still begins with the two strings of the first paint, so the last line is taken from
  // its end.
  const auto& last = canvas->drawn.back();
  // The ellipsis is one character but three bytes in UTF-8, hence the last three bytes.
  EXPECT_EQ(last.s.substr(last.s.size() - 3), "\u2026");
  EXPECT_LE(last.y + canvas->textHeight("Ag", font), H);
}

TEST(WrapText, BreaksAWordOnlyWhenItAloneIsTooWide) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 10, 10);
  cairo_t* cr = cairo_create(s);
  {
    // The inner block ends the canvas before the context under it is destroyed.
    CairoCanvas canvas(cr, 10, 10);
    const FontStyle font{"DejaVu Sans", 12, false, false};
    // The limit is measured from a ten-letter word, so it follows whatever font the machine
    // supplies.
    const int width = canvas.textWidth("abcdefghij", font);
    EXPECT_EQ(WrapText("abc def", width, font, canvas), (std::vector<std::string>{"abc def"}));
    // Blanks inside a line stay as typed; at a break they go.
    EXPECT_EQ(WrapText("ab   /  cd", width, font, canvas),
              (std::vector<std::string>{"ab   /  cd"}));
    // Each word fits alone but not both together, so the line breaks between them and all three
    // blanks vanish.
    EXPECT_EQ(WrapText("abcdefgh   ijklmnop", width, font, canvas),
              (std::vector<std::string>{"abcdefgh", "ijklmnop"}));
    const auto path = WrapText("/aaaa/bbbb/cccc/dddd/eeee", width, font, canvas);
    ASSERT_GE(path.size(), 3u);
    std::string joined;
    for (const auto& l : path) {
      EXPECT_LE(canvas.textWidth(l, font), width) << l;
      joined += l;
    }
    EXPECT_EQ(joined, "/aaaa/bbbb/cccc/dddd/eeee");
    EXPECT_EQ(path[0].back(), '/') << "a path breaks after a slash where one fits";
    // However narrow, every line holds a character and the wrap ends.
    EXPECT_EQ(WrapText("abc", 1, font, canvas), (std::vector<std::string>{"a", "b", "c"}));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

}  // namespace
}  // namespace zk
