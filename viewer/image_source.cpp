/*
 * Reads a picture file into memory and finds the size its header claims, without decoding pixels.
 * FormatOfName maps a name to its row in kPictureFormats, and that row's size reader looks at the
 * bytes ReadPictureFile returned. The size readers share the small byte-order helpers and return
 * nothing when the signature does not match or the size is not found. TooLargeReason then judges
 * the claimed size, and JpegComplete is a separate look at the end of the data.
 */
#include "viewer/image_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/text.h"
#include "viewer/step.h"

namespace zk {
namespace {

// These four helpers check no bounds, so the caller must know the bytes exist. The casts to
// unsigned char keep bytes of 0x80 and above from becoming negative. Bytes 01 90 read as 400 here,
// and as 36865 in Le16.
std::uint32_t Be16(std::string_view b, std::size_t at) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 8) |
         static_cast<unsigned char>(b[at + 1]);
}
std::uint32_t Be32(std::string_view b, std::size_t at) {
  return (Be16(b, at) << 16) | Be16(b, at + 2);
}
std::uint32_t Le16(std::string_view b, std::size_t at) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8) |
         static_cast<unsigned char>(b[at]);
}
std::uint32_t Le32(std::string_view b, std::size_t at) {
  return (Le16(b, at + 2) << 16) | Le16(b, at);
}

// Walks the boxes for the item properties (see HeifSize).
void FindExtents(std::string_view b, int depth, std::optional<ClaimedSize>& largest) {
  std::size_t at = 0;
  // A box header takes 8 bytes, a 32-bit size and a 4-letter type; the depth limit bounds the
  // recursion on nested boxes.
  while (at + 8 <= b.size() && depth < 8) {
    std::uint64_t size = Be32(b, at);
    std::size_t head = 8;
    // Size 1 means a 64-bit size follows the type, and size 0 means the box runs to the end of its
    // container.
    if (size == 1) {
      if (at + 16 > b.size()) return;
      size = (static_cast<std::uint64_t>(Be32(b, at + 8)) << 32) | Be32(b, at + 12);
      head = 16;
    } else if (size == 0) {
      size = b.size() - at;
    }
    // A size below its own header could leave at standing still, and one past the end would reach
    // outside b; either ends the walk, keeping what was found so far.
    if (size < head || size > b.size() - at) return;
    const std::string_view type = b.substr(at + 4, 4);
    const std::string_view body = b.substr(at + head, size - head);
    // The children of meta start after 4 bytes of version and flags, which iprp and ipco do not
    // have.
    if (type == "meta" && body.size() >= 4)
      FindExtents(body.substr(4), depth + 1, largest);
    else if (type == "iprp" || type == "ipco")
      FindExtents(body, depth + 1, largest);
    else if (type == "ispe" && body.size() >= 12) {
      // Width and height follow 4 bytes of version and flags. On equal areas the earlier extent
      // stays.
      const ClaimedSize s{Be32(body, 4), Be32(body, 8)};
      if (!largest || s.width * s.height > largest->width * largest->height) largest = s;
    }
    at += size;
  }
}

}  // namespace

std::optional<ClaimedSize> PngSize(std::string_view b) {
  // The 24 bytes are the signature (8), the chunk's length and type (4 each) and the two sides (4
  // each), so the sides lie at 16 and 20.
  if (b.size() < 24 || b.substr(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8) ||
      b.substr(12, 4) != "IHDR")
    return std::nullopt;
  return ClaimedSize{Be32(b, 16), Be32(b, 20)};
}

// Walks the marker segments up to the first frame header.
std::optional<ClaimedSize> JpegSize(std::string_view b) {
  if (b.size() < 4 || static_cast<unsigned char>(b[0]) != 0xFF ||
      static_cast<unsigned char>(b[1]) != 0xD8)
    return std::nullopt;
  std::size_t at = 2;
  while (at + 4 <= b.size()) {
    if (static_cast<unsigned char>(b[at]) != 0xFF) return std::nullopt;
    const unsigned marker = static_cast<unsigned char>(b[at + 1]);
    // Moves on by one byte only, since the second 0xFF may itself begin the marker.
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // no frame header before
    const std::size_t length = Be16(b, at + 2);
    // The range C0 to CF holds the frame headers, except C4, C8 and CC, which mark other things
    // and are skipped by their length.
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // After marker (2), length (2) and sample precision (1) come height and then width, so the
      // height is at + 5 and the width at + 7.
      if (at + 9 > b.size()) return std::nullopt;
      return ClaimedSize{Be16(b, at + 7), Be16(b, at + 5)};
    }
    if (length < 2) return std::nullopt;
    // The length counts its own two bytes but not the marker's: a segment at 2 with length 16 is
    // followed by one at 20. A length below 2 is refused above.
    at += 2 + length;
  }
  return std::nullopt;
}

