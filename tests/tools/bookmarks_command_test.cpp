/*
 * Runs the bookmarks command inside the test process, against temporary folders, and checks its
 * status, its two output streams and the files it leaves. Most tests write a links.txt or a
 * bookmark HTML file, pass arguments as a shell would, and read the result back. The export is
 * also tested directly on lines in memory, and running out of memory is tried in a child process,
 * so that the lowered limit does not touch the other tests.
 */
#include "tools/bookmarks_command.h"

#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "bookmarks/fav_record.h"
#include "core/file_io.h"
#include "core/text.h"
#include "support/fakes.h"
#include "tools/netscape_export.h"
#include "tools/netscape_import.h"
#include "tools/utc_zone.h"

namespace zk {
namespace {

struct Outcome {
  int status;
  std::string out, err;
};

// Streams in memory stand in for stdout and stderr. The folder given here is the one the command
// works on when the arguments have no --dir.
Outcome Command(std::vector<std::string> args, const std::string& folder = "") {
  std::ostringstream out, err;
  CommandContext context;
  context.programFolder = folder;
  const int status = RunBookmarksCommand(args, context, out, err);
  return {status, out.str(), err.str()};
}

// The records of a links.txt, in sorted order, without their counts.
std::vector<std::string> Records(const std::string& linksFile) {
  std::vector<std::string> out;
  for (const std::string& line : SplitLines(test::ReadFile(linksFile))) {
    FavRecord r = ParseFav(line);
    // The exported HTML has no place for the count, so a link stored with 3 could not match its
    // imported copy.
    r.count.clear();
    out.push_back(JoinFav(r));
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(NetscapeExport, OneFolderPerTagWithDatesTagsAndEscapes) {
  // The dates in links.txt carry no zone, and the Unix times expected below are right only in UTC:
  // 23.11.14 22:13:20 is 1700000000 there, and 22:15:00 is 100 seconds later.
  test::UtcZone utc;
  const auto file = NetscapeFileContent(ToLines({
      "https://a.example/?q=\"x\"&y=<1>^news daily^3^23.11.14 22:13:20^23.11.14 22:15:00",
      "https://b.example/^^0^^",
      "/home/me/folder^^0^^",
      "a note^.text^0^^",
      "https://c.example/bad\xFF^Tom & \"Jerry\"^0^23.11.14 22:13:20^bad date",
      "https://d.example/^news daily^0^23.11.14 22:13:20^23.11.14 22:13:20",
  }));
  // The four web addresses are exported; the folder path and the text note are counted as left
  // out.
  EXPECT_EQ(file.links, 4u);
  EXPECT_EQ(file.leftOut, 2u);
  const std::string& h = file.html;
  EXPECT_EQ(h.rfind("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n", 0), 0u);
  EXPECT_NE(h.find("<DT><A HREF=\"https://a.example/?q=&quot;x&quot;&amp;y=&lt;1&gt;\" "
                   "ADD_DATE=\"1700000000\" LAST_MODIFIED=\"1700000100\" TAGS=\"news,daily\">"),
            std::string::npos);
  EXPECT_NE(h.find("<DT><H3>Tom &amp; &quot;Jerry&quot;</H3>"), std::string::npos);
  // Three rules in one line: the byte FF, which is not UTF-8, is percent-encoded; the unreadable
  // second date drops LAST_MODIFIED; and the tag is split at its blanks into three, each escaped.
  EXPECT_NE(h.find("HREF=\"https://c.example/bad%FF\" ADD_DATE=\"1700000000\" TAGS=\"Tom,&amp;,"
                   "&quot;Jerry&quot;\">"),
            std::string::npos);
  // The untagged link sits at the top, before any folder; both news links
  // share one folder.
  EXPECT_LT(h.find("b.example"), h.find("<H3>"));
  // Equal first and last positions rule out a second heading for the same tag.
  EXPECT_EQ(h.find("<H3>news daily</H3>"), h.rfind("<H3>news daily</H3>"));
  EXPECT_LT(h.find("a.example"), h.find("d.example"));
  // Holds for the whole file although one input line had a byte that is not UTF-8.
  EXPECT_TRUE(g_utf8_validate(h.data(), static_cast<gssize>(h.size()), nullptr));
}

TEST(BookmarksCommand, ExportThenImportIntoAnEmptyFolderGivesTheSameBookmarks) {
  test::UtcZone utc;
  test::TempFolder from, to, files;
  // The lines differ in what could get lost: a query with quotes, an empty tag, two different
  // dates, an ftp address. The tag with a literal "&amp;" must have its ampersand escaped once
  // more on export, or it would come back as a bare "&".
  test::WriteFile(from.path() + "links.txt",
                  "https://a.example/^news daily^3^23.11.14 22:13:20^23.11.14 22:15:00\n"
                  "https://b.example/?x=1&y=\"2\"^tag1^0^24.01.02 03:04:05^24.01.02 03:04:05\n"
                  "https://c.example/^^0^22.02.02 02:02:02^24.03.03 03:03:03\n"
                  "http://d.example/caf%C3%A9^caf\xC3\xA9 &amp;^1^21.01.01 00:00:00^21.01.01 "
                  "00:00:00\n"
                  "ftp://e.example/pub^tag1^0^20.06.06 06:06:06^20.06.06 06:06:06\n");
  const std::string html = files.path() + "bookmarks.html";
  const Outcome exported = Command({"--dir", from.path(), "export", html});
  EXPECT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.out, "exported 5 links to " + html + "\n");

  // Here --dir follows the command and its file, while the export above has it in front; both
  // places have to work.
  const Outcome imported = Command({"import", html, "--dir", to.path()});
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.out, "added 5, already there 0, skipped 0\n");
  // Equal records mean that addresses, tags and both dates survived the round trip; the order of
  // the lines is not compared.
  EXPECT_EQ(Records(to.path() + "links.txt"), Records(from.path() + "links.txt"));

  // A second import finds every link there already and writes nothing.
  const std::string before = test::ReadFile(to.path() + "links.txt");
  EXPECT_EQ(Command({"import", html, "--dir", to.path()}).out,
            "added 0, already there 5, skipped 0\n");
  EXPECT_EQ(test::ReadFile(to.path() + "links.txt"), before);
}

TEST(BookmarksCommand, ImportAddsToWhatIsOnDiskNowAndKeepsEveryOtherLine) {
  test::TempFolder dir, files;
  // A folder, a text note and a link with a count of 5: an import has to carry over lines that are
  // not web links as well.
  const std::string kept =
      "/home/me/music^^2^24.01.01 00:00:00^24.01.01 00:00:00\n"
      "a note^.text^0^24.01.01 00:00:00^24.01.01 00:00:00\n"
      "https://old.example/^x^5^24.01.01 00:00:00^24.01.01 00:00:00\n";
  test::WriteFile(dir.path() + "links.txt", kept);
  test::WriteFile(files.path() + "in.html",
                  "<DL><DT><A HREF=\"https://OLD.example/\">dup</A>"
                  "<DT><A HREF=\"https://new.example/\" ADD_DATE=\"1700000000\">new</A></DL>");
  const Outcome r = Command({"import", files.path() + "in.html"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "added 1, already there 1, skipped 0\n");
  const auto lines = SplitLines(test::ReadFile(dir.path() + "links.txt"));
  // Three kept lines and one new one. The loop below compares whole lines, so the count of 5 and
  // the old dates must be unchanged too.
  ASSERT_EQ(lines.size(), 4u);
  for (const std::string& line : SplitLines(kept))
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

TEST(BookmarksCommand, FailuresEndWithStatusOneAndOneLineSayingWhy) {
  test::TempFolder dir;
  test::WriteFile(dir.path() + "exists.html", "mine");
  // One wrong command line and a part of the message it must produce. A value just outside a
  // range, such as 0 where 1 to 64 is allowed, belongs here as well.
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{}, "no command given"},
      {{"frobnicate"}, "unknown command frobnicate"},
      {{"import"}, "import wants the bookmark file to read"},
      {{"import", dir.path() + "missing.html"}, "cannot read"},
      {{"export", dir.path() + "exists.html"}, "exists; add --force to replace it"},
      {{"check", "--parallel", "0"}, "--parallel wants a whole number from 1 to 64"},
      {{"check", "--tag"}, "--tag wants a value"},
      {{"check", "--tag", "a^b"}, "--tag wants one word"},
      {{"export", "--from", "firefox", "x"}, "--from belongs to import"},
      {{"import", "--profile", "work", "x.html"}, "--profile belongs to import --from"},
      {{"titles", "x.html"}, "titles takes no file"},
      {{"--dir", dir.path() + "nowhere", "check"}, "no such folder"},
      {{"check", "--bogus"}, "unknown option --bogus"},
  };
  for (const auto& c : cases) {
    // The folder passed here exists, so the complaint about a missing folder can come only from
    // the case that names one with --dir.
    const Outcome r = Command(c.args, dir.path());
    EXPECT_EQ(r.status, 1) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // Counting newlines catches a message that is right but followed by a usage text or a second
    // error.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // The refused export must not have truncated the file before it noticed that it exists.
  EXPECT_EQ(test::ReadFile(dir.path() + "exists.html"), "mine");
}

// A running Zelkova (its lock on the folder) does not stop a change, and a
// links.txt another program changed after the command loaded it keeps that
// program's lines: the command saves line edits, as the window does.
TEST(BookmarksCommand, ChangesAreLineEditsThatKeepOtherWritersLines) {
  test::TempFolder dir, files;
  const std::string a = "https://a.example/^x^0^24.01.01 00:00:00^24.01.01 00:00:00\n";
  test::WriteFile(dir.path() + "links.txt", a);
  test::WriteFile(files.path() + "in.html", "<A HREF=\"https://b.example/\">b</A>");
  // A flock belongs to the open description, not to the process, so a command that opened the
  // folder and wanted this lock would be kept out even though it runs in the same process.
  const int held = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(Command({"import", files.path() + "in.html"}, dir.path()).status, 0);
  ::close(held);
  const std::string after = test::ReadFile(dir.path() + "links.txt");
  EXPECT_NE(after.find("https://a.example/^x^"), std::string::npos) << after;
  EXPECT_NE(after.find("https://b.example/^"), std::string::npos) << after;
}

// Tags as stored (commas, runs of blanks, blanks around) and titles come
// back from an export exactly, while a browser gets one tag per word in
// TAGS, the whole tag as the folder's name and the title as the link's text.
TEST(BookmarksCommand, ExportThenImportKeepsTagsExactlyAndTitles) {
  test::UtcZone utc;
  test::TempFolder from, to, files;
  // The addresses are in sorted order, which lets the imported lines be compared with this list
  // after a plain sort.
  const std::vector<std::string> lines = {
      "https://a.example/^Linux, Unix OS,Other   stuff^0^23.11.14 22:13:20^23.11.14 22:15:00^"
      "A title & <more>",
      "https://b.example/^ spaced  ^0^23.11.14 22:13:20^23.11.14 22:13:20",
      "https://c.example/^news daily^0^23.11.14 22:13:20^23.11.14 22:13:20^Caf\xC3\xA9",
      "https://d.example/^a,b^0^23.11.14 22:13:20^23.11.14 22:13:20^title^and a later field",
  };
  std::string content;
  for (const std::string& l : lines) content += l + "\n";
  test::WriteFile(from.path() + "links.txt", content);
  const std::string html = files.path() + "out.html";
  ASSERT_EQ(Command({"--dir", from.path(), "export", html}).status, 0);
  const std::string exported = test::ReadFile(html);
  // Commas and blanks both separate, and empty pieces between them are dropped, so this tag
  // becomes five words.
  EXPECT_NE(exported.find("TAGS=\"Linux,Unix,OS,Other,stuff\">A title &amp; &lt;more&gt;</A>"),
            std::string::npos)
      << exported;
  // The exact tag travels in the heading, since TAGS no longer shows where the commas and the runs
  // of blanks were.
  EXPECT_NE(exported.find("<H3>Linux, Unix OS,Other   stuff</H3>"), std::string::npos);
  EXPECT_NE(exported.find("<H3> spaced  </H3>"), std::string::npos);
  EXPECT_NE(exported.find("TAGS=\"spaced\">"), std::string::npos);
  ASSERT_EQ(Command({"--dir", to.path(), "import", html}).status, 0);
  auto got = SplitLines(test::ReadFile(to.path() + "links.txt"));
  std::sort(got.begin(), got.end());
  auto want = lines;
  // The export carries the title but not the field after it, so that field is missing from the
  // imported line.
  want[3] = "https://d.example/^a,b^0^23.11.14 22:13:20^23.11.14 22:13:20^title";
  EXPECT_EQ(got, want);
}

TEST(BookmarksCommand, AProgressLineOnlyWhenStderrIsATerminal) {
  test::TempFolder dir, files;
  std::string html = "<DL>";
  // Enough links to get past 8192, the number the progress text below is expected to show.
  for (int i = 0; i < 10000; ++i)
    html += "<DT><A HREF=\"https://p.example/" + std::to_string(i) + "\">t</A>";
  test::WriteFile(files.path() + "in.html", html + "</DL>");
  for (const bool terminal : {false, true}) {
    // A new folder for each pass; otherwise the second import would find all 10000 links there
    // already.
    test::TempFolder folder;
    std::ostringstream out, err;
    CommandContext context;
    context.progressOnTerminal = terminal;
    // With no minimum time between updates, the output does not depend on how fast the machine is.
    context.progressIntervalMs = 0;
    ASSERT_EQ(RunBookmarksCommand({"--dir", folder.path(), "import", files.path() + "in.html"},
                                  context, out, err),
              0)
        << err.str();
    EXPECT_EQ(out.str(), "added 10000, already there 0, skipped 0\n");
    if (!terminal) {
      EXPECT_EQ(err.str(), "");
    } else {
      // The carriage return redraws the same terminal line, and the newline at the end leaves the
      // cursor on a fresh one.
      EXPECT_NE(err.str().find("\rread 8192 links"), std::string::npos) << err.str();
      EXPECT_NE(err.str().find("\rsaving 10000 new bookmarks"), std::string::npos);
      EXPECT_EQ(err.str().back(), '\n');
    }
  }
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZK_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Nested rather than joined with &&, because a preprocessor without __has_feature could not parse
// the call even when the first half is false.
#define ZK_UNDER_SANITIZER 1
#endif
#endif

// Memory running out is one more failure: one line and status 1, not an
// abort. A child process gets an address-space limit below what the file
// needs (a sanitizer's shadow memory cannot live under such a limit).
TEST(BookmarksCommand, RunningOutOfMemoryIsOneLineAndStatusOne) {
#ifdef ZK_UNDER_SANITIZER
  GTEST_SKIP() << "an address-space limit and a sanitizer do not mix";
#else
  test::TempFolder dir, files;
  const std::string file = files.path() + "big.html";
  {
    // The block ends before the fork so that both strings are freed first. Memory of that size
    // still mapped in the child could be reused without touching the limit.
    std::string chunk;
    for (int i = 0; i < 10000; ++i)
      chunk += "<DT><A HREF=\"https://big.example/" + std::to_string(i) + "\">t</A>\n";
    std::string all;
    while (all.size() < (64u << 20)) all += chunk;
    test::WriteFile(file, all);
  }
  int pipeFd[2];
  ASSERT_EQ(::pipe(pipeFd), 0);
  // A lowered limit stays with the process, so a child takes it and reports through the pipe.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeFd[0]);
    // The first number in statm is the total mapped size in pages, the same quantity RLIMIT_AS
    // caps. If it cannot be read, the limit becomes 24 MiB alone.
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
      std::fclose(f);
    }
    const rlim_t now = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
    // The headroom is 24 MiB, well under the 64 MiB file. With 5000 pages of 4096 bytes mapped,
    // the limit is 20480000 + 25165824 = 45645824 bytes.
    const rlimit limit{now + (24u << 20), now + (24u << 20)};
    ::setrlimit(RLIMIT_AS, &limit);
    std::ostringstream out, err;
    CommandContext context;
    const int status =
        RunBookmarksCommand({"--dir", dir.path(), "import", file}, context, out, err);
    const std::string said = std::to_string(status) + "|" + err.str();
    // The child leaves through _exit on both paths, so it does not go on into the parent's checks
    // or clean up what the parent still uses.
    if (::write(pipeFd[1], said.data(), said.size()) < 0) ::_exit(3);
    ::_exit(0);
  }
  ::close(pipeFd[1]);
  std::string said;
  char buf[4096];
  ssize_t n;
  // The read returns 0 once no write end is open, which is why the parent closes its own before
  // this loop.
  while ((n = ::read(pipeFd[0], buf, sizeof buf)) > 0)
    said.append(buf, static_cast<std::size_t>(n));
  ::close(pipeFd[0]);
  int wstatus = 0;
  ::waitpid(child, &wstatus, 0);
  // An allocation failure that nobody caught would abort the child, and that shows here as a
  // signal instead of an exit.
  ASSERT_TRUE(WIFEXITED(wstatus)) << "the child ended by signal " << WTERMSIG(wstatus);
  EXPECT_EQ(said, "1|zelkova-bookmarks: out of memory\n");
  // The command has to fail before it creates links.txt, so no partial import is left behind.
  EXPECT_FALSE(IsFile(dir.path() + "links.txt"));
#endif
}

TEST(BookmarksCommand, HelpListsTheCommands) {
  // No folder is given: help has to work without one, and it goes to standard output with status
  // 0.
  const Outcome r = Command({"--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* word : {"import FILE", "export FILE", "check", "--tag", "--dir DIR"})
    EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

TEST(BookmarksCommand, ALinksFileThatCannotBeReadIsNeverWrittenOver) {
  test::TempFolder dir, files;
  // A folder where links.txt should be: it exists but cannot be read as a file.
  ASSERT_EQ(::mkdir((dir.path() + "links.txt").c_str(), 0700), 0);
  test::WriteFile(files.path() + "in.html", "<A HREF=\"https://a.example/\">a</A>");
  const Outcome r = Command({"import", files.path() + "in.html"}, dir.path());
  // Treating the unreadable links.txt as an empty one would let the import report success, so the
  // status must be 1.
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(IsFolder(dir.path() + "links.txt"));
}

}  // namespace
}  // namespace zk
