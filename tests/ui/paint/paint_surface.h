// An image surface to paint on without a display, and its pixels read back as
// settings colours.
#pragma once

#include <cairo.h>

#include <memory>

#include "ui/paint/cairo_canvas.h"

namespace zk::test {

// Holds a Cairo surface, a context on it and a canvas on that context, already filled with the
// background. Tests paint through canvas() and then read back with at() or count(); x and y must
// lie inside the surface.
class PaintSurface {
 public:
  PaintSurface(int width, int height, Color background)
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)),
        cr_(cairo_create(surface_)),
        canvas_(std::make_unique<CairoCanvas>(cr_, width, height)) {
    canvas_->fillRect(0, 0, width, height, background);
  }
  ~PaintSurface() {
    canvas_.reset();
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  // A copy would destroy the same surface and context a second time.
  PaintSurface(const PaintSurface&) = delete;
  PaintSurface& operator=(const PaintSurface&) = delete;

  Canvas& canvas() { return *canvas_; }
  int width() const { return cairo_image_surface_get_width(surface_); }
  int height() const { return cairo_image_surface_get_height(surface_); }

  Color at(int x, int y) {
    // Pending drawing must reach the memory before it is read.
    cairo_surface_flush(surface_);
    const unsigned char* row =
        cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    const auto px = reinterpret_cast<const std::uint32_t*>(row)[x];
    return MakeColor((px >> 16) & 255, (px >> 8) & 255, px & 255);
  }

  // How many pixels have exactly this colour.
  int count(Color c) {
    int n = 0;
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x) n += at(x, y) == c;
    return n;
  }

 private:
  // Members are initialised in this order, and each one needs the one before it.
  cairo_surface_t* surface_;
  cairo_t* cr_;
  std::unique_ptr<CairoCanvas> canvas_;
};

}  // namespace zk::test
