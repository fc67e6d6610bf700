/*
 * Drives TimerClipTimer by hand over fakes to pin down what a tick does with copied text: store it
 * as a bookmark and announce it, or only show it in the PanelClipboard caption. Tests copy a text,
 * run a tick, then look at the caption, FavList, links.txt, the notes and the messages. Copies
 * made between ticks wait for the next one, and the fake clock moves only when a test moves it.
 * The fixture starts with one bookmark, so a list of size 1 means nothing was captured. The last
 * two tests build their own App to swap in a notifier that throws or a dialog that re-enters the
 * tick.
 */
#include "bookmarks/clipboard_watcher.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "bookmarks/fav_record.h"
#include "support/fakes.h"

namespace zk {
namespace {

// The capital P in Page lets a test look the link up in another case.
const std::string kStored =
    "https://stored.example/Page^news^3^24.01.02 10:00:00^24.01.02 10:00:00";

class ClipboardWatcher : public ::testing::Test {
 protected:
  ClipboardWatcher() {
    f.setBookmarks({kStored});
    f.app.state.Lang.ClipboardText = "Clipboard:";
    f.app.state.Lang.Empty = "(empty)";
    // Ends in a blank of its own because it is put directly before "Clipboard:", whereas the blank
    // after "Clipboard:" is not part of that text.
    f.app.state.Lang.Exists = "Exists! ";
    // A marker: a caption still reading "before" shows that no tick has written one.
    f.screen.setText(Component::PanelClipboard, "before");
  }

  // Text copied, then one tick.
  void Tick(const std::string& text, bool secret = false) {
    f.clipboard.copy(text, secret);
    TimerClipTimer(f.app);
  }
  std::string Caption() const { return f.screen.text(Component::PanelClipboard); }

