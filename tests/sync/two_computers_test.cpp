// Two computers sharing one program folder through Syncthing, on one
// machine: two Syncthing instances that know only each other on 127.0.0.1,
// two program folders, and two Zelkova windows, each on an X display of its
// own (so each has its own clipboard). Links are copied on both, tags
// edited and a bookmark deleted, online and with the connection paused; once
// both instances report the folder in sync, no bookmark may be lost, none
// come back, none be held twice, and no conflict copy be left.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/sync_copies.h"
#include "support/program_runner.h"

namespace zk {
namespace {

namespace fs = std::filesystem;
using test::Sh;

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs the rest of a scope with DISPLAY set, as the shell commands that
// drive a window and its clipboard read it.
class OnDisplay {
 public:
  explicit OnDisplay(const std::string& display) {
    if (const char* d = std::getenv("DISPLAY")) was_ = d;
    ::setenv("DISPLAY", display.c_str(), 1);
  }
  ~OnDisplay() { ::setenv("DISPLAY", was_.c_str(), 1); }

 private:
  std::string was_;
};

int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

// A second X server of the test's own.
class SecondDisplay {
 public:
  SecondDisplay() {
    const std::string fdFile = folder_.path() + "display";
    pid_ =
        static_cast<pid_t>(std::atoi(Sh("Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>" +
                                        fdFile + " >/dev/null 2>&1 & echo $!")
                                         .c_str()));
    test::WaitFor([&] { return !test::ReadFile(fdFile).empty(); }, 20000);
    std::string n = test::ReadFile(fdFile);
    n.erase(n.find_last_not_of("\n ") + 1);
    if (!n.empty()) name_ = ":" + n;
  }
  ~SecondDisplay() {
    if (pid_ > 0) ::kill(pid_, SIGTERM);
  }
  const std::string& name() const { return name_; }

 private:
  test::TempFolder folder_;
  pid_t pid_ = -1;
  std::string name_;
};

// One Syncthing instance with a private home, its GUI and REST interface
// and its one listening address on 127.0.0.1.
class Syncthing {
 public:
  explicit Syncthing(const std::string& name) : name_(name) {
    home_ = folder_.path() + "home";
    guiPort_ = FreePort();
    listenPort_ = FreePort();
    Sh("syncthing generate --home=" + Quote(home_) + " --no-default-folder >/dev/null 2>&1");
    const std::string config = test::ReadFile(home_ + "/config.xml");
    const auto at = config.find("<apikey>");
    if (at != std::string::npos)
      key_ = config.substr(at + 8, config.find("</apikey>", at) - at - 8);
    // Nothing may leave 127.0.0.1, not even before the REST settings below
    // are made: the listening address and the announcements are set in the
    // file the instance starts with.
    Sh("sed -i -e 's#<listenAddress>default</listenAddress>#<listenAddress>tcp://127.0.0.1:" +
       std::to_string(listenPort_) +
       "</listenAddress>#' -e 's#<globalAnnounceEnabled>true#<globalAnnounceEnabled>false#' "
       "-e 's#<localAnnounceEnabled>true#<localAnnounceEnabled>false#' "
       "-e 's#<relaysEnabled>true#<relaysEnabled>false#' "
       "-e 's#<natEnabled>true#<natEnabled>false#' "
       "-e 's#<urAccepted>0<#<urAccepted>-1<#' " +
       Quote(home_ + "/config.xml"));
    pid_ = static_cast<pid_t>(std::atoi(
        Sh("STNODEFAULTFOLDER=1 STNOUPGRADE=1 syncthing serve --home=" + Quote(home_) +
           " --no-browser --no-restart --gui-address=http://127.0.0.1:" + std::to_string(guiPort_) +
           " >" + Quote(folder_.path() + "log") + " 2>&1 & echo $!")
            .c_str()));
  }
  ~Syncthing() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    test::WaitFor([&] { return ::kill(pid_, 0) != 0; }, 10000);
  }

