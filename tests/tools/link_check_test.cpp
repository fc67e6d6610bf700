/*
 * Checks the link checker directly and through the `check` command, against an HTTP server inside
 * the test process, a refused loopback port and host names that cannot resolve. TinyServer gives
 * each connection a thread of its own, so a hanging request does not hold up the others, and one
 * pipe ends them all. The command tests write a links.txt, run `check`, then read the file back
 * and compare tags, dates and extra fields. The retagging test does so three ways, in process,
 * through the real program and through the window's edit, and StampedNow removes the one
 * difference expected between them: the time of the change.
 */
#include "tools/link_check.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "bookmarks/edit.h"
#include "bookmarks/fav_record.h"
#include "core/text.h"
#include "support/fakes.h"
#include "support/program_runner.h"
#include "tools/bookmarks_command.h"

namespace zk {
namespace {

// A small HTTP server on 127.0.0.1 for the checks: /ok answers 200, /missing
// 404, /moved a 301 to /ok, /no-head refuses HEAD with 405 but answers GET,
// /gone-on-head drops a HEAD without a word, /hang never answers.
class TinyServer {
 public:
  // The port is left at 0, so the kernel picks a free one and getsockname reads it back for url().
  // The thread starts last because acceptLoop uses both listen_ and stop_.
  TinyServer() {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(::listen(listen_, 64), 0);
    socklen_t len = sizeof a;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    EXPECT_EQ(::pipe(stop_), 0);
    accepter_ = std::thread([this] { acceptLoop(); });
  }
  // The byte written to the pipe is never read, so it stays readable and wakes the accepting
  // thread and every worker. The accepting thread is joined first, since it is the one that adds
  // to workers_; after that the list can no longer grow while it is walked. Descriptors are closed
  // after the joins, as the threads poll them until then.
  ~TinyServer() {
    ::write(stop_[1], "x", 1);
    accepter_.join();
    for (auto& t : workers_) t.join();
    ::close(listen_);
    ::close(stop_[0]);
    ::close(stop_[1]);
  }

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Counted as soon as a request's header is complete, before its path is looked at, so dropped
  // and hanging requests count too. Atomic because workers run side by side and the test reads
  // them while the server is up.
  std::atomic<int> heads{0}, gets{0};

 private:
  // Waits for fd to be readable; false when the server is stopping.
  bool wait(int fd) {
    pollfd p[2] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    ::poll(p, 2, -1);
    // Stopping wins even when fd is ready as well. A connection closed by the client also gives
    // true here; the read that follows then finds the end.
    return !(p[1].revents & POLLIN);
  }

  void acceptLoop() {
    while (wait(listen_)) {
      const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      // A failed accept goes back to waiting instead of ending the server for the rest of the
      // test.
      if (fd < 0) continue;
      std::lock_guard lock(mutex_);
      // The worker closes fd however serve returns, so an early return there is seen by the client
      // as a connection ended without an answer.
      workers_.emplace_back([this, fd] {
        serve(fd);
        ::close(fd);
      });
    }
  }

  void serve(int fd) {
    std::string request;
    char buf[1024];
    // A request may arrive in pieces; the empty line marks the end of its header. A body would not
    // be waited for.
    while (request.find("\r\n\r\n") == std::string::npos) {
      if (!wait(fd)) return;
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) return;
      request.append(buf, static_cast<std::size_t>(n));
    }
    // Extraction stops at white space: "HEAD /ok HTTP/1.1" gives "HEAD" and "/ok", and the version
    // is left unread.
    std::istringstream line(request);
    std::string method, path;
    line >> method >> path;
    const bool head = method == "HEAD";
    ++(head ? heads : gets);
    // A path not named below gets 200, which the retagging test relies on for /1 to /5 and the
    // control character test for its /ok?x= address.
    std::string status = "200 OK", extra;
    if (path == "/missing") status = "404 Not Found";
    if (path == "/moved") {
      status = "301 Moved Permanently";
      // The location has no host, so the client must resolve it against this server, and it
      // arrives as a second request.
      extra = "Location: /ok\r\n";
    }
    if (path == "/no-head" && head) status = "405 Method Not Allowed";
    if (path == "/gone-on-head" && head) return;
    if (path == "/hang") {
      wait(fd);  // until the client gives up or the server stops
      return;
    }
    const std::string body = "hello";
    std::string answer = "HTTP/1.1 " + status + "\r\n" + extra +
                         "Content-Length: " + std::to_string(body.size()) +
                         "\r\nConnection: close\r\n\r\n";
    // An answer to HEAD keeps the Content-Length of the body but must not carry the body itself.
    if (!head) answer += body;
    ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
  }

