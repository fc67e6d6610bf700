#include "ui/paint/image_view_paint.h"

namespace zk {

void ImageViewerPaint(const ViewerState& viewer, const SettingsRecord& settings,
                      const FontStyle& font, cairo_t* cr, Canvas& canvas) {
  if (!viewer.Shown) return;
  canvas.fillRect(0, 0, canvas.width(), canvas.height(), settings.ColorMain);
  const FittedPicture& p = viewer.Picture;
  if (p.ok() && p.pixels->width > 0 && p.pixels->height > 0) {
    // Cairo only reads the pixels of a source surface.
    auto* data =
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(p.pixels->argb.data()));
    cairo_surface_t* s = cairo_image_surface_create_for_data(
        data, CAIRO_FORMAT_ARGB32, p.pixels->width, p.pixels->height, p.pixels->width * 4);
    cairo_save(cr);
    cairo_set_source_surface(cr, s, p.place.left, p.place.top);
    cairo_rectangle(cr, p.place.left, p.place.top, p.pixels->width, p.pixels->height);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
  }
  if (!viewer.Caption.empty()) {
    // A strip of the main colour behind the text keeps it readable on any
    // picture, light or dark.
    const int w = canvas.textWidth(viewer.Caption, font);
    const int h = canvas.textHeight(viewer.Caption, font);
    canvas.fillRect(0, 0, w, h, settings.ColorMain);
    canvas.text(0, 0, viewer.Caption, font, settings.ColorTextMain);
  }
}

}  // namespace zk
