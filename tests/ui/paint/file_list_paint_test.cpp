/*
 * Paints the file list and the folder list onto an in-memory image and checks the logged texts as
 * well as the pixels. A test fills the explorer state directly, calls paintFiles() or paintDirs(),
 * and then reads the result through at() and pixel(), which need a paint to have run first. Both
 * painters take their positions from the same layout metrics, so expected coordinates are computed
 * from m() and not written as fixed numbers.
 */
#include "ui/paint/file_list_paint.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

#include "core/local_time.h"
#include "support/fakes.h"
#include "ui/paint/dir_list_paint.h"
#include "ui/paint/paint_surface.h"

namespace zk {
namespace {

using test::FakeApp;

constexpr Color kMain = MakeColor(30, 33, 39);
constexpr Color kLine = MakeColor(200, 0, 0);
constexpr Color kLineRow = MakeColor(0, 200, 0);
constexpr Color kText = MakeColor(255, 255, 255);

// Paints onto a Cairo image and keeps the texts it was asked to draw.
class RecordingCanvas : public CairoCanvas {
 public:
  using CairoCanvas::CairoCanvas;
  struct Text {
    int x, y;
    std::string s;
    bool bold;
    Color c;
  };
  // Records before forwarding, so the log holds the strings as the painter passed them, even where
  // Cairo later clips them.
  void text(int x, int y, const std::string& s, const FontStyle& f, Color c) override {
    texts.push_back({x, y, s, f.bold, c});
    CairoCanvas::text(x, y, s, f, c);
  }
  std::vector<Text> texts;
};

class PanelPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.setBookmarks({});
    auto& set = f.app.state.Settings;
    set.ColorMain = kMain;
    set.ColorLine = kLine;
    set.ColorLineRow = kLineRow;
    set.ColorTextMain = kText;
    set.ColorNumber = MakeColor(0, 0, 255);
    set.LineHeight = 1;
    set.FontName = "DejaVu Sans";
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
    cr = cairo_create(surface);
  }
  void TearDown() override {
    // The canvas was built on this context, so it goes first.
    canvas.reset();
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  // Replaces the listing with files named f0, f1 and so on, stamped at time 0. It leaves the
  // stored first row alone, which lets a test shrink the list under an old scroll position.
  void entries(int n, std::int64_t size = 10) {
    auto& list = f.app.state.Explorer.FileList;
    list.clear();
    for (int i = 0; i < n; ++i) list.emplace_back("/d/f" + std::to_string(i), size, 0);
  }
  // Ages are measured against the fake app's clock, so the expected texts can be computed with the
  // same now().
  RecordingCanvas& paintFiles() {
    canvas = std::make_unique<RecordingCanvas>(cr, W, H);
    PaintBox1Paint(f.app, f.clock.now(), *canvas);
    cairo_surface_flush(surface);
    return *canvas;
  }
  RecordingCanvas& paintDirs() {
    canvas = std::make_unique<RecordingCanvas>(cr, W, H);
    PaintBoxDirsPaint(f.app, *canvas);
    cairo_surface_flush(surface);
    return *canvas;
  }
  Color pixel(int x, int y) {
    const auto* row =
        cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    // The pixel is a 32-bit word with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
    return MakeColor((p >> 16) & 255, (p >> 8) & 255, p & 255);
  }
  // The texts drawn at x, in order.
  std::vector<std::string> at(int x) const {
    std::vector<std::string> out;
    for (const auto& t : canvas->texts)
      if (t.x == x) out.push_back(t.s);
    return out;
  }
  const Layout& m() const { return f.app.state.Metrics; }

  static constexpr int W = 700;
  static constexpr int H = 500;
  FakeApp f;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  std::unique_ptr<RecordingCanvas> canvas;
};

TEST_F(PanelPaintTest, NameColumnMovesRightAtAThousandEntries) {
  for (int n : {999, 1000}) {
    entries(n);
    // Goes to the end so that the last entry is drawn. Ten rows fit, so for 999 entries the asked
    // row 996 becomes 989.
    f.app.state.Explorer.scrollTo(n - 3);
    paintFiles();
    // Four-digit row numbers need more room, so the name column starts one scaled unit further
    // right from 1000 entries on.
    const int x = m().XNum + ScaleW(m(), n > 999 ? 3.7 : 2.7);
    SCOPED_TRACE(n);
    ASSERT_FALSE(at(x).empty());
    EXPECT_EQ(at(x).back(), "f" + std::to_string(n - 1) + "    /    10.00 B    /    " +
                                std::to_string(WholeDaysBetween(f.clock.now(), 0)) + " days");
  }
  // If both offsets came to the same pixel, the loop above would prove nothing.
  EXPECT_NE(ScaleW(m(), 3.7), ScaleW(m(), 2.7));
}

// The ages are counted to the time the paint is given, not to a clock of
// its own.
TEST_F(PanelPaintTest, AgesCountToTheTimeThePaintIsGiven) {
  entries(1);
  // Forty and a half days after time 0; the half day keeps the moment well away from a day
  // boundary.
  const std::optional<LocalTime> later = ToLocalTime(40 * 86400 + 12 * 3600);
  // Reading an empty optional is undefined, so the test has to stop here if the conversion fails.
  ASSERT_TRUE(later);
  // The two clocks must give different ages, or a painter using the wrong one would pass
  // unnoticed.
  ASSERT_NE(WholeDaysBetween(*later, 0), WholeDaysBetween(f.clock.now(), 0));
  canvas = std::make_unique<RecordingCanvas>(cr, W, H);
  PaintBox1Paint(f.app, *later, *canvas);
  const int x = m().XNum + ScaleW(m(), 2.7);
  ASSERT_EQ(at(x).size(), 1u);
  EXPECT_EQ(at(x).front(),
            "f0    /    10.00 B    /    " + std::to_string(WholeDaysBetween(*later, 0)) + " days");
}

TEST_F(PanelPaintTest, TheFirstRowDrawnIsKeptInRange) {
  struct Case {
    int count, top, want;
  };
  // Ten rows fit, so 25 entries allow a first row of at most 25 - 10 = 15. Five entries fit on one
  // screen and start at 0, and a negative row also becomes 0.
  for (const Case& c : {Case{25, 30, 15}, Case{5, 30, 0}, Case{100, -8, 0}}) {
    entries(c.count);
    f.app.state.Explorer.scrollTo(c.top);
    EXPECT_EQ(f.app.state.Explorer.topRow(), c.want) << c.count;
    paintFiles();
    const auto numbers = at(m().XNum);
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(numbers.front(), std::to_string(c.want + 1));
  }
  // The last screen: the rows down to the last entry, and the scroll mark;
  // also when the listing shrank under a first row stored for a longer one.
  entries(100);
  // Row 60 is valid for 100 entries, but the list then shrinks to 25 without another scrollTo(),
  // so the paint itself must bring the row back to 15. The mark is then at 500 * 15 / 25 = 300.
  f.app.state.Explorer.scrollTo(60);
  entries(25);
  paintFiles();
  EXPECT_EQ(at(m().XNum).back(), "25");
  EXPECT_EQ(pixel(W - 1, H * 15 / 25), kLine);
}

TEST_F(PanelPaintTest, ColoursByFileType) {
  auto& set = f.app.state.Settings;
  set.ColorAudio = MakeColor(1, 0, 0);
  set.ColorImage = MakeColor(2, 0, 0);
  set.ColorVideo = MakeColor(3, 0, 0);
  set.ColorDocument = MakeColor(4, 0, 0);
  set.ColorArchive = MakeColor(5, 0, 0);
  set.ColorBright = MakeColor(6, 0, 0);
  set.ColorFolder = MakeColor(7, 0, 0);
  struct Case {
    const char* name;
    std::int64_t size;
    Color c;
  };
  // A size of -1 marks a folder. The cases also show that the extension is matched without regard
  // to case, that the last suffix decides for "archive.tar.gz", and that a leading dot as in
  // ".profile" does not start an extension. Ten entries just fill the ten visible rows.
  const Case cases[] = {
      {"music", -1, set.ColorFolder},
      {"song.MP3", 1, set.ColorAudio},
      {"photo.JPEG", 1, set.ColorImage},
      {"phone.heic", 1, set.ColorImage},
      {"clip.mkv", 1, set.ColorVideo},
      {"book.pdf", 1, set.ColorDocument},
      {"archive.tar.gz", 1, set.ColorArchive},
      {"setup.deb", 1, set.ColorBright},
      {".profile", 1, kText},
      {"what?.txt", 1, set.ColorDocument},
  };
  auto& list = f.app.state.Explorer.FileList;
  list.clear();
  for (const Case& c : cases) list.emplace_back(std::string("/d/") + c.name, c.size, 0);
  paintFiles();
  const int x = m().XNum + ScaleW(m(), 2.7);
  std::size_t k = 0;
  for (const auto& t : canvas->texts) {
    if (t.x != x) continue;
    ASSERT_LT(k, std::size(cases));
    // rfind() with position 0 can match at the start alone, which makes this a prefix test; size
    // and age follow the name.
    EXPECT_EQ(t.s.rfind(cases[k].name, 0), 0u) << t.s;
    EXPECT_EQ(t.c, cases[k].c) << t.s;
    ++k;
  }
  // Makes sure the loop saw a name for each case and did not pass on too few.
  EXPECT_EQ(k, std::size(cases));
  // A folder's row has no size field.
  EXPECT_EQ(at(x).front().find("B    /"), std::string::npos);
}

TEST_F(PanelPaintTest, SelectedRowIsBoldAndUnderlined) {
  entries(20);
  f.app.state.Explorer.select("/d/f2");
  paintFiles();
  for (const auto& t : canvas->texts) EXPECT_EQ(t.bold, t.y / m().RowHeight == 2) << t.s;
  // Samples the last pixel line of row k, where the separator lies at a line height of 1.
  auto under = [&](int k) { return pixel(W / 2, (k + 1) * m().RowHeight - 1); };
  EXPECT_EQ(under(1), kLineRow);
  EXPECT_EQ(under(2), kLine);
  f.app.state.Settings.ColorLineRow = kMain;
  paintFiles();
  EXPECT_EQ(under(1), kMain);
  EXPECT_EQ(under(2), kLine);
}

TEST_F(PanelPaintTest, LongNameIsCutAtTheScrollBand) {
  auto& list = f.app.state.Explorer.FileList;
  list.clear();
  // Twelve entries are two more than fit, so the list can scroll. At first row 0 the scroll mark
  // is at the top, away from the row sampled below.
  for (int i = 0; i < 12; ++i) list.emplace_back("/d/" + std::string(400, 'W'), 1, 0);
  paintFiles();
  const int band = W - m().ScrollW;
  // Crosses row 5 at about the middle of its letters, where a run of W leaves ink.
  const int y = 5 * m().RowHeight + m().TextTop + m().FontPixels / 2;
  int inBand = 0, beforeBand = 0;
  // Starts one pixel in, because the band's own left border is drawn at x = band.
  for (int x = band + 1; x < W; ++x) inBand += pixel(x, y) != kMain;
  for (int x = band - 40; x < band; ++x) beforeBand += pixel(x, y) != kMain;
  EXPECT_EQ(inBand, 0);
  // Shows that the name really reaches the band, so the empty band is due to the cut and not to a
  // short text.
  EXPECT_GT(beforeBand, 0);
  EXPECT_EQ(pixel(band, y), kLine);
}

// A file name may hold any byte but "/": a line feed in it is shown as a
// mark on the name's own row, never as a second line over the next row.
TEST_F(PanelPaintTest, ALineBreakInANameIsAMarkOnItsRow) {
  auto& list = f.app.state.Explorer.FileList;
  list.clear();
  list.emplace_back("/d/two\nlines\r.txt", 1, 0);
  list.emplace_back("/d/tab\there", 1, 0);
  paintFiles();
  const auto names = at(NameColumnX(f.app));
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].rfind("two<U+000A>lines<U+000D>.txt    /    ", 0), 0u) << names[0];
  EXPECT_EQ(names[1].rfind("tab<U+0009>here    /    ", 0), 0u) << names[1];
  // Checks the raw strings too, since a control character might leave no ink of its own.
  for (const auto& t : canvas->texts) EXPECT_EQ(t.s.find_first_of("\n\r\t"), std::string::npos);
  // Below the two rows nothing is drawn.
  int inked = 0;
  for (int y = 2 * m().RowHeight; y < 3 * m().RowHeight; ++y)
    for (int x = 0; x < W - m().ScrollW; ++x) inked += pixel(x, y) != kMain;
  EXPECT_EQ(inked, 0);
}

