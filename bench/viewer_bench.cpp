// How fast the viewer shows a photo, refuses a picture too large to decode,
// writes a progressive JPEG and steps to an image decoded ahead. Each figure comes with its
// reference measured in the same run: gdk_pixbuf_new_from_file_at_scale and a full decode plus
// scale for showing, cjpeg -progressive -quality 92 for writing.
//
// The pictures are made once into ~/.cache/zelkova-bench (or
// $XDG_CACHE_HOME/zelkova-bench): a 6000 x 4000 JPEG with an orientation tag
// and a 3000 x 2000 one.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>

#include "bench_support.h"
#include "support/fakes.h"
#include "viewer/image_file.h"
#include "viewer/step.h"
#include "viewer/viewer_commands.h"

extern char** environ;

namespace zk {
namespace {

using bench::CacheFolder;

// A photo-like picture: smooth gradients with fine noise, which JPEG
// compresses about as well as a real photo.
PixbufRef MakePhoto(int w, int h) {
  GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, w, h);
  const int stride = gdk_pixbuf_get_rowstride(p);
  guchar* px = gdk_pixbuf_get_pixels(p);
  std::mt19937 rng(7);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      guchar* d = px + static_cast<std::size_t>(y) * stride + x * 3;
      const int n = static_cast<int>(rng() % 24);
      d[0] = static_cast<guchar>((x * 200 / w + n) & 255);
      d[1] = static_cast<guchar>((y * 200 / h + n) & 255);
      d[2] = static_cast<guchar>(((x + y) * 100 / (w + h) + 60 + n) & 255);
    }
  return PixbufRef::Adopt(p);
}

// Adds an Exif orientation tag 1 (upright), so the tag is read and applied
// while the picture keeps the shape gdk_pixbuf_new_from_file_at_scale sees.
void AddOrientationTag(const std::string& path) {
  gchar* data = nullptr;
  gsize n = 0;
  g_file_get_contents(path.c_str(), &data, &n, nullptr);
  const std::string jpeg(data, n);
  g_free(data);
  std::string tiff = std::string("MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x01\0\0", 22);
  tiff += std::string(4, '\0');
  const std::string app1 = std::string("Exif\0\0", 6) + tiff;
  std::string seg = "\xFF\xE1";
  seg += static_cast<char>((app1.size() + 2) >> 8);
  seg += static_cast<char>((app1.size() + 2) & 255);
  const std::string out = jpeg.substr(0, 2) + seg + app1 + jpeg.substr(2);
  g_file_set_contents(path.c_str(), out.data(), static_cast<gssize>(out.size()), nullptr);
}

std::string Photo(int w, int h) {
  const std::string path =
      CacheFolder() + "photo-" + std::to_string(w) + "x" + std::to_string(h) + ".jpg";
  if (!g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) {
    const PixbufRef p = MakePhoto(w, h);
    gdk_pixbuf_save(p.get(), path.c_str(), "jpeg", nullptr, "quality", "90", nullptr);
    AddOrientationTag(path);
  }
  return path;
}

constexpr int kScreenW = 1920;
constexpr int kScreenH = 1050;

