// Pictures for the viewer tests, made with gdk-pixbuf in the test itself.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <functional>
#include <string>

#include "support/fakes.h"
#include "viewer/pixbuf_ref.h"

namespace zk::test {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// A w x h RGB picture coloured by colour(x, y).
inline PixbufRef MakePicture(int w, int h, const std::function<Rgb(int, int)>& colour,
                             bool alpha = false) {
  GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, w, h);
  const int n = gdk_pixbuf_get_n_channels(p);
  const int stride = gdk_pixbuf_get_rowstride(p);
  guchar* px = gdk_pixbuf_get_pixels(p);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgb c = colour(x, y);
      guchar* d = px + y * stride + x * n;
      d[0] = static_cast<guchar>(c.r);
      d[1] = static_cast<guchar>(c.g);
      d[2] = static_cast<guchar>(c.b);
      if (alpha) d[3] = 0;
    }
  return PixbufRef::Adopt(p);
}

inline PixbufRef Plain(int w, int h, Rgb c = {200, 40, 40}) {
  return MakePicture(w, h, [c](int, int) { return c; });
}

// Saves through gdk-pixbuf's own savers ("png", "jpeg").
inline void Save(const PixbufRef& p, const std::string& path, const char* type) {
  GError* err = nullptr;
  gdk_pixbuf_save(p.get(), path.c_str(), type, &err, nullptr);
  if (err) g_error_free(err);
}

inline Rgb PixelAt(GdkPixbuf* p, int x, int y) {
  const guchar* d = gdk_pixbuf_read_pixels(p) + y * gdk_pixbuf_get_rowstride(p) +
                    x * gdk_pixbuf_get_n_channels(p);
  return {d[0], d[1], d[2]};
}

// A JPEG with an Exif orientation tag (1..8) put in front of its first segment.
inline void SaveJpegWithOrientation(const PixbufRef& p, const std::string& path, int orientation) {
  Save(p, path, "jpeg");
  const std::string jpeg = ReadFile(path);
  std::string tiff = std::string("MM\0*\0\0\0\x08", 8);
  tiff += std::string("\0\x01", 2);  // one entry
  tiff += std::string("\x01\x12\0\x03\0\0\0\x01\0", 9) + char(orientation) + std::string(2, '\0');
  tiff += std::string(4, '\0');  // no next IFD
  const std::string app1 = std::string("Exif\0\0", 6) + tiff;
  const std::size_t len = app1.size() + 2;
  std::string seg = "\xFF\xE1";
  seg += char(len >> 8);
  seg += char(len & 255);
  WriteFile(path, jpeg.substr(0, 2) + seg + app1 + jpeg.substr(2));
}

}  // namespace zk::test
