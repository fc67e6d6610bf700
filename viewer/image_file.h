// Reading pictures through gdk-pixbuf (and a reader of its own for plain
// BMPs) and writing them as progressive JPEG or PNG. A file is read into
// memory whole and decoded only by the reader of the format its name stands
// for; a picture whose header claims more than kMaxPicturePixels is refused
// before it is decoded. The embedded orientation tag and the rotation and
// mirroring of a HEIF/AVIF container are honoured, so photos show as they
// were taken. None of these touch the program state: they run on the
// worker thread.
#pragma once

#include <string>

#include "viewer/picture.h"
#include "viewer/pixbuf_ref.h"

namespace zk {

// Decodes path for a boxWidth x boxHeight viewer. A picture larger than the
// box is decoded at a reduced size (a JPEG through its DCT scaling), then
// smoothed to the exact fit. An animation gives its first frame. A file that
// cannot be decoded (no image, a truncated JPEG, an empty file, a named pipe,
// a picture too large) gives an empty picture with the reason.
FittedPicture DecodeFitted(const std::string& path, int boxWidth, int boxHeight);

struct DecodedPicture {
  PixbufRef pixbuf;   // full resolution, orientation applied
  std::string error;  // empty when decoded
};
DecodedPicture DecodeFull(const std::string& path);

// The screen layout of a picture (see ScreenPixels).
std::shared_ptr<const ScreenPixels> ToScreenPixels(const PixbufRef& picture);

// Scales with smoothing interpolation to exactly width x height (each >= 1).
PixbufRef ScaleSmooth(const PixbufRef& picture, int width, int height);
// Three channels: transparent parts are laid over white.
PixbufRef WithoutAlpha(const PixbufRef& picture);

// Encode an RGB picture (no alpha) into the open file descriptor fd, which
// stays open. Progressive JPEG with three components at quality 1..100.
bool WriteProgressiveJpeg(const PixbufRef& rgb, int fd, int quality, std::string& error);
// PNG: 8-bit truecolour without alpha or palette, maximum deflate compression.
bool WritePng(const PixbufRef& rgb, int fd, std::string& error);

}  // namespace zk
