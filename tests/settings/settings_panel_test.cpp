/*
 * Plays clicks on lines of the settings text box and checks what reaches the file, the settings in
 * memory, the text box and the layout. A test first calls Load, then queues the answers for any
 * dialog, and only then clicks, because the fake dialogs answer at once and treat an empty queue
 * as Cancel. Toggles and the window size run over tables of cases; the last test calls
 * SetSettingsKey directly on plain lines.
 */
#include "settings/settings_panel.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/text.h"
#include "settings/settings_file.h"
#include "support/fakes.h"

namespace zk {
namespace {

// A program whose settings.txt holds the given content, loaded as at start-up.
class SettingsPanel : public ::testing::Test {
 protected:
  void Load(const std::string& content) {
    f.write("settings.txt", content);
    LoadSettings(f.app);
    // Set back after the load, so that tests count only the layouts caused by their clicks.
    f.screen.layouts = 0;
  }
  // The handler is given no position; it learns the clicked line from the caret, so the caret has
  // to be set before the mouse-up. Lines count from 0.
  void ClickLine(int index) {
    f.screen.caretLines[Index(Component::MemoSettings)] = index;
    MemoSettingsMouseUp(f.app);
  }
  std::string File() const { return f.read("settings.txt"); }

  test::FakeApp f;
};

struct ToggleCase {
  std::string line;
  int clicks;
  std::string after;
};

// GoogleTest finds this by the argument's type and uses it to describe a case that fails; without
// it the struct would be shown as raw bytes.
void PrintTo(const ToggleCase& c, std::ostream* os) {
  *os << c.line << " clicked " << c.clicks << " times";
}

class SettingsPanelToggle : public SettingsPanel,
                            public ::testing::WithParamInterface<ToggleCase> {};

// The colour line above the clicked one shows that a toggle leaves its neighbours alone. Each
// click starts from the result of the one before, so line-height=1 clicked twice goes to 2 and
// back to 1.
TEST_P(SettingsPanelToggle, FlipsTheValueAndSavesAtOnce) {
  const ToggleCase& c = GetParam();
  Load("color-main=#000000\n" + c.line + "\n");
  for (int i = 0; i < c.clicks; ++i) ClickLine(1);
  EXPECT_EQ(File(), "color-main=#000000\n" + c.after + "\n");
  EXPECT_EQ(f.screen.layouts, c.clicks) << "every change re-applies the layout";
}

// Line height goes from 1 to 2 and from anything else to 1. The other keys go to 0 only from
// exactly "1" and otherwise to 1, so " 1" with its space and 2 both become 1. The key keeps the
// spelling it has in the file.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsPanelToggle,
    ::testing::Values(ToggleCase{"line-height=1", 1, "line-height=2"},
                      ToggleCase{"line-height=1", 2, "line-height=1"},
                      ToggleCase{"line-height=3", 1, "line-height=1"},
                      ToggleCase{"line-height=", 1, "line-height=1"},
                      ToggleCase{"enable-hot-corner=1", 1, "enable-hot-corner=0"},
                      ToggleCase{"enable-hot-corner=0", 1, "enable-hot-corner=1"},
                      ToggleCase{"button-shape=1", 1, "button-shape=0"},
                      ToggleCase{"button-shape=2", 1, "button-shape=1"},
                      ToggleCase{"button-shape= 1", 1, "button-shape=1"},
                      ToggleCase{"delete-to-trash=1", 1, "delete-to-trash=0"},
                      ToggleCase{"delete-to-trash=0", 1, "delete-to-trash=1"},
                      ToggleCase{"show-titles=1", 1, "show-titles=0"},
                      ToggleCase{"show-titles=0", 1, "show-titles=1"},
                      ToggleCase{"Button-Shape=0", 1, "Button-Shape=1"}));

// No reload is needed after a click: the record and the text box already hold the new value.
TEST_F(SettingsPanel, LineHeightTakesEffectInTheSettingsAtOnce) {
  Load("line-height=1\n");
  ClickLine(0);
  EXPECT_EQ(f.app.state.Settings.LineHeight, 2);
  EXPECT_EQ(f.screen.text(Component::MemoSettings), "line-height=2\n");
}

struct WindowSizeCase {
  // No value stands for Cancel, which is not the same as an empty answer.
  std::optional<std::string> answer;
  std::string stored;
};

void PrintTo(const WindowSizeCase& c, std::ostream* os) {
  *os << "answer " << (c.answer ? "\"" + *c.answer + "\"" : std::string("Cancel"));
}

class SettingsPanelWindowSize : public SettingsPanel,
                                public ::testing::WithParamInterface<WindowSizeCase> {};

// The prompt starts from a fixed 80 and not from the stored 70. Cancel and an answer that is no
// number both store 80, so even a cancelled prompt rewrites the file and applies the layout once.
TEST_P(SettingsPanelWindowSize, StoresTheClampedAnswerEvenOnCancel) {
  Load("window-size=70\n");
  f.dialogs.inputAnswers.push_back(GetParam().answer);
  ClickLine(0);
  ASSERT_EQ(f.dialogs.inputs.size(), 1u);
  EXPECT_EQ(f.dialogs.inputs[0].initial, "80");
  EXPECT_EQ(File(), "window-size=" + GetParam().stored + "\n");
  EXPECT_EQ(f.screen.layouts, 1);
}

// The answers are held between 60 and 100: 150 is stored as 100, 20 as 60, and 75 stays.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsPanelWindowSize,
                         ::testing::Values(WindowSizeCase{"150", "100"}, WindowSizeCase{"20", "60"},
                                           WindowSizeCase{"word", "80"},
                                           WindowSizeCase{std::nullopt, "80"},
                                           WindowSizeCase{"75", "75"}));