  test::FakeApp f;
};

TEST_F(ClipboardWatcher, PlainTextCaptions) {
  const std::string long100 = std::string(30, 'a') + std::string(70, 'b');
  // Two bytes a character: counted as 100 and cut after 30 characters.
  std::string greek;
  for (int i = 0; i < 100; ++i) greek += "\u03b1";  // α, two bytes
  struct Case {
    std::string text;
    // The cut starts at 100 characters: 99 are shown whole, 100 become the first 30 and " + 70
    // characters". The greek text keeps 60 bytes, which are 30 characters, and 98 z and an é stay
    // whole, being 99 characters though 100 bytes.
    std::string caption;
  } cases[] = {
      {"", "Clipboard: (empty)"},
      {std::string(99, 'z'), "Clipboard: " + std::string(99, 'z')},
      {long100, "Clipboard: " + std::string(30, 'a') + " + 70 characters"},
      {greek, "Clipboard: " + greek.substr(0, 60) + " + 70 characters"},
      {std::string(98, 'z') + "\u00e9", "Clipboard: " + std::string(98, 'z') + "\u00e9"},
      {"just words", "Clipboard: just words"},
  };
  for (const auto& c : cases) {
    Tick(c.text);
    EXPECT_EQ(Caption(), c.caption) << c.text;
  }
  EXPECT_EQ(f.app.state.FavList.size(), 1u);
  EXPECT_TRUE(f.notifier.notes.empty());
}

TEST_F(ClipboardWatcher, NewLinkBecomesABookmarkAndIsAnnounced) {
  Tick("https://new.example/a?b=c");

  ASSERT_EQ(f.app.state.FavList.size(), 2u);
  const int i = FindFavByPath(f.app, "https://new.example/a?b=c");
  ASSERT_GE(i, 0);
  const FavRecord r = GetFav(f.app, i);
  EXPECT_EQ(r.tag, "tag1");
  EXPECT_EQ(r.count, "0");
  EXPECT_EQ(r.datea, "24.05.05 09:03:07");
  EXPECT_EQ(r.datem, r.datea);
  EXPECT_NE(f.read("links.txt").find("https://new.example/a?b=c^tag1^0^"), std::string::npos);
  ASSERT_EQ(f.notifier.notes.size(), 1u);
  EXPECT_EQ(f.notifier.notes[0].title, "");
  EXPECT_EQ(f.notifier.notes[0].body, "https://new.example/a?b=c");
  EXPECT_EQ(f.notifier.notes[0].timeoutMs, 1500);
  // The tick that stores a link leaves the caption alone; "Exists!" comes with the next one.
  EXPECT_EQ(Caption(), "before");

  // The next tick finds it.
  Tick("https://new.example/a?b=c");
  EXPECT_EQ(Caption(), "Exists! Clipboard: https://new.example/a?b=c");
  EXPECT_EQ(f.app.state.FavList.size(), 2u);
  EXPECT_EQ(f.notifier.notes.size(), 1u);
}

TEST_F(ClipboardWatcher, StoredLinkInAnotherCaseExists) {
  Tick("HTTPS://STORED.EXAMPLE/page");
  EXPECT_EQ(Caption(), "Exists! Clipboard: HTTPS://STORED.EXAMPLE/page");
  EXPECT_EQ(f.app.state.FavList.size(), 1u);
  EXPECT_TRUE(f.notifier.notes.empty());
}

TEST_F(ClipboardWatcher, TextsThatAreNoCapturableLinkAreShownOnly) {
  const char* texts[] = {
      "x https://lead.example/",         // the link test looks at the very beginning
      "https://caret.example/?a^b",      // "^" is the field separator
      "https://break.example/\nsecond",  // would become two lines of links.txt
      "https://tab.example/\tx",        "https://del.example/\x7f", "https://cr.example/\r\nx",
  };
  for (const char* text : texts) {
    Tick(text);
    // The caption carries the whole text, line breaks and control characters included.
    EXPECT_EQ(Caption(), std::string("Clipboard: ") + text);
  }
  EXPECT_EQ(f.app.state.FavList.size(), 1u);
  EXPECT_TRUE(f.notifier.notes.empty());
}

TEST_F(ClipboardWatcher, SecretIsNeitherShownNorStored) {
  Tick("https://secret.example/?token=abc", true);
  Tick("hunter2", true);
  // The mask has six dots for a text of seven characters, so it does not follow the length.
  EXPECT_EQ(Caption(), "Clipboard: ••••••");
  EXPECT_EQ(f.app.state.FavList.size(), 1u);
  EXPECT_TRUE(f.notifier.notes.empty());
}

TEST_F(ClipboardWatcher, TheClipboardIsReadOncePerChangeNotPerTick) {
  f.clipboard.content = {"https://held.example/", false};
  TimerClipTimer(f.app);  // starts the watch, which reads what is there
  TimerClipTimer(f.app);
  TimerClipTimer(f.app);
  // Three ticks make no request: the text arrives through the watch. The first capture adds the
  // link, and later ticks only find it in the list.
  EXPECT_EQ(f.clipboard.requests, 0);
  EXPECT_EQ(f.app.state.FavList.size(), 2u);
  EXPECT_EQ(Caption(), "Exists! Clipboard: https://held.example/");
}

TEST_F(ClipboardWatcher, EveryTextCopiedBetweenTwoTicksIsConsideredOnceInOrder) {
  TimerClipTimer(f.app);
  for (int i = 0; i < 50; ++i) f.clipboard.copy("https://quick.example/" + std::to_string(i));
  f.clipboard.copy("https://quick.example/49");  // the same text again is one copy
  f.clipboard.copy("last words");
  TimerClipTimer(f.app);
  // The stored bookmark and 50 links; the repeated copy of number 49 adds neither a bookmark nor a
  // note.
  EXPECT_EQ(f.app.state.FavList.size(), 51u);
  EXPECT_EQ(f.notifier.notes.size(), 50u);
  EXPECT_EQ(f.notifier.notes.back().body, "https://quick.example/49");
  EXPECT_EQ(Caption(), "Clipboard: last words");
  for (int i = 0; i < 50; ++i)
    EXPECT_GE(FindFavByPath(f.app, "https://quick.example/" + std::to_string(i)), 0) << i;
}

TEST_F(ClipboardWatcher, BlanksAndLineBreaksAroundALinkAreNotPartOfIt) {
  // What terminals and editors put on the clipboard with a selected line.
  const char* texts[] = {"https://term.example/path?a=1\n", "  https://lead.example/\t",
                         "\r\nhttps://crlf.example/\r\n"};
  const char* links[] = {"https://term.example/path?a=1", "https://lead.example/",
                         "https://crlf.example/"};
  // The link is stored and announced without its surrounding blanks, and the following tick, with
  // nothing new copied, shows it trimmed as well.
  for (int i = 0; i < 3; ++i) {
    Tick(texts[i]);
    ASSERT_GE(FindFavByPath(f.app, links[i]), 0) << texts[i];
    EXPECT_EQ(f.notifier.notes.back().body, links[i]);
    TimerClipTimer(f.app);
    EXPECT_EQ(Caption(), std::string("Exists! Clipboard: ") + links[i]);
  }
  // The leading "\n" proves that the link begins a line of links.txt, with no blank before it.
  EXPECT_NE(f.read("links.txt").find("\nhttps://term.example/path?a=1^tag1^0^"), std::string::npos);
}

TEST_F(ClipboardWatcher, ADeletedBookmarkStaysDeletedUntilItsLinkIsCopiedAgain) {
  Tick("https://again.example/");
  ASSERT_EQ(f.app.state.FavList.size(), 2u);
  // Replaces the list without touching the clipboard, so the next ticks see a link that is in no
  // bookmark but was already considered. It must be shown without "Exists!" and not be added back.
  f.setBookmarks({kStored});  // deleted while its link is on the clipboard
  TimerClipTimer(f.app);
  TimerClipTimer(f.app);
  EXPECT_EQ(f.app.state.FavList.size(), 1u);
  EXPECT_EQ(f.notifier.notes.size(), 1u);
  EXPECT_EQ(Caption(), "Clipboard: https://again.example/");

  // One copy announced twice at once is still one copy.
  f.clipboard.copy("https://again.example/");
  TimerClipTimer(f.app);
  EXPECT_EQ(f.app.state.FavList.size(), 1u);

  // Copied again by the user, it is a bookmark again.
  f.clock.ms += kSameCopyMs;
  Tick("https://again.example/");
  EXPECT_EQ(f.app.state.FavList.size(), 2u);
  EXPECT_EQ(f.notifier.notes.size(), 2u);
}

TEST_F(ClipboardWatcher, NothingIsDecidedBeforeTheFirstReadArrives) {
  f.clipboard.holdAnswers = true;
  f.clipboard.content = {"https://slow.example/", false};
  TimerClipTimer(f.app);
  TimerClipTimer(f.app);
  // Two ticks have run but the read is still unanswered, so not even "(empty)" may be shown.
  EXPECT_EQ(Caption(), "before");
  f.clipboard.answerPending();
  TimerClipTimer(f.app);
  EXPECT_EQ(f.app.state.FavList.size(), 2u);
}

TEST_F(ClipboardWatcher, TextsTooLongOrIncompleteAreShownNeverStored) {
  const std::string huge = "https://evil.example/" + std::string(10 * 1024 * 1024, 'a');
  // The part before the b's is 22 bytes long, so limit has exactly kMaxLinkBytes and over has one
  // byte more.
  const std::string limit = "https://limit.example/" + std::string(kMaxLinkBytes - 22, 'b');
  const std::string over = limit + "c";
  ASSERT_EQ(limit.size(), kMaxLinkBytes);
  Tick(huge);
  // The 21 bytes up to the slash and nine a's make the 30 characters shown.
  EXPECT_EQ(Caption(), "Clipboard: https://evil.example/aaaaaaaaa + " +
                           std::to_string(huge.size() - 30) + " characters");
  // Kept only as far as it is shown.
  EXPECT_LT(f.app.state.Clip.Last.text.size(), 100u);
  Tick(over);
  EXPECT_EQ(Caption(), "Clipboard: " + over.substr(0, 30) + " + " +
                           std::to_string(over.size() - 30) + " characters");
  EXPECT_EQ(f.app.state.FavList.size(), 1u);

  // Handed straight to the watcher, since the last false marks the text as incomplete. A link cut
  // short must not be stored, however valid it looks.
  ClipboardChanged(f.app, {"https://cut.example/", false, false});
  TimerClipTimer(f.app);
  EXPECT_EQ(Caption(), "Clipboard: https://cut.example/");
  EXPECT_EQ(f.app.state.FavList.size(), 1u);
  EXPECT_TRUE(f.notifier.notes.empty());

  // A link of exactly kMaxLinkBytes is still stored; only its display, in the note and the
  // caption, is shortened.
  Tick(limit);
  EXPECT_EQ(f.app.state.FavList.size(), 2u);
  ASSERT_EQ(f.notifier.notes.size(), 1u);
  EXPECT_EQ(f.notifier.notes[0].body, limit.substr(0, kMaxShownLinkChars) + "…");
  Tick(limit);
  EXPECT_EQ(Caption(), "Exists! Clipboard: " + limit.substr(0, kMaxShownLinkChars) + "…");
}

TEST_F(ClipboardWatcher, LinkThatCannotBeSavedIsNotTriedAgainWhileItStays) {
  f.app.state.Saves[DataFile::Links].unreadable = true;  // links.txt is never written over
  Tick("https://new.example/");
  Tick("https://new.example/");
  // One message for two ticks. The bookmark that could not be saved is not kept in FavList either.
  EXPECT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_EQ(f.app.state.FavList.size(), 1u);
  EXPECT_TRUE(f.notifier.notes.empty());
  EXPECT_EQ(Caption(), "Clipboard: https://new.example/");

  // Copied anew after something else, it is tried again.
  Tick("other");
  // The clock has not moved here: another text in between is enough to make this a new copy.
  Tick("https://new.example/");
  EXPECT_EQ(f.dialogs.messages.size(), 2u);
}

struct BrokenNotifier : test::FakeNotifier {
  void notify(const std::string&, const std::string&, int) override {
    throw std::runtime_error("no notification service");
  }
};

TEST(ClipboardWatcherFailure, AFailedTickLeavesTheWatcherRunning) {
  test::FakeApp f;
  BrokenNotifier notifier;
  // Shares the fakes of f but has its own state, so the program folder has to be set again below
  // and the list starts without the fixture's bookmark.
  App app(f.screen, f.dialogs, f.desktop, notifier, f.clipboard, f.clock, f.random, f.timers,
          f.worker);
  app.state.ProgramFolder = f.folder;
  f.clipboard.copy("https://first.example/");
  TimerClipTimer(app);
  f.clipboard.copy("https://second.example/");
  TimerClipTimer(app);
  // Both links are in the list: the first stays although announcing it threw, and the second tick
  // still does its work.
  EXPECT_EQ(app.state.FavList.size(), 2u);
}

// A modal message runs a nested main loop, in which TimerClip fires again.
struct NestedTickDialogs : test::FakeDialogs {
  void messageBox(const std::string& text) override {
    // Recorded before the nested tick, so that a message raised by that tick would be counted as a
    // second one.
    FakeDialogs::messageBox(text);
    TimerClipTimer(*app);
  }
  // Set after construction because App itself takes the dialogs; it must be set before the first
  // message box, which dereferences it.
  App* app = nullptr;
};

TEST(ClipboardWatcherFailure, NoTickStartsWhileATextIsBeingHandled) {
  test::FakeApp f;
  NestedTickDialogs dialogs;
  App app(f.screen, dialogs, f.desktop, f.notifier, f.clipboard, f.clock, f.random, f.timers,
          f.worker);
  dialogs.app = &app;
  app.state.ProgramFolder = f.folder;
  app.state.Saves[DataFile::Links].unreadable = true;  // the save tells the user in a message box
  f.clipboard.content = {"https://first.example/", false};
  TimerClipTimer(app);
  // A second message would mean that the nested tick had taken up the link while the outer one was
  // still handling it.
  EXPECT_EQ(dialogs.messages.size(), 1u);
}

}  // namespace
}  // namespace zk