void BM_ShowPhoto_Viewer(benchmark::State& state) {
  const std::string path = Photo(6000, 4000);
  for (auto _ : state) {
    const FittedPicture p = DecodeFitted(path, kScreenW, kScreenH);
    benchmark::DoNotOptimize(p.pixels.get());
  }
}
BENCHMARK(BM_ShowPhoto_Viewer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShowPhoto_FromFileAtScale(benchmark::State& state) {
  const std::string path = Photo(6000, 4000);
  for (auto _ : state) {
    GdkPixbuf* p =
        gdk_pixbuf_new_from_file_at_scale(path.c_str(), kScreenW, kScreenH, TRUE, nullptr);
    benchmark::DoNotOptimize(p);
    g_object_unref(p);
  }
}
BENCHMARK(BM_ShowPhoto_FromFileAtScale)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShowPhoto_FullDecodeAndScale(benchmark::State& state) {
  const std::string path = Photo(6000, 4000);
  for (auto _ : state) {
    GdkPixbuf* full = gdk_pixbuf_new_from_file(path.c_str(), nullptr);
    GdkPixbuf* p = gdk_pixbuf_scale_simple(full, 1575, 1050, GDK_INTERP_BILINEAR);
    benchmark::DoNotOptimize(p);
    g_object_unref(p);
    g_object_unref(full);
  }
}
BENCHMARK(BM_ShowPhoto_FullDecodeAndScale)->Unit(benchmark::kMillisecond)->UseRealTime();

// Headers that claim 60000 x 60000 pixels: the time from the file to the
// refusal the caption shows, with nothing decoded.
std::string BombFile(const char* name, const std::string& bytes) {
  const std::string path = CacheFolder() + name;
  g_file_set_contents(path.c_str(), bytes.data(), static_cast<gssize>(bytes.size()), nullptr);
  return path;
}

void BM_RefuseBomb(benchmark::State& state, bool png) {
  const std::string size = std::string("\0\0\xea\x60", 4);
  const std::string path =
      png ? BombFile("bomb.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) + size + size +
                                     std::string("\x08\x06\0\0\0", 5))
          : BombFile("bomb.jpg", std::string("\xFF\xD8\xFF\xC0\0\x11\x08\xea\x60\xea\x60\x03", 12) +
                                     std::string(9, '\x11') + std::string("\xFF\xD9", 2));
  for (auto _ : state) {
    const FittedPicture p = DecodeFitted(path, kScreenW, kScreenH);
    if (p.ok()) state.SkipWithError("the bomb was decoded");
    benchmark::DoNotOptimize(p.error.data());
  }
}
BENCHMARK_CAPTURE(BM_RefuseBomb, Png, true)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RefuseBomb, Jpeg, false)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The picture written: 3000 x 2000, decoded once.
const PixbufRef& WritePicture() {
  static const PixbufRef p = DecodeFull(Photo(3000, 2000)).pixbuf;
  return p;
}

void BM_WriteJpeg_Viewer(benchmark::State& state) {
  const PixbufRef& p = WritePicture();
  const std::string out = CacheFolder() + "written.jpg";
  for (auto _ : state) {
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::string error;
    if (!WriteProgressiveJpeg(p, fd, 92, error)) state.SkipWithError(error.c_str());
    close(fd);
  }
}
BENCHMARK(BM_WriteJpeg_Viewer)->Unit(benchmark::kMillisecond)->UseRealTime();

// cjpeg reads the same pixels as a PPM; the figure includes starting it.
void BM_WriteJpeg_Cjpeg(benchmark::State& state) {
  const char* cjpeg = "/usr/bin/cjpeg";
  if (access(cjpeg, X_OK) != 0) {
    state.SkipWithError("cjpeg is not installed (libjpeg-turbo-progs)");
    return;
  }
  const PixbufRef& p = WritePicture();
  const std::string ppm = CacheFolder() + "write-3000x2000.ppm";
  const std::string out = CacheFolder() + "written-cjpeg.jpg";
  if (!g_file_test(ppm.c_str(), G_FILE_TEST_EXISTS)) {
    FILE* f = std::fopen(ppm.c_str(), "wb");
    std::fprintf(f, "P6\n%d %d\n255\n", p.width(), p.height());
    for (int y = 0; y < p.height(); ++y)
      std::fwrite(gdk_pixbuf_read_pixels(p.get()) +
                      static_cast<std::size_t>(y) * gdk_pixbuf_get_rowstride(p.get()),
                  1, static_cast<std::size_t>(p.width()) * 3, f);
    std::fclose(f);
  }
  const char* argv[] = {cjpeg,      "-progressive", "-quality",  "92",
                        "-outfile", out.c_str(),    ppm.c_str(), nullptr};
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, cjpeg, nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
      state.SkipWithError("cannot start cjpeg");
      return;
    }
    int status = 0;
    waitpid(pid, &status, 0);
  }
}
BENCHMARK(BM_WriteJpeg_Cjpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WritePng_Viewer(benchmark::State& state) {
  const PixbufRef& p = WritePicture();
  const std::string out = CacheFolder() + "written.png";
  for (auto _ : state) {
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::string error;
    if (!WritePng(p, fd, error)) state.SkipWithError(error.c_str());
    close(fd);
  }
}
BENCHMARK(BM_WritePng_Viewer)->Unit(benchmark::kMillisecond)->UseRealTime();

// ImageMagick from the PPM BM_WriteJpeg_Cjpeg made, at the same compression
// level; the figure includes starting it.
void BM_WritePng_Convert(benchmark::State& state) {
  const std::string ppm = CacheFolder() + "write-3000x2000.ppm";
  const std::string out = CacheFolder() + "written-convert.png";
  if (!g_file_test(ppm.c_str(), G_FILE_TEST_EXISTS)) {
    state.SkipWithError("the PPM of BM_WriteJpeg_Cjpeg is missing");
    return;
  }
  const char* argv[] = {"convert",   ppm.c_str(), "-define", "png:compression-level=9",
                        out.c_str(), nullptr};
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawnp(&pid, "convert", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
      state.SkipWithError("cannot start convert (imagemagick)");
      return;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("convert failed");
      return;
    }
  }
}
BENCHMARK(BM_WritePng_Convert)->Unit(benchmark::kMillisecond)->UseRealTime();

