// Picture files as they come: BMPs as paint programs write them, AVIFs that
// ask to be turned or mirrored, headers that claim more pixels than memory
// holds, a named pipe with a picture's name, a file of another kind under a
// picture's name. The pixels are compared with what ImageMagick and avifdec
// make of the same files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/program_runner.h"
#include "viewer/image_file.h"
#include "viewer/image_source.h"
#include "viewer/pictures.h"
#include "viewer/resize.h"

namespace zk {
namespace {

using test::Rgb;
using test::Sh;
using test::TempFolder;

std::string Le16(unsigned v) {
  return {static_cast<char>(v & 255), static_cast<char>((v >> 8) & 255)};
}
std::string Le32(std::uint32_t v) {
  return Le16(v & 0xFFFF) + Le16(v >> 16);
}
std::string Be16(unsigned v) {
  return {static_cast<char>((v >> 8) & 255), static_cast<char>(v & 255)};
}
std::string Be32(std::uint32_t v) {
  return Be16(v >> 16) + Be16(v & 0xFFFF);
}

Rgb Pattern(int x, int y) {
  return {(x * 37) % 256, (y * 53 + 20) % 256, ((x + y) * 29 + 7) % 256};
}

// A BMP as the Windows headers lay it out: the file header, an info header
// of headerSize bytes (masks in it from 52 bytes on, or after a 40-byte one
// for bit fields), the palette, gap bytes, then the rows.
struct BmpLayout {
  const char* name;
  int width, height, bpp;
  std::uint32_t headerSize, compression;
  std::uint32_t masks[4];
  int gap;
  bool topDown;
  std::vector<Rgb> palette;
  std::function<std::string(int, int)> pixel;  // the bytes of one pixel
};

std::string MakeBmp(const BmpLayout& s) {
  const int stride = ((s.width * s.bpp + 31) / 32) * 4;
  std::vector<std::string> rows;
  for (int y = 0; y < s.height; ++y) {
    std::string row;
    if (s.bpp < 8) {
      row.assign(static_cast<std::size_t>(stride), '\0');
      for (int x = 0; x < s.width; ++x) {
        const int bit = x * s.bpp;
        const auto v = static_cast<unsigned char>(s.pixel(x, y)[0]);
        row[static_cast<std::size_t>(bit / 8)] |= static_cast<char>(v << (8 - s.bpp - bit % 8));
      }
    } else {
      for (int x = 0; x < s.width; ++x) row += s.pixel(x, y);
      row.resize(static_cast<std::size_t>(stride), '\0');
    }
    rows.push_back(row);
  }
  std::string data;
  for (int i = 0; i < s.height; ++i)
    data += rows[static_cast<std::size_t>(s.topDown ? i : s.height - 1 - i)];
  std::string info = Le32(s.headerSize) + Le32(static_cast<std::uint32_t>(s.width)) +
                     Le32(static_cast<std::uint32_t>(s.topDown ? -s.height : s.height)) + Le16(1) +
                     Le16(static_cast<unsigned>(s.bpp)) + Le32(s.compression) +
                     Le32(static_cast<std::uint32_t>(data.size())) + Le32(2835) + Le32(2835) +
                     Le32(static_cast<std::uint32_t>(s.palette.size())) + Le32(0);
  std::string masks;
  if (s.headerSize >= 52 || s.compression == 3)
    masks = Le32(s.masks[0]) + Le32(s.masks[1]) + Le32(s.masks[2]);
  if (s.headerSize >= 56) masks += Le32(s.masks[3]);
  if (s.headerSize >= 108) masks += "BGRs" + std::string(48, '\0');
  if (s.headerSize >= 124) masks += Le32(4) + std::string(12, '\0');
  info += masks;  // in the header, or right after a 40-byte one
  std::string palette;
  for (const Rgb& c : s.palette)
    palette +=
        std::string{static_cast<char>(c.b), static_cast<char>(c.g), static_cast<char>(c.r), '\0'};
  const std::size_t offset = 14 + info.size() + palette.size() + static_cast<std::size_t>(s.gap);
  return "BM" + Le32(static_cast<std::uint32_t>(offset + data.size())) + Le32(0) +
         Le32(static_cast<std::uint32_t>(offset)) + info + palette +
         std::string(static_cast<std::size_t>(s.gap), '\x55') + data;
}

// The picture's pixels as packed RGB rows.
std::string RgbOf(const PixbufRef& p) {
  std::string out;
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x) {
      const Rgb c = test::PixelAt(p.get(), x, y);
      out += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
    }
  return out;
}

// The largest difference of one channel between two RGB byte strings.
int Difference(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return 256;
  int most = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    most = std::max(most,
                    std::abs(static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i])));
  return most;
}