  int listen_ = -1;
  // stop_[0] is polled by every waiting thread; stop_[1] is written once, by the destructor.
  int stop_[2] = {-1, -1};
  int port_ = 0;
  std::thread accepter_;
  std::mutex mutex_;
  // Finished threads stay here until the destructor joins them.
  std::vector<std::thread> workers_;
};

TEST(LinkCheck, TellsAnswersFromDeadLinksAndTimesOutAHang) {
  ::setenv("NO_PROXY", "127.0.0.1", 1);
  TinyServer server;
  CheckLimits limits;
  // With three requests at a time, /hang can hold one place for its whole second while the others
  // go on. The overall limit is far larger, so it plays no part here.
  limits.parallel = 3;
  limits.requestTimeoutMs = 1000;
  limits.totalTimeoutMs = 60'000;
  // The order matters: want below is matched by position, and results[5] and results[6] are the
  // hang and the refused port.
  const std::vector<std::string> urls = {
      server.url("/ok"),
      server.url("/missing"),
      server.url("/moved"),
      server.url("/no-head"),
      server.url("/gone-on-head"),
      server.url("/hang"),
      "http://127.0.0.1:1/refused",
  };
  // The callback takes no lock, so it must not be called from two threads at once.
  std::vector<CheckProgress> progress;
  const auto results =
      CheckLinks(urls, limits, [&](const CheckProgress& p) { progress.push_back(p); });
  ASSERT_EQ(results.size(), urls.size());
  // A status of 0 stands for no HTTP answer at all. A null text leaves the wording unchecked, as
  // for the refused connection.
  struct Want {
    bool dead;
    long status;
    const char* text;
  } want[] = {
      {false, 200, "200"}, {true, 404, "404"},  {false, 200, "200"},
      {false, 200, "200"}, {false, 200, "200"}, {true, 0, "timed out after 1 s"},
      {true, 0, nullptr},
  };
  for (std::size_t i = 0; i < urls.size(); ++i) {
    const LinkCheck& c = results[i];
    EXPECT_EQ(c.url, urls[i]);
    EXPECT_TRUE(c.checked) << c.url;
    EXPECT_EQ(c.dead, want[i].dead) << c.url;
    EXPECT_EQ(c.status, want[i].status) << c.url;
    if (want[i].text) {
      EXPECT_EQ(CheckResultText(c, limits), want[i].text) << c.url;
    }
  }
  EXPECT_TRUE(results[5].timedOut);
  EXPECT_FALSE(results[6].timedOut);
  // Only the refused connection went unreached: the hang was connected.
  for (std::size_t i = 0; i < urls.size(); ++i) EXPECT_EQ(results[i].unreachable, i == 6) << i;
  EXPECT_FALSE(NetworkSeemsDown(results));
  // The same refused result counts as a network failure once no other link has answered beside it.
  EXPECT_TRUE(NetworkSeemsDown({results[6]}));
  EXPECT_FALSE(results[6].error.empty());
  ASSERT_EQ(progress.size(), urls.size());
  EXPECT_EQ(progress.back().done, urls.size());
  // The three are /missing, /hang and the refused port.
  EXPECT_EQ(progress.back().dead, 3u);
  // The missing page got a GET after its HEAD; the one that answers did not.
  EXPECT_GE(server.gets.load(), 3);
}

TEST(LinkCheck, TheOverallLimitLeavesWhatIsLeftUnchecked) {
  ::setenv("NO_PROXY", "127.0.0.1", 1);
  TinyServer server;
  CheckLimits limits;
  // One request at a time lets /hang block /ok. The overall 500 ms run out long before the 30 s of
  // a single request, so the first is cut off under way and the second gets no result either; both
  // must come back unchecked, not dead.
  limits.parallel = 1;
  limits.requestTimeoutMs = 30'000;
  limits.totalTimeoutMs = 500;
  const auto results = CheckLinks({server.url("/hang"), server.url("/ok")}, limits);
  EXPECT_FALSE(results[0].checked);
  EXPECT_FALSE(results[1].checked);
  EXPECT_EQ(CheckResultText(results[1], limits), "not checked (overall time limit)");
}

TEST(LinkCheck, DeadStatusesAreErrorsButNotRefusals) {
  // 401, 403, 407 and 429 come from a server that is there but turns this client away, so the link
  // is not called dead.
  for (long s : {200L, 204L, 301L, 304L, 401L, 403L, 407L, 429L})
    EXPECT_FALSE(IsDeadStatus(s)) << s;
  for (long s : {400L, 404L, 405L, 410L, 500L, 502L, 503L}) EXPECT_TRUE(IsDeadStatus(s)) << s;
}

TEST(BookmarksCommand, CheckListsTheDeadAndTagsThemWhenAsked) {
  ::setenv("NO_PROXY", "127.0.0.1", 1);
  TinyServer server;
  test::TempFolder dir;
  const std::string stamp = "24.01.01 00:00:00";
  const auto line = [&](const std::string& path, const std::string& tag) {
    return path + "^" + tag + "^2^" + stamp + "^" + stamp + "\n";
  };
  // Six lines but four links: the file path and the note are not fetched, hence "4 of 4" below.
  test::WriteFile(dir.path() + "links.txt",
                  line(server.url("/ok"), "fine") + line(server.url("/missing"), "docs") +
                      line(server.url("/moved"), "x") + line(server.url("/hang"), "slow") +
                      line("/home/me/notes", "") + line("a note", ".text"));
  std::ostringstream out, err;
  CommandContext context;
  const int status = RunBookmarksCommand(
      {"check", "--dir", dir.path(), "--timeout", "1", "--tag", "dead"}, context, out, err);
  EXPECT_EQ(status, 0) << err.str();
  // In the order of links.txt as the program sorts it: here the same date.
  auto listed = SplitLines(out.str());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{server.url("/hang") + "\ttimed out after 1 s",
                                              server.url("/missing") + "\t404"}));
  EXPECT_NE(err.str().find("checked 4 of 4 links: 2 dead"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("marked 2 bookmarks \"dead\", unmarked 0"), std::string::npos)
      << err.str();

  // Keyed by path, so the test does not depend on the order of lines in the rewritten file.
  std::map<std::string, FavRecord> byPath;
  for (const std::string& l : SplitLines(test::ReadFile(dir.path() + "links.txt"))) {
    const FavRecord r = ParseFav(l);
    byPath[r.path] = r;
  }
  ASSERT_EQ(byPath.size(), 6u);
  EXPECT_EQ(byPath[server.url("/missing")].tag, "docs dead");
  // Marking moves the date changed but leaves the count alone.
  EXPECT_NE(byPath[server.url("/missing")].datem, stamp);
  EXPECT_EQ(byPath[server.url("/missing")].count, "2");
  EXPECT_EQ(byPath[server.url("/hang")].tag, "slow dead");
  EXPECT_EQ(byPath[server.url("/ok")].tag, "fine");
  EXPECT_EQ(byPath[server.url("/moved")].tag, "x");
  EXPECT_EQ(byPath["a note"].tag, ".text");
}

