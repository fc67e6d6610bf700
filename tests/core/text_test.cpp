/*
 * Checks the text helpers: capitals and comparison without case, counting and cutting by
 * characters, splitting and joining lines, and reading numbers and writing date stamps. Much of it
 * feeds in broken UTF-8, which has to come through unchanged.
 */
#include "core/text.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(Text, UpperCaseIsUnicodeAwareAndKeepsInvalidBytes) {
  EXPECT_EQ(UpperCase("abc-xyz"), "ABC-XYZ");
  // Each character maps on its own: letters with no one-character capital
  // (ß, the ﬀ ligature) stay as they are.
  EXPECT_EQ(UpperCase("äöü ß ﬀ ı"), "ÄÖÜ ß ﬀ I");
  // The literals are split because a hex escape would swallow the b after it.
  EXPECT_EQ(UpperCase("a\xff"
                      "b\xc3"),
            "A\xff"
            "B\xc3");
  EXPECT_TRUE(ContainsIgnoringCase("Straße \xfe", "STRAßE"));
  // ß has no one-character capital, so it matches itself but never SS.
  EXPECT_FALSE(ContainsIgnoringCase("Straße", "STRASSE"));
  EXPECT_EQ(AsciiUpper("aéz"), "AéZ");
}

TEST(Text, CountsAndCutsByCharacters) {
  // The stray byte counts as one character.
  EXPECT_EQ(CharCount("añb\xff"), 4u);
  EXPECT_EQ(FirstChars("ñañañ", 3), "ñañ");
  EXPECT_EQ(FirstChars("ab", 5), "ab");
}

TEST(Text, SplitsEveryLineEnd) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SplitLines(""), V{});
  // One line end makes one empty line, whereas an empty text has none.
  EXPECT_EQ(SplitLines("\n"), V{""});
  EXPECT_EQ(SplitLines("a\r\nb\rc\nd"), (V{"a", "b", "c", "d"}));
  // The byte order mark is dropped, and the last line end closes "b" without adding an empty line.
  EXPECT_EQ(SplitLines("\xEF\xBB\xBF"
                       "a\n\nb\n"),
            (V{"a", "", "b"}));
  EXPECT_EQ(JoinLines({"a", ""}), "a\n\n");
}

TEST(Text, NumbersAndStamps) {
  EXPECT_EQ(ParseInt32("-3"), -3);
  EXPECT_EQ(ParseInt32("+7"), 7);
  EXPECT_EQ(ParseInt32("2147483647"), 2147483647);
  EXPECT_FALSE(ParseInt32("2147483648"));
  EXPECT_FALSE(ParseInt32("12a"));
  EXPECT_FALSE(ParseInt32(""));
  EXPECT_FALSE(ParseInt32(" 1"));
  // Falls back to 0 where ParseInt32 gives no value.
  EXPECT_EQ(ToInt32("abc"), 0);
  EXPECT_EQ(DateStamp({2024, 5, 5, 9, 3, 7}), "24.05.05 09:03:07");
  // The year keeps two digits, so 2100 is written as 00.
  EXPECT_EQ(DateStamp({2100, 12, 31, 23, 59, 59}), "00.12.31 23:59:59");
}

TEST(Text, CutCharsNeverCutsACharacterAndStopsEarly) {
  struct Case {
    std::string text;
    std::size_t n;
    std::string cut;
  } cases[] = {
      {"abc", 2, "ab"},
      {"abc", 5, "abc"},
      {"abc", 0, ""},
      {"ñañañ", 3, "ñañ"},
      {"\U0001F600x", 1, "\U0001F600"},
      {"\xE2\x80", 1, "\xE2\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(CutChars(c.text, c.n), c.cut) << c.text << " " << c.n;
  // Stray continuation bytes: never more than four bytes a character.
  EXPECT_LE(CutChars(std::string(20, '\x80'), 2).size(), 8u);
  const std::string huge(50 * 1024 * 1024, 'a');
  EXPECT_EQ(CutChars(huge, 3).size(), 3u);
}

}  // namespace
}  // namespace zk
