/*
 * Checks how the words of bookmark tags are counted and how the resulting list answers a click.
 * The table feeds hand-made lines straight to the counting; the second test shows the list on the
 * fake screen and clicks it by setting the caret line.
 */
#include "bookmarks/tags.h"

#include <gtest/gtest.h>

#include "support/fakes.h"

namespace zk {
namespace {

using test::FakeApp;

std::vector<std::string> Tagged(std::initializer_list<const char*> tags) {
  std::vector<std::string> lines;
  for (const char* t : tags) lines.push_back(std::string("p^") + t + "^0^^");
  return lines;
}

TEST(PopularTagsTest, Cases) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> shown;
  };
  // A word seen once is not listed. In the dash case the first " - " goes together with its
  // blanks: "a - b - c" reads "ab", "-" and "c", and the other lines bring each of these to two.
  const Case cases[] = {
      {"commas and blanks", Tagged({"news tech", "tech, linux", "tech"}), {" tech=3"}},
      {"letter case counts", Tagged({"News", "news"}), {}},
      {"first dash only", Tagged({"a - b - c", "ab", "-", "c x"}), {" ab=2", " -=2", " c=2"}},
      {"double blanks give an empty word", Tagged({"a  b", "c  d"}), {" =2"}},
      {"highest first", Tagged({"x y", "y", "x y", "y"}), {" y=4", " x=2"}},
      {"empty tags give nothing", Tagged({"", ""}), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(PopularTags(ToLines(c.lines)), c.shown) << c.name;
}

TEST(PopularTagsTest, ShowsAndClickSearchesTheWord) {
  FakeApp f;
  f.setBookmarks(Tagged({"rock  music", "pop music", "music", "jazz", "a  b", "x"}));
  // This line brings "music" to 4. The empty word gets its 2 from the double blanks in "rock
  // music" and "a  b".
  f.app.state.FavList.append("other^music^0^^");
  ShowPopularTags(f.app);
  EXPECT_EQ(f.screen.text(Component::MemoPopular), " music=4\n =2");
  EXPECT_TRUE(f.screen.visible(Component::MemoPopular));
  EXPECT_EQ(f.screen.calls.back(), "caretStart MemoPopular");

  f.screen.caretLines[Index(Component::MemoPopular)] = 0;
  MemoPopularClick(f.app);
  EXPECT_EQ(f.screen.text(Component::MemoSearch), "music");
  EXPECT_EQ(f.app.state.List.size(), 4u);

  f.screen.caretLines[Index(Component::MemoPopular)] = 1;  // the empty word: everything
  MemoPopularClick(f.app);
  EXPECT_EQ(f.screen.text(Component::MemoSearch), "");
  EXPECT_EQ(f.app.state.List.size(), 7u);
}

}  // namespace
}  // namespace zk
