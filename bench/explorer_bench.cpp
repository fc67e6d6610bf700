// How the explorer scales: listing a folder of 100,000 files (the whole
// listing with its parts, and the worker's read and orders alone) beside the
// same listing by find -L in the same run, the name order at its limit of 4,999
// files, painting 100 and 100,000 entries, and the file search over 50
// remembered folders of 2,000 entries beside find -iname.
//
// The folders are made once in a cache folder outside the repository
// ($XDG_CACHE_HOME/zelkova-bench-data, else /tmp/zelkova-bench-data) and kept
// for the next run.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_support.h"
#include "explorer/file_search.h"
#include "explorer/listing.h"
#include "support/fakes.h"
#include "ui/paint/cairo_canvas.h"
#include "ui/paint/file_list_paint.h"

namespace zk {
namespace {

using bench::CacheFolder;
using bench::RunQuiet;

using test::FakeApp;

constexpr const char* kWords[] = {"alpha",   "bravo", "charlie", "delta", "echo",
                                  "foxtrot", "golf",  "hotel",   "india", "juliet"};

// A folder of n small files named by index and one of the words, made once:
// a marker beside it says it is complete.
std::string FilesFolder(const std::string& name, int n) {
  const std::string dir = CacheFolder() + name;
  const std::string done = dir + ".done";
  if (::access(done.c_str(), F_OK) == 0) return dir;
  ::mkdir(dir.c_str(), 0755);
  char file[96];
  for (int i = 0; i < n; ++i) {
    std::snprintf(file, sizeof file, "%s/item-%06d-%s.dat", dir.c_str(), i, kWords[i % 10]);
    const int fd = ::open(file, O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0) std::abort();
    // Sizes vary, so the size texts do.
    if (::ftruncate(fd, (i * 37) % 5000) != 0) std::abort();
    ::close(fd);
  }
  test::WriteFile(done, "");
  return dir;
}

void Prepare(FakeApp& f) {
  f.setBookmarks(std::vector<std::string>(20, "p^^0^^"));
}

void BM_ListFolder(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string dir = FilesFolder("files" + std::to_string(n), n);
  FakeApp f;
  Prepare(f);
  f.app.state.Explorer.SortMode = state.range(1) ? FileOrder::Size : FileOrder::Name;
  for (auto _ : state) {
    ListFolder(f.app, dir, "");
    benchmark::DoNotOptimize(f.app.state.Explorer.FileList.data());
  }
  state.counters["entries"] = static_cast<double>(f.app.state.Explorer.FileList.size());
  state.SetLabel(state.range(1) ? "size order" : "name order");
}
// 100,000 files: the name order is skipped above 4,999; 4,999 files: the
// largest folder still sorted by name.
BENCHMARK(BM_ListFolder)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Args({4999, 0})
    ->Unit(benchmark::kMillisecond);

// The read and the orders alone, as the worker runs them: no parts, no
// panel.
void BM_ReadListing(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string dir = FilesFolder("files" + std::to_string(n), n);
  const FileOrder order = state.range(1) ? FileOrder::Size : FileOrder::Name;
  std::size_t entries = 0;
  for (auto _ : state) {
    const FolderListing listing = ReadListing(dir, order);
    entries = listing.entries.size();
    benchmark::DoNotOptimize(listing.entries.data());
  }
  state.counters["entries"] = static_cast<double>(entries);
  state.SetLabel(state.range(1) ? "size order" : "name order");
}
BENCHMARK(BM_ReadListing)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond);

// The floor: find -L reading and examining the same folder.
void BM_FindPrintf(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string dir = FilesFolder("files" + std::to_string(n), n);
  for (auto _ : state)
    if (RunQuiet({"find", "-L", dir, "-maxdepth", "1", "-printf", "%s %T@ %f\n"}) != 0)
      state.SkipWithError("find failed");
}
BENCHMARK(BM_FindPrintf)->Arg(100000)->Arg(4999)->Unit(benchmark::kMillisecond);

// One repaint of the file panel: only the rows that fit are read.
void BM_PaintFileList(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  FakeApp f;
  Prepare(f);
  for (int i = 0; i < n; ++i)
    f.app.state.Explorer.FileList.emplace_back("/d/item-" + std::to_string(i) + ".jpg", i * 37,
                                               1700000000);
  f.app.state.Explorer.scrollTo(n / 2);
  f.app.state.Settings.FontName = "DejaVu Sans";
  const int W = 700, H = 750;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
  cairo_t* cr = cairo_create(surface);
  {
    CairoCanvas canvas(cr, W, H);
    for (auto _ : state) PaintBox1Paint(f.app, f.app.clock.now(), canvas);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  state.counters["rows"] = f.app.state.Metrics.RowsFit + 1;
}
BENCHMARK(BM_PaintFileList)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond);

std::vector<std::string> SearchFolders() {
  std::vector<std::string> dirs;
  for (int i = 0; i < 50; ++i) dirs.push_back(FilesFolder("search" + std::to_string(i), 2000));
  return dirs;
}

void BM_FindFiles(benchmark::State& state) {
  const auto dirs = SearchFolders();
  FakeApp f;
  Prepare(f);
  for (const auto& d : dirs) f.app.state.Explorer.Dirs.add(d);
  for (auto _ : state) {
    FindFiles(f.app, "Golf");
    benchmark::DoNotOptimize(f.app.state.Explorer.FileList.data());
  }
  state.counters["found"] = static_cast<double>(f.app.state.Explorer.FileList.size());
}
BENCHMARK(BM_FindFiles)->Unit(benchmark::kMillisecond);

// The floor: find over the same 50 folders, names only.
void BM_FindIname(benchmark::State& state) {
  const auto dirs = SearchFolders();
  std::vector<std::string> args{"find"};
  args.insert(args.end(), dirs.begin(), dirs.end());
  for (const char* a : {"-maxdepth", "1", "-iname", "*golf*"}) args.emplace_back(a);
  for (auto _ : state)
    if (RunQuiet(args) != 0) state.SkipWithError("find failed");
}
BENCHMARK(BM_FindIname)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zk

BENCHMARK_MAIN();
