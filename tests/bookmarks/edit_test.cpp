/*
 * Runs the edit functions on a list of five bookmarks and checks the two places a change must
 * reach, FavList in memory and links.txt on disk. The fixture fills the list afresh, each test
 * edits by index or by the selection, and the expected line is then looked up whole, with its new
 * change date from the fake clock. An edit that is refused, for its text, its index, the selection
 * or a save that fails, returns false and has to leave the list as it was.
 */
#include "bookmarks/edit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "bookmarks/fav_record.h"
#include "core/text.h"
#include "support/fakes.h"

namespace zk {
namespace {

using test::FakeApp;

constexpr const char* kNow = "24.05.05 09:03:07";  // the fake clock

class EditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The second bookmark's count is no number, which the last case of the first test relies on.
    // Five is also the smallest list DeleteFav takes from.
    f.setBookmarks({"a^t^4^20.01.01 00:00:00^20.01.01 00:00:00", "b^u^abc^21.01.01 00:00:00^",
                    "c^v^0^22.01.01 00:00:00^", "d^w^0^23.01.01 00:00:00^",
                    "e^x^0^24.01.01 00:00:00^"});
    f.app.state.List.SortKey = "path";  // keeps the order, so indexes stay put
  }
  FakeApp f;
};

TEST_F(EditTest, ChangesOneFieldStampsAndSaves) {
  struct Case {
    const char* name;
    std::function<bool(App&)> edit;
    FavRecord want;
  };
  const Case cases[] = {
      {"path",
       [](App& a) { return SetFavPath(a, 0, "z"); },
       {"z", "t", "4", "20.01.01 00:00:00", kNow}},
      {"empty tag",
       [](App& a) { return SetFavTag(a, 0, ""); },
       {"a", "", "4", "20.01.01 00:00:00", kNow}},
      {"count",
       [](App& a) { return SetFavCount(a, 0, "17"); },
       {"a", "t", "17", "20.01.01 00:00:00", kNow}},
      {"visit",
       [](App& a) { return CountVisit(a, 0); },
       {"a", "t", "5", "20.01.01 00:00:00", kNow}},
      {"visit to no number",
       [](App& a) { return CountVisit(a, 1); },
       {"b", "u", "1", "21.01.01 00:00:00", kNow}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs the first list again: after the "path" case a is named z and sorts last, so
    // index 0 would be b.
    SetUp();
    ASSERT_TRUE(c.edit(f.app));
    const std::string line = JoinFav(c.want);
    // Any index will do, since a changed path can move the line. The line feed in the next search
    // shows that nothing follows the fifth field in the file.
    EXPECT_GE(FavIndex(f.app, line), 0);
    EXPECT_NE(f.read("links.txt").find(line + "\n"), std::string::npos);
    EXPECT_EQ(f.app.state.FavList.size(), 5u);
  }
}

TEST_F(EditTest, FieldsAfterTheFifthSurviveEveryRewrite) {
  struct Case {
    const char* rest;  // what follows the fifth field in links.txt
  } cases[] = {{"^x"}, {"^x^^y z^"}, {"^"}, {""}};
  // A lone "^" is an empty sixth field and differs from no sixth field at all, so both are tried.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rest);
    f.setBookmarks({std::string("a^t^4^20.01.01 00:00:00^20.01.01 00:00:00") + c.rest, "b^u^0^^",
                    "c^v^0^^", "d^w^0^^", "e^x^0^^"});
    ASSERT_TRUE(SetFavTag(f.app, 0, "new"));
    ASSERT_TRUE(SetFavPath(f.app, 0, "a2"));  // still first in the path order
    ASSERT_TRUE(CountVisit(f.app, 0));
    // Three edits in a row: the tag, the path, then a visit that takes the count from 4 to 5. The
    // first date stays and the rest follows the new one unchanged.
    const std::string line = std::string("a2^new^5^20.01.01 00:00:00^") + kNow + c.rest;
    EXPECT_EQ(FavIndex(f.app, line), 0);
    EXPECT_NE(f.read("links.txt").find(line + "\n"), std::string::npos);
  }
}

