// What a picture file is before it is decoded: its bytes, read into memory
// (never mapped, so a file cut short or rewritten meanwhile cannot take the
// program down), the format its name promises, and the pixel size its header
// claims, so that a picture too large for memory is refused before any
// decoding starts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zk {

// The most pixels a picture may have to be decoded at all: 100 megapixels
// take 400 MB as decoded RGBA.
inline constexpr std::int64_t kMaxPicturePixels = 100'000'000;
// A picture file larger than this is not read.
inline constexpr std::int64_t kMaxPictureFileBytes = 512LL * 1024 * 1024;

struct PictureBytes {
  std::string bytes;
  std::string error;  // empty when read; else why not, as the caption says it
};

// Reads the whole file. Only a regular file is read: a named pipe, a device
// or a folder is refused at once, without waiting for a writer.
PictureBytes ReadPictureFile(const std::string& path);

// The format a file name stands for, by its upper-cased extension.
enum class PictureFormat { Unknown, Jpeg, Png, Bmp, Gif, Tiff, Webp, Heif };
PictureFormat FormatOfName(std::string_view path);

struct ClaimedSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
};
// The size the header of a file of that format claims; none when the header
// is not that format's or is cut off before the size.
std::optional<ClaimedSize> ClaimedSizeOf(PictureFormat format, std::string_view bytes);

// Why a picture of that claimed size is not decoded, or empty when it may be.
std::string TooLargeReason(const ClaimedSize& size);

}  // namespace zk
