/*
 * Paints panel backgrounds by filling and framing the whole canvas through PaintFrame and then
 * adding underlines, an order that matters because the fill would wipe out lines drawn earlier.
 */
#include "ui/paint/frame_paint.h"

#include "ui/paint/button_paint.h"

namespace zk {

namespace {

// Underlines sit this far below the control they underline.
constexpr int kUnderlineGap = 2;

}  // namespace

void PaintFrame(const SettingsRecord& settings, Canvas& canvas) {
  canvas.fillRect(0, 0, canvas.width(), canvas.height(), settings.ColorMain);
  PaintShapeFrame(settings, settings.ColorLine, canvas);
}

void PaintUnderline(const SettingsRecord& settings, int left, int right, int controlBottom,
                    Canvas& canvas) {
  // Control positions are used as canvas coordinates with no offset added: a bottom edge at 40
  // puts the line at 42.
  const int y = controlBottom + kUnderlineGap;
  canvas.line(left, y, right, y, settings.ColorLine, settings.LineHeight);
}

void PaintFileDetailsFrame(const SettingsRecord& settings, const Rect& filePath,
                           const Rect& renameBox, const Rect& details, int gap, Canvas& canvas) {
  PaintFrame(settings, canvas);
  PaintUnderline(settings, filePath.left, filePath.right(), filePath.bottom(), canvas);
  PaintUnderline(settings, renameBox.left, renameBox.right(), renameBox.bottom(), canvas);
  // The right end comes from the canvas, not from the details rectangle: a width of 300 with a gap
  // of 5 ends at 290.
  PaintUnderline(settings, details.left, canvas.width() - 2 * gap, details.bottom(), canvas);
}

void PaintSettingsFrame(const SettingsRecord& settings, const Rect& memo, Canvas& canvas) {
  PaintFrame(settings, canvas);
  PaintUnderline(settings, memo.left, memo.right(), memo.bottom(), canvas);
}

}  // namespace zk
