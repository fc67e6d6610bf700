// How the bookmark features scale: a search key press, the five sorts,
// capturing a link, painting the list, and the memory a large list takes.
// Each figure comes with its floor measured in the same run (one memmem pass,
// std::sort with memcmp).
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>

#include "bookmarks/edit.h"
#include "bookmarks/fav_record.h"
#include "bookmarks/link_file.h"
#include "bookmarks/search.h"
#include "bookmarks/search_index.h"
#include "bookmarks/sort.h"
#include "core/allocator.h"
#include "core/file_io.h"
#include "core/file_writer.h"
#include "core/text.h"
#include "support/fakes.h"
#include "ui/paint/bookmark_list_paint.h"
#include "ui/paint/cairo_canvas.h"

namespace zk {
namespace {

using test::FakeApp;

// About 115 bytes a line, like a links.txt of captured links; one line in
// fifty holds letters outside ASCII. The "kwNNNN" word occurs in one line in
// a thousand for each value.
std::vector<std::string> MakeLines(int n) {
  std::mt19937 rng(42);
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(n));
  char kw[16];
  for (int i = 0; i < n; ++i) {
    std::snprintf(kw, sizeof kw, "kw%04u", static_cast<unsigned>(rng() % 1000));
    std::string l = "https://www.site" + std::to_string(rng() % 5000) + ".example/articles/2023/";
    l += (i % 50 == 0) ? "straße-été-" : "some-path-";
    l += kw;
    l += "/item" + std::to_string(i) + "?ref=feed^tag1 news^" + std::to_string(rng() % 50);
    l += "^23.04.05 10:11:" + std::to_string(10 + rng() % 50) + "^24.01.02 03:04:05";
    lines.push_back(std::move(l));
  }
  return lines;
}

// The lines as a load gives them: cut from one block, as the file is read.
void Use(FakeApp& f, const std::vector<std::string>& lines) {
  f.setBookmarks({});
  f.app.state.FavList.assign(LinesOfContent(JoinLines(lines)));
  f.app.state.Lang.ItemsFound = "items-found";
}

// Key presses that alternate between two texts sharing nothing, so that
// nothing is narrowed.
void SearchAlternately(benchmark::State& state, const std::string& a, const std::string& b) {
  FakeApp f;
  Use(f, MakeLines(static_cast<int>(state.range(0))));
  int k = 0;
  for (auto _ : state) {
    SearchFavs(f.app, (k++ & 1) ? b : a);
    benchmark::DoNotOptimize(f.app.state.List.rows().data());
  }
  state.counters["shown"] = static_cast<double>(f.app.state.List.size());
}

// One key press with a rare text.
void BM_SearchKeyPress(benchmark::State& state) {
  SearchAlternately(state, "kw0123", "kw0456");
}
BENCHMARK(BM_SearchKeyPress)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A text every line holds ("articles" is in every generated path): the
// search's cost per hit, and the list of a million lines on show.
void BM_SearchEveryLineMatches(benchmark::State& state) {
  SearchAlternately(state, "articles", "example");
}
BENCHMARK(BM_SearchEveryLineMatches)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The text grows by a letter: only the last matches are looked at again.
void BM_SearchNarrowing(benchmark::State& state) {
  FakeApp f;
  Use(f, MakeLines(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    state.PauseTiming();
    SearchFavs(f.app, "kw01");
    state.ResumeTiming();
    SearchFavs(f.app, "kw012");
  }
}
BENCHMARK(BM_SearchNarrowing)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The floor: one memmem pass over an upper-cased copy held in one buffer.
void BM_MemmemPass(benchmark::State& state) {
  std::string blob;
  for (const auto& l : MakeLines(static_cast<int>(state.range(0)))) blob += AsciiUpper(l) + "\n";
  const std::string needles[] = {"KW0123", "KW0456"};
  int k = 0;
  for (auto _ : state) {
    const std::string& n = needles[k++ & 1];
    std::size_t hits = 0;
    const char* p = blob.data();
    const char* end = p + blob.size();
    while (const void* h = memmem(p, static_cast<std::size_t>(end - p), n.data(), n.size())) {
      ++hits;
      p = static_cast<const char*>(
              memchr(h, '\n', static_cast<std::size_t>(end - static_cast<const char*>(h)))) +
          1;
    }
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_MemmemPass)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// RefreshFavs from a shuffled list, in each of the five orders.
void BM_RefreshFavs(benchmark::State& state) {
  FakeApp f;
  auto texts = MakeLines(100000);
  std::shuffle(texts.begin(), texts.end(), std::mt19937(1));
  Use(f, texts);
  const std::vector<Line> lines = ToLines(texts);
  const BookmarkOrderRow& order = kBookmarkOrders[static_cast<std::size_t>(state.range(0))];
  f.app.state.List.setOrder(order.order);
  for (auto _ : state) {
    state.PauseTiming();
    f.app.state.FavList.assign(lines);
    state.ResumeTiming();
    RefreshFavs(f.app);
  }
  state.SetLabel(order.name);
}
BENCHMARK(BM_RefreshFavs)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The floor for the text orders: std::sort of the same rows with memcmp.
void BM_StdSortMemcmp(benchmark::State& state) {
  auto lines = MakeLines(100000);
  std::shuffle(lines.begin(), lines.end(), std::mt19937(1));
  for (auto _ : state) {
    state.PauseTiming();
    auto rows = lines;
    state.ResumeTiming();
    std::sort(rows.begin(), rows.end(), [](const std::string& a, const std::string& b) {
      const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
      return c != 0 ? c < 0 : a.size() < b.size();
    });
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(BM_StdSortMemcmp)->Unit(benchmark::kMillisecond);

// Capturing one link into a list the last refresh sorted, in each order:
// the line goes to its place, links.txt is written atomically, the list on
// show follows. Compare with "atomic write" of BM_CaptureParts, the save
// alone.
void BM_CaptureLink(benchmark::State& state) {
  FakeApp f;
  // The real files, as the program writes them: the tests' store keeps a
  // copy of every write, which the program never makes.
  f.app.state.Saves.useStore(nullptr);
  Use(f, MakeLines(100000));
  const BookmarkOrderRow& order = kBookmarkOrders[static_cast<std::size_t>(state.range(0))];
  f.app.state.List.setOrder(order.order);
  RefreshFavs(f.app);
  int n = 0;
  for (auto _ : state) AddFav(f.app, "https://captured.example/" + std::to_string(n++), "tag1");
  state.SetLabel(order.name);
}
BENCHMARK(BM_CaptureLink)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(20);

// The parts of a capture, to see what dominates.
void BM_CaptureParts(benchmark::State& state) {
  FakeApp f;
  Use(f, MakeLines(100000));
  std::string error;
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0:
        WriteFileAtomic(f.path("links.txt"), LinesFileContent(f.app.state.FavList.lines()), &error);
        break;
      case 1:
        RefreshFavs(f.app);
        break;
      default:
        SearchFavs(f.app, "");
        break;
    }
  }
  static const char* kParts[] = {"atomic write", "refresh (sort + search + select)", "show all"};
  state.SetLabel(kParts[state.range(0)]);
}
BENCHMARK(BM_CaptureParts)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(20);

// One step of the selection (an arrow key) in a sorted list with every line
// shown: SelectFav finds the row's line in FavList.
void BM_SelectRow(benchmark::State& state) {
  FakeApp f;
  auto texts = MakeLines(static_cast<int>(state.range(0)));
  std::shuffle(texts.begin(), texts.end(), std::mt19937(1));
  Use(f, texts);
  f.app.state.List.setOrder(BookmarkOrder::Path);
  RefreshFavs(f.app);
  int row = static_cast<int>(state.range(0) / 2);
  for (auto _ : state) SelectFav(f.app, row++);
}
BENCHMARK(BM_SelectRow)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// What the selection step did before: the scan of FavList from its end for
// the row's line.
void BM_SelectRowByScan(benchmark::State& state) {
  FakeApp f;
  auto texts = MakeLines(static_cast<int>(state.range(0)));
  std::shuffle(texts.begin(), texts.end(), std::mt19937(1));
  Use(f, texts);
  f.app.state.List.setOrder(BookmarkOrder::Path);
  RefreshFavs(f.app);
  std::size_t row = static_cast<std::size_t>(state.range(0) / 2);
  for (auto _ : state) {
    benchmark::DoNotOptimize(FavIndex(f.app, f.app.state.List.rows()[row]));
    row = (row + 1) % f.app.state.List.size();
  }
}
BENCHMARK(BM_SelectRowByScan)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_PaintList(benchmark::State& state) {
  FakeApp f;
  Use(f, MakeLines(static_cast<int>(state.range(0))));
  f.app.state.List.showAll(f.app.state.FavList);
  f.app.state.Settings.FontName = "DejaVu Sans";
  f.app.state.List.select(static_cast<int>(state.range(0) / 2));
  const int W = 1000;
  const int H = f.app.state.Metrics.component[Index(Component::BoxSearch)].height;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
  cairo_t* cr = cairo_create(surface);
  for (auto _ : state) {
    f.app.state.List.setTop(static_cast<int>(state.range(0) / 2));
    CairoCanvas canvas(cr, W, H);
    BoxSearchPaint(f.app, canvas);
    cairo_surface_flush(surface);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_PaintList)->Arg(100)->Arg(1000000)->Unit(benchmark::kMillisecond);

long RssKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// The child side of BM_MemoryOfAMillion, run as a new program: loads
// folder/links.txt as at start-up and writes the growth of its resident
// memory in kB to fd.
constexpr const char* kMemoryChild = "--memory-child";

int MemoryChild(const std::string& folder, int fd) {
  ReturnLargeBlocksToTheSystem();  // as the program does first
  test::FakeScreen screen;
  test::FakeDialogs dialogs;
  test::FakeDesktop desktop;
  test::FakeNotifier notifier;
  test::FakeClipboard clipboard;
  test::FakeClock clock;
  test::FakeRandom random;
  test::FakeTimers timers;
  test::FakeWorker worker;
  App app(screen, dialogs, desktop, notifier, clipboard, clock, random, timers, worker);
  app.state.ProgramFolder = folder;
  const long before = RssKb();
  LoadLinks(app);
  const long grown = RssKb() - before;
  return write(fd, &grown, sizeof grown) == sizeof grown ? 0 : 1;
}

// 1,000,000 bookmarks loaded from links.txt as at start-up (FavList, the
// search index, ViewList sharing every line), measured in a freshly
// started process: a forked one would inherit this one's heap, whose freed
// space the load would fill without growing the count.
void BM_MemoryOfAMillion(benchmark::State& state) {
  test::TempFolder folder;
  const std::string content = JoinLines(MakeLines(1000000));
  test::WriteFile(folder.path() + "links.txt", content);
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) return;
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execl("/proc/self/exe", "zelkova_bench", kMemoryChild, folder.path().c_str(), fd.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    long grown = 0;
    if (read(fds[0], &grown, sizeof grown) != sizeof grown) grown = -1;
    waitpid(pid, nullptr, 0);
    close(fds[0]);
    state.counters["file_MB"] = static_cast<double>(content.size()) / 1e6;
    state.counters["rss_growth_MB"] = static_cast<double>(grown) * 1024 / 1e6;
    state.counters["ratio"] =
        static_cast<double>(grown) * 1024 / static_cast<double>(content.size());
  }
}
BENCHMARK(BM_MemoryOfAMillion)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zk

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == zk::kMemoryChild)
    return zk::MemoryChild(argv[2], std::atoi(argv[3]));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
