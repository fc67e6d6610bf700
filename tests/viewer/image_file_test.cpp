/*
 * Checks decoding a picture file fitted into a box, decoding it whole, and writing it out again.
 * The decoding tests save small pictures into a temporary folder, apart from one stored GIF, then
 * look at the size, place, pixels or error that comes back. ScreenAt reads a fitted picture's
 * pixels and Near compares them with a known colour, with a tolerance suited to the file's format.
 */
#include "viewer/image_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "viewer/pictures.h"

namespace zk {
namespace {

using test::Rgb;
using test::TempFolder;

// The colour of a screen pixel (premultiplied ARGB, here always opaque).
Rgb ScreenAt(const FittedPicture& p, int x, int y) {
  // Rows follow each other without padding, and x and y count from the picture's own corner, not
  // the box's. In a picture 800 wide, (400, 200) is entry 200 * 800 + 400 = 160400.
  const std::uint32_t v = p.pixels->argb[static_cast<std::size_t>(y * p.pixels->width + x)];
  return {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255),
          static_cast<int>(v & 255)};
}

// The tolerance is inclusive and applies to each channel separately. The default of 40 leaves room
// for JPEG loss; lossless sources pass a tighter one.
bool Near(Rgb a, Rgb b, int tolerance = 40) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

// Left half red, right half blue: shows which way a picture turned.
PixbufRef HalfAndHalf(int w, int h) {
  return test::MakePicture(w, h, [w](int x, int) {
    return x < w / 2 ? Rgb{255, 0, 0} : Rgb{0, 0, 255};
  });
}

TEST(DecodeFitted, FitsAndCentres) {
  TempFolder t;
  test::Save(test::Plain(100, 50), t.path() + "wide.png", "png");
  const FittedPicture p = DecodeFitted(t.path() + "wide.png", 800, 600);
  ASSERT_TRUE(p.ok()) << p.error;
  // The width limits the scale: 800 / 100 = 8 against 600 / 50 = 12. The height becomes 50 * 8 =
  // 400 and the top margin (600 - 400) / 2 = 100. The pixels cover only the picture, without the
  // margins.
  EXPECT_EQ(p.place, (Rect{0, 100, 800, 400}));
  EXPECT_EQ(p.pixels->width, 800);
  EXPECT_EQ(p.pixels->height, 400);
  EXPECT_EQ(p.imageWidth, 100);
  EXPECT_EQ(p.imageHeight, 50);
  EXPECT_TRUE(Near(ScreenAt(p, 400, 200), {200, 40, 40}, 2));
}

// Turned a quarter clockwise (Exif orientation 6): a 60 x 40 stored picture
// shows 40 x 60, with the stored left (red) at the top.
TEST(DecodeFitted, HonoursTheOrientationTag) {
  TempFolder t;
  const std::string path = t.path() + "turned.jpg";
  test::SaveJpegWithOrientation(HalfAndHalf(60, 40), path, 6);
  const FittedPicture p = DecodeFitted(path, 400, 600);
  ASSERT_TRUE(p.ok()) << p.error;
  EXPECT_EQ(p.imageWidth, 40);
  EXPECT_EQ(p.imageHeight, 60);
  EXPECT_EQ(p.place, (Rect{0, 0, 400, 600}));
  // Shown at ten times its size, the picture changes colour at y = 300, so rows 50 and 550 lie
  // well inside either half, clear of blending.
  EXPECT_TRUE(Near(ScreenAt(p, 200, 50), {255, 0, 0}));
  EXPECT_TRUE(Near(ScreenAt(p, 200, 550), {0, 0, 255}));

  // The full decode has to turn the picture as well, or it would report 60 x 40 here.
  const DecodedPicture full = DecodeFull(path);
  ASSERT_TRUE(full.pixbuf);
  EXPECT_EQ(full.pixbuf.width(), 40);
  EXPECT_EQ(full.pixbuf.height(), 60);
}

// The reduced decode is checked against the plain way: the whole image
// decoded, then scaled.
TEST(DecodeFitted, ReducedDecodeMatchesFullDecodeAndScale) {
  TempFolder t;
  const std::string path = t.path() + "big.jpg";
  // Red and green are smooth ramps, while blue switches every 200 pixels, which gives hard edges
  // every 50 pixels once reduced to a quarter.
  test::Save(test::MakePicture(1600, 1200,
                               [](int x, int y) {
                                 return Rgb{x * 255 / 1600, y * 255 / 1200, (x / 200 % 2) * 255};
                               }),
             path, "jpeg");
  const FittedPicture fast = DecodeFitted(path, 400, 300);
  ASSERT_TRUE(fast.ok());
  const DecodedPicture full = DecodeFull(path);
  const PixbufRef slow = ScaleSmooth(full.pixbuf, 400, 300);
  ASSERT_EQ(fast.place, (Rect{0, 0, 400, 300}));
  long diff = 0;
  for (int y = 0; y < 300; y += 3)
    for (int x = 0; x < 400; x += 3) {
      const Rgb a = ScreenAt(fast, x, y);
      const Rgb b = test::PixelAt(slow.get(), x, y);
      diff += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }
  // Every third pixel makes 100 rows of 134 columns with 3 channels, 40200 values. The integer
  // division truncates, so any true mean below 6 passes.
  EXPECT_LT(diff / (100 * 134 * 3), 6) << "mean difference per channel";
}

TEST(DecodeFitted, AnimationGivesItsFirstFrame) {
  const FittedPicture p = DecodeFitted(ZELKOVA_FIXTURES "/two-frames.gif", 40, 30);
  ASSERT_TRUE(p.ok()) << p.error;
  EXPECT_EQ(p.imageWidth, 4);
  EXPECT_TRUE(Near(ScreenAt(p, 20, 15), {255, 0, 0}, 2));
}

TEST(DecodeFitted, BrokenFilesGiveAReason) {
  TempFolder t;
  const std::string good = t.path() + "good.jpg";
  test::Save(HalfAndHalf(300, 200), good, "jpeg");
  const std::string jpeg = test::ReadFile(good);
  struct Case {
    const char* name;
    std::string content;
  };
  const Case cases[] = {
      {"cut.jpg", jpeg.substr(0, jpeg.size() / 2)},
      {"header-only.jpg", jpeg.substr(0, 200)},
      {"text.png", "just some text\n"},
      {"empty.jpg", ""},
      {"png-cut.png", "\x89PNG\r\n\x1a\n"},
  };
  for (const auto& c : cases) {
    test::WriteFile(t.path() + c.name, c.content);
    const FittedPicture p = DecodeFitted(t.path() + c.name, 800, 600);
    EXPECT_FALSE(p.ok()) << c.name;
    EXPECT_FALSE(p.error.empty()) << c.name;
    EXPECT_FALSE(DecodeFull(t.path() + c.name).pixbuf) << c.name;
  }
  EXPECT_FALSE(DecodeFitted(t.path() + "missing.jpg", 800, 600).ok());
  // The same JPEG data decodes in an 800 x 600 box below, so the failure here comes from the empty
  // box alone.
  EXPECT_FALSE(DecodeFitted(good, 0, 0).ok());
  // A complete JPEG with bytes after its end still shows.
  test::WriteFile(t.path() + "tail.jpg", jpeg + std::string(100, '\0'));
  EXPECT_TRUE(DecodeFitted(t.path() + "tail.jpg", 800, 600).ok());
}

TEST(WithoutAlpha, LaysTransparencyOverWhite) {
  // With alpha set, MakePicture stores 0 in every alpha byte, so this is fully transparent black.
  // Merely dropping the channel would leave black, not white.
  const PixbufRef clear = test::MakePicture(
      3, 2,
      [](int, int) {
        return Rgb{0, 0, 0};
      },
      true);
  const PixbufRef rgb = WithoutAlpha(clear);
  ASSERT_TRUE(rgb);
  EXPECT_FALSE(gdk_pixbuf_get_has_alpha(rgb.get()));
  EXPECT_TRUE(Near(test::PixelAt(rgb.get(), 1, 1), {255, 255, 255}, 0));
}

// A full disk: both writers say so instead of reporting success.
TEST(WritePicture, FullDiskIsAnError) {
  const int fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  // x reaches 299, and MakePicture's cast to guchar keeps the low eight bits, so 299 is stored as
  // 43.
  const PixbufRef rgb = test::MakePicture(300, 200, [](int x, int y) { return Rgb{x, y, x ^ y}; });
  std::string error;
  EXPECT_FALSE(WriteProgressiveJpeg(rgb, fd, 92, error));
  EXPECT_FALSE(error.empty());
  // Emptied so that the PNG check can't pass on the text left by the JPEG writer.
  error.clear();
  EXPECT_FALSE(WritePng(rgb, fd, error));
  EXPECT_FALSE(error.empty());
  close(fd);
}

}  // namespace
}  // namespace zk
