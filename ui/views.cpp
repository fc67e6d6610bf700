/*
 * Turns the application state into drawing calls: PaintView picks the painter for a paint area,
 * while PaintButtonView paints a button and hands the resulting HintAction to the hint panel.
 * Settings and sizes are looked up on each call, so a change shows at the next repaint. What lasts
 * between paints is the hint's owner, held in the caller's HintFollower; buttons have to share
 * one, or leaving one button could hide another's hint.
 */
#include "ui/views.h"

#include "ui/paint/bookmark_list_paint.h"
#include "ui/paint/button_paint.h"
#include "ui/paint/cairo_canvas.h"
#include "ui/paint/dir_list_paint.h"
#include "ui/paint/file_list_paint.h"
#include "ui/paint/frame_paint.h"
#include "ui/paint/image_view_paint.h"
#include "ui/paint/message_paint.h"

namespace zk {

// A FontPixels of 0 or less gives 12, so that text keeps a height; 18 stays 18.
FontStyle WindowFont(const App& app) {
  FontStyle f;
  f.family = app.state.Settings.FontName;
  f.pixels = app.state.Metrics.FontPixels > 0 ? app.state.Metrics.FontPixels : 12;
  return f;
}

void PaintView(App& app, Component c, Canvas& canvas) {
  const auto& s = app.state.Settings;
  const auto& layout = app.state.Metrics;
  switch (c) {
    case Component::BoxSearch:
      BoxSearchPaint(app, canvas);
      break;
    case Component::PaintBox1:
      PaintBox1Paint(app, app.clock.now(), canvas);
      break;
    case Component::PaintBoxDirs:
      PaintBoxDirsPaint(app, canvas);
      break;
    case Component::ImageViewer:
      // The window's paint areas always draw on a Cairo canvas.
      if (auto* cairo = dynamic_cast<CairoCanvas*>(&canvas))
        ImageViewerPaint(app.state.Viewer, s, WindowFont(app), cairo->context(), canvas);
      break;
    case Component::BoxLines1:
      PaintFrame(s, canvas);
      break;
    case Component::BoxLines2:
      PaintFileDetailsFrame(s, layout.button[Index(Btn::btnPanelFilePath)],
                            layout.component[Index(Component::PanelRenameFile)],
                            layout.button[Index(Btn::btnPanelFilesInfo)], layout.Gap, canvas);
      break;
    case Component::BoxLines3:
      PaintSettingsFrame(s, layout.component[Index(Component::MemoSettings)], canvas);
      break;
    // An area with no case above is filled whole with the main colour, so no old pixels stay in
    // it.
    default:
      canvas.fillRect(0, 0, canvas.width(), canvas.height(), s.ColorMain);
      break;
  }
}

void HintFollower::apply(Screen& screen, Btn b, const HintAction& action) {
  switch (action.change) {
    case HintChange::Keep:
      break;
    case HintChange::Show:
      // A new Show takes the hint over without a Hide first; the former owner's late Hide then no
      // longer matches.
      owner_ = b;
      screen.showHint(action.caption);
      break;
    case HintChange::Hide:
      // With no owner the hide goes through too.
      if (owner_ && *owner_ != b) break;
      owner_.reset();
      screen.hideHint();
      break;
  }
}

void PaintButtonView(App& app, Btn b, Canvas& canvas, bool hovered, HintFollower& hint) {
  const auto& s = app.state.Settings;
  const Color fontColor = b == Btn::btnPanelFilesDir ? s.ColorFolder : s.ColorTextTop;
  const HintAction action =
      b == Btn::btnMessage
          ? PaintMessage(app.state.button(b), s, WindowFont(app), fontColor, hovered, canvas)
          : PaintButton(app.state.button(b), s, WindowFont(app), fontColor, hovered, canvas);
  hint.apply(app.screen, b, action);
}

}  // namespace zk
