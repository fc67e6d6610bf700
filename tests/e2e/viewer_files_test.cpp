// The image viewer in the real window on hostile files: a picture rewritten
// while the viewer steps over it, headers that claim billions of pixels, a
// named pipe under a picture's name. The window must live on, keep
// answering keys and stay small.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "support/file_panel_rows.h"
#include "support/program_runner.h"

namespace zk {
namespace {

using test::Sh;

std::string Be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// The program's peak resident memory in kilobytes (VmHWM), or -1.
long PeakKilobytes(const test::RunningProgram& p) {
  const std::string pid = Sh("xdotool getwindowpid " + p.window() + " 2>/dev/null");
  if (pid.empty()) return -1;
  const std::string line =
      Sh("grep VmHWM /proc/" + pid.substr(0, pid.find('\n')) + "/status 2>/dev/null");
  const auto digits = line.find_first_of("0123456789");
  return digits == std::string::npos ? -1 : std::strtol(line.c_str() + digits, nullptr, 10);
}

bool Near(Color a, Color b) {
  auto ch = [](Color c, int shift) { return static_cast<int>((c >> shift) & 255); };
  for (int s : {0, 8, 16})
    if (std::abs(ch(a, s) - ch(b, s)) > 24) return false;
  return true;
}

// The search line takes commands only with more than five bookmarks.
std::string SixLinks() {
  std::string links;
  for (int i = 1; i <= 6; ++i)
    links += "https://example.com/p" + std::to_string(i) +
             "^tag^0^24.05.01 09:00:00^24.05.01 09:00:00\n";
  return links;
}

struct ViewerDesk {
  test::TempFolder desk;
  std::string pics = desk.path() + "pics";
  std::string other = desk.path() + "other";
  ViewerDesk() {
    ::mkdir(pics.c_str(), 0755);
    ::mkdir(other.c_str(), 0755);
  }
  // The folder list needs two folders before "-d" picks one.
  std::string dirs() const { return pics + "\n" + other + "\n"; }
  std::string at(const std::string& name) const { return pics + "/" + name; }
  void convert(const std::string& args, const std::string& name) const {
    ASSERT_EQ(Sh("convert " + args + " '" + at(name) + "' && echo ok"), "ok\n") << name;
  }
};

// Shows the remembered folder and opens the viewer on its first entry.
void OpenFirst(test::RunningProgram& p, const Rect& configured) {
  p.type("pics-d");
  // The listing arrives from the worker with its first entry selected.
  ASSERT_TRUE(test::WaitForFilePanel(p, -1, 0));
  p.key("Home Return");
  const bool opened = test::WaitFor([&] { return p.geometry().height > configured.height; }, 10000);
  if (!opened) p.screenshot("/tmp/vt/shot.png");
  ASSERT_TRUE(opened) << "the viewer did not open";
}

Color Centre(const test::RunningProgram& p) {
  const Rect g = p.geometry();
  return p.pixel(g.width / 2, g.height / 2);
}

// Another program rewrites one of the pictures in place, over and over (cut
// to nothing, then written again), while the user steps back and forth
// across it. The decode reads the file as it is; the window never dies.
TEST(ViewerFiles, APictureRewrittenWhileSteppedNeverKillsTheWindow) {
  ViewerDesk d;
  d.convert("-size 200x150 xc:red", "a.png");
  // Large and noisy: its decode takes long enough to be caught mid-way.
  d.convert("-size 2400x1800 plasma:fractal -depth 8", "b.png");
  d.convert("-size 200x150 xc:blue", "c.png");
  const std::string content = test::ReadFile(d.at("b.png"));
  test::RunningProgram p({{"dirs.txt", d.dirs()}, {"links.txt", SixLinks()}});
  ASSERT_TRUE(p.start());
  const Rect configured = p.geometry();
  OpenFirst(p, configured);

  std::atomic<bool> stop{false};
  std::atomic<int> rewrites{0};
  std::thread writer([&] {
    const std::string path = d.at("b.png");
    while (!stop) {
      const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      if (fd < 0) continue;
      for (std::size_t at = 0; at < content.size() && !stop;) {
        const ssize_t k =
            ::write(fd, content.data() + at, std::min<std::size_t>(65536, content.size() - at));
        if (k <= 0) break;
        at += static_cast<std::size_t>(k);
      }
      ::close(fd);
      ++rewrites;
    }
  });
  for (int i = 0; i < 30 && p.running(); ++i) p.key(i % 3 == 2 ? "Up" : "Down");
  // Let the decodes started by the last steps run into the rewrites too.
  test::WaitFor([&] { return rewrites > 200 || !p.running(); }, 8000);
  stop = true;
  writer.join();
  ASSERT_TRUE(p.running()) << "the window died while the picture was rewritten";
  // And it still answers: Escape closes the viewer.
  p.key("Escape");
  EXPECT_TRUE(test::WaitFor([&] { return p.geometry().height == configured.height; }, 10000));
  EXPECT_TRUE(p.running());
}

// Pictures whose headers claim 60000 x 60000 pixels, and a named pipe called
// z.png, among ordinary pictures: stepping over them keeps the window
// answering, the next ordinary picture shows, and the program stays small.
TEST(ViewerFiles, BombsAndAPipeAreSteppedOverAndMemoryStaysSmall) {
  ViewerDesk d;
  d.convert("-size 200x150 xc:red", "a.png");
  const std::string ihdr = "IHDR" + Be32(60000) + Be32(60000) + std::string("\x08\x06\0\0\0", 5);
  test::WriteFile(d.at("b-bomb.png"), std::string("\x89PNG\r\n\x1a\n", 8) + Be32(13) + ihdr +
                                          Be32(0) + Be32(0) + "IEND" + Be32(0));
  // A real JPEG's header with its sizes set to 60000 x 60000.
  d.convert("-size 64x64 xc:gray", "c-bomb.jpg");
  std::string jpeg = test::ReadFile(d.at("c-bomb.jpg"));
  const auto sof = jpeg.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  jpeg.replace(sof + 5, 4, "\xEA\x60\xEA\x60");
  test::WriteFile(d.at("c-bomb.jpg"), jpeg);
  d.convert("-size 200x150 xc:blue", "d.png");
  ASSERT_EQ(::mkfifo(d.at("z.png").c_str(), 0600), 0);
  test::RunningProgram p({{"dirs.txt", d.dirs()}, {"links.txt", SixLinks()}});
  ASSERT_TRUE(p.start());
  const Rect configured = p.geometry();
  OpenFirst(p, configured);
  ASSERT_TRUE(test::WaitFor([&] { return Near(Centre(p), MakeColor(255, 0, 0)); }, 10000));

  // Over both bombs to the blue picture: it shows, so neither the window nor
  // the worker is held up.
  p.key("Down Down Down");
  EXPECT_TRUE(test::WaitFor([&] { return Near(Centre(p), MakeColor(0, 0, 255)); }, 10000))
      << "the picture after the bombs never showed";
  // Onto the pipe, and past it round to the first picture.
  p.key("Down");
  p.key("Down");
  EXPECT_TRUE(test::WaitFor([&] { return Near(Centre(p), MakeColor(255, 0, 0)); }, 10000))
      << "the picture after the pipe never showed";
  // And back onto the pipe and the bombs with Up: still answering.
  p.key("Up Up Up");
  p.key("Escape");
  EXPECT_TRUE(test::WaitFor([&] { return p.geometry().height == configured.height; }, 10000));
  ASSERT_TRUE(p.running());
  const long peak = PeakKilobytes(p);
  ASSERT_GT(peak, 0);
  RecordProperty("peak_resident_kb", static_cast<int>(peak));
  EXPECT_LT(peak, 200 * 1024) << "peak resident memory in KB";
}

// F2 on a picture in the viewer renames it: the viewer gives way to the
// explorer, whose rename box opens in sight.
TEST(ViewerFiles, F2InTheViewerOpensTheRenameBoxInSight) {
  ViewerDesk d;
  d.convert("-size 200x150 xc:red", "a.png");
  d.convert("-size 200x150 xc:blue", "b.png");
  d.convert("-size 200x150 xc:green", "c.png");
  test::RunningProgram p({{"dirs.txt", d.dirs()}, {"links.txt", SixLinks()}});
  ASSERT_TRUE(p.start());
  const Rect configured = p.geometry();
  OpenFirst(p, configured);
  p.key("Down");
  ASSERT_TRUE(test::WaitFor([&] { return Near(Centre(p), MakeColor(0, 0, 255)); }, 10000));
  p.key("F2");
  ASSERT_TRUE(test::WaitFor([&] { return p.geometry().height == configured.height; }, 10000))
      << "the viewer still covers the rename box";
  p.key("ctrl+a");
  p.type("renamed.png");
  p.key("Return");
  EXPECT_TRUE(test::WaitFor([&] { return ::access(d.at("renamed.png").c_str(), F_OK) == 0; }));
  EXPECT_NE(::access(d.at("b.png").c_str(), F_OK), 0);
}

}  // namespace
}  // namespace zk