std::string Bgr(Rgb c) {
  return {static_cast<char>(c.b), static_cast<char>(c.g), static_cast<char>(c.r)};
}

TEST(BmpFiles, MatchTheReferenceDecoder) {
  ASSERT_EQ(Sh("command -v convert >/dev/null && echo ok"), "ok\n") << "ImageMagick is needed";
  const std::vector<Rgb> grey4 = {{0, 0, 0}, {90, 10, 200}, {250, 128, 3}, {17, 230, 99}};
  const BmpLayout cases[] = {
      // What paint programs write: a V5 header, 32-bit with masks, a gap
      // before the pixels.
      {"v5-32-masks-gap",
       7,
       5,
       32,
       124,
       3,
       {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
       84,
       false,
       {},
       [](int x, int y) { return Bgr(Pattern(x, y)) + '\xFF'; }},
      {"v5-32-plain-gap",
       7,
       5,
       32,
       124,
       0,
       {0, 0, 0, 0},
       84,
       false,
       {},
       [](int x, int y) { return Bgr(Pattern(x, y)) + '\0'; }},
      {"v5-24-gap",
       7,
       5,
       24,
       124,
       0,
       {0, 0, 0, 0},
       40,
       false,
       {},
       [](int x, int y) { return Bgr(Pattern(x, y)); }},
      {"v4-32-rgba-order",
       6,
       4,
       32,
       108,
       3,
       {0xFF, 0xFF00, 0xFF0000, 0xFF000000},
       12,
       true,
       {},
       [](int x, int y) {
         const Rgb c = Pattern(x, y);
         return std::string{static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b),
                            '\xFF'};
       }},
      {"v3-32-masks-gap",
       5,
       3,
       32,
       40,
       3,
       {0xFF0000, 0xFF00, 0xFF, 0},
       20,
       false,
       {},
       [](int x, int y) { return Bgr(Pattern(x, y)) + '\0'; }},
      {"v5-8-palette-gap",
       9,
       4,
       8,
       124,
       0,
       {0, 0, 0, 0},
       30,
       true,
       grey4,
       [](int x, int y) { return std::string(1, static_cast<char>((x + y) % 4)); }},
      {"v5-4-palette-gap",
       9,
       4,
       4,
       124,
       0,
       {0, 0, 0, 0},
       6,
       false,
       grey4,
       [](int x, int y) { return std::string(1, static_cast<char>((x * y) % 4)); }},
  };
  TempFolder t;
  for (const auto& c : cases) {
    const std::string path = t.path() + c.name + ".bmp";
    test::WriteFile(path, MakeBmp(c));
    const std::string reference = Sh("convert '" + path + "' -depth 8 rgb:- 2>/dev/null");
    ASSERT_EQ(reference.size(), static_cast<std::size_t>(c.width * c.height * 3)) << c.name;
    const DecodedPicture full = DecodeFull(path);
    ASSERT_TRUE(full.pixbuf) << c.name << ": " << full.error;
    EXPECT_EQ(full.pixbuf.width(), c.width) << c.name;
    EXPECT_EQ(full.pixbuf.height(), c.height) << c.name;
    EXPECT_EQ(Difference(RgbOf(full.pixbuf), reference), 0) << c.name;
  }
}