TEST_F(PanelPaintTest, EmptyListingIsOnlyBackground) {
  entries(0);
  paintFiles();
  EXPECT_TRUE(canvas->texts.empty());
  // Row 0 of the last column is where the mark of an unscrolled list would be.
  EXPECT_EQ(pixel(W - 1, 0), kMain);
}

TEST_F(PanelPaintTest, EmptyFolderListAsksForAltD) {
  f.app.state.Settings.ColorBright = MakeColor(250, 250, 250);
  // No folder has been added, so the panel shows its prompt twice, at y = 100 and y = 200.
  paintDirs();
  ASSERT_EQ(canvas->texts.size(), 2u);
  for (int k : {0, 1}) {
    const auto& t = canvas->texts[static_cast<std::size_t>(k)];
    EXPECT_EQ(t.s, "PRESS Alt+D");
    EXPECT_EQ(t.x, 20);
    EXPECT_EQ(t.y, 100 * (k + 1));
    EXPECT_EQ(t.c, MakeColor(250, 250, 250));
  }
}

TEST_F(PanelPaintTest, FolderListBrightensTheShownFolderAndItsAncestors) {
  auto& s = f.app.state;
  s.Settings.ColorBright = MakeColor(250, 250, 250);
  s.Settings.ColorFolder = MakeColor(9, 9, 9);
  for (const char* d : {"/home", "/home/ann/Mus", "/home/ann/Music", "/home/bob", "/"})
    s.Explorer.Dirs.add(d);
  // Written in lower case on purpose: brightening ignores case, while the underline checked below
  // does not. "/home/ann/Mus" is bright too, since its path is a leading part of the shown one.
  s.Explorer.ShownFolder = "/home/ann/music";
  paintDirs();
  struct Want {
    const char* label;
    int depth;
    bool bright;
  };
  // Sorted: "/", "/home", "/home/ann/Mus", "/home/ann/Music", "/home/bob".
  const Want want[] = {
      {"/", 0, true}, {"home", 0, true}, {"Mus", 2, true}, {"Music", 2, true}, {"bob", 1, false}};
  ASSERT_EQ(canvas->texts.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    const auto& t = canvas->texts[i];
    EXPECT_EQ(t.s, want[i].label);
    EXPECT_EQ(t.x, std::max(2, m().Gap) + ScaleW(m(), 2) * want[i].depth) << t.s;
    EXPECT_EQ(t.y, static_cast<int>(i) * m().DirRowHeight);
    EXPECT_EQ(t.c, want[i].bright ? s.Settings.ColorBright : s.Settings.ColorFolder) << t.s;
  }
  // The shown folder's row is underlined only on an exact match.
  EXPECT_EQ(pixel(W - 2, 4 * m().DirRowHeight - 1), kMain);
  // "Music" has index 3 in the sorted list, so its underline is at 4 * DirRowHeight - 1, the same
  // pixel that was background before.
  s.Explorer.ShownFolder = "/home/ann/Music";
  paintDirs();
  EXPECT_EQ(pixel(W - 2, 4 * m().DirRowHeight - 1), kLine);
}