// The extra part keeps its leading caret, so it can be put straight back behind a joined record.
// Of seven carets four separate the five fields and three are left.
TEST(FavRecord, ExtraFieldsAreWhatFollowsTheFifth) {
  const struct {
    const char* line;
    const char* extra;
  } cases[] = {{"p^t^0^d1^d2", ""}, {"p^t^0^d1^d2^", "^"}, {"p^t^0^d1^d2^e^f", "^e^f"},
               {"^^^^^^^", "^^^"},  {"p^t", ""},           {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(ExtraFields(c.line), c.extra) << c.line;
}

TEST_F(EditTest, AddAppendsANewBookmark) {
  ASSERT_TRUE(AddFav(f.app, "note", ".text"));
  EXPECT_EQ(f.app.state.FavList.size(), 6u);
  EXPECT_GE(FavIndex(f.app, std::string("note^.text^0^") + kNow + "^" + kNow), 0);
}

TEST_F(EditTest, RefusesCaretsAndLineBreaks) {
  const auto before = f.app.state.FavList;
  for (const std::string bad : {"a^b", "a\nb", "a\rb"}) {
    EXPECT_FALSE(SetFavPath(f.app, 0, bad));
    EXPECT_FALSE(SetFavTag(f.app, 0, bad));
    EXPECT_FALSE(AddFav(f.app, bad, "tag1"));
    EXPECT_FALSE(AddFav(f.app, "x", bad));
  }
  EXPECT_EQ(f.app.state.FavList, before);
  EXPECT_TRUE(f.screen.visible(Component::PanelPopup));
  EXPECT_NE(f.app.state.button(Btn::btnMessage).ButtonText.find("^"), std::string::npos);
  // The fixture fills only memory, so a links.txt here would mean that a refused edit was saved.
  EXPECT_FALSE(std::filesystem::exists(f.path("links.txt")));
}

TEST_F(EditTest, IndexOutsideChangesNothing) {
  const auto before = f.app.state.FavList;
  EXPECT_FALSE(SetFavTag(f.app, -1, "x"));
  // The list has indexes 0 to 4, so 5 is the first one past its end.
  EXPECT_FALSE(SetFavPath(f.app, 5, "x"));
  EXPECT_FALSE(CountVisit(f.app, 99));
  EXPECT_EQ(f.app.state.FavList, before);
}

TEST_F(EditTest, AFailedSaveIsUndoneInMemory) {
  f.app.state.Saves[DataFile::Links].unreadable = true;  // SaveLinks refuses to write
  const auto before = f.app.state.FavList;
  EXPECT_FALSE(SetFavTag(f.app, 2, "new"));
  EXPECT_FALSE(AddFav(f.app, "https://x.org", "tag1"));
  f.app.state.List.SelIndex = 1;
  EXPECT_FALSE(DeleteFav(f.app));
  EXPECT_EQ(f.app.state.FavList, before);
  // The upper-case copy that searches use has to be put back along with the lines.
  for (std::size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(f.app.state.FavList.upper(i), UpperCase(before[i]));
}

TEST_F(EditTest, DeleteNeedsFiveBookmarksAndAValidSelection) {
  f.app.state.List.SelIndex = 7;
  EXPECT_FALSE(DeleteFav(f.app));
  f.app.state.List.SelIndex = -1;
  EXPECT_FALSE(DeleteFav(f.app));
  EXPECT_EQ(f.dialogs.messages, (std::vector<std::string>{"Error", "Error"}));

  f.app.state.List.SelIndex = 2;
  f.screen.setVisible(Component::PanelInfo, true);
  ASSERT_TRUE(DeleteFav(f.app));
  EXPECT_EQ(f.app.state.FavList.size(), 4u);
  EXPECT_EQ(FindFavByPath(f.app, "c"), -1);
  EXPECT_FALSE(f.screen.visible(Component::PanelInfo));
  EXPECT_EQ(SplitLines(f.read("links.txt")), ToStrings(f.app.state.FavList.lines()));

  // Four bookmarks are left now, so even a valid selection is refused.
  f.app.state.List.SelIndex = 0;
  EXPECT_FALSE(DeleteFav(f.app));
  EXPECT_EQ(f.dialogs.messages.back(), "Error");
  EXPECT_EQ(f.app.state.FavList.size(), 4u);
}

}  // namespace
}  // namespace zk