// A host name with a label longer than DNS allows: the resolver refuses it
// without asking any server, so the test never reaches the network.
std::string Unresolvable(const std::string& name) {
  // A DNS label holds at most 63 characters and this one has 64. The name after it keeps the
  // addresses distinct.
  return "http://" + std::string(64, 'n') + "." + name + ".invalid/";
}

// Without network every link looks dead; the check must say so and change
// nothing. With one link answering, the others are dead indeed: the word is
// added to their tags (other words and later fields kept), and taken off
// again from a bookmark that answers.
TEST(BookmarksCommand, CheckChangesNothingWhenTheNetworkSeemsDownAndMarksAndUnmarksOtherwise) {
  ::setenv("NO_PROXY", "127.0.0.1", 1);
  test::TempFolder dir;
  const std::string stamp = "24.01.01 00:00:00";
  const auto line = [&](const std::string& path, const std::string& tag,
                        const std::string& extra = "") {
    return path + "^" + tag + "^2^" + stamp + "^" + stamp + extra + "\n";
  };
  // Three kinds of dead bookmark: one with a double space in its tag and a sixth field, one
  // without a tag, and one that already carries the word.
  const std::string offline = line("http://127.0.0.1:1/refused", "xkcd  webcomic", "^A title") +
                              line(Unresolvable("one"), "") +
                              line(Unresolvable("two"), "reading dead");
  test::WriteFile(dir.path() + "links.txt", offline);
  std::ostringstream out, err;
  CommandContext context;
  int status =
      RunBookmarksCommand({"check", "--dir", dir.path(), "--tag", "dead"}, context, out, err);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.str().find("the network seems down"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("nothing was changed"), std::string::npos) << err.str();
  // Compared as a whole, so even a changed date or a reordered line would fail.
  EXPECT_EQ(test::ReadFile(dir.path() + "links.txt"), offline);

  // Started only now: the first check had to find no address that answers.
  TinyServer server;
  test::WriteFile(dir.path() + "links.txt",
                  offline + line(server.url("/ok"), "docs dead", "^Back again") +
                      line(server.url("/ok?x=\x1b[2J"), "odd"));
  out.str("");
  err.str("");
  status = RunBookmarksCommand({"check", "--dir", dir.path(), "--tag", "dead"}, context, out, err);
  EXPECT_EQ(status, 0) << err.str();
  // Marked are the refused one, "one" and the odd address; "two" had the word already. Unmarked is
  // /ok.
  EXPECT_NE(err.str().find("marked 3 bookmarks \"dead\", unmarked 1"), std::string::npos)
      << err.str();
  // Whole lines are kept, not records, because ExtraFields works on the raw line.
  std::map<std::string, std::string> byPath;
  for (const std::string& l : SplitLines(test::ReadFile(dir.path() + "links.txt")))
    byPath[ParseFav(l).path] = l;
  const auto tagOf = [&](const std::string& path) { return ParseFav(byPath[path]).tag; };
  EXPECT_EQ(tagOf("http://127.0.0.1:1/refused"), "xkcd  webcomic dead");
  EXPECT_EQ(ExtraFields(byPath["http://127.0.0.1:1/refused"]), "^A title");
  EXPECT_EQ(tagOf(Unresolvable("one")), "dead");
  EXPECT_EQ(tagOf(Unresolvable("two")), "reading dead");  // already marked: unchanged
  EXPECT_EQ(ParseFav(byPath[Unresolvable("two")]).datem, stamp);
  EXPECT_EQ(tagOf(server.url("/ok")), "docs");
  EXPECT_EQ(tagOf(server.url("/ok?x=\x1b[2J")), "odd dead");  // no such address
  EXPECT_EQ(ExtraFields(byPath[server.url("/ok")]), "^Back again");
  // Nothing of an address reaches the terminal as a control character.
  EXPECT_EQ(out.str().find('\x1b'), std::string::npos);
  EXPECT_EQ(err.str().find('\x1b'), std::string::npos);
  EXPECT_NE(out.str().find("%1B[2J"), std::string::npos) << out.str();
}

