/*
 * Checks FormKeyDown, which turns a key press into a command, by pressing keys on a simulated desk
 * and looking at what changed: panels, selection, bookmark list, sort orders, opened addresses and
 * dialogs. A table covers one key in one panel state per row. Separate tests follow for commands
 * that need a chosen bookmark, a queued answer or several presses. Answers and random numbers must
 * be queued before the key is pressed, because the command uses them during that call. One test
 * inspects the dispatch rows themselves instead of their effects, and the last one replaces the
 * dialogs with a throwing version.
 */
#include "commands/key_dispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>

#include "bookmarks/fav_record.h"
#include "bookmarks/search.h"
#include "commands/desk.h"

namespace zk {
namespace {

using test::Desk;
using test::Panels;
using C = Component;

// Each constant names just the panels it opens, and the others keep the defaults of Panels. The
// file edit state opens the explorer as well.
constexpr Panels kList{};
constexpr Panels kExplorer{.explorer = true};
constexpr Panels kViewer{.viewer = true};
constexpr Panels kBookmarkEdit{.bookmarkEdit = true};
constexpr Panels kFileEdit{.explorer = true, .fileEdit = true};

// The second member of KeyPress is the Alt flag, which is the sole difference between Plain and
// Alt.
KeyPress Plain(Key k) {
  return {k, false};
}
KeyPress Alt(Key k) {
  return {k, true};
}

using Urls = std::vector<std::string>;

// One key in one panel state, and what must hold afterwards.
struct KeyCase {
  // Shown by SCOPED_TRACE when a check fails; without it a failure inside a shared helper would
  // not tell which row caused it.
  const char* what;
  Panels panels;
  KeyPress key;
  // Runs after the key press and gets a const Desk, so it can look but not alter. std::function
  // lets a row hold either a lambda or a plain helper such as ExpectNothingOpened.
  std::function<void(const Desk&)> check;
};

// Compares the whole list, so a second opened address or a different order fails too, not just a
// missing one.
void ExpectUrls(const Desk& d, const Urls& urls) {
  EXPECT_EQ(d.f.desktop.urls, urls);
}
// The clipboard counter must still be zero as well, which catches a command that turned to the
// clipboard but then opened no address.
void ExpectNothingOpened(const Desk& d) {
  EXPECT_TRUE(d.f.desktop.urls.empty());
  EXPECT_EQ(d.f.clipboard.requests, 0);
}
void ExpectSelected(const Desk& d, const std::string& path) {
  EXPECT_EQ(d.selectedPath(), path);
}

// The expected addresses rely on two different texts: "two words", which the loop below puts in
// the search line, and "clip text" from the desk's clipboard. So F1 must give one.example with
// two%20words and Alt+1 the same site with clip%20text, and a command that reads the wrong source
// is noticed.
const KeyCase kKeyCases[] = {
    {"Escape closes the uppermost layer whatever else is open",
     {.explorer = true, .bookmarkEdit = true},
     Plain(Key::Escape),
     [](const Desk& d) {
       // Both panels were open, so one Escape must close the bookmark edit panel and leave the
       // explorer standing.
       EXPECT_FALSE(d.shown(C::PanelInfo));
       EXPECT_TRUE(d.shown(C::PanelFiles));
     }},
    {"F1 searches the search line", kList, Plain(Key::F1),
     [](const Desk& d) { ExpectUrls(d, {"https://one.example/?q=two%20words"}); }},
    {"Alt+F1 acts as F1", kList, Alt(Key::F1),
     [](const Desk& d) { ExpectUrls(d, {"https://one.example/?q=two%20words"}); }},
    {"F1 does nothing in the explorer", kExplorer, Plain(Key::F1), ExpectNothingOpened},
    {"Alt+1 searches the clipboard in the explorer", kExplorer, Alt(Key::Digit1),
     [](const Desk& d) { ExpectUrls(d, {"https://one.example/?q=clip%20text"}); }},
    {"the key 1 alone does nothing", kList, Plain(Key::Digit1), ExpectNothingOpened},
    {"F2 searches outside the explorer", kList, Plain(Key::F2),
     [](const Desk& d) { ExpectUrls(d, {"https://two.example/?q=two%20words"}); }},
    {"F2 does not search in the explorer", kExplorer, Plain(Key::F2), ExpectNothingOpened},
    {"Alt+2 searches the clipboard", kList, Alt(Key::Digit2),
     [](const Desk& d) { ExpectUrls(d, {"https://two.example/?q=clip%20text"}); }},
    {"F3 in the viewer's explorer does nothing", kViewer, Plain(Key::F3), ExpectNothingOpened},
    {"Alt+3 searches the clipboard", kBookmarkEdit, Alt(Key::Digit3),
     [](const Desk& d) { ExpectUrls(d, {"https://three.example/?q=clip%20text"}); }},
    {"F4 searches the search line", kBookmarkEdit, Plain(Key::F4),
     [](const Desk& d) { ExpectUrls(d, {"https://four.example/?q=two%20words"}); }},
    {"Alt+4 searches the clipboard", kExplorer, Alt(Key::Digit4),
     [](const Desk& d) { ExpectUrls(d, {"https://four.example/?q=clip%20text"}); }},
    {"F6 shows the settings", kList, Plain(Key::F6),
     [](const Desk& d) { EXPECT_TRUE(d.shown(C::PanelSettings)); }},
    {"F6 does nothing in the explorer", kExplorer, Plain(Key::F6),
     [](const Desk& d) {
       EXPECT_FALSE(d.shown(C::PanelSettings));
       // The explorer must also still be there: an ignored key may not close what was open.
       EXPECT_TRUE(d.shown(C::PanelFiles));
     }},
    {"F7 lists the text notes", kList, Plain(Key::F7),
     [](const Desk& d) {
       // F7 replaces the "two words" in the search line with ".text", the tag that text notes
       // carry, and the selection moves from the first link to a note.
       EXPECT_EQ(d.f.screen.text(C::MemoSearch), ".text");
       ExpectSelected(d, "note one");
     }},
    {"F7 does nothing in the explorer", kExplorer, Plain(Key::F7),
     [](const Desk& d) { EXPECT_EQ(d.f.screen.text(C::MemoSearch), "two words"); }},
    {"F9 empties the clipboard in the explorer too", kExplorer, Plain(Key::F9),
     [](const Desk& d) { EXPECT_EQ(d.f.clipboard.content.text, ""); }},
    {"F11 toggles the window size", kViewer, Plain(Key::F11),
     [](const Desk& d) { EXPECT_EQ(d.f.screen.bounds.height, d.f.screen.work.height); }},
    {"Alt+8 sorts the bookmarks by visits", kList, Alt(Key::Digit8),
     [](const Desk& d) { EXPECT_EQ(d.f.app.state.List.order(), BookmarkOrder::Count); }},
    {"Alt+9 sorts the bookmarks by date added", kBookmarkEdit, Alt(Key::Digit9),
     [](const Desk& d) { EXPECT_EQ(d.f.app.state.List.order(), BookmarkOrder::DateAdded); }},
    {"Alt+0 sorts the bookmarks by date changed", kList, Alt(Key::Digit0),
     [](const Desk& d) { EXPECT_EQ(d.f.app.state.List.order(), BookmarkOrder::DateModified); }},
    {"Alt+9 sorts the folder by time in the explorer", kExplorer, Alt(Key::Digit9),
     [](const Desk& d) { EXPECT_EQ(d.f.app.state.Explorer.SortMode, FileOrder::Date); }},
    {"Alt+0 sorts the folder by size in the explorer", kExplorer, Alt(Key::Digit0),
     [](const Desk& d) { EXPECT_EQ(d.f.app.state.Explorer.SortMode, FileOrder::Size); }},
    {"8 alone does not sort", kList, Plain(Key::Digit8),
     [](const Desk& d) { EXPECT_EQ(d.f.app.state.List.order(), BookmarkOrder::Path); }},
    {"Down in the bookmark edit panel keeps the selection", kBookmarkEdit, Plain(Key::Down),
     [](const Desk& d) { ExpectSelected(d, "https://a.example/"); }},
    {"Down in the viewer leaves the bookmark selection alone", kViewer, Plain(Key::Down),
     [](const Desk& d) { ExpectSelected(d, "https://a.example/"); }},
    {"Up in the explorer leaves the bookmark selection alone", kExplorer, Plain(Key::Up),
     [](const Desk& d) { ExpectSelected(d, "https://a.example/"); }},
    {"Alt+Down acts as Down", kList, Alt(Key::Down),
     [](const Desk& d) { ExpectSelected(d, "https://b.example/"); }},
    {"End in the file edit panel keeps the selection", kFileEdit, Plain(Key::End),
     [](const Desk& d) { ExpectSelected(d, "https://a.example/"); }},
    {"End selects the last bookmark", kList, Plain(Key::End),
     [](const Desk& d) { ExpectSelected(d, "note one"); }},
    {"Enter in the explorer opens no bookmark", kExplorer, Plain(Key::Enter), ExpectNothingOpened},
    {"Enter opens the selected bookmark", kList, Alt(Key::Enter),
     [](const Desk& d) { ExpectUrls(d, {"https://a.example/"}); }},
    {"Alt+X in the explorer removes nothing", kExplorer, Alt(Key::X),
     [](const Desk& d) {
       EXPECT_EQ(d.f.app.state.FavList.size(), 6u);
       ExpectNothingOpened(d);
     }},
    {"Alt+X opens and removes the selected link", kList, Alt(Key::X),
     [](const Desk& d) {
       // The desk starts with six bookmarks. Five left does not say which one went, so the lookup
       // by path must also give -1, while the address has still been opened.
       EXPECT_EQ(d.f.app.state.FavList.size(), 5u);
       EXPECT_EQ(FindFavByPath(d.f.app, "https://a.example/"), -1);
       ExpectUrls(d, {"https://a.example/"});
     }},
    {"X alone removes nothing", kList, Plain(Key::X),
     [](const Desk& d) { EXPECT_EQ(d.f.app.state.FavList.size(), 6u); }},
    {"F12 shows a number in the message popup", kExplorer, Plain(Key::F12),
     [](const Desk& d) {
       EXPECT_TRUE(d.shown(C::PanelPopup));
       // The fake records the bound of each request, so this demands exactly one draw, with 9999.
       EXPECT_EQ(d.f.random.ranges, std::vector<int>{9999});
     }},
    {"Alt+P closes the edit panel and shows the popular tags", kBookmarkEdit, Alt(Key::P),
     [](const Desk& d) {
       EXPECT_FALSE(d.shown(C::PanelInfo));
       EXPECT_TRUE(d.shown(C::MemoPopular));
       // The leading space keeps a longer tag that merely ends in "web" from matching.
       EXPECT_NE(d.f.screen.text(C::MemoPopular).find(" web=3"), std::string::npos);
     }},
    {"Alt+D shows the chosen folder in the explorer", kList, Alt(Key::D),
     [](const Desk& d) { EXPECT_TRUE(d.shown(C::PanelFiles)); }},
};

TEST(FormKeyDown, KeysInPanelStates) {
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.what);
    // A new Desk for every row, so that no row sees what an earlier key did and rows can be added
    // or reordered freely.
    Desk d(c.panels);
    d.f.screen.setText(C::MemoSearch, "two words");
    // Meant for Alt+D, whose row expects the explorer to open. It is queued for the other rows
    // too, whose checks do not look at it.
    d.f.dialogs.folderAnswers.push_back("/tmp/");
    FormKeyDown(d.f.app, c.key);
    c.check(d);
  }
}

