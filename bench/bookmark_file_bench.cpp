// The bookmark file against the tools a user would compare with, on the same
// files: reading and ordering links.txt (cat, sort -f), and a search key
// press (grep -ciF, one memmem pass over an upper-cased copy, and the memory
// floor: one memchr pass for a byte that is not there).
//
// The files are made once, from a fixed seed, into a cache folder outside the
// repository ($ZELKOVA_BENCH_CACHE, else ~/.cache/zelkova-bench): 10,000,
// 100,000 and 1,000,000 lines, about one in twenty with letters outside ASCII.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>

#include "bench_support.h"
#include "bookmarks/link_file.h"
#include "bookmarks/search.h"
#include "core/file_io.h"
#include "core/text.h"
#include "support/fakes.h"

namespace zk {
namespace {

using bench::CacheFolder;
using bench::RunQuiet;

// The folder that holds links.txt with n lines, made on first use.
std::string LinksFolder(int n) {
  const std::string dir = CacheFolder() + "links-" + std::to_string(n) + "/";
  const std::string file = dir + "links.txt";
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0) return dir;
  ::mkdir(dir.c_str(), 0755);
  std::mt19937 rng(20261216);
  const char* words[] = {"news", "music", "linux", "recipes", "travel", "code", "tag1"};
  std::ofstream out(file + ".part", std::ios::binary);
  for (int i = 0; i < n; ++i) {
    out << "https://www.site" << rng() % 20000 << ".example/"
        << ((rng() % 20 == 0) ? "straße-été-über-" : "some-article-") << "kw" << rng() % 1000
        << "/item" << i << "?ref=feed^" << words[rng() % 7] << "^" << rng() % 50 << "^2"
        << rng() % 4 << ".0" << 1 + rng() % 9 << ".1" << rng() % 9 << " 10:11:1" << rng() % 10
        << "^24.01.02 03:04:05\n";
  }
  out.close();
  std::rename((file + ".part").c_str(), file.c_str());
  return dir;
}

// Start-up's part: links.txt read into the shared line store, sorted by
// path and searched with the empty text.
void BM_LoadAndRefresh(benchmark::State& state) {
  const std::string dir = LinksFolder(static_cast<int>(state.range(0)));
  test::FakeApp f;
  f.setBookmarks({});
  f.app.state.ProgramFolder = dir;
  f.app.state.List.SortKey = "path";
  for (auto _ : state) LoadLinks(f.app);
  state.counters["lines"] = static_cast<double>(f.app.state.FavList.size());
}
BENCHMARK(BM_LoadAndRefresh)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_Cat(benchmark::State& state) {
  const std::string file = LinksFolder(static_cast<int>(state.range(0))) + "links.txt";
  for (auto _ : state)
    if (RunQuiet({"cat", file}) != 0) state.SkipWithError("cat failed");
}
BENCHMARK(BM_Cat)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_SortF(benchmark::State& state) {
  const std::string file = LinksFolder(static_cast<int>(state.range(0))) + "links.txt";
  for (auto _ : state)
    if (RunQuiet({"sort", "-f", file}, "C") != 0) state.SkipWithError("sort failed");
}
BENCHMARK(BM_SortF)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// One key press on the loaded list: a text that shares nothing with the one
// before, so nothing is narrowed.
void BM_SearchLoaded(benchmark::State& state) {
  test::FakeApp f;
  f.setBookmarks({});
  f.app.state.ProgramFolder = LinksFolder(static_cast<int>(state.range(0)));
  f.app.state.List.SortKey = "path";
  LoadLinks(f.app);
  const std::string texts[] = {"kw123/", "kw456/"};
  int k = 0;
  for (auto _ : state) {
    SearchFavs(f.app, texts[k++ & 1]);
    benchmark::DoNotOptimize(f.app.state.List.ViewList.data());
  }
  state.counters["shown"] = static_cast<double>(f.app.state.List.ViewList.size());
}
BENCHMARK(BM_SearchLoaded)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_GrepCiF(benchmark::State& state) {
  const std::string file = LinksFolder(static_cast<int>(state.range(0))) + "links.txt";
  const std::string count = bench::CacheFolder() + "grep-count.txt";
  for (auto _ : state)
    if (RunQuiet({"grep", "-ciF", "kw123/", file}, nullptr, count.c_str()) > 256)
      state.SkipWithError("grep failed");
}
BENCHMARK(BM_GrepCiF)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The upper-cased copy of the same file in one buffer.
std::string UpperBuffer(int n) {
  const auto content = ReadWholeFile(LinksFolder(n) + "links.txt", nullptr);
  return UpperCase(content ? *content : std::string());
}

void BM_MemmemUpper(benchmark::State& state) {
  const std::string blob = UpperBuffer(static_cast<int>(state.range(0)));
  const std::string needles[] = {"KW123/", "KW456/"};
  int k = 0;
  for (auto _ : state) {
    const std::string& n = needles[k++ & 1];
    std::size_t hits = 0;
    const char* p = blob.data();
    const char* end = p + blob.size();
    while (const void* h = memmem(p, static_cast<std::size_t>(end - p), n.data(), n.size())) {
      ++hits;
      const void* nl = memchr(h, '\n', static_cast<std::size_t>(end - static_cast<const char*>(h)));
      if (!nl) break;
      p = static_cast<const char*>(nl) + 1;
    }
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_MemmemUpper)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The memory floor: one pass over the buffer for a byte it does not hold.
void BM_MemchrFloor(benchmark::State& state) {
  const std::string blob = UpperBuffer(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(memchr(blob.data(), '\x01', blob.size()));
}
BENCHMARK(BM_MemchrFloor)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zk

BENCHMARK_MAIN();
