// A picture decoded for the viewer: already scaled to the size it is drawn
// at, in the pixel layout the screen draws from, with where it goes in the
// viewer and the size of the whole image.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/geometry.h"

namespace zk {

// 32-bit premultiplied ARGB in native byte order, rows packed: the layout of
// a Cairo ARGB32 image surface, so painting needs no conversion.
struct ScreenPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};

struct FittedPicture {
  std::shared_ptr<const ScreenPixels> pixels;  // place.width x place.height
  Rect place;                                  // inside the viewer
  int imageWidth = 0;  // the whole image as shown, after its orientation tag
  int imageHeight = 0;
  std::string error;  // why it could not be decoded; empty when it was

  bool ok() const { return pixels != nullptr; }
};

}  // namespace zk
