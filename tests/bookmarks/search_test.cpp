/*
 * Checks the search box from key release to filtered list. SearchFavs filters the bookmarks into
 * ViewList and updates the count on the close button, RunSearchLine also carries out commands at
 * the end of the text, and the key and mouse handlers decide whether a changed text is searched or
 * run at all. Filtering and commands need more than five bookmarks and filtering a text of at
 * least two bytes, so the tests choose their list sizes with care. The last test compares the
 * results with a plain search over random data.
 */
#include "bookmarks/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "bookmarks/edit.h"
#include "bookmarks/search_index.h"
#include "bookmarks/sort.h"
#include "commands/search_line.h"
#include "core/text.h"
#include "support/fakes.h"

namespace zk {
namespace {

using test::FakeApp;

// The addresses differ only in their number, so with up to ten lines a text such as "site3" finds
// exactly one.
std::vector<std::string> Numbered(int n) {
  std::vector<std::string> lines;
  for (int i = 0; i < n; ++i)
    lines.push_back("https://site" + std::to_string(i) +
                    ".org^tag1^0^24.01.01 10:00:00^24.01.01 10:00:00");
  return lines;
}

class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The summary begins with ItemsFound, and a search text equal to Search, the prompt, counts as
    // empty. The tests rely on both strings.
    f.app.state.Lang.ItemsFound = "items-found";
    f.app.state.Lang.Search = "search";
  }
  // The empty search puts the whole list on show and refreshes the summary, so a case does not
  // start from the view of the one before.
  void use(std::vector<std::string> lines) {
    f.setBookmarks(lines);
    SearchFavs(f.app, "");  // everything on show, as after start-up
  }
  std::string summary() { return f.app.state.button(Btn::btnSearchClose).ButtonText; }
  FakeApp f;
};

struct FilterCase {
  const char* name;
  std::vector<std::string> lines;
  std::string text;
  std::vector<std::string> shown;
};