// The line with its fifth field (the date changed) replaced by "NOW", so that
// lines stamped at different times compare.
std::string StampedNow(const std::string& line) {
  // Turns "a^b^c^d^e^f" into "a^b^c^d^NOW^f". An empty fifth field becomes NOW too, while a line
  // with fewer than five fields comes back as it was.
  std::string out;
  std::size_t field = 0;
  // Runs one step past the end so that a fifth field that is the last one is closed like any
  // other.
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i == line.size() || line[i] == '^') {
      if (field == 4) out += "NOW";
      ++field;
      if (i == line.size()) break;
    }
    // The separator that opens the fifth field is met when field has already become 4, so it needs
    // the second condition to be kept.
    if (field != 4 || line[i] == '^') out += line[i];
  }
  return out;
}

// Marking and unmarking by `check --tag` rewrites a line exactly as the
// window's tag edit does with the same tag: the other fields, and the fields
// after the fifth, stay. Run in this process and through the real
// zelkova-bookmarks on its own links.txt.
TEST(BookmarksCommand, CheckRetagsALineAsTheWindowsEditDoes) {
  ::setenv("NO_PROXY", "127.0.0.1", 1);
  TinyServer server;
  const std::string refused = "http://127.0.0.1:1/";
  struct Case {
    std::string path;  // refused: dead; the server: alive
    const char* rest;  // what follows the path in links.txt
    const char* want;  // what follows it after the check; nullptr: unchanged
  };
  // Among the cases: "deadline" contains the word but is not it, so it is marked; "dead docs dead"
  // loses both; "a dead  b" keeps its double space; and short lines such as "^a" are filled up to
  // five fields to hold the date.
  const Case cases[] = {
      {refused + "1", "^docs^2^20.01.01 00:00:00^21.01.01 00:00:00",
       "^docs dead^2^20.01.01 00:00:00^NOW"},
      {refused + "2", "^docs^2^20.01.01 00:00:00^^A title",
       "^docs dead^2^20.01.01 00:00:00^NOW^A title"},
      {refused + "3", "^^0^^^x^^y z^", "^dead^0^^NOW^x^^y z^"},
      {refused + "4", "^xkcd  webcomic^1^^^", "^xkcd  webcomic dead^1^^NOW^"},
      {refused + "5", "^a", "^a dead^^^NOW"},
      {refused + "6", "^deadline^3^^^t", "^deadline dead^3^^NOW^t"},
      {refused + "7", "^news dead^3^^22.02.02 00:00:00^t", nullptr},
      {server.url("/1"), "^dead^4^^^T", "^^4^^NOW^T"},
      {server.url("/2"), "^a dead  b^4^^^t^u", "^a  b^4^^NOW^t^u"},
      {server.url("/3"), "^dead docs dead^4^^", "^docs^4^^NOW"},
      {server.url("/4"), "^dead", "^^^^NOW"},
      {server.url("/5"), "^docs^4^^22.02.02 00:00:00^T", nullptr},
  };
  std::string content;
  for (const Case& c : cases) content += c.path + c.rest + "\n";
  test::TempFolder here, real;
  test::WriteFile(here.path() + "links.txt", content);
  test::WriteFile(real.path() + "links.txt", content);

  std::ostringstream out, err;
  CommandContext context;
  EXPECT_EQ(
      RunBookmarksCommand({"check", "--dir", here.path(), "--tag", "dead"}, context, out, err), 0)
      << err.str();
  int status = -1;
  const std::string said = test::Sh("'" ZELKOVA_BINARY_FOLDER "/zelkova-bookmarks' check --dir '" +
                                        real.path() + "' --tag dead 2>&1",
                                    &status);
  EXPECT_EQ(status, 0) << said;
  // Refused 1 to 6 are marked and server /1 to /4 unmarked. Refused 7 already has the word and /5
  // never had it, so neither counts.
  EXPECT_NE(said.find("marked 6 bookmarks \"dead\", unmarked 4"), std::string::npos) << said;

  const auto byPath = [](const std::string& file) {
    std::map<std::string, std::string> lines;
    for (const std::string& l : SplitLines(test::ReadFile(file))) lines[ParseFav(l).path] = l;
    return lines;
  };
  const auto inProcess = byPath(here.path() + "links.txt");
  const auto byBinary = byPath(real.path() + "links.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + c.rest);
    const std::string original = c.path + c.rest;
    const std::string want = c.want ? c.path + c.want : original;
    ASSERT_TRUE(inProcess.contains(c.path));
    ASSERT_TRUE(byBinary.contains(c.path));
    // The stamps come from the real clock, so both sides are normalised; this hides a date wrongly
    // changed on an untouched line, which the exact comparison below catches.
    EXPECT_EQ(StampedNow(inProcess.at(c.path)), StampedNow(want));
    EXPECT_EQ(StampedNow(byBinary.at(c.path)), StampedNow(inProcess.at(c.path)));
    if (!c.want) {
      EXPECT_EQ(inProcess.at(c.path), original);
      EXPECT_EQ(byBinary.at(c.path), original);
      continue;
    }
    // The window, given the tag the command gave.
    test::FakeApp f;
    // The file and the list in memory must hold the same single line, since the edit addresses the
    // bookmark by index 0.
    f.write("links.txt", original + "\n");
    f.setBookmarks({original});
    ASSERT_TRUE(SetFavTag(f.app, 0, ParseFav(want).tag));
    const auto window = SplitLines(f.read("links.txt"));
    ASSERT_EQ(window.size(), 1u);
    // want already has NOW in its fifth field, so only the window's line needs replacing.
    EXPECT_EQ(StampedNow(window[0]), want);
    EXPECT_EQ(ParseFav(window[0]).datem, "24.05.05 09:03:07");  // the fake clock
  }
}

TEST(BookmarksCommand, CheckWantsOneWordForTag) {
  test::TempFolder dir;
  // Empty, a space, the separator of links.txt fields, and a tab: none of them can be one word
  // within a tag.
  for (const char* bad : {"", "two words", "a^b", "tab\there"}) {
    std::ostringstream out, err;
    CommandContext context;
    EXPECT_EQ(RunBookmarksCommand({"check", "--dir", dir.path(), "--tag", bad}, context, out, err),
              1)
        << bad;
    EXPECT_NE(err.str().find("--tag wants one word"), std::string::npos) << err.str();
  }
}

}  // namespace
}  // namespace zk
