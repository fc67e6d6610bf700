#include "viewer/resize.h"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/geometry.h"
#include "viewer/image_file.h"
#include "viewer/step.h"

namespace zk {
namespace {

// Far more copies of one picture than anybody makes; it only bounds the loop
// when every name is taken for another reason.
constexpr int kMaxCopyNumber = 9999;

int Side(int side, int percent) {
  // side * percent is exact, and dividing by 100 keeps an exact half exact.
  const int v = Rnd(static_cast<double>(side) * percent / 100.0);
  return v < 1 ? 1 : v;
}

}  // namespace

PixelSize ResizedSize(int width, int height, int percent) {
  return {Side(width, percent), Side(height, percent)};
}

std::string ResizedCopyPath(const std::string& source, CopyFormat format, int number) {
  const std::string ext = ExtensionOf(source);
  const std::string base = source.substr(0, source.size() - ext.size());
  const std::string suffix = format == CopyFormat::Jpg ? ".jpg" : ".png";
  return base + (format == CopyFormat::Jpg ? "-j" : "-p") + std::to_string(number) + suffix;
}

CopyResult WriteResizedCopy(const std::string& source, CopyFormat format, int percent,
                            int quality) {
  CopyResult r;
  if (!g_file_test(source.c_str(), G_FILE_TEST_IS_REGULAR)) {
    r.error = "the file is not there";
    return r;
  }
  DecodedPicture full = DecodeFull(source);
  if (!full.pixbuf) {
    r.error = full.error;
    return r;
  }
  const PixelSize size = ResizedSize(full.pixbuf.width(), full.pixbuf.height(), percent);
  PixbufRef scaled = ScaleSmooth(full.pixbuf, size.width, size.height);
  full.pixbuf.reset();
  PixbufRef rgb = WithoutAlpha(scaled);
  scaled.reset();
  if (!rgb) {
    r.error = "not enough memory for the picture";
    return r;
  }

  // O_EXCL makes taking the name and creating the file one step, so a file
  // that appears meanwhile is not replaced either.
  int fd = -1;
  for (int n = 1; n <= kMaxCopyNumber && fd < 0; ++n) {
    r.path = ResizedCopyPath(source, format, n);
    fd = ::open(r.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) {
      r.error = std::strerror(errno);
      return r;
    }
    r.renumbered = n > 1;
  }
  if (fd < 0) {
    r.error = "every copy name is taken";
    return r;
  }
  bool ok = format == CopyFormat::Jpg ? WriteProgressiveJpeg(rgb, fd, quality, r.error)
                                      : WritePng(rgb, fd, r.error);
  if (::close(fd) != 0 && ok) {
    r.error = std::strerror(errno);
    ok = false;
  }
  if (!ok) ::unlink(r.path.c_str());
  r.ok = ok;
  return r;
}

}  // namespace zk
