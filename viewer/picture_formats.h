// Every picture format the program reads, one row each. The explorer's image
// test (ImageExtensions), the viewer's choice of reader for a name
// (FormatOfName), the header check that refuses a picture too large for memory
// and the gdk-pixbuf loaders tried all follow from this table: a new format is
// a new row, plus its header reader and, where gdk-pixbuf reads it badly, a
// reader of the program's own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zk {

struct ClaimedSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
};

// The size a file's header claims; none when the header is not that format's
// or is cut off before the size (viewer/image_source.cpp).
using HeaderReader = std::optional<ClaimedSize> (*)(std::string_view bytes);
std::optional<ClaimedSize> JpegSize(std::string_view bytes);
std::optional<ClaimedSize> PngSize(std::string_view bytes);
std::optional<ClaimedSize> BmpSize(std::string_view bytes);
std::optional<ClaimedSize> GifSize(std::string_view bytes);
std::optional<ClaimedSize> TiffSize(std::string_view bytes);
std::optional<ClaimedSize> WebpSize(std::string_view bytes);
// The largest image spatial extent among the item properties (AVIF, HEIC):
// a grid's own extent is the size of the whole picture.
std::optional<ClaimedSize> HeifSize(std::string_view bytes);

// Whether a file that decoded holds all its data. A JPEG ends with its
// end-of-image marker; gdk-pixbuf itself fills a cut-off JPEG with grey.
using CompletenessCheck = bool (*)(std::string_view bytes);
bool JpegComplete(std::string_view bytes);

// A reader of the program's own, tried before the loaders (viewer/own_reader.h).
struct OwnReading;
using OwnReader = OwnReading (*)(std::string_view bytes);
OwnReading ReadPlainBmp(std::string_view bytes);

struct PictureFormat {
  // As a message names the format: "the JPEG file is cut off".
  std::string_view name;
  // Upper-cased parts of a name's extension, matched by containment as
  // IsImagePath does: ".TIF" also catches .tiff and ".GIF" .gifv; "JPEG" has
  // no dot on purpose, so that .jpeg counts. Unused places stay null.
  std::array<const char*, 3> extensions;
  HeaderReader claimedSize;
  // The gdk-pixbuf loaders the format may be read with, in the order tried;
  // unused places stay null.
  std::array<const char*, 2> loaders;
  CompletenessCheck complete = nullptr;  // none: what decodes is whole
  OwnReader ownReader = nullptr;
};

// The order matters only where a name holds two formats' parts: the first
// row wins. The HEIF loader applies the rotation and mirroring the container
// asks for, so it goes first for AVIF as well. The last three rows are what
// today's phones and web pages save; they are decoded through the gdk-pixbuf
// loaders installed with the program.
inline constexpr std::array kPictureFormats{
    PictureFormat{"JPEG", {".JPG", "JPEG"}, JpegSize, {"jpeg"}, JpegComplete},
    PictureFormat{"PNG", {".PNG"}, PngSize, {"png"}},
    PictureFormat{"BMP", {".BMP"}, BmpSize, {"bmp"}, nullptr, ReadPlainBmp},
    PictureFormat{"GIF", {".GIF"}, GifSize, {"gif"}},
    PictureFormat{"TIFF", {".TIF", ".TIFF"}, TiffSize, {"tiff"}},
    PictureFormat{"WebP", {".WEBP"}, WebpSize, {"webp"}},
    PictureFormat{"HEIF", {".AVIF", ".HEIC", ".HEIF"}, HeifSize, {"heif/avif", "avif"}},
};

namespace picture_formats_detail {
constexpr std::size_t ExtensionCount() {
  std::size_t n = 0;
  for (const PictureFormat& f : kPictureFormats)
    for (const char* e : f.extensions) n += e != nullptr;
  return n;
}
}  // namespace picture_formats_detail

// Every row's extensions in one list: the image test of the explorer and the
// viewer (see TextInList in explorer/file_types.h).
inline constexpr auto ImageExtensions = [] {
  std::array<std::string_view, picture_formats_detail::ExtensionCount()> out{};
  std::size_t i = 0;
  for (const PictureFormat& f : kPictureFormats)
    for (const char* e : f.extensions)
      if (e) out[i++] = e;
  return out;
}();

// The row of the format a file name stands for, by its upper-cased
// extension; null when none. Looks at the name only.
const PictureFormat* FormatOfName(std::string_view path);

}  // namespace zk