TEST_F(SettingsPanel, ColourChooserStartsFromTheValueAndStoresLowerCase) {
  Load("color-line=#80C0FF\n");
  f.dialogs.colorAnswers.push_back(MakeColor(255, 0, 0));
  ClickLine(0);
  // The chooser must open on the colour of the clicked line, whatever the case of its hex digits.
  EXPECT_EQ(f.dialogs.colorsOffered, std::vector<Color>{MakeColor(0x80, 0xc0, 0xff)});
  EXPECT_EQ(File(), "color-line=#ff0000\n");
  EXPECT_EQ(f.app.state.Settings.ColorLine, MakeColor(255, 0, 0));
}

TEST_F(SettingsPanel, FontChooserStoresTheFamily) {
  Load("font-name=Sans\n");
  f.dialogs.fontAnswers.push_back("DejaVu Serif");
  ClickLine(0);
  EXPECT_EQ(f.dialogs.fontsOffered, std::vector<std::string>{"Sans"});
  EXPECT_EQ(File(), "font-name=DejaVu Serif\n");
  EXPECT_EQ(f.app.state.Settings.FontName, "DejaVu Serif");
}

// An empty answer is a real answer and clears the value; only Cancel leaves the line as it was.
// The second click shows that the next line is still found after the first one became shorter.
TEST_F(SettingsPanel, TextPromptShowsTheValueAndMayStoreEmptyText) {
  Load("search-f1=https://example.org/?q=%s\nredirect1-from=a\n");
  f.dialogs.inputAnswers.push_back("");
  ClickLine(0);
  ASSERT_EQ(f.dialogs.inputs.size(), 1u);
  EXPECT_EQ(f.dialogs.inputs[0].caption, "");
  EXPECT_EQ(f.dialogs.inputs[0].prompt, "");
  EXPECT_EQ(f.dialogs.inputs[0].initial, "https://example.org/?q=%s");
  f.dialogs.inputAnswers.push_back("http://old");
  ClickLine(1);
  EXPECT_EQ(File(), "search-f1=\nredirect1-from=http://old\n");
}

// No answers are queued, so each dialog returns Cancel. The counts show that all three dialogs did
// open, which rules out that nothing changed merely because the clicks were missed.
TEST_F(SettingsPanel, CancelledChoosersChangeAndSaveNothing) {
  const std::string content = "color-main=#102030\nfont-name=Sans\nsearch-f2=x\n";
  Load(content);
  for (int line = 0; line < 3; ++line) ClickLine(line);
  EXPECT_EQ(f.dialogs.colorsOffered.size(), 1u);
  EXPECT_EQ(f.dialogs.fontsOffered.size(), 1u);
  EXPECT_EQ(f.dialogs.inputs.size(), 1u);
  EXPECT_EQ(File(), content);
  EXPECT_EQ(f.screen.layouts, 0);
}

TEST_F(SettingsPanel, LinesWithoutAKnownKeyDoNothing) {
  // Index 5 is the only line with both a known key and an equals sign, and it is the one left out
  // of the clicks below. Index 7 lies past the end and -1 before the start; neither may reach a
  // line.
  const std::string content = "# line-height\n\nline-height\nunknown=1\n=1\nline-height=1\n";
  Load(content);
  // The last index is the empty line after the final line feed.
  for (int line : {0, 1, 2, 3, 4, 6, 7, -1}) ClickLine(line);
  EXPECT_EQ(File(), content);
  EXPECT_EQ(f.screen.layouts, 0);
  EXPECT_TRUE(f.dialogs.inputs.empty());
}

