// Writing a resized copy of an image beside it: "-j1.jpg" as progressive
// JPEG or "-p1.png" as PNG. The copy is written under a temporary name in the
// same folder and takes its name only once complete. An existing file is
// never replaced: the copy takes the next free number. Runs on the worker
// thread; touches no program state.
#pragma once

#include <string>

namespace zk {

enum class CopyFormat { Jpg, Png };

struct PixelSize {
  int width = 0;
  int height = 0;
  bool operator==(const PixelSize&) const = default;
};

// Each side times percent / 100, rounded with halves to the even neighbour
// (101 at 50 % gives 50, at 150 % gives 152); a side that would round to 0
// keeps 1 pixel.
PixelSize ResizedSize(int width, int height, int percent);

// The folder of source, its name without the last extension, then "-j" or
// "-p", the number and ".jpg" or ".png": /pics/cat.jpeg, 1 -> /pics/cat-j1.jpg.
std::string ResizedCopyPath(const std::string& source, CopyFormat format, int number);

struct CopyResult {
  bool ok = false;
  std::string path;         // the file written
  bool renumbered = false;  // the "-j1" / "-p1" name was taken already
  std::string error;        // why nothing was written
};

// Decodes source at full resolution, scales it by percent with smoothing and
// writes it under the first free copy name. quality is for JPEG only. A file
// that cannot be decoded or written leaves nothing behind.
CopyResult WriteResizedCopy(const std::string& source, CopyFormat format, int percent, int quality);

}  // namespace zk