TEST(BmpFiles, SixteenBitMasksMatchTheReferenceDecoder) {
  TempFolder t;
  const BmpLayout layout{"v4-16-565-gap",
                         8,
                         3,
                         16,
                         108,
                         3,
                         {0xF800, 0x07E0, 0x001F, 0},
                         10,
                         false,
                         {},
                         [](int x, int y) {
                           const unsigned v =
                               ((x * 4) & 31) << 11 | ((y * 21) & 63) << 5 | ((x + y) * 3 & 31);
                           return Le16(v);
                         }};
  const std::string path = t.path() + "v4-16.bmp";
  test::WriteFile(path, MakeBmp(layout));
  const std::string reference = Sh("convert '" + path + "' -depth 8 rgb:- 2>/dev/null");
  const DecodedPicture full = DecodeFull(path);
  ASSERT_TRUE(full.pixbuf) << full.error;
  // Five and six bits widened to eight may round one step apart.
  EXPECT_LE(Difference(RgbOf(full.pixbuf), reference), 1);
}

TEST(BmpFiles, CutOffPixelsAreAnErrorNotACrash) {
  TempFolder t;
  const BmpLayout layout{"cut",
                         40,
                         30,
                         32,
                         124,
                         3,
                         {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
                         84,
                         false,
                         {},
                         [](int x, int y) { return Bgr(Pattern(x, y)) + '\xFF'; }};
  const std::string bmp = MakeBmp(layout);
  test::WriteFile(t.path() + "cut.bmp", bmp.substr(0, bmp.size() - 500));
  const FittedPicture p = DecodeFitted(t.path() + "cut.bmp", 400, 300);
  EXPECT_FALSE(p.ok());
  EXPECT_FALSE(p.error.empty());
}

// AVIF files that carry a rotation (irot) or mirror (imir) property, made
// lossless with avifenc; avifdec writes the stored pixels, ImageMagick then
// turns them as the properties say.
TEST(AvifFiles, RotationAndMirrorAsTheReferenceShowsThem) {
  ASSERT_EQ(Sh("command -v avifenc >/dev/null && command -v avifdec >/dev/null && echo ok"), "ok\n")
      << "avifenc and avifdec (libavif-bin) are needed";
  TempFolder t;
  // Stored 32 wide and 64 tall, with a corner marked to tell the turns apart.
  test::Save(test::MakePicture(32, 64,
                               [](int x, int y) {
                                 if (x < 8 && y < 8) return Rgb{0, 255, 0};
                                 return Rgb{x * 8, y * 4, 128};
                               }),
             t.path() + "stored.png", "png");
  struct Case {
    const char* name;
    const char* avifenc;  // the properties
    const char* convert;  // the same turn in ImageMagick's words
    int shownWidth, shownHeight;
  };
  const Case cases[] = {
      {"quarter-left", "--irot 1", "-rotate -90", 64, 32},
      {"quarter-right", "--irot 3", "-rotate 90", 64, 32},
      {"half", "--irot 2", "-rotate 180", 32, 64},
      {"mirror-top-bottom", "--imir 0", "-flip", 32, 64},
      {"mirror-left-right", "--imir 1", "-flop", 32, 64},
      {"turn-and-mirror", "--irot 1 --imir 1", "-rotate -90 -flop", 64, 32},
      {"ten-bit-turn-and-mirror", "-d 10 --irot 3 --imir 0", "-rotate 90 -flip", 64, 32},
  };
  for (const auto& c : cases) {
    const std::string avif = t.path() + c.name + ".avif";
    const std::string made =
        Sh("avifenc -l " + std::string(c.avifenc) + " '" + t.path() + "stored.png' '" + avif +
           "' >/dev/null 2>&1 && avifdec '" + avif + "' '" + t.path() + c.name +
           "-stored.png' >/dev/null 2>&1 && echo ok");
    ASSERT_EQ(made, "ok\n") << c.name;
    const std::string reference = Sh("convert '" + t.path() + c.name + "-stored.png' " + c.convert +
                                     " -depth 8 rgb:- 2>/dev/null");
    const DecodedPicture full = DecodeFull(avif);
    ASSERT_TRUE(full.pixbuf) << c.name << ": " << full.error;
    EXPECT_EQ(full.pixbuf.width(), c.shownWidth) << c.name;
    EXPECT_EQ(full.pixbuf.height(), c.shownHeight) << c.name;
    EXPECT_LE(Difference(RgbOf(full.pixbuf), reference), 2) << c.name;
    // The viewer's own decode, fitted into a box, tells the same size.
    const FittedPicture fitted = DecodeFitted(avif, 640, 640);
    ASSERT_TRUE(fitted.ok()) << c.name << ": " << fitted.error;
    EXPECT_EQ(fitted.imageWidth, c.shownWidth) << c.name;
    EXPECT_EQ(fitted.imageHeight, c.shownHeight) << c.name;
    EXPECT_EQ(fitted.place.width * c.shownHeight, fitted.place.height * c.shownWidth) << c.name;
  }
}

// Headers that claim 60000 x 60000 pixels (or the most the format can):
// refused from the header, before any decoding, with the reason.
TEST(PictureBombs, AreRefusedFromTheHeader) {
  TempFolder t;
  const std::string ihdr = "IHDR" + Be32(60000) + Be32(60000) + std::string("\x08\x06\0\0\0", 5);
  const std::string png =
      std::string("\x89PNG\r\n\x1a\n", 8) + Be32(13) + ihdr + Be32(0) + Be32(0) + "IEND" + Be32(0);
  const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + Be16(16) + "JFIF" +
                           std::string(10, '\0') + std::string("\xFF\xC0", 2) + Be16(17) + '\x08' +
                           Be16(60000) + Be16(60000) + '\x03' + std::string(9, '\x11') +
                           std::string("\xFF\xD9", 2);
  const std::string gif = "GIF89a" + Le16(65535) + Le16(65535) + std::string("\0\0\0;", 4);
  const std::string bmp = "BM" + Le32(54) + Le32(0) + Le32(54) + Le32(40) + Le32(60000) +
                          Le32(60000) + Le16(1) + Le16(24) + std::string(24, '\0');
  const std::string tiff = std::string("II*\0", 4) + Le32(8) + Le16(2) + Le16(256) + Le16(4) +
                           Le32(1) + Le32(60000) + Le16(257) + Le16(4) + Le32(1) + Le32(60000) +
                           Le32(0);
  const std::string webp = "RIFF" + Le32(30) + "WEBPVP8X" + Le32(10) + std::string(4, '\0') +
                           std::string("\xFF\x3F\0\xFF\x3F\0", 6);
  const std::string ispe = Be32(20) + "ispe" + Be32(0) + Be32(60000) + Be32(60000);
  const std::string ipco = Be32(8 + ispe.size()) + "ipco" + ispe;
  const std::string iprp = Be32(8 + ipco.size()) + "iprp" + ipco;
  const std::string meta = Be32(12 + iprp.size()) + "meta" + Be32(0) + iprp;
  const std::string heif = Be32(16) + "ftypavif" + Be32(0) + meta;
  const std::pair<const char*, std::string> bombs[] = {
      {"bomb.png", png},  {"bomb.jpg", jpeg},  {"bomb.gif", gif},   {"bomb.bmp", bmp},
      {"bomb.tif", tiff}, {"bomb.webp", webp}, {"bomb.avif", heif}, {"bomb.heic", heif},
  };
  for (const auto& [name, bytes] : bombs) {
    test::WriteFile(t.path() + name, bytes);
    const FittedPicture p = DecodeFitted(t.path() + name, 1280, 800);
    EXPECT_FALSE(p.ok()) << name;
    EXPECT_NE(p.error.find("too large"), std::string::npos) << name << ": " << p.error;
    const DecodedPicture full = DecodeFull(t.path() + name);
    EXPECT_FALSE(full.pixbuf) << name;
    EXPECT_NE(full.error.find("too large"), std::string::npos) << name << ": " << full.error;
  }
  // The same headers at a size that fits are read as far as their sizes.
  EXPECT_EQ(FormatOfName("a.png")->claimedSize(png)->width, 60000);
  EXPECT_EQ(FormatOfName("a.jpg")->claimedSize(jpeg)->height, 60000);
  EXPECT_EQ(FormatOfName("a.webp")->claimedSize(webp)->width, 16384);
  EXPECT_EQ(FormatOfName("a.avif")->claimedSize(heif)->height, 60000);
  EXPECT_TRUE(TooLargeReason({10000, 10000}).empty());
  EXPECT_FALSE(TooLargeReason({10001, 10000}).empty());
}

TEST(PictureBombs, ACopyLargerThanTheLimitIsRefused) {
  TempFolder t;
  // 8000 x 7000 fits; at 200 % it would be 224 megapixels. A plain PNG of
  // one colour compresses to a few kilobytes.
  const std::string stored = t.path() + "wide.png";
  ASSERT_EQ(Sh("convert -size 8000x7000 xc:white '" + stored + "' && echo ok"), "ok\n");
  const CopyResult r = WriteResizedCopy(stored, CopyFormat::Png, 200, 92);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("too large"), std::string::npos) << r.error;
  EXPECT_NE(::access((t.path() + "wide-p1.png").c_str(), F_OK), 0);
}

