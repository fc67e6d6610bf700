// The image viewer (ImageViewer): the background in ColorMain, the picture
// fitted and centred, and the caption line at the top-left corner on a
// strip of the main colour.
#pragma once

#include <cairo.h>

#include "settings/settings_file.h"
#include "ui/paint/canvas.h"
#include "viewer/viewer_state.h"

namespace zk {

// Paints nothing until a picture has been drawn, so the panel's "Loading"
// shows; after that the whole canvas. cr is the Cairo context under canvas.
void ImageViewerPaint(const ViewerState& viewer, const SettingsRecord& settings,
                      const FontStyle& font, cairo_t* cr, Canvas& canvas);

}  // namespace zk
