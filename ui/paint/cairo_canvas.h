// A Canvas on a Cairo context, with text through Pango.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include "ui/paint/canvas.h"

namespace zk {

class CairoCanvas : public Canvas {
 public:
  CairoCanvas(cairo_t* cr, int width, int height);
  ~CairoCanvas() override;
  CairoCanvas(const CairoCanvas&) = delete;
  CairoCanvas& operator=(const CairoCanvas&) = delete;

  int width() const override { return width_; }
  int height() const override { return height_; }
  void fillRect(int x1, int y1, int x2, int y2, Color c) override;
  void line(int x1, int y1, int x2, int y2, Color c, int penWidth) override;
  void frame(int x1, int y1, int x2, int y2, Color c, int penWidth, int cornerEllipse) override;
  void text(int x, int y, const std::string& s, const FontStyle& f, Color c) override;
  int textWidth(const std::string& s, const FontStyle& f) override;
  int textHeight(const std::string& s, const FontStyle& f) override;
  // The context under the canvas, for pictures drawn straight with Cairo.
  cairo_t* context() const { return cr_; }

 private:
  void setColor(Color c);
  void prepare(const std::string& s, const FontStyle& f);

  cairo_t* cr_;
  int width_;
  int height_;
  PangoLayout* layout_;
};

}  // namespace zk
