/*
 * The name test for images and the two searches for an image are checked without a real folder or
 * real randomness. Listings are strings with one letter per entry, and random draws come from
 * scripted functions. Both searches return an optional: it is empty when there are too few entries
 * to move among, otherwise it holds the entry the search ended on and whether that is an image.
 */
#include "viewer/step.h"

#include <gtest/gtest.h>

#include <deque>

namespace zk {
namespace {

const std::vector<std::string> kImages = {".JPG", ".PNG", "JPEG", ".BMP", ".GIF", ".TIF", ".TIFF"};

// The cases fit a listed entry being found anywhere in the upper-cased extension: ".GIFV" contains
// ".GIF" and ".JPEG" contains "JPEG", while ".JPE" contains none of them. A name that only starts
// with a dot has no extension.
TEST(ImageTest, ByUpperCasedExtension) {
  struct Case {
    const char* path;
    bool image;
  };
  const Case cases[] = {
      {"/p/photo.jpg", true},   {"/p/photo.JPEG", true},  {"/p/photo.gifv", true},
      {"/p/photo.tiff2", true}, {"/p/photo.jfif", false}, {"/p/photo.jpe", false},
      {"/p/.jpg", false},       {"/p/jpg", false},        {"/p.jpg/readme", false},
      {"/p/a.b.png", true},     {"/p/x.Png", true},       {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsImagePath(c.path, kImages), c.image) << c.path;
  EXPECT_FALSE(IsImagePath("/p/photo.jpg", {}));
  // An empty entry is contained in every string, so it must not count as a match.
  EXPECT_FALSE(IsImagePath("/p/photo.jpg", {""}));
}

TEST(ImageTest, Extension) {
  EXPECT_EQ(ExtensionOf("/a/b.tar.gz"), ".gz");
  EXPECT_EQ(ExtensionOf("/a/.profile"), "");
  EXPECT_EQ(ExtensionOf("/a.b/c"), "");
  EXPECT_EQ(ExtensionOf("name."), ".");
}

// A listing given as one letter per entry: 'i' an image, '.' anything else.
std::function<bool(int)> Images(const std::string& kinds) {
  // The string is captured by value because the function outlives the argument. An index outside
  // the listing throws from at() and fails the test.
  return [kinds](int i) { return kinds.at(static_cast<std::size_t>(i)) == 'i'; };
}

// A search looks at the neighbour first and at its start last. From 3 in "i..i." it passes 4 and
// wraps to 0. Without an image, "..." from 1 goes 2, 0, 1. A start of -1 means nothing is
// selected: forwards the first look is at 0, backwards at the last entry.
TEST(StepToImage, Cases) {
  struct Case {
    const char* kinds;
    int from, direction;
    bool happens;
    int selected;
    bool found;
  };
  const Case cases[] = {
      {"ii", 0, 1, false, 0, false},  // two entries: nothing happens
      {"i", 0, -1, false, 0, false},
      {".....i", 0, 1, true, 5, true},  // only image last, found from the first
      {"i..i.", 3, 1, true, 0, true},   // wraps to the first image
      {".i..i", 1, -1, true, 4, true},  // and back
      {"i..", 0, 1, true, 0, true},     // the only image: round to itself
      {"...", 1, 1, true, 1, false},    // no image: ends where it began
      {"...", -1, 1, true, 2, false},   // from nothing: ends on the last
      {"...", -1, -1, true, 0, false},
      {"..i.", -1, 1, true, 2, true},
      {"i..i", -1, -1, true, 3, true},  // from nothing, previous starts at the last
  };
  for (const auto& c : cases) {
    const auto out = StepToImage(static_cast<int>(std::string(c.kinds).size()), c.from, c.direction,
                                 Images(c.kinds));
    ASSERT_EQ(out.has_value(), c.happens) << c.kinds << " from " << c.from;
    if (!out) continue;
    EXPECT_EQ(out->selected, c.selected) << c.kinds << " from " << c.from;
    EXPECT_EQ(out->found, c.found) << c.kinds << " from " << c.from;
  }
}

// From 10 the looks go 11 to 999, then 0 to 10, which is 1000 and ends at the start.
TEST(StepToImage, LooksAtNoEntryTwice) {
  int looks = 0;
  const auto out = StepToImage(1000, 10, 1, [&](int) {
    ++looks;
    return false;
  });
  ASSERT_TRUE(out);
  EXPECT_EQ(looks, 1000);
  EXPECT_EQ(out->selected, 10);
}

// Draws 0 and 3 miss and 5 hits, so the fourth number stays unused.
TEST(RandomImage, FindsTheOnlyImageAndStopsThere) {
  std::deque<int> draws = {0, 3, 5, 1};
  int made = 0;
  const auto out = RandomImage(
      6,
      [&](int n) {
        EXPECT_EQ(n, 6);
        ++made;
        const int v = draws.front();
        draws.pop_front();
        return v;
      },
      Images(".....i"));
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->found);
  EXPECT_EQ(out->selected, 5);
  EXPECT_EQ(made, 3);
}

// There are as many tries as entries, so a listing without images cannot keep the search going
// forever.
TEST(RandomImage, WithoutImageEndsOnTheLastTry) {
  int k = 0;
  const auto out = RandomImage(
      4, [&](int) { return k++ % 3; }, Images("...."));
  ASSERT_TRUE(out);
  EXPECT_FALSE(out->found);
  EXPECT_EQ(out->selected, 0);  // tries 0, 1, 2, 0
  EXPECT_EQ(k, 4);
  EXPECT_FALSE(RandomImage(
      2, [](int) { return 0; }, Images("ii")));
}

}  // namespace
}  // namespace zk