// The first line's 1 is toggled to 2 and written back to the first line. Had the clicked line's
// own 2 been used, the result would have been 1.
TEST_F(SettingsPanel, SecondOfTwoEqualKeysEditsTheFirst) {
  Load("line-height=1\nx\nLINE-HEIGHT=2\n");
  ClickLine(2);
  // The value read is the first one's, the key is spelled as clicked.
  EXPECT_EQ(File(), "LINE-HEIGHT=2\nx\nLINE-HEIGHT=2\n");
}

// This key begins like a search key but also contains "color". The colour chooser has to win, so
// no text prompt may open.
TEST_F(SettingsPanel, ColourTestComesBeforeTheOthers) {
  Load("search-color-x=#000000\n");
  f.dialogs.colorAnswers.push_back(MakeColor(1, 2, 3));
  ClickLine(0);
  EXPECT_TRUE(f.dialogs.inputs.empty());
  EXPECT_EQ(File(), "search-color-x=#010203\n");
}

// A save must not tidy up what it does not understand: empty lines, outer spaces, tabs, repeated
// keys and bytes that are not valid UTF-8 all stay. Only the clicked line, index 5, may differ.
TEST_F(SettingsPanel, UnknownLinesSurviveASaveByteForByte) {
  const std::string before =
      "# my colours\n"
      "\n"
      "  spaced key = kept as is  \n"
      "color-main=#000000\n"
      "nonsense=\xff\xfe not UTF-8\n"
      "line-height=1\n"
      "line-height=7\n"
      "tab\there=1\n";
  Load(before);
  ClickLine(5);
  std::string after = before;
  // "line-height=1" has 13 characters, and find stops at its first occurrence, so the later
  // line-height=7 stays.
  after.replace(after.find("line-height=1"), 13, "line-height=2");
  EXPECT_EQ(File(), after);
}

TEST_F(SettingsPanel, AFailedWriteIsToldAndKeepsTheChangeOnShow) {
  Load("line-height=1\n");
  // A folder where the file should be makes the replacement fail.
  std::filesystem::remove(f.path("settings.txt"));
  std::filesystem::create_directory(f.path("settings.txt"));
  ClickLine(0);
  EXPECT_EQ(f.dialogs.messages.size(), 1u);
  // The change is not rolled back after the failure: memory and text box keep the new value
  // although it did not reach the disk.
  EXPECT_EQ(f.app.state.SettingsLines, std::vector<std::string>{"line-height=2"});
  EXPECT_EQ(f.screen.text(Component::MemoSettings), "line-height=2\n");
}

TEST_F(SettingsPanel, ShowHidesTheExplorerAndFillsTheTextBox) {
  Load("a=1\nb=2\n");
  // Emptied first, so that the text found below can only come from ShowSettingsPanel.
  f.screen.setText(Component::MemoSettings, "");
  ShowSettingsPanel(f.app);
  EXPECT_FALSE(f.screen.visible(Component::PanelFiles));
  EXPECT_TRUE(f.screen.visible(Component::PanelSettings));
  EXPECT_EQ(f.screen.text(Component::MemoSettings), "a=1\nb=2\n");
}

// Keys match without regard to case, and the line then takes the caller's spelling: "B=2" becomes
// "b=9", while the second match stays. A bare "b" without an equals sign is no match. A key that
// is not found is added at the end.
TEST(SetSettingsKey, ReplacesTheFirstMatchOrAppends) {
  struct Case {
    std::vector<std::string> lines;
    std::string key, value;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {{"a=1", "B=2", "b=3"}, "b", "9", {"a=1", "b=9", "b=3"}},
      {{"a=1"}, "c", "", {"a=1", "c="}},
      {{"b", "b=1"}, "b", "2", {"b", "b=2"}},
      {{}, "x", "y=z", {"x=y=z"}},
  };
  for (const Case& c : cases) {
    // A copy, because SetSettingsKey changes the lines in place and the table is constant.
    auto lines = c.lines;
    SetSettingsKey(lines, c.key, c.value);
    EXPECT_EQ(lines, c.after) << c.key;
  }
}

}  // namespace
}  // namespace zk
