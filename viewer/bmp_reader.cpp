/*
 * Decodes an uncompressed BMP held in memory into an 8-bit RGB or RGBA pixbuf. ReadPlainBmp first
 * decides whether the layout is one it takes, and until then returns with handled unset; after
 * that, problems are reported through error. It then works out the colour masks or palette, checks
 * that the pixel rows lie inside the data, and converts them row by row. Le16 and Le32 read the
 * fields, and Channel turns masked bits into bytes.
 */
#include "viewer/bmp_reader.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <bit>
#include <cstdint>
#include <vector>

namespace zk {
namespace {

// Reads low byte first, so 28 00 gives 0x0028. The casts to unsigned char stop bytes above 0x7F
// from being sign-extended. There is no bounds check: callers make sure that the bytes exist.
std::uint32_t Le16(std::string_view b, std::size_t at) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8) |
         static_cast<unsigned char>(b[at]);
}
std::uint32_t Le32(std::string_view b, std::size_t at) {
  return (Le16(b, at + 2) << 16) | Le16(b, at);
}

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

// One colour channel given by a mask of contiguous bits, scaled to 0..255.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;

  // For the mask 0x03E0 the shift is 5 and max is 31. A zero mask returns early, because its count
  // of 32 trailing zeros would be an invalid shift.
  explicit Channel(std::uint32_t m = 0) : mask(m) {
    if (m == 0) return;
    shift = std::countr_zero(m);
    max = m >> shift;
  }
  bool present() const { return mask != 0; }
  unsigned char of(std::uint32_t px) const {
    if (!max) return 0;
    const std::uint64_t v = (px & mask) >> shift;
    // Adding max / 2 rounds to nearest: 16 out of 31 gives (4080 + 15) / 31 = 132. The 64-bit
    // value keeps v * 255 from overflowing with wide masks.
    return static_cast<unsigned char>((v * 255 + max / 2) / max);
  }
};

}  // namespace

