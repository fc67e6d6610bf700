// What a picture file is before it is decoded: its bytes, read into memory
// (never mapped, so a file cut short or rewritten meanwhile cannot take the
// program down), and whether the pixel size its header claims (the format's
// HeaderReader in kPictureFormats) is small enough: a picture too large for
// memory is refused before any decoding starts.
#pragma once

#include <cstdint>
#include <string>

#include "viewer/picture_formats.h"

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

// Why a picture of that claimed size is not decoded, or empty when it may be.
std::string TooLargeReason(const ClaimedSize& size);

}  // namespace zk
