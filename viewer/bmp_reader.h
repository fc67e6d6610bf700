// A reader for the plain BMP layouts: uncompressed 1, 4, 8, 16, 24 and 32
// bits per pixel, with colour masks, under every Windows header from
// BITMAPINFOHEADER to BITMAPV5HEADER. The pixels are taken from where the
// file header says they start, so a gap after the header (as paint programs
// leave it before 32-bit pixels) is no fault. Run-length compressed and
// embedded JPEG/PNG files are left to gdk-pixbuf.
#pragma once

#include <string_view>

#include "viewer/own_reader.h"

namespace zk {

OwnReading ReadPlainBmp(std::string_view bytes);

}  // namespace zk
