#include "core/line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "bookmarks/edit.h"
#include "bookmarks/search.h"
#include "support/fakes.h"

namespace zk {
namespace {

using namespace std::string_literals;

TEST(Line, KeepsEveryByteOfItsText) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"one byte", "a"},
      {"a bookmark", "https://a.org^tag1^0^24.01.01 10:00:00^"},
      {"bytes that are no UTF-8", "\xff\xfe^\xc3"},
      {"a zero byte inside", "a\0b"s},
      {"long", std::string(100000, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Line line(c.text);
    EXPECT_EQ(line.size(), c.text.size());
    EXPECT_EQ(line.empty(), c.text.empty());
    EXPECT_EQ(line.str(), c.text);
    EXPECT_EQ(std::string_view(line), c.text);
    EXPECT_EQ(line.data()[line.size()], '\0');
    EXPECT_TRUE(line == c.text);
    EXPECT_TRUE(c.text == line);
  }
}

TEST(Line, ComparesByTextNotByHandle) {
  const Line a("same"), b(std::string("same")), c("other"), d("sam");
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_NE(a, d);  // a prefix is not the line
  EXPECT_EQ(Line(), Line(""));
  EXPECT_TRUE(a == "same");
  EXPECT_TRUE(a != std::string_view("samE"));
}

TEST(Line, CopiesShareAndOutliveTheOriginal) {
  std::vector<Line> favs = ToLines({"one", "two", "three"});
  std::vector<Line> view = favs;  // as the empty search shows all
  EXPECT_EQ(view[1].data(), favs[1].data());
  favs[1] = "changed";  // an edit puts a new line in its place
  favs.erase(favs.begin());
  EXPECT_EQ(ToStrings(favs), (std::vector<std::string>{"changed", "three"}));
  EXPECT_EQ(ToStrings(view), (std::vector<std::string>{"one", "two", "three"}));
  Line moved = std::move(view[2]);
  EXPECT_EQ(moved, "three");
  view = {};
  favs = {};
  EXPECT_EQ(moved.str(), "three");
  moved = moved;  // assigning a line to itself keeps it
  EXPECT_EQ(moved.str(), "three");
}

// Lines cut from one block share it: two of the same handle and size are
// still different lines, and the block lives as long as its last line.
TEST(Line, LinesOfABlockCompareByTextAndKeepTheBlock) {
  Line ab, ba, other;
  {
    LineBlock block(16);
    std::memcpy(block.data(), "ab\0ba\0ab\0", 9);
    ab = block.line(0, 2);
    ba = block.line(3, 2);
    other = block.line(6, 2);
  }  // the block's own handle is gone; its lines keep it
  EXPECT_EQ(ab.view(), "ab");
  EXPECT_EQ(ba.view(), "ba");
  EXPECT_NE(ab, ba);
  EXPECT_EQ(ab, other);
  EXPECT_EQ(ab, Line("ab"));
  const Line copy = ba;
  ba = Line();
  EXPECT_EQ(copy.view(), "ba");
}

TEST(Line, LinesTakenFromTheListKeepTheirTextThroughAnEdit) {
  test::FakeApp f;
  f.setBookmarks({"a^x^0^^", "b^y^0^^", "c^z^0^^", "d^^0^^", "e^^0^^", "f^^0^^"});
  f.app.state.List.SortKey = "path";
  SearchFavs(f.app, "");
  const std::vector<Line> shown = f.app.state.List.ViewList;
  ASSERT_TRUE(SetFavTag(f.app, 1, "new"));
  EXPECT_EQ(shown[1], "b^y^0^^");
  EXPECT_EQ(f.app.state.List.ViewList[1].str().substr(0, 6), "b^new^");
}

}  // namespace
}  // namespace zk