  bool ready() {
    return test::WaitFor(
        [&] { return rest("GET", "/rest/system/ping").find("pong") != std::string::npos; }, 60000);
  }
  std::string rest(const std::string& method, const std::string& path,
                   const std::string& body = "") {
    std::string data;
    if (!body.empty()) {
      test::WriteFile(folder_.path() + "body.json", body);
      data = " -H 'Content-Type: application/json' --data-binary @" +
             Quote(folder_.path() + "body.json");
    }
    return Sh("curl -s -m 20 -X " + method + " -H 'X-API-Key: " + key_ + "'" + data +
              " 'http://127.0.0.1:" + std::to_string(guiPort_) + path + "'");
  }
  // A value out of the JSON answer of a GET, as Python prints it.
  std::string get(const std::string& path, const std::string& expr) {
    return Sh("curl -s -m 20 -H 'X-API-Key: " + key_ +
              "' 'http://127.0.0.1:" + std::to_string(guiPort_) + path +
              "' | python3 -c 'import json,sys\ntry:\n d=json.load(sys.stdin); print(" + expr +
              ")\nexcept Exception: print(\"?\")' 2>/dev/null");
  }
  std::string id() {
    if (id_.empty()) {
      id_ = get("/rest/system/status", "d[\"myID\"]");
      id_.erase(id_.find_last_not_of('\n') + 1);
    }
    return id_;
  }
  std::string address() const { return "tcp://127.0.0.1:" + std::to_string(listenPort_); }
  std::string log() const { return test::ReadFile(folder_.path() + "log"); }

  // Shares folder with the other instance: devices by ID at a fixed
  // address, the folder watched with a one-second delay.
  void share(Syncthing& other, const std::string& folder) {
    rest("PATCH", "/rest/config/options",
         "{\"globalAnnounceEnabled\":false,\"localAnnounceEnabled\":false,"
         "\"relaysEnabled\":false,\"natEnabled\":false,\"urAccepted\":-1,"
         "\"crashReportingEnabled\":false,\"autoUpgradeIntervalH\":0,"
         "\"listenAddresses\":[\"" +
             address() + "\"]}");
    rest("POST", "/rest/config/devices",
         "{\"deviceID\":\"" + other.id() + "\",\"name\":\"" + other.name_ + "\",\"addresses\":[\"" +
             other.address() + "\"]}");
    rest("POST", "/rest/config/folders",
         "{\"id\":\"zelkova\",\"label\":\"zelkova\",\"path\":\"" + folder +
             "\",\"type\":\"sendreceive\",\"fsWatcherEnabled\":true,\"fsWatcherDelayS\":1,"
             "\"rescanIntervalS\":3600,\"devices\":[{\"deviceID\":\"" +
             id() + "\"},{\"deviceID\":\"" + other.id() + "\"}]}");
  }
  bool connectedTo(Syncthing& other) {
    return get("/rest/system/connections",
               "d[\"connections\"][\"" + other.id() + "\"][\"connected\"]") == "True\n";
  }
  // The folder idle, nothing needed here, and the other one has it all.
  bool inSync(Syncthing& other) {
    const std::string local =
        get("/rest/db/status?folder=zelkova",
            "d[\"state\"], d[\"needBytes\"], d[\"needTotalItems\"], d[\"pullErrors\"]");
    const std::string remote = get("/rest/db/completion?folder=zelkova&device=" + other.id(),
                                   "d[\"completion\"], d[\"needItems\"], d[\"needBytes\"]");
    return local == "idle 0 0 0\n" && remote == "100 0 0\n";
  }
  void pause(Syncthing& other) { rest("POST", "/rest/system/pause?device=" + other.id()); }
  void resume(Syncthing& other) { rest("POST", "/rest/system/resume?device=" + other.id()); }

 private:
  std::string name_;
  test::TempFolder folder_;
  std::string home_, key_, id_;
  int guiPort_ = 0, listenPort_ = 0;
  pid_t pid_ = -1;
};

// The bookmarks of a links.txt: address -> lines holding it.
std::map<std::string, std::vector<std::string>> Bookmarks(const std::string& content) {
  std::map<std::string, std::vector<std::string>> out;
  std::size_t start = 0;
  while (start < content.size()) {
    auto end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    const std::string line = content.substr(start, end - start);
    if (line.find('^') != std::string::npos) out[line.substr(0, line.find('^'))].push_back(line);
    start = end + 1;
  }
  return out;
}

std::string TagOf(const std::string& line) {
  const auto a = line.find('^');
  return line.substr(a + 1, line.find('^', a + 1) - a - 1);
}

std::vector<std::string> ConflictCopies(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder))
    for (const char* name : {"links.txt", "dirs.txt", "settings.txt"})
      if (IsConflictCopyOf(e.path().filename().string(), name))
        out.push_back(e.path().filename().string());
  return out;
}

