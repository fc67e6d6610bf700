/*
 * The tests here pin down three things about resized copies: how a size is rounded, how a copy is
 * named, and what the written file holds. The first two are plain calls with expected values. The
 * others put a real picture into a temporary folder and run WriteResizedCopy on it. They then
 * judge the outcome from the result's fields, from header bytes found by the small helpers, or by
 * decoding the copy again.
 */
#include "viewer/resize.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "viewer/image_file.h"
#include "viewer/pictures.h"

namespace zk {
namespace {

using test::TempFolder;

// An exact half goes to the even number, so 50.5 gives 50 and 151.5 gives 152. The ties must be
// found exactly: 150 * 0.07 in doubles comes out slightly above 10.5 and would round to 11 instead
// of 10. No side may fall below one pixel.
TEST(ResizedSize, HalvesGoToTheEvenNeighbour) {
  struct Case {
    int w, h, percent;
    PixelSize expected;
  };
  const Case cases[] = {
      {101, 101, 50, {50, 50}},     // 50.5
      {101, 101, 150, {152, 152}},  // 151.5
      {103, 99, 50, {52, 50}},      // 51.5 and 49.5
      {150, 50, 7, {10, 4}},        // 10.5 and 3.5, exact halves despite 0.07
      {10, 10, 2, {1, 1}},          // 0.2 would be 0
      {3000, 2000, 100, {3000, 2000}},
      {1, 1, 200, {2, 2}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ResizedSize(c.w, c.h, c.percent), c.expected)
        << c.w << "x" << c.h << " " << c.percent;
}

// The old extension is cut and a dash, the format's letter, the number and the new extension are
// added. Only a dot in the file's own name counts, so "/pi.cs/cat" loses nothing. An earlier "-j1"
// is ordinary text and is kept.
TEST(ResizedCopyPath, Names) {
  EXPECT_EQ(ResizedCopyPath("/pics/cat.jpeg", CopyFormat::Jpg, 1), "/pics/cat-j1.jpg");
  EXPECT_EQ(ResizedCopyPath("/pics/cat.png", CopyFormat::Png, 1), "/pics/cat-p1.png");
  EXPECT_EQ(ResizedCopyPath("/pics/cat-j1.jpg", CopyFormat::Jpg, 1), "/pics/cat-j1-j1.jpg");
  EXPECT_EQ(ResizedCopyPath("/pics/a.b.gif", CopyFormat::Jpg, 3), "/pics/a.b-j3.jpg");
  EXPECT_EQ(ResizedCopyPath("/pi.cs/cat", CopyFormat::Png, 2), "/pi.cs/cat-p2.png");
}

// The first marker of a frame after the start of image: SOF0 (0xC0) for
// baseline, SOF2 (0xC2) for progressive.
int FrameMarker(const std::string& jpeg) {
  // Starts behind the two bytes of the start of image marker.
  std::size_t i = 2;
  // Two marker bytes and two length bytes must fit, or the reads below would run past the end.
  while (i + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[i]) == 0xFF) {
    const int m = static_cast<unsigned char>(jpeg[i + 1]);
    // C4, C8 and CC lie in the same range but do not begin a frame.
    if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) return m;
    // The length is big-endian and counts its own two bytes but not the marker, hence the 2 added
    // below: 00 10 is 16 and moves on by 18. The casts keep bytes from 0x80 up from turning
    // negative.
    const std::size_t len =
        static_cast<unsigned char>(jpeg[i + 2]) * 256u + static_cast<unsigned char>(jpeg[i + 3]);
    i += 2 + len;
  }
  return -1;
}

// The first entry of the first quantisation table: 16 scaled by the quality.
int FirstQuantiser(const std::string& jpeg) {
  // After the marker come two length bytes and one byte for precision and table number, so the
  // first entry is at offset 5.
  const auto at = jpeg.find("\xFF\xDB");
  return at == std::string::npos ? -1 : static_cast<unsigned char>(jpeg[at + 5]);
}

// Behind the marker lie length (2 bytes), precision (1), height (2) and width (2), which puts the
// count at offset 9. A baseline file has no such marker and gives -1.
int ComponentCount(const std::string& jpeg) {
  const auto at = jpeg.find("\xFF\xC2");
  return at == std::string::npos ? -1 : static_cast<unsigned char>(jpeg[at + 9]);
}

TEST(WriteResizedCopy, ProgressiveJpegOfTheNewSize) {
  TempFolder t;
  const std::string src = t.path() + "cat.png";
  test::Save(test::Plain(101, 101), src, "png");
  const CopyResult r = WriteResizedCopy(src, CopyFormat::Jpg, 50, 80);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.path, t.path() + "cat-j1.jpg");
  EXPECT_FALSE(r.renumbered);
  const std::string jpeg = test::ReadFile(r.path);
  EXPECT_EQ(FrameMarker(jpeg), 0xC2);
  EXPECT_EQ(ComponentCount(jpeg), 3);
  // In whole numbers: 640 + 50 = 690, and 690 / 100 = 6.
  EXPECT_EQ(FirstQuantiser(jpeg), (16 * 40 + 50) / 100);  // quality 80 scales by 40 %
  const DecodedPicture back = DecodeFull(r.path);
  ASSERT_TRUE(back.pixbuf);
  EXPECT_EQ(back.pixbuf.width(), 50);
  EXPECT_EQ(back.pixbuf.height(), 50);
}