class BenchListing : public ViewerListing {
 public:
  BenchListing(App& app, std::vector<std::string> paths) : app_(app), paths_(std::move(paths)) {}
  int count() const override { return static_cast<int>(paths_.size()); }
  std::string selectedPath() const override { return app_.state.Explorer.selectedPath(); }
  int entryIndex() const override {
    for (std::size_t i = 0; i < paths_.size(); ++i)
      if (paths_[i] == app_.state.Explorer.selectedPath()) return static_cast<int>(i);
    return -1;
  }
  void selectEntry(int index) override {
    app_.state.Explorer.select(paths_[static_cast<std::size_t>(WrapIndex(index, count()))]);
  }
  std::string path(int i) const override { return paths_[static_cast<std::size_t>(i)]; }
  std::string sizeText(int) const override { return "5.00 MB"; }
  std::int64_t time(int) const override { return 1714554000; }
  bool isImage(const std::string& p) const override { return IsImagePath(p, {".JPG"}); }

 private:
  App& app_;
  std::vector<std::string> paths_;
};

// Down in the viewer over three 6000 x 4000 photos and 1000 other files,
// with the next photo decoded ahead while the figure is paused.
void BM_StepWithNextDecodedAhead(benchmark::State& state) {
  test::FakeApp f;
  const std::string photo = Photo(6000, 4000);
  std::vector<std::string> paths;
  for (int i = 0; i < 3; ++i) {
    const std::string p = f.folder + "photo" + std::to_string(i) + ".jpg";
    link(photo.c_str(), p.c_str());
    paths.push_back(p);
    for (int k = 0; k < 333; ++k)
      paths.push_back(f.folder + "note" + std::to_string(i * 1000 + k) + ".txt");
  }
  BenchListing listing(f.app, paths);
  f.worker.holdWork = true;
  f.app.state.Explorer.select(paths[0]);
  OpenViewer(f.app, listing);
  // The first photo, then the one decoded ahead.
  while (!f.worker.pending.empty()) f.worker.runPending();
  int aheadUsed = 0;
  int steps = 0;
  for (auto _ : state) {
    const ScreenPixels* ahead = f.app.state.Viewer.Ready.picture.pixels.get();
    StepImage(f.app, listing, +1);
    state.PauseTiming();
    aheadUsed += ahead && f.app.state.Viewer.Picture.pixels.get() == ahead;
    ++steps;
    f.worker.runPending();
    state.ResumeTiming();
  }
  state.counters["ahead_used"] = static_cast<double>(aheadUsed) / steps;
}
// A fixed count: each step waits for a 24-megapixel decode outside the figure.
BENCHMARK(BM_StepWithNextDecodedAhead)
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace zk

BENCHMARK_MAIN();
