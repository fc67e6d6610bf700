// The real program on a GNOME desktop: a headless mutter with XWayland. The
// program is an X11 program there and watches the X11 clipboard, into which
// mutter copies every change of the Wayland clipboard at once, whatever
// window has the focus. These tests copy quickly in native Wayland programs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "gnome/gnome_session.h"
#include "support/program_runner.h"

namespace zk::test {
namespace {

// Generous: other work keeps this machine's cores busy.
constexpr int kCaptureTimeoutMs = 30000;
// The pace of someone copying link after link as fast as they can.
constexpr int kGapMs = 100;
// A GTK program serves each copy from its own main loop: on a machine whose
// cores are kept busy it may not answer within 0.1 s, and the copy is gone
// (replaced by the next) before anyone could read it. A quick hand's pace
// that it keeps up with under load.
constexpr int kGtkGapMs = 300;

std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::vector<std::string> TenLinks(const std::string& name) {
  std::vector<std::string> links;
  for (int i = 0; i < 10; ++i)
    links.push_back("https://gnome.example/" + name + "/" + std::to_string(i));
  return links;
}

// Every link is one bookmark of links.txt, once.
testing::AssertionResult AllKept(const std::string& file, const std::vector<std::string>& links) {
  const std::string text = "\n" + file;
  for (const std::string& link : links) {
    const std::size_t at = text.find("\n" + link + "^tag1^");
    if (at == std::string::npos) return testing::AssertionFailure() << link << " missing";
    if (text.find("\n" + link + "^", at + 1) != std::string::npos)
      return testing::AssertionFailure() << link << " twice";
  }
  return testing::AssertionSuccess();
}

// The file is kept sorted, not in the order of capture; the order shows in
// the dates added (to the second: none earlier than the link copied before
// it) and in the notifications on the bus (each capture asks for one; those
// made within one tick of the watcher share one banner, so some are left
// out, but those sent come in the order copied).
testing::AssertionResult InOrder(const std::string& file, const std::string& monitored,
                                 const std::vector<std::string>& links) {
  std::string lastDate;
  for (const std::string& link : links) {
    const std::size_t at = file.find(link + "^tag1^");
    if (at == std::string::npos) return testing::AssertionFailure() << link << " missing";
    // path^tag1^count^date added^...
    std::size_t field = at;
    for (int k = 0; k < 3; ++k) field = file.find('^', field) + 1;
    const std::string date = file.substr(field, 17);
    if (date < lastDate)
      return testing::AssertionFailure() << link << " added at " << date << ", before " << lastDate;
    lastDate = date;
  }
  int last = -1, notes = 0;
  const std::string common = links[0].substr(0, links[0].size() - 1);
  for (std::size_t at = monitored.find(common); at != std::string::npos;
       at = monitored.find(common, at + 1)) {
    const int n = monitored[at + common.size()] - '0';
    if (n < last) return testing::AssertionFailure() << "notified " << n << " after " << last;
    last = n;
    ++notes;
  }
  if (notes == 0) return testing::AssertionFailure() << "no notification";
  return testing::AssertionSuccess();
}

class GnomeDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!MutterSession::Get().ok()) GTEST_SKIP() << MutterSession::Get().why();
    // Nothing of an earlier test on the clipboard.
    Sh("wl-copy --clear >/dev/null 2>&1");
    program_ = std::make_unique<RunningProgram>(std::map<std::string, std::string>{},
                                                MutterSession::Get().environment());
    ASSERT_TRUE(program_->start()) << "no Zelkova window on mutter's XWayland";
  }
  void TearDown() override {
    if (copier_ > 0) {
      ::kill(copier_, SIGTERM);
      ::waitpid(copier_, nullptr, 0);
    }
    program_.reset();
  }

  void expectAllKeptInOrder(const std::vector<std::string>& links) {
    EXPECT_TRUE(
        WaitFor([&] { return AllKept(program_->read("links.txt"), links); }, kCaptureTimeoutMs));
    const std::string file = program_->read("links.txt");
    EXPECT_TRUE(AllKept(file, links)) << file;
    EXPECT_TRUE(InOrder(file, MutterSession::Get().bus().monitored(), links)) << file;
  }

  std::unique_ptr<RunningProgram> program_;
  pid_t copier_ = -1;
};

TEST_F(GnomeDesktop, TenLinksCopiedQuicklyWithWlCopyAreAllKeptInOrder) {
  const auto links = TenLinks("wl-copy");
  for (const std::string& link : links) {
    Sh("wl-copy " + Quoted(link) + " >/dev/null 2>&1");
    std::this_thread::sleep_for(std::chrono::milliseconds(kGapMs));
  }
  expectAllKeptInOrder(links);
}

// A GTK 3 program's copy reaches X11 as two owner changes a few milliseconds
// apart, both read as one copy; the next copy follows 0.3 s later, with the
// program's own window focused.
TEST_F(GnomeDesktop, TenLinksCopiedQuicklyInAGtkProgramAreAllKeptInOrder) {
  const auto links = TenLinks("gtk");
  const std::string out = MutterSession::Get().scratch() + "copier.out";
  std::vector<std::string> args = {"/usr/bin/python3", ZELKOVA_TESTS "/gnome/gtk_copier.py",
                                   std::to_string(kGtkGapMs)};
  args.insert(args.end(), links.begin(), links.end());
  copier_ = ::fork();
  if (copier_ == 0) {
    ::setenv("GDK_BACKEND", "wayland", 1);
    ::freopen(out.c_str(), "w", stdout);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ASSERT_TRUE(
      WaitFor([&] { return ReadFile(out).find("done") != std::string::npos; }, kCaptureTimeoutMs))
      << "the copier never had the focus: " << ReadFile(out);
  expectAllKeptInOrder(links);
}

}  // namespace
}  // namespace zk::test

// Without mutter to test on, the whole run counts as skipped (exit 77).
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  auto& desktop = zk::test::MutterSession::Get();
  if (!desktop.ok()) {
    std::printf("SKIPPED: the GNOME desktop tests need a headless mutter: %s\n",
                desktop.why().c_str());
    return 77;
  }
  return RUN_ALL_TESTS();
}
