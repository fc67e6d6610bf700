/*
 * Checks the way from a line of text to a typed setting and back: colours, number ranges, text
 * limits, the value used when a key is missing or unreadable, and what a save leaves in the file.
 * Tests of the rules hand lines straight to ParseSettings or ParseLanguage and look at the record
 * they return. Tests that need a file write it into the temporary folder of a FakeApp, load it and
 * then look at the app's state. The two installation tests read the texts under ZELKOVA_DATA, so
 * that an expected key cannot go missing there.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include "core/text.h"
#include "settings/language_file.h"
#include "support/fakes.h"

namespace zk {
namespace {

// A colour needs the leading # and hex digits, otherwise it reads as white; text after the sixth
// digit is ignored. Five digits still count: "#12345" is read as 12, 34 and 5, and with the first
// pair in the lowest byte that makes 0x53412.
TEST(Colors, TextAndBackByTheFileRules) {
  struct Case {
    const char* text;
    Color want;
  } cases[] = {
      {"#f9B571", MakeColor(0xf9, 0xb5, 0x71)},
      {"#F9B571", MakeColor(0xf9, 0xb5, 0x71)},
      {"#F9B571 trailing", MakeColor(0xf9, 0xb5, 0x71)},
      {"F9B571", MakeColor(255, 255, 255)},
      {"#GG0000", MakeColor(255, 255, 255)},
      {"", MakeColor(255, 255, 255)},
      {"#", MakeColor(255, 255, 255)},
      {"#12345", 0x53412},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToColor(c.text), c.want) << c.text;
  // Writing gives lower case, so a round trip keeps the colour but not the spelling.
  EXPECT_EQ(ColorToText(TextToColor("#F9B571")), "#f9b571");
  EXPECT_EQ(ColorToText(MakeColor(255, 0, 0)), "#ff0000");
}

// The two frame colours are not read from keys of their own here but derived from color-line,
// channel by channel. 0x80 is 128: plus 90 gives 218 (da) for the selected frame, plus 120 gives
// 248 (f8) for the hovered one. 0xE0 is 224, so both sums pass 255 and stop there.
TEST(Colors, DerivedFrameColoursAreShiftedAndClamped) {
  const SettingsRecord grey = ParseSettings({"color-line=#808080"});
  EXPECT_EQ(ColorToText(grey.ColorSelected), "#dadada");
  EXPECT_EQ(ColorToText(grey.ColorHover), "#f8f8f8");
  const SettingsRecord light = ParseSettings({"color-line=#E0E0E0"});
  EXPECT_EQ(ColorToText(light.ColorSelected), "#ffffff");
  EXPECT_EQ(ColorToText(light.ColorHover), "#ffffff");
  // A negative shift stops at zero instead of wrapping: 10 - 20 gives 0, while 200 - 20 gives 180.
  EXPECT_EQ(ShiftColor(MakeColor(10, 200, 0), -20), MakeColor(0, 180, 0));
}

// A line is split at its first equals sign only, which is why the search address keeps its own "="
// characters. Spaces after the sign belong to the value.
TEST(SettingsFile, KeysIgnoreCaseFirstLineWinsValuesStayUntrimmed) {
  const SettingsRecord s = ParseSettings({
      "# a comment",
      "Color-Main=#000000",
      "color-main=#ffffff",
      "font-name= Deja Vu ",
      "search-f1=https://x.example/?q=%s&a=b",
      "window-size=abc",
      "line-height=",
      "button-shape=2",
  });
  EXPECT_EQ(s.ColorMain, MakeColor(0, 0, 0));
  EXPECT_EQ(s.FontName, " Deja Vu ");
  EXPECT_EQ(s.SearchF1, "https://x.example/?q=%s&a=b");
  // Text that is no number counts like a missing key and gives the default, here 80 and 1, not
  // zero.
  EXPECT_EQ(s.WindowSize, 80);
  EXPECT_EQ(s.LineHeight, 1);
  EXPECT_EQ(s.ButtonShape, 2);
  EXPECT_EQ(s.HotCorner, 1);
  EXPECT_EQ(s.DeleteToTrash, 0) << "without the key an entry is deleted for good";
  EXPECT_EQ(ColorToText(s.ColorBright), "#fafafa");
  EXPECT_EQ(ColorToText(s.ColorAudio), "#f9b571");
}

// Range and default are separate steps: a number outside the range moves to the nearest limit (59
// to 60, 101 to 100), but text that is no number gives the default, 80, and not the lower limit.
// The rows with the largest and smallest 32-bit numbers make sure that nothing wraps round before
// the limit is applied.
TEST(SettingsFile, NumbersAreBroughtIntoTheirRangeOnLoad) {
  struct Case {
    const char* line;
    // A pointer to member, so that each row names the field its line should set and one loop can
    // check them all.
    std::int32_t SettingsRecord::*field;
    std::int32_t want;
  } cases[] = {
      {"window-size=0", &SettingsRecord::WindowSize, 60},
      {"window-size=-5", &SettingsRecord::WindowSize, 60},
      {"window-size=59", &SettingsRecord::WindowSize, 60},
      {"window-size=60", &SettingsRecord::WindowSize, 60},
      {"window-size=75", &SettingsRecord::WindowSize, 75},
      {"window-size=100", &SettingsRecord::WindowSize, 100},
      {"window-size=101", &SettingsRecord::WindowSize, 100},
      {"window-size=2147483647", &SettingsRecord::WindowSize, 100},
      {"window-size=x", &SettingsRecord::WindowSize, 80},
      {"line-height=-1", &SettingsRecord::LineHeight, 0},
      {"line-height=-2147483648", &SettingsRecord::LineHeight, 0},
      {"line-height=0", &SettingsRecord::LineHeight, 0},
      {"line-height=20", &SettingsRecord::LineHeight, 20},
      {"line-height=21", &SettingsRecord::LineHeight, 20},
      {"line-height=x", &SettingsRecord::LineHeight, 1},
      // The other numbers keep every value: any button-shape but 0 and 1
      // draws no frame, and the 0/1 keys read as they always did.
      {"button-shape=-7", &SettingsRecord::ButtonShape, -7},
      {"button-shape=2147483647", &SettingsRecord::ButtonShape, 2147483647},
      {"enable-hot-corner=5", &SettingsRecord::HotCorner, 5},
      {"delete-to-trash=-1", &SettingsRecord::DeleteToTrash, -1},
      {"show-titles=7", &SettingsRecord::ShowTitles, 1},
      {"show-titles=0", &SettingsRecord::ShowTitles, 0},
      {"", &SettingsRecord::ShowTitles, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseSettings({c.line}).*c.field, c.want) << c.line;
}

TEST(SettingsFile, TextValuesAreCutToAThousandCharacters) {
  // The limit falls inside this text: it has 1001 characters but 1003 bytes, as each ß takes two.
  // Keeping 1000 characters leaves one whole ß; a cut at 1000 bytes would split it.
  const std::string longRedirect = std::string(999, 'a') + "ßß";
  const std::string exact(1000, 'y');
  const SettingsRecord s = ParseSettings({"search-f2=" + std::string(100000, 'x'),
                                          "redirect1-to=" + longRedirect, "search-f1=" + exact});
  EXPECT_EQ(s.SearchF2, std::string(1000, 'x'));
  EXPECT_EQ(s.Redirect1To, std::string(999, 'a') + "ß") << "cut by characters, not bytes";
  EXPECT_EQ(s.SearchF1, exact);
}

// The cut line must still end in exactly one line feed. A click in the panel is matched to a
// setting by its line number, so a lost or extra line would shift every setting below it.
TEST(SettingsFile, ThePanelShowsAVeryLongLineCutAndKeepsOneLineEach) {
  const std::string junk = "junk=" + std::string(100000, ',');
  const std::string text = SettingsPanelText({"window-size=80", junk, "font-name=Sans"});
  EXPECT_EQ(text, "window-size=80\n" + junk.substr(0, kSettingsShownLineChars) +
                      "\u2026\nfont-name=Sans\n");
}

// Unlike the other texts, a font name over the limit is dropped whole and not cut. The limit
// counts characters, so the name ending in ß still fits although it is one byte longer.
TEST(SettingsFile, AFontNameTooLongForAFontGivesTheDefaultFont) {
  const struct {
    std::string name, want;
  } cases[] = {
      {std::string(kFontNameMaxChars, 'f'), std::string(kFontNameMaxChars, 'f')},
      {std::string(kFontNameMaxChars - 1, 'f') + "ß",
       std::string(kFontNameMaxChars - 1, 'f') + "ß"},
      {std::string(kFontNameMaxChars + 1, 'f'), ""},
      {std::string(100000, ','), ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseSettings({"font-name=" + c.name}).FontName, c.want) << c.name.size();
}

// A file that exists but lacks keys is not filled up from anywhere else: each missing key takes
// its own fallback, which is white for these colours and an empty name for the font.
TEST(SettingsFile, OnlyWindowSizeGivesWhiteColoursAndNoFont) {
  test::FakeApp f;
  f.write("settings.txt", "window-size=100\n");
  LoadSettings(f.app);
  const auto& s = f.app.state.Settings;
  EXPECT_EQ(s.WindowSize, 100);
  EXPECT_EQ(s.ColorMain, MakeColor(255, 255, 255));
  EXPECT_EQ(s.ColorLine, MakeColor(255, 255, 255));
  EXPECT_EQ(s.FontName, "");
}

TEST(SettingsFile, SaveKeepsUnknownLinesAndReappliesTheLayout) {
  test::FakeApp f;
  const std::string content =
      "; my own comment\nno equals sign\ncolor-main=#102030\nfuture-key=1\n";
  f.write("settings.txt", content);
  LoadSettings(f.app);
  // Taken after the load, so that the difference below is the save's doing alone.
  const int layoutsBefore = f.screen.layouts;
  // The file already holds this content, so the comparison below says something only if the save
  // really took place.
  ASSERT_TRUE(SaveSettings(f.app));
  EXPECT_EQ(f.read("settings.txt"), content);
  EXPECT_EQ(f.screen.layouts, layoutsBefore + 1);
  EXPECT_EQ(f.app.state.Settings.ColorMain, MakeColor(0x10, 0x20, 0x30));
}

// The folder of a new FakeApp is empty, so both loads here work without a file and must give the
// same values as a file without keys.
TEST(SettingsFile, MissingFilesLeaveMissingKeyValues) {
  test::FakeApp f;
  LoadSettings(f.app);
  EXPECT_EQ(f.app.state.Settings.WindowSize, 80);
  EXPECT_EQ(f.app.state.Settings.ColorMain, MakeColor(255, 255, 255));
  EXPECT_TRUE(f.app.state.Explorer.Dirs.empty());
}

// The first of two equal keys wins whatever its case, a line without an equals sign is skipped,
// and a key that is not there gives an empty text. The count has to be raised whenever a language
// key is added.
TEST(LanguageFile, ReadsAllKeysWithTheSameRules) {
  const LanguageRecord r =
      ParseLanguage({"Delete= Remove ", "delete=ignored", "search=Find=me", "x"});
  EXPECT_EQ(r.Delete, " Remove ");
  EXPECT_EQ(r.Search, "Find=me");
  EXPECT_EQ(r.Exists, "");
  EXPECT_EQ(LanguageKeys().size(), 27u);
}

TEST(LanguageFile, InstallationCarriesEveryKey) {
  test::FakeApp f;
  // Copied into the program folder first, because LoadLanguage reads from there.
  f.write("language.txt", test::ReadFile(ZELKOVA_DATA "/language.txt"));
  LoadLanguage(f.app);
  const auto lines = SplitLines(f.read("language.txt"));
  for (const auto& k : LanguageKeys()) {
    // A missing key and a key without a value both end as an empty field; looking for the line as
    // well tells the two apart.
    EXPECT_TRUE(FindValue(lines, k.key).has_value()) << k.key;
    EXPECT_FALSE((f.app.state.Lang.*k.field).empty()) << k.key;
  }
}

// This list is kept by hand, so a new setting has to be added here as well as to the installed
// file.
TEST(SettingsFile, InstallationCarriesEveryKey) {
  const auto lines = SplitLines(test::ReadFile(ZELKOVA_DATA "/settings.txt"));
  for (const char* key :
       {"color-folder",      "color-line",      "color-line-row", "color-main",
        "color-text-main",   "color-text-top",  "color-number",   "color-column-selected",
        "enable-hot-corner", "line-height",     "window-size",    "button-shape",
        "font-name",         "redirect1-from",  "redirect1-to",   "redirect2-from",
        "redirect2-to",      "search-f1",       "search-f2",      "search-f3",
        "search-f4",         "delete-to-trash", "show-titles"})
    EXPECT_TRUE(FindValue(lines, key).has_value()) << key;
  const SettingsRecord s = ParseSettings(lines);
  for (const std::string* t : {&s.SearchF1, &s.SearchF2, &s.SearchF3, &s.SearchF4})
    EXPECT_EQ(t->rfind("https://", 0), 0u) << *t;
}

}  // namespace
}  // namespace zk