TEST_F(SearchTest, FiltersByUpperCasedContainmentOverTheWholeLine) {
  // Six lines is the smallest list that is filtered, and the other list in the table has six as
  // well.
  const std::vector<std::string> six = {"https://a.org^tag1^0^^",
                                        "https://b.org^music^3^^",
                                        "Über straße^.text^0^^",
                                        "",
                                        "x^tag10^1^^",
                                        "/home/user^folder^0^^"};
  // "tag1" also finds "tag10", because containment knows no field or word borders. "ü" filters
  // although it is one letter, because the limit counts bytes and it has two. ß has no
  // single-letter counterpart in SS, so neither spelling finds the other.
  const FilterCase cases[] = {
      {"tag text matches tag and any field", six, "tag1", {six[0], six[4]}},
      {"one two-byte letter filters", six, "ü", {six[2]}},
      {"ß does not match SS", six, "STRASSE", {}},
      {"ß finds ß, not ss",
       {"strasse^a^0^^", "straße^b^0^^", "1^^^^", "2^^^^", "3^^^^", "4^^^^"},
       "straß",
       {"straße^b^0^^"}},
      {"separators take part", six, "^0^", {six[0], six[2], six[5]}},
      {"blank matches only a blank", six, "r s", {six[2]}},
      {"unknown suffix filters as a whole", six, "A-X", {}},
      {"unknown suffix in capitals", six, "C^-^", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    use(c.lines);
    SearchFavs(f.app, c.text);
    EXPECT_EQ(ToStrings(f.app.state.List.ViewList), c.shown);
  }
}

// A text every line holds keeps the whole list on show without putting it
// there again; after a change the list on show follows the change.
TEST_F(SearchTest, TextEveryLineHoldsShowsTheListAsItIsNow) {
  use({"a.example^^^^", "b.example^^^^", "c.example^^^^", "d.example^^^^", "e.example^^^^",
       "f.example^^^^"});
  SearchFavs(f.app, "example");
  EXPECT_EQ(f.app.state.List.ViewList, f.app.state.FavList.lines());
  // Changes a line while the whole list is on show. The next search also matches every line, so a
  // view kept from the search before would still hold the old tag.
  ASSERT_TRUE(SetFavTag(f.app, 2, "new"));
  SearchFavs(f.app, "exam");
  EXPECT_EQ(f.app.state.List.ViewList, f.app.state.FavList.lines());
  EXPECT_EQ(summary(), "items-found:  6  /  6");
  // Written straight into the list, without the edit functions, and without "xam" in it. The
  // search must notice this change too and leave the line out.
  f.app.state.FavList.set(0, Line("changed^^^^"));
  SearchFavs(f.app, "xam");
  std::vector<std::string> want = ToStrings(f.app.state.FavList.lines());
  want.erase(std::find(want.begin(), want.end(), "changed^^^^"));
  EXPECT_EQ(ToStrings(f.app.state.List.ViewList), want);
}

TEST_F(SearchTest, TextsThatDoNotFilter) {
  auto six = Numbered(6);
  six[3] = "ab^c^^^";
  // Five bookmarks: nothing changes; one byte: nothing changes.
  struct Case {
    int count;
    std::string text;
  };
  for (const Case& c : {Case{5, "ab"}, Case{6, "a"}, Case{6, "-"}}) {
    SCOPED_TRACE(c.text + " over " + std::to_string(c.count));
    use(std::vector<std::string>(six.begin(), six.begin() + c.count));
    const std::string before = summary();
    SearchFavs(f.app, c.text);
    EXPECT_EQ(f.app.state.List.ViewList.size(), static_cast<std::size_t>(c.count));
    EXPECT_EQ(summary(), before);
  }
}

TEST_F(SearchTest, EmptyTextOrPromptShowsEverythingIncludingBlankLines) {
  auto lines = Numbered(7);
  lines[2] = "";
  for (const std::string text : {"", "search"}) {
    use(lines);
    // Narrows the list first, so that the full list expected below has to be put back by the
    // second search.
    SearchFavs(f.app, "site");
    EXPECT_EQ(f.app.state.List.ViewList.size(), 6u);  // the blank line is never found
    f.screen.focus.reset();
    f.screen.setText(Component::MemoSearch, text);
    SearchFavs(f.app, text);
    EXPECT_EQ(ToStrings(f.app.state.List.ViewList), lines);
    EXPECT_EQ(f.screen.text(Component::MemoSearch), "");
    EXPECT_EQ(f.screen.focus, Component::MemoSearch);
    EXPECT_EQ(summary(), "items-found:  7  /  7");
  }
}

TEST_F(SearchTest, SummaryCountsShownAndAll) {
  auto lines = Numbered(120);
  for (int i : {5, 50, 119}) lines[i] = "needle" + std::to_string(i) + "^x^^^";
  use(lines);
  SearchFavs(f.app, "needle");
  EXPECT_EQ(summary(), "items-found:  3  /  120");
  // SelIndex is the position in the full list: the first line found is bookmark 5, though it
  // stands at 0 in the view.
  EXPECT_EQ(f.app.state.List.SelIndex, 5);
}

TEST_F(SearchTest, LeadingBlanksLeaveTheBoxButNotTheText) {
  use({"a b^^^^", "ab^^^^", "c^^^^", "d^^^^", "e^^^^", "f^^^^"});
  // The box loses its leading blanks while the search still uses " b". Searching for "b" would
  // have found "ab" as well.
  f.screen.setText(Component::MemoSearch, "  \t b");
  SearchFavs(f.app, " b");
  EXPECT_EQ(f.screen.text(Component::MemoSearch), "b");
  EXPECT_EQ(ToStrings(f.app.state.List.ViewList), std::vector<std::string>{"a b^^^^"});
}

TEST_F(SearchTest, SuffixCommands) {
  use(Numbered(6));
  // The list and summary are kept to show, further down, that the file and folder commands leave
  // both as they were.
  const auto all = f.app.state.List.ViewList;
  const std::string before = summary();

  RunSearchLine(f.app, "word -f");  // the blank goes to the file search
  EXPECT_TRUE(f.screen.visible(Component::PanelFiles));
  EXPECT_FALSE(f.screen.closed);

  f.app.state.Explorer.Dirs.add("/home/user/Music");
  f.app.state.Explorer.Dirs.add("/home/user/Photos");
  // Hidden again after the folders are added, so that the panel staying hidden after "-d" is due
  // to the empty body and not to a lack of folders.
  f.screen.setVisible(Component::PanelFiles, false);
  RunSearchLine(f.app, "-d");  // an empty body lists nothing
  EXPECT_FALSE(f.screen.visible(Component::PanelFiles));
  RunSearchLine(f.app, "photos-d");
  EXPECT_TRUE(f.screen.visible(Component::PanelFiles));

  EXPECT_EQ(f.app.state.List.ViewList, all);
  EXPECT_EQ(summary(), before);
  // Quitting comes last because it closes the screen; the text before -q makes no difference.
  RunSearchLine(f.app, "xx-q");
  EXPECT_TRUE(f.screen.closed);
}

TEST_F(SearchTest, QuitNeedsMoreThanFiveBookmarks) {
  use(Numbered(5));
  // At five bookmarks the command is ignored, the same limit as for filtering.
  RunSearchLine(f.app, "-q");
  EXPECT_FALSE(f.screen.closed);
}

TEST_F(SearchTest, KeysThatDoNotSearch) {
  use(Numbered(8));
  // The text is set but not searched, so any key that did search would cut the eight lines to one.
  f.screen.setText(Component::MemoSearch, "site3");
  for (Key k : {Key::Enter, Key::Escape, Key::Up, Key::Space, Key::Home, Key::Shift, Key::Alt,
                Key::F5, Key::F12}) {
    MemoSearchKeyUp(f.app, {k, false});
    EXPECT_EQ(f.app.state.List.ViewList.size(), 8u);
  }
  MemoSearchKeyUp(f.app, {Key::S, true});
  EXPECT_EQ(f.app.state.List.ViewList.size(), 8u);
  // While the file panel is open, neither a key nor the mouse searches the bookmarks.
  f.screen.setVisible(Component::PanelFiles, true);
  MemoSearchKeyUp(f.app, {Key::S, false});
  MemoSearchMouseUp(f.app);
  EXPECT_EQ(f.app.state.List.ViewList.size(), 8u);
  f.screen.setVisible(Component::PanelFiles, false);
  // Each of these searches a text it changed (site3, site4, site3, ...).
  int n = 3;
  for (Key k :
       {Key::Delete, Key::PageDown, Key::Digit3, Key::Backspace, Key::Control, Key::Other}) {
    f.screen.setText(Component::MemoSearch, "site" + std::to_string(n));
    // Swaps 3 and 4, since a text equal to the one last searched would be skipped and prove
    // nothing about the key.
    n = 7 - n;
    MemoSearchKeyUp(f.app, {k, false});
    ASSERT_EQ(f.app.state.List.ViewList.size(), 1u) << static_cast<int>(k);
    EXPECT_EQ(f.app.state.List.SearchedText, f.screen.text(Component::MemoSearch));
  }
  // A key that leaves the text as it was searched does nothing again.
  f.app.state.List.ViewList.clear();
  MemoSearchKeyUp(f.app, {Key::Digit3, false});
  EXPECT_TRUE(f.app.state.List.ViewList.empty());
}

// Deleting, cutting or pasting back to a text that ends in a command filters
// by the whole text; only typing the command's last character runs it.
TEST_F(SearchTest, OnlyATypedCharacterRunsTheCommand) {
  // One line holds "page-q" and one holds "photos-d", so filtering by the whole text shows one
  // line, whereas no line holds "word-f".
  auto lines = Numbered(8);
  lines[2] = "https://a.org/page-q^x^^^";
  lines[5] = "https://a.org/photos-d^x^^^";
  struct Case {
    const char* name;
    std::string text;
    KeyPress key;  // the key released; Key::Other with mouse: a button
    bool mouse;
    std::size_t shown;  // lines shown afterwards
  };
  const Case cases[] = {
      {"Backspace to -q", "page-q", {Key::Backspace, false}, false, 1},
      {"Delete to -q", "page-q", {Key::Delete, false}, false, 1},
      {"Ctrl+V pastes -q", "page-q", {Key::V, false, true}, false, 1},
      {"Ctrl+X cuts to -q", "page-q", {Key::X, false, true}, false, 1},
      {"Control released after the paste's letter",
       "page-q",
       {Key::Control, false, true},
       false,
       1},
      {"Shift+Insert pastes -q", "page-q", {Key::Other, false}, false, 1},
      {"middle-click paste", "page-q", {}, true, 1},
      {"Backspace to -d", "photos-d", {Key::Backspace, false}, false, 1},
      {"Backspace to -f, nothing holds it", "word-f", {Key::Backspace, false}, false, 0},
  };
  for (const Case& c : cases) {
    // Also resets the searched text to empty; otherwise the same text in the next case would count
    // as searched already.
    use(lines);
    f.screen.setVisible(Component::PanelFiles, false);
    // With a folder matching "photos" present, a -d command that ran by mistake would open the
    // file panel and be caught.
    f.app.state.Explorer.Dirs.add("/home/user/Music");
    f.app.state.Explorer.Dirs.add("/home/user/Photos");
    f.screen.setText(Component::MemoSearch, c.text);
    if (c.mouse)
      MemoSearchMouseUp(f.app);
    else
      MemoSearchKeyUp(f.app, c.key);
    EXPECT_FALSE(f.screen.closed) << c.name;
    EXPECT_FALSE(f.screen.visible(Component::PanelFiles)) << c.name;
    EXPECT_EQ(f.app.state.List.ViewList.size(), c.shown) << c.name;
    // The letter of a paste released after Control: the text is the one
    // searched already, and its command does not run.
    MemoSearchKeyUp(f.app, {Key::V, false});
    EXPECT_FALSE(f.screen.closed) << c.name;
    EXPECT_FALSE(f.screen.visible(Component::PanelFiles)) << c.name;
  }

  use(lines);
  f.screen.setVisible(Component::PanelFiles, false);
  f.app.state.Explorer.Dirs.add("/home/user/Music");
  f.app.state.Explorer.Dirs.add("/home/user/Photos");
  f.screen.setText(Component::MemoSearch, "photos-");
  // Without its last letter the text is no command yet and filters as usual. Typing the D then
  // runs it, and Q does the same for -q.
  MemoSearchKeyUp(f.app, {Key::Character, false});
  EXPECT_EQ(f.app.state.List.ViewList.size(), 1u);
  f.screen.setText(Component::MemoSearch, "photos-d");
  MemoSearchKeyUp(f.app, {Key::D, false});
  EXPECT_TRUE(f.screen.visible(Component::PanelFiles));
  f.screen.setVisible(Component::PanelFiles, false);
  f.screen.setText(Component::MemoSearch, "page-q");
  MemoSearchKeyUp(f.app, {Key::Q, false});
  EXPECT_TRUE(f.screen.closed);
}

// The kept upper-cased copy against upper-casing every line afresh, over
// random lines of ASCII, multi-byte letters whose upper case changes length,
// and bytes that are not UTF-8, through edits, sorts and narrowing searches.
TEST_F(SearchTest, KeptUpperCaseCopyGivesTheResultsOfUpperCasingAfresh) {
  const std::vector<std::string> pieces = {"a", "B",    "s",    "ß",        "SS", "ﬀ", "ı",
                                           "i", "é",    "É",    "σ",        "ς",  "^", " ",
                                           "-", "\xff", "\xc3", "\xe2\x82", "0",  "ǆ"};
  // A fixed seed gives the same sequence on every run, so a failure can be repeated from its round
  // number.
  std::mt19937 rng(7);
  // Builds a text of 1 to maxLen pieces, not bytes: a piece may be up to three bytes long, or an
  // incomplete sequence.
  auto word = [&](int maxLen) {
    std::string w;
    const int len = static_cast<int>(rng() % static_cast<unsigned>(maxLen)) + 1;
    for (int k = 0; k < len; ++k) w += pieces[rng() % pieces.size()];
    return w;
  };
  std::vector<std::string> lines;
  for (int i = 0; i < 300; ++i) lines.push_back(word(8));
  use(lines);
  auto& s = f.app.state;
  for (int round = 0; round < 150; ++round) {
    // Four of the six values change or re-sort the list. The other two leave it alone, so searches
    // also run over an unchanged copy.
    switch (rng() % 6) {
      case 0:
        AddFav(f.app, word(5), word(2));
        break;
      case 1:
        SetFavTag(f.app, static_cast<int>(rng() % s.FavList.size()), word(3));
        break;
      case 2:
        // DeleteFav takes the line to delete from SelIndex. At most one line goes per round, so at
        // least 150 of the 300 remain: the modulo never divides by zero and the list stays large
        // enough to filter.
        s.List.SelIndex = static_cast<int>(rng() % s.FavList.size());
        DeleteFav(f.app);
        break;
      case 3:
        s.List.SortKey = (rng() % 2) ? "path" : "tag";
        RefreshFavs(f.app);
        break;
      default:
        break;
    }
    std::string text = word(3);
    // A one-byte text would not filter, and the comparison below would then fail.
    if (text.size() < 2) text += "ab";
    if (text[text.size() - 2] == '-') text += "a";
    for (const std::string& t : {text, text + word(1)}) {  // the second narrows the first
      f.screen.setText(Component::MemoSearch, "");
      SearchFavs(f.app, t);
      std::vector<std::string> want;
      // The expected result upper-cases each line anew and keeps list order, so a copy attached to
      // the wrong line after a sort or deletion shows up as a difference.
      const std::string up = UpperCase(t);
      for (const auto& l : s.FavList)
        if (UpperCase(l).find(up) != std::string::npos) want.push_back(l.str());
      ASSERT_EQ(ToStrings(s.List.ViewList), want) << "round " << round << " text " << t;
    }
  }
  // Compares the kept copies line by line at the end, which also catches a wrong one that no
  // random text happened to hit.
  for (std::size_t i = 0; i < s.FavList.size(); ++i)
    ASSERT_EQ(s.FavList.upper(i), UpperCase(s.FavList[i]));
}

}  // namespace
}  // namespace zk