// No folder answer is queued here, and the test counts on that as a cancelled dialog.
TEST(FormKeyDown, AltDCancelledChangesNothing) {
  Desk d;
  FormKeyDown(d.f.app, Alt(Key::D));
  EXPECT_FALSE(d.shown(C::PanelFiles));
}

// F5 first shows the explorer as it was, then sorts it by name; Alt+8 in the
// explorer sorts the folder, not the bookmarks.
TEST(FormKeyDown, F5ShowsTheExplorerThenSortsItByName) {
  Desk d;
  // Set to something other than Name, so that the first press can be seen to leave the order alone
  // and the second to change it.
  d.f.app.state.Explorer.SortMode = FileOrder::Date;
  FormKeyDown(d.f.app, Plain(Key::F5));
  EXPECT_TRUE(d.shown(C::PanelFiles));
  EXPECT_EQ(d.f.app.state.Explorer.SortMode, FileOrder::Date);

  FormKeyDown(d.f.app, Plain(Key::F5));
  EXPECT_TRUE(d.shown(C::PanelFiles));
  EXPECT_EQ(d.f.app.state.Explorer.SortMode, FileOrder::Name);

  // Moved away from Name again; otherwise Alt+8 would pass here without doing anything.
  d.f.app.state.Explorer.SortMode = FileOrder::Size;
  FormKeyDown(d.f.app, Alt(Key::Digit8));
  EXPECT_EQ(d.f.app.state.Explorer.SortMode, FileOrder::Name);
  EXPECT_EQ(d.f.app.state.List.order(), BookmarkOrder::Path);
}