std::optional<ClaimedSize> GifSize(std::string_view b) {
  if (b.size() < 10 || (b.substr(0, 6) != "GIF87a" && b.substr(0, 6) != "GIF89a"))
    return std::nullopt;
  return ClaimedSize{Le16(b, 6), Le16(b, 8)};
}

std::optional<ClaimedSize> BmpSize(std::string_view b) {
  if (b.size() < 26 || b.substr(0, 2) != "BM") return std::nullopt;
  const std::uint32_t header = Le32(b, 14);
  // The 12-byte header stores its sides in 16 bits; the other headers are read as signed 32-bit
  // values.
  if (header == 12) return ClaimedSize{Le16(b, 18), Le16(b, 20)};
  const auto w = static_cast<std::int32_t>(Le32(b, 18));
  const auto h = static_cast<std::int32_t>(Le32(b, 22));
  // A negative height marks rows stored from the top down, so only the magnitude counts. Widening
  // before the minus keeps the lowest 32-bit value from overflowing.
  return ClaimedSize{w < 0 ? -static_cast<std::int64_t>(w) : w,
                     h < 0 ? -static_cast<std::int64_t>(h) : h};
}

// The first image file directory's width and length.
std::optional<ClaimedSize> TiffSize(std::string_view b) {
  if (b.size() < 8) return std::nullopt;
  bool little;
  if (b.substr(0, 4) == std::string_view("II*\0", 4))
    little = true;
  else if (b.substr(0, 4) == std::string_view("MM\0*", 4))
    little = false;
  else
    return std::nullopt;
  auto u16 = [&](std::size_t at) { return little ? Le16(b, at) : Be16(b, at); };
  auto u32 = [&](std::size_t at) { return little ? Le32(b, at) : Be32(b, at); };
  const std::size_t ifd = u32(4);
  if (ifd + 2 > b.size()) return std::nullopt;
  const std::size_t n = u16(ifd);
  std::optional<std::int64_t> w, h;
  for (std::size_t i = 0; i < n; ++i) {
    // Entries of 12 bytes follow the 2-byte count, so entry 3 starts at ifd + 38. If the directory
    // is cut off, the entries before the cut still count.
    const std::size_t e = ifd + 2 + i * 12;
    if (e + 12 > b.size()) break;
    const unsigned tag = u16(e);
    const unsigned type = u16(e + 2);
    std::int64_t v;
    // A 16-bit value fills the first two bytes of the 4-byte field in either byte order, so it
    // cannot be read as 32 bits.
    if (type == 3)
      v = u16(e + 8);
    else if (type == 4)
      v = u32(e + 8);
    else
      continue;
    if (tag == 256) w = v;
    if (tag == 257) h = v;
  }
  if (!w || !h) return std::nullopt;
  return ClaimedSize{*w, *h};
}

