// How the long file operations compare with the system's own tools, side by
// side in one run: the MD5 digest of a 1 GiB file (read from the page cache)
// against md5sum on the same file, and deleting a tree of 100,000 files
// against rm -r on an identical tree.
//
// The data lives outside the repository, in $ZELKOVA_BENCH_CACHE or else
// ~/.cache/zelkova-bench; the 1 GiB file is made once and kept there. The
// trees are made anew before each timed deletion (not timed).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_support.h"
#include "explorer/file_ops.h"

namespace zk {
namespace {

using bench::CacheFolder;
using bench::RunQuiet;

namespace fs = std::filesystem;

constexpr std::uint64_t kBigFileBytes = 1ull << 30;
constexpr int kTreeFolders = 100;
constexpr int kTreeFilesPerFolder = 1000;

// Random content, so no file system can store it more cheaply than it reads.
const std::string& BigFile() {
  static const std::string path = [] {
    const std::string p = CacheFolder() + "md5-1GiB.bin";
    std::error_code ec;
    if (fs::file_size(p, ec) == kBigFileBytes) return p;
    const std::string part = p + ".part";
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot write " + part);
    std::mt19937_64 rng(1);
    std::vector<std::uint64_t> buf((1 << 20) / sizeof(std::uint64_t));
    for (std::uint64_t done = 0; done < kBigFileBytes; done += 1 << 20) {
      for (auto& w : buf) w = rng();
      if (::write(fd, buf.data(), 1 << 20) != 1 << 20) throw std::runtime_error("short write");
    }
    ::close(fd);
    fs::rename(part, p);
    return p;
  }();
  return path;
}

void WarmUp(const std::string& path) {
  benchmark::DoNotOptimize(Md5OfFile(path));
}

void BM_Md5Zelkova(benchmark::State& state) {
  const std::string& path = BigFile();
  WarmUp(path);
  for (auto _ : state) {
    const DigestResult r = Md5OfFile(path);
    if (!r.ok()) state.SkipWithError(r.reason.c_str());
    benchmark::DoNotOptimize(r.digest);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBigFileBytes));
}
BENCHMARK(BM_Md5Zelkova)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Md5sum(benchmark::State& state) {
  const std::string& path = BigFile();
  WarmUp(path);
  for (auto _ : state)
    if (RunQuiet({"md5sum", path}) != 0) state.SkipWithError("md5sum failed");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBigFileBytes));
}
BENCHMARK(BM_Md5sum)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// 100 folders of 1000 empty files each, under a fresh name in the cache.
std::string MakeTree(const std::string& name) {
  const std::string root = CacheFolder() + name;
  std::error_code ec;
  fs::remove_all(root, ec);
  fs::create_directories(root);
  for (int d = 0; d < kTreeFolders; ++d) {
    const std::string dir = root + "/d" + std::to_string(d);
    ::mkdir(dir.c_str(), 0755);
    for (int f = 0; f < kTreeFilesPerFolder; ++f) {
      const int fd = ::open((dir + "/file-" + std::to_string(f) + ".txt").c_str(),
                            O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      if (fd >= 0) ::close(fd);
    }
  }
  ::sync();
  return root;
}

void BM_DeleteTreeZelkova(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const std::string root = MakeTree("tree-zelkova");
    state.ResumeTiming();
    const DeleteResult r = DeleteTree(root);
    if (!r.ok()) state.SkipWithError((r.item + ": " + r.reason).c_str());
  }
  state.SetItemsProcessed(state.iterations() * kTreeFolders * kTreeFilesPerFolder);
}
BENCHMARK(BM_DeleteTreeZelkova)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DeleteTreeRm(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const std::string root = MakeTree("tree-rm");
    state.ResumeTiming();
    if (RunQuiet({"rm", "-r", root}) != 0) state.SkipWithError("rm -r failed");
  }
  state.SetItemsProcessed(state.iterations() * kTreeFolders * kTreeFilesPerFolder);
}
BENCHMARK(BM_DeleteTreeRm)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zk

BENCHMARK_MAIN();
