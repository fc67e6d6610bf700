/*
 * Runs exported bookmark HTML through the two steps of an import and checks what comes out.
 * ReadNetscapeBookmarks turns the text into links, unwanted ones included; AddImportedLinks then
 * filters those, appends the good ones to FavList as lines with ^ between the fields, and counts
 * the others by reason in an ImportSummary. Stamps are written in local time, so the fixture fixes
 * the zone, and it gives each test a list and clock of its own. The last two tests leave the
 * import aside and check the conversion between stamps and Unix times.
 */
#include "tools/netscape_import.h"

#include <gtest/gtest.h>

#include "bookmarks/clipboard_watcher.h"
#include "bookmarks/fav_record.h"
#include "support/fakes.h"
#include "tools/import_merge.h"
#include "tools/utc_zone.h"

namespace zk {
namespace {

// ZELKOVA_FIXTURES is joined to the literal after it at compile time, so the build has to define
// it as a quoted string.
std::string Fixture(const std::string& name) {
  return test::ReadFile(std::string(ZELKOVA_FIXTURES "/bookmarks/") + name);
}

// Keeps the order of the list, so comparing the result also checks the order in which links were
// added.
std::vector<std::string> Lines(const App& app) {
  std::vector<std::string> out;
  for (const Line& l : app.state.FavList) out.push_back(l.str());
  return out;
}

class NetscapeImport : public ::testing::Test {
 protected:
  // Declared before the app, so the zone is set before the app is built and put back only after it
  // is gone.
  test::UtcZone utc;
  test::FakeApp f;
  // The clock's time as a stamp: what a link without ADD_DATE gets.
  const std::string now = "24.05.05 09:03:07";
};

TEST_F(NetscapeImport, FileWithTagsUsesTagsBeforeFolderAndKeepsBothDates) {
  const auto links = ReadNetscapeBookmarks(Fixture("export-with-tags.html"));
  const ImportSummary s = AddImportedLinks(f.app.state.FavList, f.app.clock.now(), links);
  // The fields are address, tag, count, date added, date changed and title. The first link has
  // neither tags nor a folder, so its tag stays empty and two ^ meet.
  EXPECT_EQ(Lines(f.app), (std::vector<std::string>{
                              "https://menu.example/top^^0^23.11.14 22:13:20^23.11.14 22:15:00^"
                              "At the top",
                              "https://news.example/a?x=1&y=2^news daily^0^23.11.14 22:16:40^"
                              "23.11.14 22:18:20^News & more",
                              "https://blog.example/^Reading^0^23.11.14 22:20:00^23.11.14 "
                              "22:20:00^Blog",
                              "https://tools.example/^work tools^0^23.11.14 22:23:20^"
                              "23.11.14 22:23:20^Tools",
                          }));
  EXPECT_EQ(s.added, 4u);
  EXPECT_EQ(s.scriptOrData, 1u);
  EXPECT_EQ(s.notWebLink, 1u);  // the place: query
}

TEST_F(NetscapeImport, NestedFoldersGiveTheInnermostNameAndMissingDatesTheTimeOfImport) {
  const auto links = ReadNetscapeBookmarks(Fixture("export-nested-folders.html"));
  // Six links are read but five are added below: the script or data link is still among the links
  // here and is dropped only by the merge. The check has to stop the test on failure, because
  // links[1] is read next.
  ASSERT_EQ(links.size(), 6u);
  EXPECT_EQ(links[1].folderName(), "Soups");
  // No seconds and not unreadable together mean that the file gave no date. A garbled date also
  // has no seconds, but sets unreadable.
  EXPECT_FALSE(links[1].addDate.seconds);
  EXPECT_FALSE(links[1].addDate.unreadable);
  EXPECT_FALSE(links[1].tags);
  const ImportSummary s = AddImportedLinks(f.app.state.FavList, f.app.clock.now(), links);
  EXPECT_EQ(Lines(f.app),
            (std::vector<std::string>{
                "https://bar.example/^Bookmarks bar^0^20.09.13 12:26:50^20.09.13 12:26:50^Bar",
                "https://soup.example/miso^Soups^0^" + now + "^" + now + "^Miso",
                "https://recipes.example/^Recipes^0^20.09.13 12:27:20^20.09.13 12:27:20^Recipes",
                "http://plain.example/^Bookmarks bar^0^20.09.13 12:27:30^20.09.13 12:27:30^Plain",
                "https://other.example/^Other bookmarks^0^" + now + "^" + now + "^Other",
            }));
  EXPECT_EQ(s.added, 5u);
  EXPECT_EQ(s.scriptOrData, 1u);
}

TEST_F(NetscapeImport, LinksAlreadyThereInAnyLetterCaseAreSkippedAlsoWithinTheFile) {
  // The count of 7 marks the old line, so a merge that replaced it with the imported link, which
  // would start at 0, is noticed.
  f.setBookmarks({"HTTPS://Bar.Example/^mine^7^24.01.01 00:00:00^24.01.01 00:00:00"});
  // The first link repeats the bookmark already in the list and the third repeats the second, so
  // one is added and two are already there.
  const std::string html =
      "<DL><DT><A HREF=\"https://bar.example/\">a</A>"
      "<DT><A HREF=\"https://new.example/\">b</A>"
      "<DT><A HREF=\"https://NEW.example/\">c</A></DL>";
  const ImportSummary s =
      AddImportedLinks(f.app.state.FavList, f.app.clock.now(), ReadNetscapeBookmarks(html));
  EXPECT_EQ(s.added, 1u);
  EXPECT_EQ(s.alreadyThere, 2u);
  ASSERT_EQ(f.app.state.FavList.size(), 2u);
  EXPECT_EQ(ParseFav(f.app.state.FavList[0]).count, "7");  // the old one untouched
  EXPECT_EQ(ParseFav(f.app.state.FavList[1]).path, "https://new.example/");
}

TEST_F(NetscapeImport, LinksThatCannotBeBookmarksAreSkippedAndCounted) {
  // A ^ would split the address into two fields and a line break would split the bookmark into two
  // lines, so neither can be stored. The breaks are written as &#10; and &#13;, which shows that
  // the check looks at the decoded address.
  const std::string html =
      "<DL>"
      "<DT><A HREF=\"javascript:void(0)\">js</A>"
      "<DT><A HREF=\"JavaScript:alert(1)\">js</A>"
      "<DT><A HREF=\"data:text/plain,hi\">data</A>"
      "<DT><A HREF=\"https://a.example/x^y\">caret</A>"
      "<DT><A HREF=\"https://a.example/&#10;next\">line feed</A>"
      "<DT><A HREF=\"https://a.example/&#13;next\">carriage return</A>"
      "<DT><A HREF=\"file:///home/me/notes.txt\">file</A>"
      "<DT><A HREF=\"\">empty</A>"
      "<DT><A NAME=\"anchor\">no address</A>"
      "<DT><A HREF=\"  https://ok.example/  \">kept</A>"
      "<DT><H3>odd^folder&#10;name</H3><DL><DT><A HREF=\"https://ok2.example/\">kept</A></DL>"
      "</DL>";
  const ImportSummary s =
      AddImportedLinks(f.app.state.FavList, f.app.clock.now(), ReadNetscapeBookmarks(html));
  EXPECT_EQ(s.added, 2u);
  EXPECT_EQ(s.scriptOrData, 3u);
  EXPECT_EQ(s.unstorable, 3u);
  EXPECT_EQ(s.notWebLink, 2u);
  // The 8 skipped are the sum of the three reasons, 3 + 2 + 3; a reason that counted nothing, such
  // as refused here, is not named.
  EXPECT_EQ(ImportSummaryText(s),
            "added 2, already there 0, skipped 8 (3 javascript: or data: links, 2 not http, "
            "https or ftp links, 3 holding ^ or a line break)");
  EXPECT_EQ(ParseFav(f.app.state.FavList[0]).path, "https://ok.example/");
  // An address with ^ or a line break is skipped, but a folder name is only a label, so there both
  // become spaces and the link is kept.
  EXPECT_EQ(ParseFav(f.app.state.FavList[1]).tag, "odd folder name");
}

TEST_F(NetscapeImport, BytesThatAreNotUtf8AreReadAsLatin1WithoutLosingLaterLinks) {
  // The literal is split before "ber" because a hex escape takes in every hex digit after it:
  // \x9Cber would be read as \x9Cbe, which does not fit in a char.
  static const char kHtml[] =
      "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">"
      "<DL><DT><H3>Caf\xE9</H3><DL>"
      "<DT><A HREF=\"https://cafe.example/\">Men\xFC \xFF\xFE</A>"
      "<DT><A HREF=\"https://later.example/\">\xC3\xA9t\xC3\xA9</A>"
      "</DL><DT><H3>\xC3\x9C"
      "ber</H3><DL><DT><A HREF=\"https://uber.example/\">x\x00y</A></DL></DL>";
  // The length is passed along because the text holds a NUL, at which a plain C string would end;
  // the 1 taken off is the NUL that closes the literal.
  const auto links = ReadNetscapeBookmarks(std::string_view(kHtml, sizeof kHtml - 1));
  ASSERT_EQ(links.size(), 3u);
  // The lone byte E9 is no UTF-8 and becomes the two bytes C3 A9. The valid C3 9C of the third
  // link's folder stays as it is, so one bad byte does not turn the whole file into Latin-1; that
  // would have given C3 83 C2 9C.
  EXPECT_EQ(links[0].folderName(), "Caf\xC3\xA9");
  EXPECT_EQ(links[1].href, "https://later.example/");
  EXPECT_EQ(links[2].folderName(),
            "\xC3\x9C"
            "ber");
}

TEST_F(NetscapeImport, MalformedInputGivesWhatLinksItHoldsAndNeverCrashes) {
  static const char kNul[] = "\x00\x01\x02<A HREF=\"https://nul.example/\">";
  std::string deep;
  // None of these lists is closed. A reader that called itself for each level would risk running
  // out of stack here.
  for (int i = 0; i < 100000; ++i) deep += "<DL><DT><H3>f</H3>";
  deep += "<A HREF=\"https://deep.example/\">x</A>";
  // The checks after the loop pick cases by index (3, 5 and 6), so a new case belongs at the end.
  const std::string cases[] = {
      "",
      "<",
      "<DL><DT><A HREF=\"https://cut.example/",
      "<DL><DT><A HREF=https://unquoted.example/ ADD_DATE=12>x",
      "</DL></DL></DL><A HREF=\"https://after.example/\">x</A><H3>",
      std::string(kNul, sizeof kNul - 1),
      "<A HREF=\"https://big-date.example/\" ADD_DATE=\"99999999999999999999999\">x</A>",
      deep,
  };
  for (const std::string& html : cases) {
    // A fresh app for each case, so that the lines checked come from this input alone.
    test::FakeApp g;
    const auto links = ReadNetscapeBookmarks(html);
    AddImportedLinks(g.app.state.FavList, g.app.clock.now(), links);
    for (const Line& l : g.app.state.FavList)
      EXPECT_EQ(l.view().find_first_of("\r\n"), std::string_view::npos);
  }
  // Uses at(0), which throws when no link was found and so fails the test, where [0] on an empty
  // vector would be undefined.
  EXPECT_EQ(ReadNetscapeBookmarks(cases[3]).at(0).href, "https://unquoted.example/");
  EXPECT_EQ(ReadNetscapeBookmarks(cases[3]).at(0).addDate.seconds, 12);
  // The number is far beyond what 64 bits hold, so it must be reported as unreadable and not wrap
  // round to some other date.
  EXPECT_FALSE(ReadNetscapeBookmarks(cases[6]).at(0).addDate.seconds);
  EXPECT_TRUE(ReadNetscapeBookmarks(cases[6]).at(0).addDate.unreadable);
  EXPECT_EQ(ReadNetscapeBookmarks(cases[5]).at(0).href, "https://nul.example/");
  // Either outcome is accepted for the link below 100000 open lists: it may be kept or dropped,
  // but not doubled.
  EXPECT_LE(ReadNetscapeBookmarks(deep).size(), 1u);
}

TEST_F(NetscapeImport, AHundredThousandLinksAreAllAdded) {
  std::string html = "<DL><p>\n";
  // Each address is different, so none counts as already there. Comparing each new link with all
  // lines before it would take about 5 billion comparisons, which would show as a very slow test.
  for (int i = 0; i < 100000; ++i)
    html += "<DT><A HREF=\"https://many.example/" + std::to_string(i) +
            "\" ADD_DATE=\"1700000000\">t</A>\n";
  html += "</DL><p>\n";
  const ImportSummary s =
      AddImportedLinks(f.app.state.FavList, f.app.clock.now(), ReadNetscapeBookmarks(html));
  EXPECT_EQ(s.added, 100000u);
  EXPECT_EQ(ParseFav(f.app.state.FavList[99999]).path, "https://many.example/99999");
}

TEST_F(NetscapeImport, DatesInSecondsMillisecondsAndMicrosecondsAreToldApartBySize) {
  const ImportSummary s =
      AddImportedLinks(f.app.state.FavList, f.app.clock.now(),
                       ReadNetscapeBookmarks(Fixture("dates-three-units.html")));
  std::vector<std::string> dates;
  for (const Line& l : f.app.state.FavList) {
    const FavRecord r = ParseFav(l);
    dates.push_back(r.path + " " + r.datea + " / " + r.datem);
  }
  // 1700000000 seconds is 23.11.14 22:13:20; in milliseconds the same moment has three digits
  // more, in microseconds six. The garbled link loses only its date added and keeps its own date
  // changed. That link and the far one are the two counted as unreadable; the zero one takes the
  // time of import without being counted.
  EXPECT_EQ(dates, (std::vector<std::string>{
                       "https://seconds.example/ 23.11.14 22:13:20 / 23.11.14 22:15:00",
                       "https://millis.example/ 23.11.14 22:13:20 / 23.11.14 22:15:00",
                       "https://micros.example/ 23.11.14 22:13:20 / 23.11.14 22:15:00",
                       "https://old.example/ 99.01.01 00:00:00 / 99.01.01 00:00:00",
                       "https://garbled.example/ " + now + " / 23.11.14 22:15:00",
                       "https://far.example/ " + now + " / " + now,
                       "https://zero.example/ " + now + " / " + now,
                   }));
  // A date given but unreadable is told; one not given (or 0) is not.
  EXPECT_EQ(s.unreadableDates, 2u);
  EXPECT_EQ(ImportSummaryText(s),
            "added 7, already there 0, skipped 0; 2 links had a date that could not be read (the "
            "time of import or the date added was used)");
}

TEST_F(NetscapeImport, TheTitleIsASixthFieldCleanedForTheLineForm) {
  const std::string html =
      "<DL><DT><A HREF=\"https://a.example/\">  News &amp; more ^ today\n  second line\t</A>"
      "<DT><A HREF=\"https://b.example/\">https://b.example/</A>"
      "<DT><A HREF=\"https://c.example/\"></A>"
      "<DT><A HREF=\"https://d.example/\">caf\xC3\xA9 " +
      std::string(3000, 'x') + "</A></DL>";
  AddImportedLinks(f.app.state.FavList, f.app.clock.now(), ReadNetscapeBookmarks(html));
  const auto& favs = f.app.state.FavList;
  ASSERT_EQ(favs.size(), 4u);
  // Shows that cleaning does not fold spaces: the ^ turns into a space between two others, giving
  // three, and the line feed with the two spaces after it gives three again. Only the ends are
  // trimmed.
  EXPECT_EQ(ExtraFields(favs[0].view()), "^News & more   today   second line");
  // A title that only repeats the address, or none, adds no field.
  EXPECT_EQ(ExtraFields(favs[1].view()), "");
  EXPECT_EQ(ExtraFields(favs[2].view()), "");
  // The 1 is the ^ before the title. The limit counts bytes, and the cut falls among the one-byte
  // x's, so the size is exact.
  EXPECT_EQ(ExtraFields(favs[3].view()).size(), 1 + kMaxTitleBytes);
}

// What the clipboard would not take, the import does not take either: a
// control character written raw or as a reference (which the parser would
// otherwise cut the address at), or an address longer than a link can be.
TEST_F(NetscapeImport, AddressesWithControlCharactersOrTooLongAreRefusedAndCounted) {
  // The address before the run of h is 18 bytes long, so that link comes to kMaxLinkBytes - 2 and
  // fits, while the one with g is 18 over. With the last link that makes two kept and seven
  // refused.
  const std::string html =
      "<DL>"
      "<DT><A HREF=\"https://a.example/x&#0;y\">nul</A>"
      "<DT><A HREF=\"https://b.example/x&#x1B;[31my\">escape</A>"
      "<DT><A HREF=\"https://c.example/x\x1b[2Jy\">raw escape</A>"
      "<DT><A HREF=\"https://d.example/x\ty\">tab</A>"
      "<DT><A HREF=\"https://e.example/x&#9;y\">tab reference</A>"
      "<DT><A HREF=\"https://f.example/x&#xD800;y\">surrogate</A>"
      "<DT><A HREF=\"https://g.example/" +
      std::string(kMaxLinkBytes, 'g') +
      "\">long</A>"
      "<DT><A HREF=\"https://h.example/" +
      std::string(kMaxLinkBytes - 20, 'h') +
      "\">just fits</A>"
      "<DT><A HREF=\"https://ok.example/&#65;&#x42;\">fine &#0; title</A>"
      "</DL>";
  const ImportSummary s =
      AddImportedLinks(f.app.state.FavList, f.app.clock.now(), ReadNetscapeBookmarks(html));
  EXPECT_EQ(s.refused, 7u);
  EXPECT_EQ(s.added, 2u);
  ASSERT_EQ(f.app.state.FavList.size(), 2u);
  // References to ordinary characters are decoded, not refused: &#65; is A and &#x42; is B.
  EXPECT_EQ(ParseFav(f.app.state.FavList[1]).path, "https://ok.example/AB");
  // In a title a control character is no reason to refuse the link. It is taken out, which leaves
  // the spaces on both sides of it.
  EXPECT_EQ(ExtraFields(f.app.state.FavList[1].view()), "^fine  title");
  EXPECT_NE(ImportSummaryText(s).find("7 holding control characters or longer than 8192 bytes"),
            std::string::npos);
}

// A crafted file: one enormous heading over thousands of nested lists. The
// name is cut and held once, however many lists and links share it.
TEST_F(NetscapeImport, LongHeadingsAreCutAndSharedByEveryListAndLinkUnderThem) {
  std::string html = "<DL><DT><H3>" + std::string(100000, 'n') + "</H3>";
  for (int i = 0; i < 20000; ++i) html += "<DL><p><DT><A HREF=\"https://x.example/\">x</A>";
  const auto links = ReadNetscapeBookmarks(html);
  // All these links have the same address. The reader keeps repeats; leaving them out is up to the
  // merge.
  ASSERT_EQ(links.size(), 20000u);
  EXPECT_EQ(links.front().folderName(), std::string(kMaxFolderNameBytes, 'n'));
  // Compares pointers, not text: equal names could still be 20000 copies of the cut heading.
  for (const ImportedLink& l : links) ASSERT_EQ(l.folder.get(), links.front().folder.get());

  // Nested headings deeper than the limit stay in the folder at the limit.
  std::string deep = "<DL>";
  for (std::size_t i = 0; i < kMaxFolderDepth + 50; ++i)
    deep += "<DT><H3>f" + std::to_string(i) + "</H3><DL>";
  deep += "<DT><A HREF=\"https://deep.example/\">x</A>";
  // Closes as many lists as the headings opened, so the next link stands directly in the outer
  // list and has no folder name.
  for (std::size_t i = 0; i < kMaxFolderDepth + 50; ++i) deep += "</DL>";
  deep += "<DT><A HREF=\"https://top.example/\">y</A></DL>";
  const auto nested = ReadNetscapeBookmarks(deep);
  ASSERT_EQ(nested.size(), 2u);
  // The outer list is level 1 and the list under f0 is level 2, so level n belongs to f(n - 2),
  // and the last level allowed to f(kMaxFolderDepth - 2).
  EXPECT_EQ(nested[0].folderName(), "f" + std::to_string(kMaxFolderDepth - 2));
  EXPECT_EQ(nested[1].folderName(), "");
}

TEST_F(NetscapeImport, ExportConvertsStampsAsTheZoneSaysAlsoAcrossSummerTime) {
  // A zone with summer time, set the way a user's TZ would be.
  ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  ::tzset();
  // 400 days from November 2023 take in both clock changes of 2024. The odd 17 seconds move the
  // time of day along, so the steps do not keep hitting the same minutes.
  for (std::int64_t t = 1700000000; t < 1700000000 + 400LL * 86400; t += 3 * 3600 + 17) {
    const auto stamp = StampFromUnixTime(t);
    ASSERT_TRUE(stamp);
    const auto back = UnixTimeFromStamp(*stamp);
    ASSERT_TRUE(back) << *stamp;
    // The hour that summer time repeats is read as either of its instants.
    if (*back != t) {
      // On the night in October 02:30 comes twice, an hour apart. The way back may pick the other
      // instant, but that one must give the same stamp.
      EXPECT_EQ(StampFromUnixTime(*back), stamp) << t;
    }
  }
  // Noon here is 10:00 UTC, and in the winter case below 11:00 UTC.
  EXPECT_EQ(UnixTimeFromStamp("24.07.01 12:00:00"), 1719828000);  // summer: UTC+2
  EXPECT_EQ(UnixTimeFromStamp("24.01.01 12:00:00"), 1704106800);  // winter: UTC+1
}

TEST_F(NetscapeImport, StampsAndUnixTimesConvertBothWays) {
  struct Case {
    std::int64_t seconds;
    const char* stamp;
  } cases[] = {
      {1, "70.01.01 00:00:01"},          {946684800, "00.01.01 00:00:00"},
      {1700000000, "23.11.14 22:13:20"}, {915148800, "99.01.01 00:00:00"},
      {3155759999, "69.12.31 23:59:59"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StampFromUnixTime(c.seconds), c.stamp);
    EXPECT_EQ(UnixTimeFromStamp(c.stamp), c.seconds) << c.stamp;
  }
  // Zero is refused because it stands for no date, as in the import.
  EXPECT_FALSE(StampFromUnixTime(0));
  // Years have two digits, with 70 to 99 in the 1900s and 00 to 69 in the 2000s. This is the first
  // second of 2070, whose stamp would read as 1970.
  EXPECT_FALSE(StampFromUnixTime(3155760000));
  // In turn: nothing, no time, wrong separators, a month 13, and a letter where a digit belongs.
  for (const char* bad :
       {"", "24.05.05", "24-05-05 09:03:07", "24.13.05 09:03:07", "2x.05.05 09:03:07"})
    EXPECT_FALSE(UnixTimeFromStamp(bad)) << bad;
}

}  // namespace
}  // namespace zk
