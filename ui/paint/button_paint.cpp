#include "ui/paint/button_paint.h"

#include "core/geometry.h"

namespace zk {

namespace {

// The corner ellipse of rounded frames, in pixels.
constexpr int kRoundCorner = 20;

}  // namespace

void PaintShapeFrame(const SettingsRecord& settings, Color color, Canvas& canvas) {
  int corner;
  switch (settings.ButtonShape) {
    case 0:
      corner = 0;
      break;
    case 1:
      corner = kRoundCorner;
      break;
    default:
      return;
  }
  canvas.frame(1, 1, canvas.width(), canvas.height(), color, settings.LineHeight, corner);
}

HintAction PaintButton(const MyButton& button, const SettingsRecord& settings,
                       const FontStyle& font, Color fontColor, bool hovered, Canvas& canvas) {
  if (button.IsLine > 0) {
    canvas.fillRect(0, 0, canvas.width(), canvas.height(), settings.ColorLine);
    return {};
  }

  const std::string& text = button.ButtonText;
  const int x = Rnd((canvas.width() - canvas.textWidth(text, font)) * 0.5);
  const int y = Rnd((canvas.height() - canvas.textHeight(text, font)) * 0.5);

  // A plain button is a status field: its frame takes the panel colour and
  // vanishes. Selection still shows, because it marks the active order.
  Color hoverColor = settings.ColorHover;
  Color idleColor = settings.ColorLine;
  if (button.IsPlain > 0) hoverColor = idleColor = settings.ColorMain;
  if (button.IsSelected > 0) idleColor = settings.ColorSelected;

  canvas.text(x, y, text, font, fontColor);
  PaintShapeFrame(settings, hovered ? hoverColor : idleColor, canvas);

  if (hovered && !button.HintText.empty()) return {HintChange::Show, "  " + button.HintText};
  return {HintChange::Hide, {}};
}

}  // namespace zk
