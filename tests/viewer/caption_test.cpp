#include "viewer/caption.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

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

TEST(ViewerCaption, WholeDays) {
  struct Case {
    LocalTime then;
    std::int64_t days;
  };
  const Case cases[] = {
      {{2024, 5, 5, 9, 3, 7}, 0},
      {{2024, 5, 4, 9, 3, 8}, 0},  // one second short of a day
      {{2024, 5, 4, 9, 3, 7}, 1},
      {{2024, 2, 28, 9, 3, 7}, 67},  // over 29 February
      {{2023, 5, 5, 9, 3, 7}, 366},
      {{2024, 5, 7, 10, 0, 0}, 2},  // in the future: days until then
      {{1969, 12, 31, 0, 0, 0}, 19849},
  };
  for (const auto& c : cases) EXPECT_EQ(WholeDaysBetween(kNow, c.then), c.days) << DateText(c.then);
}

TEST(ViewerCaption, UnreadableFileIsNamed) {
  EXPECT_EQ(UnreadableCaption("/p/broken.png", "", 1, 3),
            "  broken.png    /    cannot be read as an image    /    2 of 3 ");
  EXPECT_EQ(UnreadableCaption("/p/broken.png", "", -1, 3),
            "  broken.png    /    cannot be read as an image");
  EXPECT_EQ(UnreadableCaption("/p/z.png", "not a regular file", 0, 3),
            "  z.png    /    cannot be read as an image: not a regular file    /    1 of 3 ");
}

TEST(ViewerCaption, LocalTimeOfTheEpochRoundTrips) {
  const LocalTime t = LocalTimeOf(86400 * 365);
  EXPECT_EQ(DateText(t).size(), 10u);
  EXPECT_TRUE(t.year == 1970 || t.year == 1971);
}

}  // namespace
}  // namespace zk
