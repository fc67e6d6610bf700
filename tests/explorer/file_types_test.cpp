/*
 * Pins down how a file's name decides its kind and how its size is written. Extension cuts the
 * ending off a name and TextInList looks it up in a list of extensions; IsImageFile has to agree
 * with that pair and also with FormatOfName, which picks a row of kPictureFormats. The size texts
 * are checked apart from this. The cases sit in tables, and a failed check prints the name or
 * number it was about.
 */
#include "explorer/file_types.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(Extension, FromTheLastDotOfTheName) {
  struct Case {
    const char* path;
    const char* ext;
  };
  // A dot that starts the name begins no extension, so .profile has none, while ..y gives ".y"
  // from its second dot. Dots in folder names do not count, and a final dot is an extension by
  // itself.
  for (const Case& c : {Case{"photo.JPEG", ".JPEG"}, Case{"archive.tar.gz", ".gz"},
                        Case{".profile", ""}, Case{"README", ""}, Case{"/a.b/README", ""},
                        Case{"/home/.x/..y", ".y"}, Case{"end.", "."}, Case{"", ""}})
    EXPECT_EQ(Extension(c.path), c.ext) << c.path;
}

TEST(TextInList, ContainmentIgnoringCase) {
  EXPECT_TRUE(TextInList(".MP3", AudioExtensions));
  EXPECT_TRUE(TextInList(".mp3", AudioExtensions));
  EXPECT_FALSE(TextInList("", AudioExtensions));
  EXPECT_FALSE(TextInList(".MP3", ExtensionList{}));
  const std::string_view withEmpty[] = {""};
  // An empty entry must not match, although an empty text is contained in any other.
  EXPECT_FALSE(TextInList(".x", withEmpty));
  // Upper-cased letter by letter, not only the ASCII letters; ß has no
  // one-letter capital and stays.
  const std::string_view umlaut[] = {".ÄÖÜ"};
  EXPECT_TRUE(TextInList(".äöü", umlaut));
  const std::string_view sharp[] = {".STRASSE"};
  EXPECT_FALSE(TextInList(".straße", sharp));
}

TEST(FileKinds, ByTheUpperCasedExtension) {
  struct Case {
    const char* name;
    ExtensionList list;
    bool in;
  };
  const Case cases[] = {
      {"photo.JPEG", ImageExtensions, true},       {"photo.jpg", ImageExtensions, true},
      {"photo.jfif", ImageExtensions, false},      {"photo.jpe", ImageExtensions, false},
      {"photo.gifv", ImageExtensions, true},       {"scan.tiff", ImageExtensions, true},
      {"phone.heic", ImageExtensions, true},       {"web.WebP", ImageExtensions, true},
      {"a.avif", ImageExtensions, true},           {"a.heif", ImageExtensions, true},
      {"clip.webm", ImageExtensions, false},       {"clip.webm", VideoExtensions, true},
      {"archive.tar.gz", ArchiveExtensions, true}, {".profile", DocumentExtensions, false},
      {"setup.AppImage", PackageExtensions, true}, {"page.html", DocumentExtensions, true},
      {"song.opus", AudioExtensions, true},        {"jpg", ImageExtensions, false},
      {"/pics.jpg/notes", ImageExtensions, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextInList(Extension(c.name), c.list), c.in) << c.name;
    // Tells by address which rows use the image list. The row that finds clip.webm among the
    // videos must be left out, since IsImageFile is false for it.
    if (c.list.data() == ImageExtensions.data()) {
      EXPECT_EQ(IsImageFile(c.name), c.in) << c.name;
    }
  }
}

// What the explorer calls an image is what the viewer has a reader for, and
// the reader is the one of the format the name stands for.
TEST(FileKinds, EveryImageHasTheViewersReaderForItsName) {
  struct Case {
    const char* name;
    const char* format;  // null: no image
  };
  const Case cases[] = {
      {"a.jpg", "JPEG"},  {"a.JPEG", "JPEG"}, {"a.png", "PNG"},      {"a.bmp", "BMP"},
      {"a.gifv", "GIF"},  {"a.tif", "TIFF"},  {"a.Tiff", "TIFF"},    {"a.webp", "WebP"},
      {"a.avif", "HEIF"}, {"a.heic", "HEIF"}, {"a.HEIF", "HEIF"},    {"a.jfif", nullptr},
      {"jpg", nullptr},   {"a.txt", nullptr}, {"/p.png/x", nullptr},
  };
  for (const Case& c : cases) {
    const PictureFormat* f = FormatOfName(c.name);
    EXPECT_EQ(IsImageFile(c.name), c.format != nullptr) << c.name;
    // Stops the test on a mismatch, so below f is null just where the row has no format name to
    // compare.
    ASSERT_EQ(f != nullptr, c.format != nullptr) << c.name;
    if (f) {
      EXPECT_EQ(f->name, c.format) << c.name;
    }
  }
  // Each row's own extensions name that row, and each has a header reader
  // and a loader.
  for (const PictureFormat& f : kPictureFormats) {
    EXPECT_NE(f.claimedSize, nullptr) << f.name;
    EXPECT_NE(f.loaders[0], nullptr) << f.name;
    for (const char* e : f.extensions)
      if (e) {
        // Compares addresses, so the very same row has to come back. If two rows listed one
        // extension, the lookup could return only one of them and the other row would fail here.
        EXPECT_EQ(FormatOfName(std::string("a.") + e), &f) << e;
      }
  }
}

TEST(FormatSize, ShortAndBytesTexts) {
  struct Case {
    std::int64_t n;
    const char* shortText;
    const char* bytes;
  };
  // A unit is left only above 1000 of it: 1000 stays "1000.00 B" and 1001 becomes "1.00 KB". The
  // bytes text splits off as many groups of three digits as the short text has steps above B, so
  // 1000000, still KB, gives "1000 000", and 1000001, now MB, gives "1 000 001". TB is the last
  // step, which leaves INT64_MAX with the long head 9223372. The 1005 row needs care: 1.005 as a
  // double lies just below the half, and plain two-place formatting would print 1.00.
  const Case cases[] = {
      {-1, "", "-1 bytes"},
      {0, "0.00 B", "0 bytes"},
      {999, "999.00 B", "999 bytes"},
      {1000, "1000.00 B", "1000 bytes"},
      {1001, "1.00 KB", "1 001 bytes"},
      {1005, "1.01 KB", "1 005 bytes"},
      {1500, "1.50 KB", "1 500 bytes"},
      {12345, "12.35 KB", "12 345 bytes"},
      {1000000, "1000.00 KB", "1000 000 bytes"},
      {1000001, "1.00 MB", "1 000 001 bytes"},
      {2500000, "2.50 MB", "2 500 000 bytes"},
      {1234567890, "1.23 GB", "1 234 567 890 bytes"},
      {6000000000, "6.00 GB", "6 000 000 000 bytes"},
      {1000000000000, "1000.00 GB", "1000 000 000 000 bytes"},
      {1000000000001, "1.00 TB", "1 000 000 000 001 bytes"},
      {1000000000000000, "1000.00 TB", "1000 000 000 000 000 bytes"},
      {INT64_MAX, "9223372.04 TB", "9223372 036 854 775 807 bytes"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatSizeShort(c.n), c.shortText) << c.n;
    EXPECT_EQ(FormatSizeBytes(c.n), c.bytes) << c.n;
  }
}

}  // namespace
}  // namespace zk