// Replays the first-match rule over the table: for each key in it, with and without Alt and in
// every panel state from 0 to 15, it finds the row that would decide and notes its index. An index
// never noted belongs to a row hidden by earlier ones.
TEST(FormKeyDown, EveryRowDecidesInSomeState) {
  // A row that an earlier one always takes the key from could never run.
  const auto rows = KeyRows();
  std::set<std::size_t> decided;
  for (const KeyRow& row : rows)
    for (const bool alt : {false, true})
      for (std::uint8_t shown = 0; shown < 16; ++shown)
        for (std::size_t i = 0; i < rows.size(); ++i) {
          const KeyRow& r = rows[i];
          // A row that wants Alt is skipped without it, but a row that does not want it also
          // accepts the key with Alt, which is why Alt+F1 acts as F1. An Alt row must therefore
          // come before a plain row for the same key wherever both apply.
          if (r.key != row.key || (r.alt && !alt) || !r.appliesTo(shown)) continue;
          decided.insert(i);
          // Only the first matching row counts; without this break, hidden rows would be noted as
          // well.
          break;
        }
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_TRUE(decided.count(i)) << "row " << i << " never decides";
}

// Bookmark selection.

TEST(FormKeyDown, UpAndDownStepThroughTheSearchResultAndWrap) {
  // With an empty search the list runs from a.example to "note one", and stepping past either end
  // wraps. Searching "web" leaves out c.example, so Down from b.example lands on d.example.
  struct Case {
    const char* search;
    const char* from;
    Key key;
    const char* to;
  } cases[] = {
      {"", "https://b.example/", Key::Down, "https://c.example/"},
      {"", "https://b.example/", Key::Up, "https://a.example/"},
      {"", "note one", Key::Down, "https://a.example/"},
      {"", "https://a.example/", Key::Up, "note one"},
      // The selection is not among the results: Down gives the first, Up the last.
      {"web", "https://c.example/", Key::Down, "https://a.example/"},
      {"web", "https://c.example/", Key::Up, "https://d.example/"},
      {"web", "https://b.example/", Key::Down, "https://d.example/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.search) + " " + c.from);
    Desk d;
    d.select(c.from);
    SearchFavs(d.f.app, c.search);
    // Selected again after the search, so the starting point does not depend on what the search
    // did to the selection. The index comes from the full list, which is how a bookmark outside
    // the results can be the start.
    d.f.app.state.List.select(FindFavByPath(d.f.app, c.from));
    FormKeyDown(d.f.app, Plain(c.key));
    EXPECT_EQ(d.selectedPath(), c.to);
  }
}

TEST(FormKeyDown, DownWithNoSearchResultDoesNothing) {
  Desk d;
  d.select("https://c.example/");
  SearchFavs(d.f.app, "no such thing");
  // Makes sure the search really found nothing; with results, Down would be expected to move the
  // selection.
  ASSERT_TRUE(d.f.app.state.List.empty());
  FormKeyDown(d.f.app, Plain(Key::Down));
  EXPECT_EQ(d.selectedPath(), "https://c.example/");
}

// Starts from a later bookmark, because a new desk already has the first one selected and Home
// would then prove nothing.
TEST(FormKeyDown, HomeSelectsTheFirstBookmark) {
  Desk d;
  d.select("https://c.example/");
  FormKeyDown(d.f.app, Plain(Key::Home));
  EXPECT_EQ(d.selectedPath(), "https://a.example/");
}

// Enter in the bookmark edit panel.

TEST(FormKeyDown, EnterSavesTheFocusedEditField) {
  struct Case {
    const char* what;
    // The focused field decides what Enter saves; typed text is put into that same field.
    std::optional<Component> focus;
    const char* typed;
    const char* path;  // the bookmark's path afterwards
    const char* tag;
    // True where Enter saves nothing: the panel stays open and the whole list must be unchanged.
    // An emptied tag is a valid save, an emptied path is not.
    bool panelStays;
  } cases[] = {
      {"tag, first line only", C::MemoTag, "fresh\nsecond", "https://b.example/", "fresh", false},
      {"emptied tag", C::MemoTag, "", "https://b.example/", "", false},
      {"path", C::MemoPath, "https://z.example/", "https://z.example/", "web", false},
      {"emptied path", C::MemoPath, "", "https://b.example/", "web", true},
      {"no field focused", C::MemoSearch, "ignored", "https://b.example/", "web", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Desk d(kBookmarkEdit);
    d.select("https://b.example/");
    // Taken before the key press, so a refused save can be compared across all bookmarks and not
    // just the edited one.
    const auto before = d.f.app.state.FavList;
    d.f.screen.focus = c.focus;
    if (c.focus) d.f.screen.setText(*c.focus, c.typed);
    FormKeyDown(d.f.app, Plain(Key::Enter));

    // Looked up by the expected path, since saving a path renames the bookmark: in the "path" case
    // b.example has become z.example. The assertion stops the test before GetFav gets a negative
    // index.
    const int i = FindFavByPath(d.f.app, c.path);
    ASSERT_GE(i, 0);
    EXPECT_EQ(GetFav(d.f.app, i).tag, c.tag);
    EXPECT_EQ(d.shown(C::PanelInfo), c.panelStays);
    if (c.panelStays) {
      EXPECT_EQ(d.f.app.state.FavList, before);
    }
  }
}

TEST(FormKeyDown, EnterWithoutPanelsOpensAndCountsTheSelectedBookmark) {
  Desk d;
  d.select("https://c.example/");
  FormKeyDown(d.f.app, Plain(Key::Enter));
  EXPECT_EQ(d.f.desktop.urls, Urls{"https://c.example/"});
  // The visit count is held as text, hence the comparison with a string.
  EXPECT_EQ(GetFav(d.f.app, FindFavByPath(d.f.app, "https://c.example/")).count, "4");
}

// Bookmark commands with Alt.

TEST(FormKeyDown, AltCSetsTheVisitCountFromThePrompt) {
  // The count is kept within 0 to 9999: "12345" becomes 9999 and "-3" becomes 0. Text that is no
  // number gives 0, and so does a cancelled prompt.
  struct Case {
    std::optional<std::string> answer;
    const char* count;
  } cases[] = {
      {std::nullopt, "0"}, {"12345", "9999"}, {"-3", "0"}, {"word", "0"}, {"42", "42"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer.value_or("Cancel"));
    Desk d;
    d.select("https://c.example/");
    d.f.dialogs.inputAnswers.push_back(c.answer);
    FormKeyDown(d.f.app, Alt(Key::C));
    // Must hold before the entries below are read by index 0, and it also shows that the user is
    // asked exactly once.
    ASSERT_EQ(d.f.dialogs.inputs.size(), 1u);
    EXPECT_EQ(d.f.dialogs.inputs[0].caption, "");
    EXPECT_EQ(d.f.dialogs.inputs[0].prompt, "");
    EXPECT_EQ(GetFav(d.f.app, FindFavByPath(d.f.app, "https://c.example/")).count, c.count);
  }
}

// Alt+X works on links; for a text note it must show the message and neither open nor remove
// anything.
TEST(FormKeyDown, AltXOnATextNoteSaysNopeAndRemovesNothing) {
  Desk d;
  d.select("note one");
  FormKeyDown(d.f.app, Alt(Key::X));
  EXPECT_EQ(d.f.dialogs.messages, std::vector<std::string>{"nope"});
  EXPECT_EQ(d.f.app.state.FavList.size(), 6u);
  EXPECT_TRUE(d.f.desktop.urls.empty());
}

TEST(FormKeyDown, AltTAddsATextNote) {
  // An empty answer counts the same as Cancel: the list stays at six bookmarks, and a real answer
  // makes it seven.
  struct Case {
    std::optional<std::string> answer;
    bool added;
  } cases[] = {{"Buy milk", true}, {"", false}, {std::nullopt, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer.value_or("Cancel"));
    Desk d;
    d.f.dialogs.inputAnswers.push_back(c.answer);
    FormKeyDown(d.f.app, Alt(Key::T));
    ASSERT_EQ(d.f.dialogs.inputs.size(), 1u);
    EXPECT_EQ(d.f.dialogs.inputs[0].caption, "");
    EXPECT_EQ(d.f.dialogs.inputs[0].prompt, "Text:");
    EXPECT_EQ(d.f.dialogs.inputs[0].initial, "New text line");
    EXPECT_EQ(d.f.app.state.FavList.size(), c.added ? 7u : 6u);
    if (c.added) {
      // The typed text is stored as the path, so the new note is found by it.
      const FavRecord r = GetFav(d.f.app, FindFavByPath(d.f.app, "Buy milk"));
      EXPECT_EQ(r.tag, ".text");
      EXPECT_EQ(r.count, "0");
      // A new note has not been changed since it was added, so both dates must agree.
      EXPECT_EQ(r.datea, r.datem);
    }
  }
}

TEST(FormKeyDown, AltEFocusesTheFieldThatMatters) {
  struct Case {
    const char* selected;
    // A note holds its text in the path, so that field gets the focus; for a link it is the tag.
    Component field;
  } cases[] = {{"note one", C::MemoPath}, {"https://d.example/", C::MemoTag}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected);
    Desk d;
    d.select(c.selected);
    FormKeyDown(d.f.app, Alt(Key::E));
    EXPECT_TRUE(d.shown(C::PanelInfo));
    EXPECT_EQ(d.f.screen.focus, c.field);
    // Compares the last recorded screen call, so moving the caret to the end must come after
    // everything else the command does to the screen.
    EXPECT_EQ(d.f.screen.calls.back(), std::string("caretEnd ") + ComponentName(c.field));
  }
}

TEST(FormKeyDown, AltQDeletesOnlyWhileEditing) {
  // Deleting needs both the open edit panel and the focus in one of its two fields. The last case
  // keeps the tag focused with the panel closed, to show that focus alone is not enough.
  struct Case {
    const char* what;
    bool panel;
    Component focus;
    bool deleted;
  } cases[] = {
      {"tag focused", true, C::MemoTag, true},
      {"path focused", true, C::MemoPath, true},
      {"search line focused", true, C::MemoSearch, false},
      {"panel closed", false, C::MemoTag, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Desk d(Panels{.bookmarkEdit = c.panel});
    d.select("https://b.example/");
    d.f.screen.focus = c.focus;
    FormKeyDown(d.f.app, Alt(Key::Q));
    EXPECT_EQ(FindFavByPath(d.f.app, "https://b.example/") < 0, c.deleted);
    // A deletion also closes the panel, whereas a refused one leaves it as it was.
    EXPECT_EQ(d.shown(C::PanelInfo), c.panel && !c.deleted);
  }
}

TEST(FormKeyDown, F12ShowsTheRandomNumber) {
  // The lowest and highest numbers below the requested bound of 9999; both must appear unpadded
  // and unshifted.
  for (int v : {0, 9998}) {
    Desk d;
    d.f.random.values.push_back(v);
    FormKeyDown(d.f.app, Plain(Key::F12));
    EXPECT_EQ(d.f.random.ranges, std::vector<int>{9999});
    EXPECT_EQ(d.f.app.state.button(Btn::btnMessage).ButtonText, std::to_string(v));
  }
}

}  // namespace
}  // namespace zk