// A named pipe, or a device, under a picture's name: refused at once, never
// waited on.
TEST(SpecialFiles, AreNotReadAsPictures) {
  TempFolder t;
  const std::string pipe = t.path() + "z.png";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", (t.path() + "zero.jpg").c_str()), 0);
  for (const char* name : {"z.png", "zero.jpg"}) {
    const FittedPicture p = DecodeFitted(t.path() + name, 800, 600);
    EXPECT_FALSE(p.ok()) << name;
    EXPECT_NE(p.error.find("not a regular file"), std::string::npos) << name << ": " << p.error;
    const CopyResult r = WriteResizedCopy(t.path() + name, CopyFormat::Jpg, 50, 80);
    EXPECT_FALSE(r.ok) << name;
  }
  EXPECT_NE(DecodeFitted(t.path(), 800, 600).error, "");  // a folder
}

// Only the reader of the format the name stands for reads the file.
TEST(PictureNames, ChooseTheOnlyReader) {
  TempFolder t;
  test::Save(test::Plain(30, 20), t.path() + "really-a-png.jpg", "png");
  test::WriteFile(t.path() + "drawing.png",
                  "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                  "<rect width='10' height='10'/></svg>");
  for (const char* name : {"really-a-png.jpg", "drawing.png"}) {
    const FittedPicture p = DecodeFitted(t.path() + name, 300, 300);
    EXPECT_FALSE(p.ok()) << name;
    EXPECT_FALSE(p.error.empty()) << name;
  }
  test::Save(test::Plain(30, 20), t.path() + "photo.JPEG", "jpeg");
  EXPECT_TRUE(DecodeFitted(t.path() + "photo.JPEG", 300, 300).ok());
}

// The copy takes its name only once it is complete: the folder never sees
// a write to a file of the copy's name, only the name appearing.
TEST(ResizedCopy, AppearsOnlyWhenComplete) {
  TempFolder t;
  const std::string stored = t.path() + "b.png";
  test::Save(test::MakePicture(600, 400,
                               [](int x, int y) {
                                 return Rgb{x % 256, y % 256, (x * y) % 256};
                               }),
             stored, "png");
  const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_GE(inotify_add_watch(fd, t.path().c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE), 0);
  const CopyResult r = WriteResizedCopy(stored, CopyFormat::Png, 100, 92);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.path, t.path() + "b-p1.png");
  std::vector<std::uint32_t> events;
  alignas(inotify_event) char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    for (char* at = buf; at < buf + n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(at);
      if (e->len && std::string(e->name) == "b-p1.png") events.push_back(e->mask);
      at += sizeof(inotify_event) + e->len;
    }
  }
  ::close(fd);
  EXPECT_EQ(events, std::vector<std::uint32_t>{IN_CREATE});
  const PixbufRef copy = DecodeFull(r.path).pixbuf;
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy.width(), 600);
  // Nothing of the temporary file is left behind.
  EXPECT_EQ(Sh("LC_ALL=C ls -A '" + t.path() + "'"), "b-p1.png\nb.png\n");
}

}  // namespace
}  // namespace zk
