/*
 * Paints the bookmark list onto an in-memory Cairo image through a canvas that also logs the texts
 * it is asked to draw, so a test can check both the calls and the pixels they leave. The fixture
 * prepares a fake app's state and surface, a test adjusts that state, paint() runs the painter,
 * and the helpers then read the log or the image. That order matters: the log belongs to the
 * canvas paint() creates, so there is nothing to read before it. The narrow-window test computes
 * its own layout and therefore builds its own surface instead of using the fixture.
 */
#include "ui/paint/bookmark_list_paint.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/layout.h"
#include "support/fakes.h"
#include "ui/paint/cairo_canvas.h"

namespace zk {
namespace {

using test::FakeApp;

// The colours differ clearly, so a single pixel tells which setting painted it.
constexpr Color kMain = MakeColor(30, 33, 39);
constexpr Color kLine = MakeColor(200, 0, 0);
constexpr Color kLineRow = MakeColor(0, 200, 0);

// Paints onto a Cairo image and keeps the texts it was asked to draw.
class RecordingCanvas : public CairoCanvas {
 public:
  using CairoCanvas::CairoCanvas;
  struct Text {
    int x, y;
    std::string s;
    bool bold;
    Color color;
  };
  // Logs the request first and then forwards it, so the log and the image describe the same paint.
  // Position, weight and colour are kept, but not the font size.
  void text(int x, int y, const std::string& s, const FontStyle& f, Color c) override {
    texts.push_back({x, y, s, f.bold, c});
    CairoCanvas::text(x, y, s, f, c);
  }
  std::vector<Text> texts;
};

class ListPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> lines;
    // Fields are separated by carets: address, tag, count and two dates, the dates being empty
    // here. A hundred rows are far more than fit on the panel, so scrolling comes into play.
    for (int i = 0; i < 100; ++i) lines.push_back("p" + std::to_string(i) + "^t^0^^");
    f.setBookmarks(lines);
    f.app.state.List.showAll(f.app.state.FavList);
    auto& set = f.app.state.Settings;
    set.ColorMain = kMain;
    set.ColorLine = kLine;
    set.ColorLineRow = kLineRow;
    set.ColorTextMain = MakeColor(255, 255, 255);
    set.ColorNumber = MakeColor(0, 0, 255);
    set.LineHeight = 1;
    set.FontName = "DejaVu Sans";
    // The image gets the height the layout gives the list box, so the number of visible rows
    // matches the stored metrics.
    H = f.app.state.Metrics.component[Index(Component::BoxSearch)].height;
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
    cr = cairo_create(surface);
  }
  void TearDown() override {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  // Makes a new canvas per call, so the log starts empty, while the surface is reused and keeps
  // earlier pixels until they are painted over. The returned reference is valid until the next
  // call.
  RecordingCanvas& paint() {
    canvas = std::make_unique<RecordingCanvas>(cr, W, H);
    BoxSearchPaint(f.app, *canvas);
    // Cairo may hold back drawing; the flush is needed before the image bytes are read directly.
    cairo_surface_flush(surface);
    return *canvas;
  }
  Color pixel(int x, int y) {
    // The stride is in bytes and may be larger than four times the width, so the row is found in
    // bytes before the cast to 32-bit pixels.
    const auto* row =
        cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    // An RGB24 pixel is a 32-bit word in native byte order: red in bits 16 to 23, green in 8 to
    // 15, blue in 0 to 7, and the top byte unused.
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
    return MakeColor((p >> 16) & 255, (p >> 8) & 255, p & 255);
  }
  // The colour of the separator under screen row r, right of every text.
  Color separator(int r) {
    const auto& m = f.app.state.Metrics;
    // Row r ends at (r + 1) * RowHeight and its separator takes the last LineHeight pixels. With a
    // line height of 1, row 0 is sampled at y = RowHeight - 1. The x lies three pixels left of the
    // scroll band.
    return pixel(W - m.ScrollW - 3, (r + 1) * m.RowHeight - f.app.state.Settings.LineHeight);
  }
  // Picks the row numbers out of the log by their x, in drawing order.
  std::vector<std::string> numbers() {
    std::vector<std::string> out;
    for (const auto& t : canvas->texts)
      if (t.x == f.app.state.Metrics.XNum) out.push_back(t.s);
    return out;
  }

  static constexpr int W = 1000;
  int H = 0;
  FakeApp f;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  std::unique_ptr<RecordingCanvas> canvas;
};

TEST_F(ListPaintTest, ListTopIsCorrectedAndOnlyTheLastRowsDrawn) {
  // Ten rows fit, so the last full screen of 100 rows starts at 100 - 10 = 90. Rows 90 to 99 then
  // carry the numbers 91 to 100, since numbering starts at one.
  f.app.state.List.setTop(95);
  paint();
  EXPECT_EQ(f.app.state.List.top(), 90);
  const auto nums = numbers();
  // Must stop the test here, because front() and back() on an empty vector are undefined.
  ASSERT_EQ(nums.size(), 10u);
  EXPECT_EQ(nums.front(), "91");
  EXPECT_EQ(nums.back(), "100");
  // Below the last row only the background.
  const int below = 10 * f.app.state.Metrics.RowHeight + 2;
  // Proves the sample point lies inside the image; otherwise pixel() would read beyond its data.
  ASSERT_LT(below, H);
  EXPECT_EQ(pixel(W / 2, below), kMain);
  EXPECT_EQ(separator(9), kLineRow);
  // The scroll mark sits at H * 90 / 100.
  EXPECT_EQ(pixel(W - 1, H * 90 / 100), kLine);
}

TEST_F(ListPaintTest, FewRowsStartAtTheTopAndNegativeTopIsStoredAsZero) {
  // Three rows fit on one screen, so the first row can only be 0 and the scroll mark sits at H * 0
  // / 3 = 0.
  f.app.state.List.showFound(f.app.state.FavList, {0, 1, 2});
  f.app.state.List.setTop(-4);
  paint();
  EXPECT_EQ(f.app.state.List.top(), 0);
  EXPECT_EQ(numbers(), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(pixel(W - 1, 0), kLine);
}

TEST_F(ListPaintTest, EqualLinesAreBothDrawnSelected) {
  auto& s = f.app.state;
  s.FavList.assign(ToLines({"a^^^^", "same^^^^", "b^^^^", "same^^^^"}));
  // The view is rebuilt after FavList is replaced, since it was set up for the hundred rows of
  // SetUp.
  s.List.showAll(s.FavList);
  // Selects row 3, but row 1 holds the same text and must look selected too: selection follows the
  // line's content, not its index.
  s.List.select(3);
  paint();
  int bold = 0;
  for (const auto& t : canvas->texts) {
    // Integer division turns a y anywhere inside a row into that row's index.
    const int row = t.y / s.Metrics.RowHeight;
    EXPECT_EQ(t.bold, row == 1 || row == 3) << t.s;
    bold += t.bold;
  }
  // Lines such as "same^^^^" have empty fields, so a count of twelve also shows that blank cells
  // still reach text().
  EXPECT_EQ(bold, 12);  // six columns in two rows
  EXPECT_EQ(separator(0), kLineRow);
  EXPECT_EQ(separator(1), kLine);
  EXPECT_EQ(separator(3), kLine);
}

TEST_F(ListPaintTest, RowLinesInTheMainColourLeaveOnlyTheSelectedUnderline) {
  // With the separator in the background colour, plain rows show no line, while the selected row
  // keeps its underline in ColorLine.
  f.app.state.Settings.ColorLineRow = kMain;
  f.app.state.List.select(2);
  paint();
  EXPECT_EQ(separator(0), kMain);
  EXPECT_EQ(separator(1), kMain);
  EXPECT_EQ(separator(2), kLine);
}

TEST_F(ListPaintTest, EmptyListIsOnlyBackground) {
  f.app.state.List.clear();
  paint();
  EXPECT_TRUE(canvas->texts.empty());
  // A filled list scrolled to the top has its scroll mark at this pixel, so background here means
  // no mark was drawn.
  EXPECT_EQ(pixel(W - 1, 0), kMain);
}

TEST(ShownCellText, ControlCharactersBecomeVisibleMarks) {
  // The marked characters form the ranges U+200B to U+200F, U+202A to U+202E and U+2066 to U+2069,
  // plus control bytes. The neighbours case takes the code points just outside those ranges, which
  // catches a bound that is off by one. The last case is a UTF-8 sequence cut short, which must
  // come back unchanged.
  struct Case {
    std::string field;
    std::string shown;
  } cases[] = {
      {"a\u202Eb", "a<U+202E>b"},
      {"\u202A\u202B\u202C\u202D", "<U+202A><U+202B><U+202C><U+202D>"},
      {"\u2066x\u2069", "<U+2066>x<U+2069>"},
      {"\u200B\u200F", "<U+200B><U+200F>"},
      {"\u200E\u200C\u200D\u2067\u2068", "<U+200E><U+200C><U+200D><U+2067><U+2068>"},
      // Neighbours that are ordinary characters stay as they are.
      {"\u200A\u2010\u2029\u202F\u2065\u206A", "\u200A\u2010\u2029\u202F\u2065\u206A"},
      {"plain", "plain"},
      // A line feed, a carriage return, a tab and the other control bytes.
      {"a\nb", "a<U+000A>b"},
      {"\r\t\x01\x1F\x7F", "<U+000D><U+0009><U+0001><U+001F><U+007F>"},
      {"\xE2\x80", "\xE2\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownCellText(c.field, 100), c.shown) << c.field;
  // The limit counts characters, not bytes: each é takes two bytes in UTF-8, so a limit of 2 keeps
  // four bytes.
  EXPECT_EQ(ShownCellText("\u00e9\u00e9\u00e9", 2), "\u00e9\u00e9");
  EXPECT_EQ(ShownCellText("abc", 0), "");
}

TEST_F(ListPaintTest, AnOverrideInALinkIsDrawnAsAMarkAndStoredAsItIs) {
  auto& s = f.app.state;
  // U+202E makes the text after it run right to left, so "gpj.exe" would be displayed as
  // "exe.jpg".
  const std::string spoof = "https://evil.example/\u202Egpj.exe^tag1^0^^";
  s.FavList.assign(ToLines({spoof}));
  s.List.showAll(s.FavList);
  paint();
  std::vector<std::string> paths;
  for (const auto& t : canvas->texts)
    if (t.x == s.Metrics.XPath + 8) paths.push_back(t.s);
  EXPECT_EQ(paths, (std::vector<std::string>{"https://evil.example/<U+202E>gpj.exe"}));
  // The mark is made on the way to the canvas; the stored line keeps its original bytes.
  EXPECT_EQ(s.FavList[0], spoof);
  // The mark is ink on the row: the path column holds text colour well past
  // where the bare link would have ended.
  int inked = 0;
  const int y = s.Metrics.TextTop + s.Metrics.RowHeight / 2;
  for (int x = s.Metrics.XPath; x < s.Metrics.XTag; ++x) inked += pixel(x, y) != kMain;
  EXPECT_GT(inked, 0);
}

TEST_F(ListPaintTest, TextsAreCutToTheirRoomBeforeTheyAreShaped) {
  auto& s = f.app.state;
  // A 4 MiB address would be very costly to shape, so the painter has to shorten the string before
  // it calls text().
  const std::string huge = "https://big.example/" + std::string(4 * 1024 * 1024, 'a');
  s.FavList.assign(ToLines({huge + "^" + std::string(100000, 't') + "^0^^"}));
  s.List.showAll(s.FavList);
  paint();
  // The bound is one byte per pixel of room. These texts are ASCII, so bytes and characters agree.
  for (const auto& t : canvas->texts) {
    if (t.x == s.Metrics.XPath + 8)
      EXPECT_LE(t.s.size(), static_cast<std::size_t>(s.Metrics.XTag - s.Metrics.XPath - 8));
    else
      EXPECT_LE(t.s.size(), static_cast<std::size_t>(W - t.x));
  }
}

// A narrow window: at 1024 pixels wide the two date columns are about 117
// pixels apart, less than a date and time in the window font. Each date
// ends before the next column starts, on plain and on bold rows, and is
// still written whole.
TEST(ListPaintNarrow, DateColumnsNeverRunIntoEachOther) {
  constexpr int W = 1024;
  const std::string date = "24.05.05 09:03:07";
  struct Drawn {
    int x, y;
    std::string s;
    FontStyle font;
  };
  // Keeps the whole font style, because the width check below must measure with the size and
  // weight that were really used.
  struct Recorder : CairoCanvas {
    using CairoCanvas::CairoCanvas;
    void text(int x, int y, const std::string& s, const FontStyle& f, Color c) override {
      drawn.push_back({x, y, s, f});
      CairoCanvas::text(x, y, s, f, c);
    }
    std::vector<Drawn> drawn;
  };
  for (const int H : {600, 768, 800}) {
    SCOPED_TRACE(H);
    FakeApp f;
    std::vector<std::string> lines;
    for (int i = 0; i < 30; ++i)
      lines.push_back("https://example.com/" + std::to_string(i) + "^tag^12345^" + date + "^" +
                      date);
    f.setBookmarks(lines);
    auto& s = f.app.state;
    s.List.showAll(s.FavList);
    s.List.select(1);
    s.Settings.FontName = "DejaVu Sans";
    s.Settings.ColorMain = kMain;
    s.Settings.ColorLineRow = kMain;
    s.Settings.LineHeight = 1;
    // Computing the layout needs text heights, but the list image can only be sized from the
    // finished layout. This tiny surface serves for measuring alone.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 10, 10);
    cairo_t* scr = cairo_create(scratch);
    CairoCanvas measure(scr, 10, 10);
    s.Metrics = ComputeLayout(W, H, s.Settings, [&](int px, const std::string& t) {
      return measure.textHeight(t, {"DejaVu Sans", px, false, false});
    });
    const Layout& m = s.Metrics;
    const int boxH = m.component[Index(Component::BoxSearch)].height;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, boxH);
    cairo_t* cr = cairo_create(surface);
    {
      Recorder canvas(cr, W, boxH);
      BoxSearchPaint(f.app, canvas);
      cairo_surface_flush(surface);
      int dates = 0;
      for (const auto& d : canvas.drawn) {
        if (d.x != m.XDateA && d.x != m.XDateM && d.x != m.XCount) continue;
        // The right neighbour of the count is the first date, of the first date the second, and of
        // the second date the scroll band.
        const int next = d.x == m.XCount ? m.XDateA : d.x == m.XDateA ? m.XDateM : W - m.ScrollW;
        EXPECT_LT(d.x + canvas.textWidth(d.s, d.font), next) << d.s << (d.font.bold ? " bold" : "");
        if (d.x != m.XCount) {
          EXPECT_EQ(d.s, date);
          // A date may be set smaller to fit, but not below three fifths of the window font: with
          // 20 pixels the least is 12.
          EXPECT_GE(d.font.pixels, m.FontPixels * 3 / 5);
          ++dates;
        }
      }
      // Keeps the loop from passing on an empty log; two dates a row make this at least ten rows.
      EXPECT_GE(dates, 20);
      // Just left of the second date column the rows hold no ink.
      const auto* data = cairo_image_surface_get_data(surface);
      const int stride = cairo_image_surface_get_stride(surface);
      int inked = 0;
      for (int y = 0; y < boxH; ++y)
        for (int x = m.XDateM - 2; x < m.XDateM; ++x) {
          const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
          // The last pixel line of a row is left out, because the selected row's underline crosses
          // this strip there.
          if (MakeColor((p >> 16) & 255, (p >> 8) & 255, p & 255) != kMain &&
              (y + 1) % m.RowHeight != 0)
            ++inked;
        }
      EXPECT_EQ(inked, 0);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    cairo_destroy(scr);
    cairo_surface_destroy(scratch);
  }
}

// A title (the sixth field) shows after the address in a dimmer colour,
// not bold even on the selected row, cut before the tag column; the other
// cells are where they were. show-titles=0 shows the address alone.
TEST_F(ListPaintTest, ATitleShowsDimmerAfterTheAddressUnlessTurnedOff) {
  const auto& m = f.app.state.Metrics;
  // One line has a title with an override character, one has no title, and one has an address so
  // long that no room is left for its title.
  const std::vector<std::string> lines = {
      "https://a.example/^news^0^^^Caf\xC3\xA9 \xE2\x80\xAEgpj.exe",
      "https://b.example/^^0^^",
      "https://c.example/" + std::string(400, 'x') + "^^0^^^Hidden by a long address",
  };
  f.setBookmarks(lines);
  f.app.state.List.showAll(f.app.state.FavList);
  f.app.state.List.select(0);
  f.app.state.Settings.ColorMain = kMain;
  f.app.state.Settings.ColorTextMain = MakeColor(255, 255, 255);
  f.app.state.Settings.FontName = "DejaVu Sans";
  for (const int show : {1, 0}) {
    SCOPED_TRACE(show);
    f.app.state.Settings.ShowTitles = show;
    // Refers into the canvas of this paint, which the next round replaces.
    const auto& texts = paint().texts;
    std::vector<RecordingCanvas::Text> titles;
    // The address itself starts at exactly XPath + 8, so the strict comparison leaves just what
    // was drawn between it and the tag column.
    for (const auto& t : texts)
      if (t.x > m.XPath + 8 && t.x < m.XTag) titles.push_back(t);
    if (!show) {
      EXPECT_TRUE(titles.empty());
      continue;
    }
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0].s, "Caf\xC3\xA9 <U+202E>gpj.exe");
    // Row 0 is selected, so this shows the title does not take over the row's bold face.
    EXPECT_FALSE(titles[0].bold);
    EXPECT_NE(titles[0].color, f.app.state.Settings.ColorTextMain);
    EXPECT_NE(titles[0].color, f.app.state.Settings.ColorMain);
    // On the row of its address, after it.
    const auto path = std::find_if(texts.begin(), texts.end(),
                                   [](const auto& t) { return t.s == "https://a.example/"; });
    ASSERT_NE(path, texts.end());
    EXPECT_EQ(titles[0].y, path->y);
    EXPECT_GT(titles[0].x, m.XPath + 8 + 10);
    // The tag column still shows the tag.
    EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                           [&](const auto& t) { return t.x == m.XTag + 8 && t.s == "news"; }),
              texts.end());
  }
}

}  // namespace
}  // namespace zk