namespace zk {
namespace {

// Fails only at the text prompt; the other dialogs behave as in the fake it derives from.
struct BrokenDialogs : test::FakeDialogs {
  std::optional<std::string> inputText(const std::string&, const std::string&,
                                       const std::string&) override {
    throw std::runtime_error("no dialog");
  }
};

// The dispatcher does not swallow a failure: it ends the command where it
// failed and reaches the window's guard, having changed nothing.
TEST(FormKeyDown, AFailingCommandStopsWhereItFailed) {
  test::FakeApp f;
  BrokenDialogs dialogs;
  // Built by hand because the dialogs must be the throwing ones; everything else is borrowed from
  // the FakeApp, which has to outlive this object.
  App app(f.screen, dialogs, f.desktop, f.notifier, f.clipboard, f.clock, f.random, f.timers,
          f.worker);
  app.state.ProgramFolder = f.folder;
  app.state.FavList.assign(ToLines(test::kDeskBookmarks));
  // Alt+T and Alt+C both ask for text, so the exception strikes in the middle of the command and
  // must come out of FormKeyDown unchanged.
  EXPECT_THROW(FormKeyDown(app, {Key::T, true}), std::runtime_error);
  EXPECT_THROW(FormKeyDown(app, {Key::C, true}), std::runtime_error);
  // One comparison after both failures: the list, written back as text, must equal what it was
  // filled from, so neither command left a partial change.
  EXPECT_EQ(ToStrings(app.state.FavList.lines()), test::kDeskBookmarks);
}

}  // namespace
}  // namespace zk