class TwoComputers : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Sh("command -v syncthing").empty()) GTEST_SKIP() << "syncthing is not installed";
    display_ = std::make_unique<SecondDisplay>();
    ASSERT_FALSE(display_->name().empty()) << "no second X display";
    std::string links;
    for (int i = 0; i < 8; ++i)
      links += "https://start.example/" + std::to_string(i) +
               "^start^0^24.01.01 00:00:00^24.01.01 00:00:00\n";
    // Only the data files travel: not the program, nor a save's temporary
    // file or the lock beside a data file.
    const std::string ignore = "!/links*.txt\n!/dirs*.txt\n!/settings*.txt\n*\n";
    a_ = std::make_unique<test::RunningProgram>(
        std::map<std::string, std::string>{{"links.txt", links}, {".stignore", ignore}});
    ASSERT_TRUE(a_->start());
    {
      OnDisplay on(display_->name());
      b_ = std::make_unique<test::RunningProgram>(
          std::map<std::string, std::string>{{".stignore", ignore}},
          std::map<std::string, std::string>{{"DISPLAY", display_->name()}});
      // B starts with no links.txt and the same settings.txt as A's.
      fs::remove(b_->path("links.txt"));
      ASSERT_TRUE(b_->start());
    }
    for (const char* n : {"A", "B"}) st_.push_back(std::make_unique<Syncthing>(n));
    ASSERT_TRUE(st_[0]->ready()) << st_[0]->log();
    ASSERT_TRUE(st_[1]->ready()) << st_[1]->log();
    ASSERT_FALSE(st_[0]->id().empty());
    st_[0]->share(*st_[1], a_->folder());
    st_[1]->share(*st_[0], b_->folder());
    ASSERT_TRUE(test::WaitFor([&] { return st_[0]->connectedTo(*st_[1]); }, 60000))
        << st_[0]->log() << st_[1]->log();
    settle();
    for (const auto& [address, lines] : Bookmarks(links)) expected_.insert(address);
    checkAll("at the start");
  }
  void TearDown() override {
    st_.clear();
    if (b_) {
      OnDisplay on(display_->name());
      b_.reset();
    }
    a_.reset();
    display_.reset();
  }

  // Waits until both instances report the folder in sync, nothing of
  // Zelkova's is left to merge, and that has held for a while: a file
  // Syncthing brings is taken in by the window a few seconds later, which
  // may start another round.
  void settle(int timeoutMs = 240000) {
    auto quiet = [&] {
      return st_[0]->inSync(*st_[1]) && st_[1]->inSync(*st_[0]) &&
             ConflictCopies(a_->folder()).empty() && ConflictCopies(b_->folder()).empty() &&
             Bookmarks(a_->read("links.txt")) == Bookmarks(b_->read("links.txt"));
    };
    auto since = std::chrono::steady_clock::time_point{};
    const bool ok = test::WaitFor(
        [&] {
          if (!quiet()) {
            since = {};
            return false;
          }
          const auto now = std::chrono::steady_clock::now();
          if (since == std::chrono::steady_clock::time_point{}) since = now;
          return now - since > std::chrono::seconds(8);
        },
        timeoutMs);
    EXPECT_TRUE(ok) << "never settled";
  }

  // Copies a link on a computer's display and waits until it is in that
  // computer's links.txt or the other's.
  void capture(int who, const std::string& link) {
    test::RunningProgram& p = who == 0 ? *a_ : *b_;
    {
      std::unique_ptr<OnDisplay> on;
      if (who == 1) on = std::make_unique<OnDisplay>(display_->name());
      ASSERT_TRUE(test::CopyText(link));
    }
    expected_.insert(link);
    (void)p;
  }
  void waitCaptured(const std::string& link) {
    EXPECT_TRUE(test::WaitFor(
        [&] {
          return Bookmarks(a_->read("links.txt")).count(link) ||
                 Bookmarks(b_->read("links.txt")).count(link);
        },
        60000))
        << link;
  }

  // Searches a bookmark in a window and changes its tag, or deletes it.
  void editTag(int who, const std::string& search, const std::string& tag) {
    inEditPanel(who, search, [&](test::RunningProgram& p) {
      p.key("ctrl+a");
      p.type(tag);
      p.key("Return");
    });
  }
  void remove(int who, const std::string& search) {
    inEditPanel(who, search, [](test::RunningProgram& p) { p.key("alt+q"); });
  }
  // Opens the edit panel of the bookmark the search finds first in window
  // who, and does then there.
  template <typename Then>
  void inEditPanel(int who, const std::string& search, Then then) {
    std::unique_ptr<OnDisplay> on;
    if (who == 1) on = std::make_unique<OnDisplay>(display_->name());
    test::RunningProgram& p = who == 0 ? *a_ : *b_;
    p.key("Escape");
    p.key("ctrl+a");
    p.type(search);
    p.key("alt+e");
    then(p);
  }
  std::string lineIn(int who, const std::string& address) {
    const auto b = Bookmarks((who == 0 ? *a_ : *b_).read("links.txt"));
    const auto at = b.find(address);
    return at == b.end() || at->second.empty() ? std::string() : at->second.front();
  }
  // Waits for the next second of the clock: a change made then is later
  // than one made before by its date.
  static void nextSecond() {
    const std::time_t now = std::time(nullptr);
    test::WaitFor([&] { return std::time(nullptr) > now; }, 3000);
  }

  // What must hold once settled.
  void checkAll(const std::string& when) {
    SCOPED_TRACE(when);
    const auto a = Bookmarks(a_->read("links.txt"));
    const auto b = Bookmarks(b_->read("links.txt"));
    int lost = 0, back = 0, twice = 0;
    for (const auto& addr : expected_) lost += !a.count(addr) + !b.count(addr);
    for (const auto& addr : deleted_) back += static_cast<int>(a.count(addr) + b.count(addr));
    for (const auto* m : {&a, &b})
      for (const auto& [addr, lines] : *m) twice += lines.size() > 1;
    EXPECT_EQ(lost, 0) << "bookmarks lost";
    EXPECT_EQ(back, 0) << "deleted bookmarks back";
    EXPECT_EQ(twice, 0) << "addresses held twice";
    EXPECT_EQ(a, b) << "the two folders differ";
    EXPECT_TRUE(ConflictCopies(a_->folder()).empty());
    EXPECT_TRUE(ConflictCopies(b_->folder()).empty());
  }

  std::unique_ptr<SecondDisplay> display_;
  std::unique_ptr<test::RunningProgram> a_, b_;
  std::vector<std::unique_ptr<Syncthing>> st_;
  std::set<std::string> expected_, deleted_;
};