OwnReading ReadPlainBmp(std::string_view b) {
  OwnReading r;
  // 54 bytes are the 14-byte file header plus the shortest accepted info header, which covers
  // every fixed field read below.
  if (b.size() < 54 || b.substr(0, 2) != "BM") return r;
  const std::uint32_t headerSize = Le32(b, 14);
  if (headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
      headerSize != 124)
    return r;
  const std::uint32_t compression = Le32(b, 30);
  const int bpp = static_cast<int>(Le16(b, 28));
  const bool masked = compression == kBitFields || compression == kAlphaBitFields;
  if (compression != kRgb && !masked) return r;
  if (masked && bpp != 16 && bpp != 32) return r;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return r;
  r.handled = true;

  const auto width = static_cast<std::int32_t>(Le32(b, 18));
  const auto rawHeight = static_cast<std::int32_t>(Le32(b, 22));
  const bool topDown = rawHeight < 0;
  // Negative heights mark rows stored top first. Widening before negating matters for INT32_MIN,
  // whose negation does not fit 32 bits; the check below then rejects it.
  const std::int64_t height = topDown ? -static_cast<std::int64_t>(rawHeight) : rawHeight;
  if (width <= 0 || height <= 0 || height > INT32_MAX) {
    r.error = "the BMP file has no size";
    return r;
  }

  // Masks follow a 40-byte header and are fields of the longer ones: the
  // same place either way.
  const std::size_t masksAt = 14 + 40;
  Channel red, green, blue, alpha;
  if (masked) {
    // Headers of 40 or 52 bytes with kBitFields carry three masks, so the data must reach byte 66;
    // with a fourth mask it must reach byte 70.
    const bool alphaField = compression == kAlphaBitFields || headerSize >= 56;
    const std::size_t need = masksAt + (alphaField ? 16 : 12);
    if (b.size() < need) {
      r.error = "the BMP file is cut off";
      return r;
    }
    red = Channel(Le32(b, masksAt));
    green = Channel(Le32(b, masksAt + 4));
    blue = Channel(Le32(b, masksAt + 8));
    if (alphaField) alpha = Channel(Le32(b, masksAt + 12));
  } else if (bpp == 16) {
    red = Channel(0x7C00);
    green = Channel(0x03E0);
    blue = Channel(0x001F);
  } else if (bpp == 32) {
    // No alpha mask is set here, so the fourth byte of each pixel is ignored and the result is
    // RGB.
    red = Channel(0x00FF0000);
    green = Channel(0x0000FF00);
    blue = Channel(0x000000FF);
  }

  std::vector<std::uint32_t> palette;
  if (bpp <= 8) {
    std::size_t colours = Le32(b, 46);
    // A count of zero means the full table, and one too large is cut to it: 16 entries at 4 bits
    // per pixel. The loop also stops at the end of the data, so the palette may come out shorter.
    if (colours == 0 || colours > (1u << bpp)) colours = 1u << bpp;
    const std::size_t at = 14 + headerSize + (compression == kBitFields ? 12 : 0);
    for (std::size_t i = 0; i < colours && at + i * 4 + 4 <= b.size(); ++i)
      palette.push_back(Le32(b, at + i * 4));
  }

  // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 * 4 gives
  // 16 bytes.
  const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bpp + 31) / 32) * 4;
  const std::uint64_t offset = Le32(b, 10);
  // Dividing the remaining bytes by the stride avoids the overflow that height * stride could
  // cause. The stride is at least 4 because width is positive.
  if (offset < 14 + headerSize || offset > b.size() ||
      (b.size() - offset) / stride < static_cast<std::uint64_t>(height)) {
    r.error = "the BMP file is cut off";
    return r;
  }

  const bool hasAlpha = alpha.present();
  GdkPixbuf* out = gdk_pixbuf_new(GDK_COLORSPACE_RGB, hasAlpha, 8, width, static_cast<int>(height));
  if (!out) {
    r.error = "not enough memory for the picture";
    return r;
  }
  const int n = hasAlpha ? 4 : 3;
  const std::size_t outStride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(out));
  guchar* pixels = gdk_pixbuf_get_pixels(out);
  bool anyAlpha = false;
  for (std::int64_t y = 0; y < height; ++y) {
    // Bottom-up files hold the last row first: with height 3, output row 0 comes from file row 2.
    const std::int64_t fileRow = topDown ? y : height - 1 - y;
    const auto* src = reinterpret_cast<const unsigned char*>(b.data() + offset + fileRow * stride);
    guchar* d = pixels + static_cast<std::size_t>(y) * outStride;
    for (std::int32_t x = 0; x < width; ++x, d += n) {
      if (bpp <= 8) {
        const std::size_t bit = static_cast<std::size_t>(x) * bpp;
        const unsigned byte = src[bit / 8];
        // The leftmost pixel sits in the highest bits. At 4 bits per pixel, x = 0 shifts by 4 and
        // x = 1 by 0, both from the first byte.
        const unsigned index = (byte >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        // An index past the palette that was read becomes black instead of reading out of range.
        const std::uint32_t c = index < palette.size() ? palette[index] : 0;
        d[0] = static_cast<guchar>(c >> 16);
        d[1] = static_cast<guchar>(c >> 8);
        d[2] = static_cast<guchar>(c);
      } else if (bpp == 24) {
        const unsigned char* s = src + static_cast<std::size_t>(x) * 3;
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
      } else {
        const std::size_t bytes = static_cast<std::size_t>(bpp / 8);
        const unsigned char* s = src + static_cast<std::size_t>(x) * bytes;
        const std::uint32_t px = bytes == 2 ? static_cast<std::uint32_t>(s[0] | (s[1] << 8))
                                            : (static_cast<std::uint32_t>(s[0]) |
                                               (static_cast<std::uint32_t>(s[1]) << 8) |
                                               (static_cast<std::uint32_t>(s[2]) << 16) |
                                               (static_cast<std::uint32_t>(s[3]) << 24));
        d[0] = red.of(px);
        d[1] = green.of(px);
        d[2] = blue.of(px);
        if (hasAlpha) {
          d[3] = alpha.of(px);
          anyAlpha = anyAlpha || d[3] != 0;
        }
      }
    }
  }
  // A mask with every pixel at 0 is a file that never used its alpha: show
  // the colours rather than nothing.
  if (hasAlpha && !anyAlpha) {
    for (std::int64_t y = 0; y < height; ++y) {
      guchar* d = pixels + static_cast<std::size_t>(y) * outStride;
      for (std::int32_t x = 0; x < width; ++x) d[x * 4 + 3] = 255;
    }
  }
  r.pixbuf = PixbufRef::Adopt(out);
  return r;
}

}  // namespace zk
