#include "ui/paint/cairo_canvas.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/text.h"

namespace zk {

CairoCanvas::CairoCanvas(cairo_t* cr, int width, int height)
    : cr_(cr), width_(width), height_(height), layout_(pango_cairo_create_layout(cr)) {}

CairoCanvas::~CairoCanvas() {
  g_object_unref(layout_);
}

void CairoCanvas::setColor(Color c) {
  cairo_set_source_rgb(cr_, Red(c) / 255.0, Green(c) / 255.0, Blue(c) / 255.0);
}

void CairoCanvas::fillRect(int x1, int y1, int x2, int y2, Color c) {
  setColor(c);
  cairo_rectangle(cr_, x1, y1, x2 - x1, y2 - y1);
  cairo_fill(cr_);
}

void CairoCanvas::line(int x1, int y1, int x2, int y2, Color c, int penWidth) {
  if (penWidth < 1) penWidth = 1;
  setColor(c);
  cairo_set_line_width(cr_, penWidth);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
  // Odd pen widths sit on pixel centres so that a 1-pixel line is crisp.
  const double off = (penWidth % 2) ? 0.5 : 0.0;
  if (y1 == y2) {
    cairo_move_to(cr_, x1, y1 + off);
    cairo_line_to(cr_, x2, y2 + off);
  } else if (x1 == x2) {
    cairo_move_to(cr_, x1 + off, y1);
    cairo_line_to(cr_, x2 + off, y2);
  } else {
    cairo_move_to(cr_, x1, y1);
    cairo_line_to(cr_, x2, y2);
  }
  cairo_stroke(cr_);
}

void CairoCanvas::frame(int x1, int y1, int x2, int y2, Color c, int penWidth, int cornerEllipse) {
  if (penWidth < 1) penWidth = 1;
  setColor(c);
  cairo_set_line_width(cr_, penWidth);
  // The pen's centre line runs half a pen inside the edges, which for any
  // whole pen width lands it on pixel boundaries or centres: crisp lines.
  const double half = penWidth / 2.0;
  const double l = x1 + half, t = y1 + half, r = x2 - half, b = y2 - half;
  if (r < l || b < t) return;
  if (cornerEllipse <= 0) {
    cairo_rectangle(cr_, l, t, r - l, b - t);
  } else {
    // The outer edge of the pen follows the corner ellipse.
    double rad = cornerEllipse / 2.0 - half;
    rad = std::clamp(rad, 0.0, std::min(r - l, b - t) / 2.0);
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, r - rad, t + rad, rad, -M_PI / 2, 0);
    cairo_arc(cr_, r - rad, b - rad, rad, 0, M_PI / 2);
    cairo_arc(cr_, l + rad, b - rad, rad, M_PI / 2, M_PI);
    cairo_arc(cr_, l + rad, t + rad, rad, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr_);
  }
  cairo_stroke(cr_);
}

void CairoCanvas::prepare(const std::string& s, const FontStyle& f) {
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, f.family.empty() ? "Sans" : f.family.c_str());
  pango_font_description_set_absolute_size(desc, f.pixels * PANGO_SCALE);
  pango_font_description_set_weight(desc, f.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(layout_, desc);
  pango_font_description_free(desc);
  PangoAttrList* attrs = pango_attr_list_new();
  if (f.underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  pango_layout_set_attributes(layout_, attrs);
  pango_attr_list_unref(attrs);
  // Bytes that are not UTF-8 stay in the data; on screen they show as
  // replacement characters.
  if (g_utf8_validate(s.data(), static_cast<gssize>(s.size()), nullptr)) {
    pango_layout_set_text(layout_, s.data(), static_cast<int>(s.size()));
  } else {
    gchar* valid = g_utf8_make_valid(s.data(), static_cast<gssize>(s.size()));
    pango_layout_set_text(layout_, valid, -1);
    g_free(valid);
  }
}

void CairoCanvas::text(int x, int y, const std::string& s, const FontStyle& f, Color c) {
  if (s.empty()) return;
  // No character is narrower than a pixel: what lies beyond the canvas's
  // width in characters cannot show, and shaping it could take seconds.
  const std::string_view shown = CutChars(s, static_cast<std::size_t>(std::max(width_, 0)));
  if (shown.size() < s.size())
    prepare(std::string(shown), f);
  else
    prepare(s, f);
  setColor(c);
  cairo_move_to(cr_, x, y);
  pango_cairo_show_layout(cr_, layout_);
}

int CairoCanvas::textWidth(const std::string& s, const FontStyle& f) {
  prepare(s, f);
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout_, &w, &h);
  return w;
}

int CairoCanvas::textHeight(const std::string& s, const FontStyle& f) {
  prepare(s.empty() ? std::string(" ") : s, f);
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout_, &w, &h);
  return h;
}

}  // namespace zk