std::optional<ClaimedSize> WebpSize(std::string_view b) {
  if (b.size() < 30 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WEBP") return std::nullopt;
  const std::string_view chunk = b.substr(12, 4);
  if (chunk == "VP8X")
    return ClaimedSize{1 + (Le32(b, 24) & 0xFFFFFF), 1 + (Le32(b, 27) & 0xFFFFFF)};
  if (chunk == "VP8L") {
    // Each side is stored less one in 14 bits, width lowest: 9814815 is 599 * 16384 + 799, which
    // gives 800 x 600.
    const std::uint32_t bits = Le32(b, 21);
    return ClaimedSize{1 + (bits & 0x3FFF), 1 + ((bits >> 14) & 0x3FFF)};
  }
  // The top two bits of each field are a scaling hint, not part of the size.
  if (chunk == "VP8 ") return ClaimedSize{Le16(b, 26) & 0x3FFF, Le16(b, 28) & 0x3FFF};
  return std::nullopt;
}

std::optional<ClaimedSize> HeifSize(std::string_view b) {
  // A matching first box is not enough: without an extent found in the walk the result is still
  // empty.
  if (b.size() < 12 || b.substr(4, 4) != "ftyp") return std::nullopt;
  std::optional<ClaimedSize> largest;
  FindExtents(b, 0, largest);
  return largest;
}

// Inside the compressed data every 0xFF byte is followed by 0x00 or a restart
// marker, so walking back from the end the first end-of-image or
// start-of-scan marker tells whether the last scan is complete.
bool JpegComplete(std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  // Trailing bytes that hold neither marker are stepped over, so padding after the end marker does
  // not make a file count as cut off.
  for (std::size_t i = bytes.size(); i >= 2; --i) {
    if (data[i - 2] != 0xFF) continue;
    if (data[i - 1] == 0xD9) return true;
    if (data[i - 1] == 0xDA) return false;
  }
  return false;
}

PictureBytes ReadPictureFile(const std::string& path) {
  PictureBytes out;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    out.error = std::strerror(errno);
    return out;
  }
  // Refused before open, since merely opening a device can have effects.
  if (!S_ISREG(st.st_mode)) {
    out.error = "not a regular file";
    return out;
  }
  // O_NONBLOCK: should the name become a pipe after the check above, opening
  // it still does not wait for a writer; fstat below then refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    out.error = std::strerror(errno);
    return out;
  }
  // Asks the open descriptor, because the name may lead to another file by now; the size used
  // below is therefore that of the file being read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    out.error = "not a regular file";
    return out;
  }
  if (st.st_size > kMaxPictureFileBytes) {
    ::close(fd);
    out.error = "the file is too large (" + std::to_string(st.st_size / (1024 * 1024)) +
                " MB; at most " + std::to_string(kMaxPictureFileBytes / (1024 * 1024)) + " MB)";
    return out;
  }
  // The size may change while the file is read: read what is there, up to
  // the limit, and let the decoder judge the bytes.
  out.bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
  // The buffer has one byte to spare, so an unchanged file needs no growth: 1000 bytes go into
  // 1001, and the next read returns 0 for the end.
  std::size_t have = 0;
  for (;;) {
    if (have == out.bytes.size()) {
      // Growth stops at one byte past the limit, so a buffer filled to that point proves the file
      // is too large.
      if (static_cast<std::int64_t>(have) > kMaxPictureFileBytes) {
        ::close(fd);
        out.bytes.clear();
        out.error = "the file is too large";
        return out;
      }
      out.bytes.resize(std::min<std::size_t>(have * 2 + 4096, kMaxPictureFileBytes + 1));
    }
    const ssize_t k = ::read(fd, out.bytes.data() + have, out.bytes.size() - have);
    if (k < 0) {
      if (errno == EINTR) continue;
      out.error = std::strerror(errno);
      ::close(fd);
      // Drops the part already read, so that an error does not come with bytes.
      out.bytes.clear();
      return out;
    }
    if (k == 0) break;
    have += static_cast<std::size_t>(k);
  }
  ::close(fd);
  out.bytes.resize(have);
  out.bytes.shrink_to_fit();
  if (out.bytes.empty()) out.error = "the file is empty";
  return out;
}

const PictureFormat* FormatOfName(std::string_view path) {
  // The table's parts are upper case, so the extension is raised to match. The result points into
  // the table itself and needs no freeing.
  const std::string ext = UpperCase(ExtensionOf(std::string(path)));
  if (ext.empty()) return nullptr;
  for (const PictureFormat& f : kPictureFormats)
    for (const char* e : f.extensions)
      if (e && ext.find(e) != std::string::npos) return &f;
  return nullptr;
}

std::string TooLargeReason(const ClaimedSize& size) {
  if (size.width <= 0 || size.height <= 0) return "the picture claims no size";
  const std::int64_t pixels = size.width * size.height;
  // The limit itself is allowed. 12000 x 9000 is 108,000,000 pixels and gives "too large:
  // 12000x9000 is 108 megapixels, at most 100".
  if (pixels <= kMaxPicturePixels) return {};
  return "too large: " + std::to_string(size.width) + "x" + std::to_string(size.height) + " is " +
         std::to_string(pixels / 1'000'000) + " megapixels, at most " +
         std::to_string(kMaxPicturePixels / 1'000'000);
}

}  // namespace zk