TEST_F(TwoComputers, NoBookmarkLostOrBackWhateverTheSyncToolDoes) {
  // Both copying at the same time.
  std::vector<std::string> links;
  for (int i = 0; i < 10; ++i) {
    const std::string la = "https://a.example/both/" + std::to_string(i);
    const std::string lb = "https://b.example/both/" + std::to_string(i);
    capture(0, la);
    capture(1, lb);
    waitCaptured(la);
    waitCaptured(lb);
  }
  settle();
  checkAll("after both copied at once");

  // Offline: the same bookmark's tag edited on both sides (B later), one
  // bookmark deleted on A, links copied on both.
  st_[0]->pause(*st_[1]);
  st_[1]->pause(*st_[0]);
  ASSERT_TRUE(test::WaitFor([&] { return !st_[0]->connectedTo(*st_[1]); }, 30000));
  editTag(0, "start.example/3", "edited on a");
  ASSERT_TRUE(test::WaitFor(
      [&] { return TagOf(lineIn(0, "https://start.example/3")) == "edited on a"; }, 20000))
      << lineIn(0, "https://start.example/3");
  remove(0, "start.example/5");
  ASSERT_TRUE(test::WaitFor([&] { return lineIn(0, "https://start.example/5").empty(); }, 20000));
  expected_.erase("https://start.example/5");
  deleted_.insert("https://start.example/5");
  for (int i = 0; i < 5; ++i) {
    const std::string la = "https://a.example/offline/" + std::to_string(i);
    const std::string lb = "https://b.example/offline/" + std::to_string(i);
    capture(0, la);
    capture(1, lb);
    waitCaptured(la);
    waitCaptured(lb);
  }
  nextSecond();
  editTag(1, "start.example/3", "edited on b");
  ASSERT_TRUE(test::WaitFor(
      [&] { return TagOf(lineIn(1, "https://start.example/3")) == "edited on b"; }, 20000))
      << lineIn(1, "https://start.example/3");
  st_[0]->resume(*st_[1]);
  st_[1]->resume(*st_[0]);
  ASSERT_TRUE(test::WaitFor([&] { return st_[0]->connectedTo(*st_[1]); }, 60000));
  settle();
  checkAll("after offline work");
  EXPECT_EQ(TagOf(lineIn(0, "https://start.example/3")), "edited on b");
  EXPECT_EQ(TagOf(lineIn(1, "https://start.example/3")), "edited on b");

  // A tag edit on A while B captures.
  capture(1, "https://b.example/while/0");
  editTag(0, "start.example/6", "edited while b copies");
  capture(1, "https://b.example/while/1");
  waitCaptured("https://b.example/while/0");
  waitCaptured("https://b.example/while/1");
  capture(1, "https://b.example/while/2");
  waitCaptured("https://b.example/while/2");
  settle();
  checkAll("after a tag edit while the other copied");
  EXPECT_EQ(TagOf(lineIn(0, "https://start.example/6")), "edited while b copies");
  EXPECT_EQ(TagOf(lineIn(1, "https://start.example/6")), "edited while b copies");
}

}  // namespace
}  // namespace zk
