/*
 * Tests the finding of page titles at two levels: PageTitle alone on pieces of HTML, then the
 * whole titles command against a real HTTP server on this machine. For the command a test writes
 * links.txt into a temporary folder, runs the command on that folder, and compares the file, the
 * messages and the exit status with what it expects. The server runs as a child process and has to
 * be up before the command starts; its log shows which pages were asked for.
 */
#include "tools/title_fetch.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include "bookmarks/fav_record.h"
#include "core/text.h"
#include "support/fakes.h"
#include "support/program_runner.h"
#include "tools/bookmarks_command.h"

namespace zk {
namespace {

TEST(PageTitle, TheTitleDecodedAndFoldedElseOgTitle) {
  // The charset is what the caller knows from outside the page; when it is empty, the page's own
  // meta charset can decide, as in the first Caf\xE9 case. The ^ and the control character turn
  // into spaces and runs of spaces fold into one, so "caret ^ and \x01 control" becomes "caret and
  // control". A title inside svg does not count, and a blank one gives way to og:title. The limit
  // is 1024 bytes.
  struct Case {
    std::string html, charset, want;
  } cases[] = {
      {"<html><head><title>  Caf&eacute; &amp;\n\t more  </title></head></html>", "",
       "Caf\xC3\xA9 & more"},
      {"<title>First</title><title>Second</title>", "", "First"},
      {"<head><meta property=\"og:title\" content=\"Only &quot;og&quot;\"></head><body>x</body>",
       "", "Only \"og\""},
      {"<head><title> </title><meta property=\"og:title\" content=\"Og wins\"></head>", "",
       "Og wins"},
      {"<body><svg><title>a drawing</title></svg><p>no title</p></body>", "", ""},
      {"<title>caret ^ and \x01 control</title>", "", "caret and control"},
      {"<meta charset=\"iso-8859-1\"><title>Caf\xE9</title>", "", "Caf\xC3\xA9"},
      {"<title>Caf\xE9</title>", "ISO-8859-1", "Caf\xC3\xA9"},
      {"<title>\xE6\xBC\xA2\xE5\xAD\x97</title>", "utf-8", "\xE6\xBC\xA2\xE5\xAD\x97"},
      {"no html at all", "", ""},
      {"", "", ""},
      {"<title>" + std::string(5000, 'x') + "</title>", "", std::string(1024, 'x')},
  };
  for (const Case& c : cases) EXPECT_EQ(PageTitle(c.html, c.charset), c.want) << c.html;
}

struct Outcome {
  int status;
  std::string out, err;
};

// Runs the command inside the test process, with its two output streams caught as strings, so
// messages and results can be checked apart.
Outcome Command(std::vector<std::string> args, const std::string& folder) {
  std::ostringstream out, err;
  CommandContext context;
  context.programFolder = folder;
  const int status = RunBookmarksCommand(args, context, out, err);
  return {status, out.str(), err.str()};
}

// Python's http.server on 127.0.0.1 with the pages the fetch meets: each
// request is written to a log, method and path, one a line.
class PageServer {
 public:
  // The script puts file names directly after the folder it is given, so the path has to end in a
  // slash. It asks for port 0, which lets the system pick a free one, and reports the choice
  // through the port file.
  PageServer() {
    test::WriteFile(dir_.path() + "server.py", R"PY(
import http.server, sys
log = open(sys.argv[1] + "log", "a", buffering=1)
PAGES = {
  "/plain": (200, "text/html; charset=utf-8", b"<html><head><title>Plain page</title></head><body>x</body></html>"),
  "/og": (200, "text/html", b"<head><meta property='og:title' content='Only og'></head>"),
  "/latin": (200, "text/html; charset=ISO-8859-1", b"<title>Caf\xe9</title>"),
  "/none": (200, "text/html", b"<body>no title</body>"),
  "/missing": (404, "text/html", b"<title>Not Found</title>"),
  "/image": (200, "image/png", b"<title>not a page</title>"),
  "/big": (200, "text/html", b"<html><head>" + b"<!-- " + b"x" * (600 * 1024) + b" --><title>Too late</title>"),
  "/keep": (200, "text/html", b"<title>Kept later field</title>"),
  "/titled": (200, "text/html", b"<title>Never asked</title>"),
}
class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass
    def answer(self, body):
        log.write(self.command + " " + self.path + "\n")
        if self.path == "/moved":
            self.send_response(301); self.send_header("Location", "/plain"); self.end_headers(); return
        if self.path.startswith("/loop"):
            n = int(self.path[5:] or "0")
            self.send_response(302); self.send_header("Location", "/loop%d" % (n + 1)); self.end_headers(); return
        status, kind, page = PAGES.get(self.path, (404, "text/html", b""))
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(page)))
        self.end_headers()
        if body:
            try:
                self.wfile.write(page)
            except (BrokenPipeError, ConnectionResetError):
                pass
    def do_GET(self): self.answer(True)
    def do_HEAD(self): self.answer(False)
    def do_POST(self): self.answer(False)
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
with open(sys.argv[1] + "port.tmp", "w") as f:
    f.write(str(server.server_address[1]))
import os
os.rename(sys.argv[1] + "port.tmp", sys.argv[1] + "port")
server.serve_forever()
)PY");
    // If python3 cannot be started, the child leaves through _exit, so it does not go on as a
    // second copy of the test program or run its exit handlers.
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execlp("python3", "python3", (dir_.path() + "server.py").c_str(), dir_.path().c_str(),
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // The script writes the number to port.tmp and renames it, so once the file called port exists
    // it is complete. The socket is listening by then, so a request made right away is not turned
    // down.
    EXPECT_TRUE(test::WaitFor([&] { return ::access((dir_.path() + "port").c_str(), F_OK) == 0; }));
    port_ = test::ReadFile(dir_.path() + "port");
  }
  // Waits for the child to end before the members go, so the server no longer writes to its log
  // when the folder is destroyed.
  ~PageServer() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + port_ + path; }
  // Sorted, because the order in which requests arrive is not fixed; tests can ask only what was
  // requested and how often.
  std::vector<std::string> requests() const {
    auto lines = SplitLines(test::ReadFile(dir_.path() + "log"));
    std::sort(lines.begin(), lines.end());
    return lines;
  }

