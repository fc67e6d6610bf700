// The drawing surface every painted part of the window draws on: the bookmark
// list, the file and folder lists, the painted buttons and the frames. The
// shell hands out a Cairo + Pango canvas; tests paint onto image surfaces.
#pragma once

#include <string>

#include "core/geometry.h"

namespace zk {

struct FontStyle {
  std::string family;
  int pixels = 12;  // character height
  bool bold = false;
  bool underline = false;
};

class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Fills the rectangle from (x1, y1) to (x2, y2), right and bottom outside.
  virtual void fillRect(int x1, int y1, int x2, int y2, Color c) = 0;
  // A straight line of the given pen width.
  virtual void line(int x1, int y1, int x2, int y2, Color c, int penWidth) = 0;
  // The outline of the rectangle from (x1, y1) to (x2, y2), right and bottom
  // outside, optionally with rounded corners (the corner ellipse's width and
  // height; 0 for square corners). The pen lies inside the rectangle, so a
  // wider pen thickens the frame inwards and never spills over the edges.
  virtual void frame(int x1, int y1, int x2, int y2, Color c, int penWidth, int cornerEllipse) = 0;
  // Text with its top-left corner at (x, y).
  virtual void text(int x, int y, const std::string& s, const FontStyle& f, Color c) = 0;
  virtual int textWidth(const std::string& s, const FontStyle& f) = 0;
  virtual int textHeight(const std::string& s, const FontStyle& f) = 0;
};

}  // namespace zk
