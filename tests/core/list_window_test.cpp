/*
 * Checks the pixel and row arithmetic of ListWindow: which rows show, which row a press falls on,
 * where the top may go, and where the strip picks and its thumb sits. Each test builds its object
 * with Example(), overwrites the fields its table varies, and compares the answer of one method,
 * so the fields left alone keep the values of the worked example. The first test goes through that
 * example, and the later ones push single methods to their edges. Everything is plain numbers, so
 * no window has to be open.
 */
#include "core/list_window.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zk {
namespace {

// The worked example: 100 rows of 30 pixels, 12 fitting below the first, in
// a window 1000 by 600 with a 20-pixel strip; the bookmark list's rules.
ListWindow Example(int count = 100, int top = 90) {
  ListWindow w;
  w.count = count;
  // The default top of 90 is the furthest down that clampedTop() lets this list go: 100 rows less
  // the 10 of lastScreenRows.
  w.top = top;
  w.rowHeight = 30;
  w.fit = 12;
  w.width = 1000;
  w.height = 600;
  w.stripWidth = 20;
  w.lastScreenRows = 10;
  w.keepShare = 0.75;
  w.rowsAbove = 8;
  return w;
}

// Writes a missing row as "none", so picks with and without a row compare as text and a failure
// prints readably.
std::string Text(std::optional<int> v) {
  return v ? std::to_string(*v) : "none";
}

TEST(ListWindow, TheWorkedExample) {
  const ListWindow w = Example();
  // fit leaves out the first row, so 13 rows would have room, but only 100 - 90 = 10 are left from
  // the top on.
  EXPECT_EQ(w.shownRows(), 10);
  // Row 92 is two rows below the top and starts at 2 * 30 = 60; pixel 65 falls in its band of 60
  // to 89.
  EXPECT_EQ(w.yOf(92), 60);
  EXPECT_EQ(Text(w.rowAt(65)), "92");
  // The thumb lies at 600 * 90 / 100 = 540, and the strip's edge at 1000 - 20 = 980.
  EXPECT_EQ(w.thumbY(), 540);
  EXPECT_TRUE(w.inStrip(981));
  EXPECT_EQ(Text(w.stripPick(300)), "50");
}

TEST(ListWindow, ShownRows) {
  struct Case {
    const char* name;
    int count, top, fit, want;
  };
  // The answer is the smaller of fit + 1 and count - top. A top outside the list, at either end,
  // shows nothing, while a fit of 0 or -1 still leaves the one row that is cut off.
  const Case cases[] = {
      {"empty list", 0, 0, 12, 0},
      {"one row", 1, 0, 12, 1},
      {"list shorter than the window", 3, 0, 12, 3},
      {"list exactly filling the window", 13, 0, 12, 13},
      {"long list", 100, 0, 12, 13},
      {"the last screen", 100, 95, 12, 5},
      {"top on the last row", 100, 99, 12, 1},
      {"top past the end", 5, 8, 12, 0},
      {"top above the first row", 5, -1, 12, 0},
      {"nothing fits below the first row", 100, 0, 0, 1},
      {"a window lower than a row", 100, 0, -1, 1},
  };
  for (const Case& c : cases) {
    ListWindow w = Example(c.count, c.top);
    w.fit = c.fit;
    EXPECT_EQ(w.shownRows(), c.want) << c.name;
  }
}

TEST(ListWindow, RowAtAndYOfAgree) {
  struct Case {
    const char* name;
    int count, top, rowHeight, y;
    std::optional<int> want;
  };
  // A row is top + y / rowHeight, so 10 + 65 / 30 gives 12. Integer division cuts -1 / 30 to 0,
  // which would name row 10 for a pixel above the list; a negative y must therefore give no row. A
  // negative top still reaches real rows: -4 + 150 / 30 = 1. The rows drawn set no limit, only the
  // list does.
  const Case cases[] = {
      {"empty list", 0, 0, 30, 0, std::nullopt},
      {"one row, its first pixel", 1, 0, 30, 0, 0},
      {"one row, its last pixel", 1, 0, 30, 29, 0},
      {"one row, below it", 1, 0, 30, 30, std::nullopt},
      {"below a list shorter than the window", 3, 0, 30, 200, std::nullopt},
      {"scrolled", 100, 10, 30, 65, 12},
      {"a row below the rows drawn", 100, 0, 30, 20 * 30, 20},
      {"top past the end", 5, 8, 30, 0, std::nullopt},
      {"top above the first row", 5, -4, 30, 30, std::nullopt},
      {"top above the first row, a row of the list", 5, -4, 30, 5 * 30, 1},
      {"y one pixel above the first row", 100, 10, 30, -1, std::nullopt},
      {"y a row above the first row", 100, 10, 30, -30, std::nullopt},
      {"rows without height", 100, 0, 0, 10, std::nullopt},
  };
  for (const Case& c : cases) {
    ListWindow w = Example(c.count, c.top);
    w.rowHeight = c.rowHeight;
    const std::optional<int> row = w.rowAt(c.y);
    EXPECT_EQ(Text(row), Text(c.want)) << c.name;
    if (row) {
      // The press lands inside the band the painter drew the row in.
      EXPECT_LE(w.yOf(*row), c.y) << c.name;
      // Strictly greater, because the pixel at yOf + rowHeight already belongs to the next row.
      EXPECT_GT(w.yOf(*row) + w.rowHeight, c.y) << c.name;
    }
  }
}

TEST(ListWindow, ClampedTopKeepsTheLastScreenFull) {
  struct Case {
    int count, top, lastScreenRows, want;
  };
  // The top is held between 0 and count - lastScreenRows: 25 rows allow 15 at most. With 5 rows
  // the difference is negative and 0 wins; with 11 rows the list can move by exactly one.
  const Case cases[] = {
      {25, 30, 10, 15},  {5, 30, 10, 0},    {100, -8, 10, 0}, {100, 7, 10, 7},
      {100, 90, 10, 90}, {100, 91, 10, 90}, {0, 0, 10, 0},    {0, 3, 10, 0},
      {1, 3, 10, 0},     {10, 1, 10, 0},    {11, 1, 10, 1},   {100, 99, 1, 99},
  };
  for (const Case& c : cases) {
    ListWindow w = Example(c.count, c.top);
    w.lastScreenRows = c.lastScreenRows;
    EXPECT_EQ(w.clampedTop(), c.want)
        << c.count << " rows, top " << c.top << ", last screen " << c.lastScreenRows;
  }
}

TEST(ListWindow, TopShowingMovesOnlyForARowOutOfView) {
  struct Case {
    int top, fit;
    double keepShare;
    int row, want;
  };
  // A row from top to top + Rnd(fit * keepShare) leaves the top alone. Another row moves it to row
  // - rowsAbove, with rowsAbove 8 here: from top 20, row 37 stays, row 38 gives 30 and row 19
  // gives 11.
  const Case cases[] = {
      // Rnd(23 * 0.75) = 17 rows below the top stay in view.
      {0, 23, 0.75, 0, 0},
      {0, 23, 0.75, 17, 0},
      {0, 23, 0.75, 18, 10},
      {20, 23, 0.75, 20, 20},
      {20, 23, 0.75, 19, 11},
      {20, 23, 0.75, 37, 20},
      {20, 23, 0.75, 38, 30},
      // A row near the start lands above the first row; the painter clamps.
      {20, 23, 0.75, 3, -5},
      // Rnd(6 * 0.75) = 4 (the half goes to the even neighbour), Rnd(6 * 0.76) = 5.
      {0, 6, 0.75, 5, -3},
      {0, 6, 0.76, 5, 0},
      {0, 6, 0.76, 6, -2},
      // A top above the list counts as it stands.
      {-4, 23, 0.75, 0, -4},
      {-4, 23, 0.75, 14, 6},
  };
  for (const Case& c : cases) {
    ListWindow w = Example(100, c.top);
    w.fit = c.fit;
    w.keepShare = c.keepShare;
    EXPECT_EQ(w.topShowing(c.row), c.want)
        << "top " << c.top << ", fit " << c.fit << ", share " << c.keepShare << ", row " << c.row;
  }
}

TEST(ListWindow, WrapGoesRoundAtBothEnds) {
  struct Case {
    int count, index, want;
  };
  // This is no modulo: an index past the end goes to the first row and a negative one to the last,
  // however far out it is. With 5 rows, 7 gives 0 and -3 gives 4, where a modulo would give 2 for
  // both.
  const Case cases[] = {
      {1, 0, 0}, {1, 1, 0}, {1, -1, 0}, {5, 0, 0},  {5, 3, 3},
      {5, 4, 4}, {5, 5, 0}, {5, 7, 0},  {5, -1, 4}, {5, -3, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Example(c.count, 0).wrap(c.index), c.want) << c.count << " rows, " << c.index;
}

TEST(ListWindow, TheWheelScrollsFourRowsUnclamped) {
  struct Case {
    int top, delta, want;
  };
  // Only the sign of delta counts: 1 scrolls as far as 120, and 0 not at all. The result may leave
  // the list, as -4 and 102 do; clampedTop() is what brings such a top back.
  const Case cases[] = {
      {0, 120, -4}, {0, -120, 4}, {10, 1, 6}, {10, -1, 14}, {10, 0, 10}, {98, -120, 102},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Example(100, c.top).topAfterWheel(c.delta), c.want) << c.top << " " << c.delta;
}

TEST(ListWindow, TheStripStartsRightOfItsEdge) {
  struct Case {
    const char* name;
    int stripWidth, height, x;
    bool want;
  };
  // The edge itself, 1000 - 20 = 980, is outside the strip. Without height there is no strip, even
  // for an x to the right of the edge.
  const Case cases[] = {
      {"on the edge line", 20, 600, 980, false},
      {"first pixel right of it", 20, 600, 981, true},
      {"last pixel of the window", 20, 600, 999, true},
      {"a window without a strip", 0, 600, 999, false},
      {"a window without height", 20, 0, 990, false},
  };
  for (const Case& c : cases) {
    ListWindow w = Example();
    w.stripWidth = c.stripWidth;
    w.height = c.height;
    EXPECT_EQ(w.inStrip(c.x), c.want) << c.name;
  }
}

TEST(ListWindow, StripPick) {
  struct Case {
    const char* name;
    int count, height, y;
    std::optional<int> want;
  };
  // The pick is y * count / height, rounded with halves going to the even number, and the last row
  // is never picked. With 100 rows, 590 gives 98.3 and picks 98, while 593 gives 98.8, rounds to
  // the last row 99 and picks nothing. With two rows, 150 gives 0.5 and so row 0, but 151 rounds
  // up to row 1, the last.
  const Case cases[] = {
      {"empty list", 0, 600, 300, std::nullopt},
      {"one row", 1, 600, 0, std::nullopt},
      {"one row, the last pixel", 1, 600, 599, std::nullopt},
      {"first pixel", 100, 600, 0, 0},
      {"middle", 100, 600, 300, 50},
      {"the last row that is still a pick", 100, 600, 590, 98},
      {"near the bottom end", 100, 600, 593, std::nullopt},
      {"the last pixel of the strip", 100, 600, 599, std::nullopt},
      {"two rows, the top half", 2, 600, 150, 0},
      {"two rows, just past it", 2, 600, 151, std::nullopt},
      {"a list shorter than the window", 5, 600, 300, 2},
      {"a window without height", 100, 0, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    ListWindow w = Example(c.count, 0);
    w.height = c.height;
    EXPECT_EQ(Text(w.stripPick(c.y)), Text(c.want)) << c.name;
  }
}

TEST(ListWindow, ThumbSitsAsFarDownAsTheTop) {
  struct Case {
    int count, top, height, want;
  };
  // The thumb is at height * top / count, cut to a whole pixel: 600 * 2 / 3 = 400. An empty list
  // gives 0 instead of dividing by zero. In the largest case the product is 2,999,990,000, and the
  // quotient 999.99 is cut to 999, still inside the window.
  const Case cases[] = {
      {0, 0, 600, 0},
      {1, 0, 600, 0},
      {3, 2, 600, 400},
      {100, 90, 600, 540},
      {100, 0, 600, 0},
      // height * top passes the range of an int.
      {3'000'000, 2'999'990, 1000, 999},
  };
  for (const Case& c : cases) {
    ListWindow w = Example(c.count, c.top);
    w.height = c.height;
    EXPECT_EQ(w.thumbY(), c.want) << c.count << " rows, top " << c.top;
  }
}

}  // namespace
}  // namespace zk