TEST(WriteResizedCopy, PngIsEightBitTruecolourWithoutAlpha) {
  TempFolder t;
  const std::string src = t.path() + "clear.png";
  test::Save(test::MakePicture(
                 101, 40,
                 [](int x, int) {
                   return test::Rgb{x, 0, 0};
                 },
                 true),
             src, "png");
  const CopyResult r = WriteResizedCopy(src, CopyFormat::Png, 150, 0);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.path, t.path() + "clear-p1.png");
  const std::string png = test::ReadFile(r.path);
  // The signature takes 8 bytes and the IHDR chunk 25, so its data starts at 16 and depth and
  // colour type are at 24 and 25. The assertion stops the test before a short file is indexed.
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(static_cast<unsigned char>(png[24]), 8) << "bit depth";
  EXPECT_EQ(static_cast<unsigned char>(png[25]), 2) << "colour type: truecolour";
  EXPECT_EQ(png.find("PLTE"), std::string::npos);
  const DecodedPicture back = DecodeFull(r.path);
  ASSERT_TRUE(back.pixbuf);
  EXPECT_EQ(back.pixbuf.width(), 152);
  EXPECT_EQ(back.pixbuf.height(), 60);
}

// Orientation 8 is a quarter turn: 60x40 becomes 40x60, and half of that is 20x30. Without the
// turn the copy would be 30x20.
TEST(WriteResizedCopy, OrientationIsAppliedBeforeResizing) {
  TempFolder t;
  const std::string src = t.path() + "turned.jpg";
  test::SaveJpegWithOrientation(test::Plain(60, 40), src, 8);
  const CopyResult r = WriteResizedCopy(src, CopyFormat::Jpg, 50, 92);
  ASSERT_TRUE(r.ok) << r.error;
  const DecodedPicture back = DecodeFull(r.path);
  EXPECT_EQ(back.pixbuf.width(), 20);
  EXPECT_EQ(back.pixbuf.height(), 30);
}

TEST(WriteResizedCopy, NeverReplacesAFile) {
  TempFolder t;
  const std::string src = t.path() + "cat.jpg";
  test::Save(test::Plain(20, 20), src, "jpeg");
  test::WriteFile(t.path() + "cat-j1.jpg", "mine");
  test::WriteFile(t.path() + "cat-j2.jpg", "mine too");
  const CopyResult r = WriteResizedCopy(src, CopyFormat::Jpg, 100, 92);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.path, t.path() + "cat-j3.jpg");
  EXPECT_TRUE(r.renumbered);
  EXPECT_EQ(test::ReadFile(t.path() + "cat-j1.jpg"), "mine");
  EXPECT_EQ(test::ReadFile(t.path() + "cat-j2.jpg"), "mine too");
  // The copy of the copy.
  const CopyResult again = WriteResizedCopy(t.path() + "cat-j3.jpg", CopyFormat::Jpg, 100, 92);
  // Numbering begins again at 1, because the whole of "cat-j3" is now the stem.
  EXPECT_EQ(again.path, t.path() + "cat-j3-j1.jpg");
}

TEST(WriteResizedCopy, FailuresLeaveNothingBehind) {
  TempFolder t;
  test::WriteFile(t.path() + "text.png", "no picture");
  const CopyResult bad = WriteResizedCopy(t.path() + "text.png", CopyFormat::Png, 100, 0);
  EXPECT_FALSE(bad.ok);
  EXPECT_FALSE(bad.error.empty());
  EXPECT_NE(access((t.path() + "text-p1.png").c_str(), F_OK), 0);

  EXPECT_FALSE(WriteResizedCopy(t.path() + "missing.png", CopyFormat::Png, 100, 0).ok);
}

TEST(WriteResizedCopy, UnwritableFolderIsAnError) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  TempFolder t;
  const std::string ro = t.path() + "ro/";
  mkdir(ro.c_str(), 0755);
  test::Save(test::Plain(20, 20), ro + "cat.png", "png");
  // The folder is locked only after the source picture has been saved into it.
  chmod(ro.c_str(), 0555);
  const CopyResult denied = WriteResizedCopy(ro + "cat.png", CopyFormat::Jpg, 100, 92);
  // Write permission returns before the checks, since files in a read-only folder cannot be
  // deleted.
  chmod(ro.c_str(), 0755);
  EXPECT_FALSE(denied.ok);
  EXPECT_FALSE(denied.error.empty());
  EXPECT_NE(access((ro + "cat-j1.jpg").c_str(), F_OK), 0);
}

}  // namespace
}  // namespace zk
