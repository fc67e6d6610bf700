#include "viewer/resize.h"

#include <fcntl.h>
#include <glib.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/geometry.h"
#include "core/paths.h"
#include "viewer/image_file.h"
#include "viewer/image_source.h"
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

// The process's file mode mask, read without changing it (umask() would
// set it for every thread meanwhile).
mode_t CurrentUmask() {
  FILE* f = std::fopen("/proc/self/status", "re");
  unsigned mask = 022;
  if (f) {
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
    std::fclose(f);
  }
  return static_cast<mode_t>(mask);
}

// Gives the finished temporary file the first free copy name. A hard link
// takes a name only when it is free, so a file that appears meanwhile is
// never replaced; where the file system has no hard links, a rename that
// refuses to replace does the same.
bool NameWithoutReplacing(const std::string& temp, const std::string& source, CopyFormat format,
                          CopyResult& r) {
  for (int n = 1; n <= kMaxCopyNumber; ++n) {
    r.path = ResizedCopyPath(source, format, n);
    r.renumbered = n > 1;
    if (::link(temp.c_str(), r.path.c_str()) == 0) return true;
    if (errno == EEXIST) continue;
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EMLINK) {
      r.error = std::strerror(errno);
      return false;
    }
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, r.path.c_str(), RENAME_NOREPLACE) == 0)
      return true;
    if (errno == EEXIST) continue;
    r.error = std::strerror(errno);
    return false;
  }
  r.error = "every copy name is taken";
  return false;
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
  const std::string tooLarge = TooLargeReason({size.width, size.height});
  if (!tooLarge.empty()) {
    r.error = "the copy would be " + tooLarge;
    return r;
  }
  PixbufRef scaled = ScaleSmooth(full.pixbuf, size.width, size.height);
  full.pixbuf.reset();
  PixbufRef rgb = WithoutAlpha(scaled);
  scaled.reset();
  if (!rgb) {
    r.error = "not enough memory for the picture";
    return r;
  }

  // Written under a temporary name in the same folder and given its own
  // name only when complete, so no half-written copy ever shows under it.
  std::string temp = FolderToJoin(source) + "/.zelkova-copy-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    r.error = std::strerror(errno);
    return r;
  }
  bool ok = format == CopyFormat::Jpg ? WriteProgressiveJpeg(rgb, fd, quality, r.error)
                                      : WritePng(rgb, fd, r.error);
  if (ok && ::fchmod(fd, 0666 & ~CurrentUmask()) != 0) {
    r.error = std::strerror(errno);
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    r.error = std::strerror(errno);
    ok = false;
  }
  if (ok) ok = NameWithoutReplacing(temp, source, format, r);
  ::unlink(temp.c_str());
  r.ok = ok;
  return r;
}

}  // namespace zk