// The root and the top-level folders sit inside the panel's left edge: no
// ink in its first columns, and the root's "/" whole.
TEST_F(PanelPaintTest, TheRootRowSitsInsideTheLeftEdge) {
  auto& s = f.app.state;
  s.Settings.ColorBright = MakeColor(250, 250, 250);
  // Bright and ordinary folders share one colour here, so the ink does not depend on which folder
  // is shown.
  s.Settings.ColorFolder = MakeColor(250, 250, 250);
  for (const char* d : {"/", "/home", "/home/ann"}) s.Explorer.Dirs.add(d);
  s.Explorer.ShownFolder = "/home";
  paintDirs();
  ASSERT_EQ(canvas->texts.size(), 3u);
  EXPECT_EQ(canvas->texts[0].s, "/");
  EXPECT_GE(canvas->texts[0].x, 2);
  EXPECT_EQ(canvas->texts[0].x, canvas->texts[1].x) << "the root lines up with the top level";
  int edge = 0, root = 0;
  // Covers the first two rows but stops before the last pixel line, where the underline of the
  // shown "/home" is drawn.
  for (int y = 0; y < 2 * m().DirRowHeight - 1; ++y) {
    edge += pixel(0, y) != kMain;
    for (int x = 0; x < m().DirRowHeight; ++x) root += y < m().DirRowHeight && pixel(x, y) != kMain;
  }
  EXPECT_EQ(edge, 0);
  // Without ink in the root's row, the clean edge would prove nothing.
  EXPECT_GT(root, 0);
}

}  // namespace
}  // namespace zk
