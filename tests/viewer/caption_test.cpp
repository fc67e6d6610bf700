/*
 * Checks the caption texts for readable and unreadable pictures against exact strings, spacing
 * included.
 */
#include "viewer/caption.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// Fixed so the age is too: from 1 May 12:00 to this moment is 3 days and 21 hours, shown as 3
// days.
const LocalTime kNow{2024, 5, 5, 9, 3, 7};

TEST(ViewerCaption, AtAFixedClock) {
  CaptionFacts f;
  f.path = "/pics/holiday/cat.jpeg";
  f.width = 6000;
  f.height = 4000;
  f.sizeText = "2.50 MB";
  f.fileTime = {2024, 5, 1, 12, 0, 0};
  f.index = 4;
  f.count = 17;
  EXPECT_EQ(
      ViewerCaption(f, kNow),
      "  cat.jpeg    /    6000x4000    /    2.50 MB    /    2024.05.01  =  3 days    /    5 of "
      "17 ");
}

TEST(ViewerCaption, UnreadableFileIsNamed) {
  EXPECT_EQ(UnreadableCaption("/p/broken.png", "", 1, 3),
            "  broken.png    /    cannot be read as an image    /    2 of 3 ");
  // Index counts from zero, and -1 drops the position part.
  EXPECT_EQ(UnreadableCaption("/p/broken.png", "", -1, 3),
            "  broken.png    /    cannot be read as an image");
  EXPECT_EQ(UnreadableCaption("/p/z.png", "not a regular file", 0, 3),
            "  z.png    /    cannot be read as an image: not a regular file    /    1 of 3 ");
}

}  // namespace
}  // namespace zk