 private:
  test::TempFolder dir_;
  pid_t pid_ = -1;
  std::string port_;
};

TEST(TitlesCommand, FillsTitlesFromPagesAndKeepsEveryOtherField) {
  PageServer server;
  test::TempFolder dir;
  // The fields after the tag: a count of 0 and two equal old dates, so that a changed date stands
  // out.
  const std::string d = "^0^24.01.01 00:00:00^24.01.01 00:00:00";
  const auto u = [&](const char* path) { return server.url(path); };
  test::WriteFile(dir.path() + "links.txt",
                  u("/plain") + "^news daily^3^24.01.01 00:00:00^24.01.01 00:00:00\n" + u("/og") +
                      "^a" + d + "\n" + u("/latin") + "^b" + d + "\n" + u("/none") + "^c" + d +
                      "\n" + u("/missing") + "^d" + d + "\n" + u("/image") + "^e" + d + "\n" +
                      u("/big") + "^f" + d + "\n" + u("/moved") + "^g" + d + "\n" + u("/loop") +
                      "^h" + d + "\n" + u("/keep") + "^i" + d + "^^later field\n" + u("/titled") +
                      "^j" + d + "^Has one\n" + "/home/me/file^^0^^\n" + "a note^.text^0^^\n");
  const Outcome r = Command({"titles", "--timeout", "30"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  // Of the 13 lines, the one with a title, the file path and the note are not fetched, which
  // leaves 10. The outcomes add up to that again: 5 + 3 + 2.
  EXPECT_EQ(r.err,
            "fetched 10 of 10 pages: titles for 5 bookmarks, 3 pages without a title, 2 not "
            "fetched (an error or no answer)\n");
  const auto lines = SplitLines(test::ReadFile(dir.path() + "links.txt"));
  ASSERT_EQ(lines.size(), 13u);
  // Looks a line up by its address and not by its place. A missing one gives an empty string,
  // which fails the comparisons made with it.
  const auto line = [&](const std::string& path) {
    for (const std::string& l : lines)
      if (ParseFav(l).path == path) return l;
    return std::string();
  };
  // For a bookmark that got a title: tag, count and date added must be as before, and only the
  // date changed moves on.
  const auto changedLine = [&](const std::string& path, const std::string& tag,
                               const std::string& count, const std::string& extra) {
    const std::string l = line(path);
    const FavRecord f = ParseFav(l);
    EXPECT_EQ(f.tag, tag);
    EXPECT_EQ(f.count, count);
    EXPECT_EQ(f.datea, "24.01.01 00:00:00");
    EXPECT_NE(f.datem, "24.01.01 00:00:00") << "stamped as changed: " << l;
    EXPECT_EQ(std::string(ExtraFields(l)), extra) << l;
  };
  changedLine(u("/plain"), "news daily", "3", "^Plain page");
  changedLine(u("/og"), "a", "0", "^Only og");
  changedLine(u("/latin"), "b", "0", "^Caf\xC3\xA9");
  changedLine(u("/moved"), "g", "0", "^Plain page");
  // This line came with an empty sixth field and a seventh after it. The title fills the empty
  // place, and the later field stays where it was.
  changedLine(u("/keep"), "i", "0", "^Kept later field^later field");
  // Pages without a title, errors, no HTML, a title past 512 KB: unchanged.
  for (const char* p : {"/none", "/missing", "/image", "/big", "/loop"})
    EXPECT_EQ(line(u(p)), u(p) + "^" + ParseFav(line(u(p))).tag + d) << p;
  EXPECT_EQ(line(u("/titled")), u("/titled") + "^j" + d + "^Has one");
  // The normal output lists each new title as address, tab, title, while the summary goes to the
  // error stream.
  EXPECT_NE(r.out.find(u("/og") + "\tOnly og\n"), std::string::npos) << r.out;

  // Only GET, never for a bookmark that has a title, and the redirects
  // bounded.
  const auto asked = server.requests();
  for (const std::string& a : asked) EXPECT_EQ(a.rfind("GET ", 0), 0u) << a;
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "GET /titled"), 0);
  // The server sends /loop to /loop1, that to /loop2 and so on without end. With a limit of n
  // redirects the last page asked for is /loopn, which makes n + 1 requests with the first.
  EXPECT_EQ(std::count_if(asked.begin(), asked.end(),
                          [](const std::string& a) { return a.starts_with("GET /loop"); }),
            kMaxTitleRedirects + 1);

  // A second run asks only for the pages still without a title.
  const Outcome again = Command({"titles"}, dir.path());
  // Finding no new title is still a success, since the server answered; only a run that reaches no
  // page at all ends with 1, as the next test shows.
  EXPECT_EQ(again.status, 0) << again.err;
  // The first run filled 5 of the 10, so 5 are asked for again; failures are not remembered
  // between runs.
  EXPECT_NE(again.err.find("fetched 5 of 5 pages: titles for 0 bookmarks"), std::string::npos)
      << again.err;
}

// Without a server (a port nobody listens on stands for a machine without
// network) nothing is changed, and the command says so.
TEST(TitlesCommand, AnOfflineRunChangesNothingAndSaysSo) {
  // Binding with the port left at 0 reserves a free one, getsockname tells which, and closing the
  // socket leaves it without a listener. Connections are then refused at once, and the test need
  // not wait for a timeout.
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t len = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  const std::string base = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port));
  ::close(s);
  test::TempFolder dir;
  const std::string content = base + "/a^x^0^24.01.01 00:00:00^24.01.01 00:00:00\n" + base +
                              "/b^^0^24.01.01 00:00:00^24.01.01 00:00:00\n";
  test::WriteFile(dir.path() + "links.txt", content);
  const Outcome r = Command({"titles"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("the network seems down: none of the 2 pages could be reached"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("nothing was changed"), std::string::npos);
  // Compares the whole file byte for byte, so a date stamped as changed without a new title would
  // show up too.
  EXPECT_EQ(test::ReadFile(dir.path() + "links.txt"), content);
}

}  // namespace
}  // namespace zk
