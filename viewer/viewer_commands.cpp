#include "viewer/viewer_commands.h"

#include <glib.h>

#include <functional>
#include <memory>
#include <utility>

#include "app/app.h"
#include "app/popup.h"
#include "app/window_size.h"
#include "core/local_time.h"
#include "core/paths.h"
#include "viewer/caption.h"
#include "viewer/fit.h"
#include "viewer/image_file.h"
#include "viewer/resize.h"
#include "viewer/resize_dialog.h"
#include "viewer/step.h"

namespace zk {
namespace {

using C = Component;

Rect ViewerBox(const App& app) {
  return app.state.Metrics.component[Index(C::ImageViewer)];
}

std::function<bool(int)> ImageTest(const ViewerListing& l) {
  return [&l](int i) { return l.isImage(l.path(i)); };
}

// The ahead decode made for exactly this file, size and file content.
bool TakeAhead(ViewerState& v, const std::string& path, int w, int h, FittedPicture& out) {
  const DecodedAhead& r = v.Ready;
  if (r.path.empty() || r.path != path || r.boxWidth != w || r.boxHeight != h) return false;
  if (StampOf(path) != r.stamp) return false;
  out = std::move(v.Ready.picture);
  v.Ready = {};
  return true;
}

void StartDecode(App& app, const std::string& path, int w, int h);

// The picture the viewer waits for is decoded next. Quick steps thus never
// pile up work: while a decode runs they only change what is awaited, and a
// picture the user has stepped past is never started.
void DecodeAwaited(App& app) {
  const ViewerState& v = app.state.Viewer;
  if (v.Awaited.path.empty() || v.Decode.pending()) return;
  StartDecode(app, v.Awaited.path, v.Awaited.boxWidth, v.Awaited.boxHeight);
}

// The image a further step would show is decoded once the worker is free,
// unless it is decoded already for that size and content.
void DecodeAhead(App& app, const std::string& path, int w, int h) {
  app.state.Viewer.Decode.afterwards([&app, path, w, h] {
    const DecodedAhead& r = app.state.Viewer.Ready;
    if (r.path == path && r.boxWidth == w && r.boxHeight == h && StampOf(path) == r.stamp) return;
    StartDecode(app, path, w, h);
  });
}

// The picture a request asked for is decoded: it goes on screen with its
// caption, and the image a further step would show is decoded next.
void Present(App& app, PictureRequest r, FittedPicture picture) {
  ViewerState& v = app.state.Viewer;
  if (!picture.ok()) {
    v.Caption = UnreadableCaption(r.path, picture.error, r.facts.index, r.facts.count);
  } else if (r.facts.index != -1) {
    r.facts.width = picture.imageWidth;
    r.facts.height = picture.imageHeight;
    v.Caption = ViewerCaption(r.facts, app.clock.now());
  } else {
    v.Caption.clear();
  }
  v.Shown = true;
  v.Picture = std::move(picture);
  v.BoxWidth = r.boxWidth;
  v.BoxHeight = r.boxHeight;
  app.screen.repaint(C::ImageViewer);
  if (!r.aheadPath.empty() && r.aheadPath != r.path)
    DecodeAhead(app, r.aheadPath, r.boxWidth, r.boxHeight);
}

void StartDecode(App& app, const std::string& path, int w, int h) {
  auto job = std::make_shared<DecodedAhead>();
  job->path = path;
  job->boxWidth = w;
  job->boxHeight = h;
  const Job::Token token = app.state.Viewer.Decode.begin();
  app.worker.run(
      [job] {
        // The stamp before the decode: a file changed meanwhile is decoded again.
        job->stamp = StampOf(job->path);
        job->picture = DecodeFitted(job->path, job->boxWidth, job->boxHeight);
      },
      [&app, job, token] {
        ViewerState& v = app.state.Viewer;
        if (!v.Decode.finish(token)) return;
        const PictureRequest& a = v.Awaited;
        if (a.path == job->path && a.boxWidth == job->boxWidth && a.boxHeight == job->boxHeight) {
          Present(app, std::exchange(v.Awaited, {}), std::move(job->picture));
        } else {
          // Decoded ahead, or for a picture the user has stepped past:
          // kept for a step that may come back to it, never drawn now.
          v.Ready = std::move(*job);
        }
        // A decode Present started has taken the place of the one asked for
        // before; else the picture awaited goes first, and the one ahead
        // waits behind it.
        if (v.Decode.pending()) return;
        std::function<void()> ahead = v.Decode.takeAfterwards();
        DecodeAwaited(app);
        if (ahead) v.Decode.afterwards(std::move(ahead));
      });
}

// The image a further step in the last direction would show.
std::string NextAhead(App& app, ViewerListing& l) {
  const auto out = StepToImage(l.count(), l.entryIndex(), app.state.Viewer.Direction, ImageTest(l));
  if (!out || !out->found) return {};
  return l.path(out->selected);
}

void ShowSelected(App& app, ViewerListing& l) {
  PrepareWindowForViewer(app);
  app.screen.setVisible(C::PanelImageViewer, true);
  const Rect box = ViewerBox(app);
  ShowImage(app, l, l.selectedPath(), box.width, box.height);
}

bool ResizePrecondition(App& app, const ViewerListing& l) {
  return app.screen.visible(C::PanelFiles) && l.isImage(l.selectedPath());
}

// Writes the copy on the worker: a large PNG at maximum compression takes
// seconds. The popup says it is saving and goes once the file is there;
// the listing then shows the copy.
void StartCopy(App& app, const ViewerListing& l, const std::string& source, CopyFormat format,
               int percent, int quality) {
  if (!g_file_test(source.c_str(), G_FILE_TEST_EXISTS)) return;
  if (!g_file_test(source.c_str(), G_FILE_TEST_IS_REGULAR)) {
    // A named pipe or a device under a picture's name is never read.
    ShowPopupMessage(app, "Could not write a copy of " + NameOf(source) + ": not a regular file");
    return;
  }
  const std::string saving = "Saving a copy of " + NameOf(source) + " ...";
  ShowPopupMessage(app, saving);
  auto result = std::make_shared<CopyResult>();
  app.worker.run([result, source, format, percent,
                  quality] { *result = WriteResizedCopy(source, format, percent, quality); },
                 [&app, result, source, saving, refresh = l.refresher()] {
                   const bool popupIsOurs = app.screen.visible(C::PanelPopup) &&
                                            app.state.button(Btn::btnMessage).ButtonText == saving;
                   if (!result->ok) {
                     ShowPopupMessage(
                         app, "Could not write a copy of " + NameOf(source) + ": " + result->error);
                     return;
                   }
                   if (refresh) refresh(FolderOf(source));
                   if (result->renumbered)
                     ShowPopupMessage(app, "Written as " + NameOf(result->path));
                   else if (popupIsOurs)
                     app.screen.setVisible(C::PanelPopup, false);
                 });
}

}  // namespace

void PrepareWindowForViewer(App& app) {
  const Rect wa = app.screen.workArea();
  if (app.screen.windowBounds().height >= wa.height) return;
  // The work area's own corner: a desktop panel at the top would otherwise
  // cover the top of the picture.
  app.screen.setWindowBounds(wa);
  const std::string family = app.state.Settings.FontName;
  app.state.Metrics = ComputeLayout(
      wa.width, wa.height, app.state.Settings,
      [&](int px, const std::string& text) { return app.screen.textHeight(family, px, text); });
  app.screen.applyLayout(app.state.Metrics);
}

void ShowImage(App& app, ViewerListing& l, const std::string& path, int width, int height) {
  ViewerState& v = app.state.Viewer;
  PictureRequest r;
  r.path = path;
  r.boxWidth = width;
  r.boxHeight = height;
  r.facts.path = path;
  r.facts.count = l.count();
  r.facts.index = l.entryIndex();
  if (r.facts.index != -1) {
    r.facts.sizeText = l.sizeText(r.facts.index);
    r.facts.fileTime = ToLocalTime(l.time(r.facts.index)).value_or(LocalTime{});
  }
  r.aheadPath = NextAhead(app, l);
  FittedPicture picture;
  if (TakeAhead(v, path, width, height, picture)) {
    v.Awaited = {};
    Present(app, std::move(r), std::move(picture));
    return;
  }
  // Decoded on the worker; until then the viewer keeps what it shows.
  v.Awaited = std::move(r);
  DecodeAwaited(app);
}

void OpenViewer(App& app, ViewerListing& l) {
  ShowSelected(app, l);
}

void CloseViewer(App& app, const EscapeChain& closeTopLayer) {
  closeTopLayer();
  if (!app.screen.visible(C::PanelImageViewer)) ForgetPictures(app.state.Viewer);
}

void HideViewer(App& app) {
  if (!app.screen.visible(C::PanelImageViewer)) return;
  ApplyWindowSize(app, ConfiguredWindowFraction(app));
  app.screen.setVisible(C::PanelImageViewer, false);
  ForgetPictures(app.state.Viewer);
}

void StepImage(App& app, ViewerListing& l, int direction) {
  if (!app.screen.visible(C::PanelFiles)) return;
  const int count = l.count();
  if (count < kMinEntriesToStep) return;
  // Every entry passed is selected in turn, as the explorer's own step does
  // (its list scrolls along); the index is carried instead of searched for.
  int index = l.entryIndex();
  for (int tries = 0; tries < count; ++tries) {
    index = WrapIndex(index + direction, count);
    l.selectEntry(index);
    if (l.isImage(l.path(index))) {
      app.state.Viewer.Direction = direction;
      ShowSelected(app, l);
      return;
    }
  }
}

void RandomImage(App& app, ViewerListing& l) {
  if (!app.screen.visible(C::PanelFiles)) return;
  // Every entry tried is selected in turn, like the steps.
  const auto out = zk::RandomImage(
      l.count(),
      [&](int n) {
        const int drawn = app.random.next(n);
        l.selectEntry(drawn);
        return drawn;
      },
      ImageTest(l));
  if (out && out->found) ShowSelected(app, l);
}

namespace {

void Act(App& app, ViewerListing& l, const EscapeChain& closeTopLayer, ViewerAction a) {
  switch (a) {
    case ViewerAction::Close:
      CloseViewer(app, closeTopLayer);
      break;
    case ViewerAction::Previous:
      StepImage(app, l, -1);
      break;
    case ViewerAction::Next:
      StepImage(app, l, +1);
      break;
    case ViewerAction::Random:
      RandomImage(app, l);
      break;
    case ViewerAction::None:
      break;
  }
}

}  // namespace

void ViewerMouseDown(App& app, ViewerListing& l, const EscapeChain& closeTopLayer, int button,
                     int x, int y) {
  Act(app, l, closeTopLayer, ViewerClickAction(button, x, y, ViewerBox(app).width));
}

void ViewerWheel(App& app, ViewerListing& l, int delta) {
  // The wheel only steps: it never closes the viewer.
  Act(app, l, nullptr, ViewerWheelAction(delta));
}

void ResizeImageAsJpg(App& app, ViewerListing& l) {
  if (!ResizePrecondition(app, l)) return;
  const std::string source = l.selectedPath();
  const auto answer =
      app.dialogs.inputText(source, app.state.Lang.JpgExplanation, kJpgDialogInitial);
  if (!answer) return;
  const ResizeAnswer a = ParseJpgAnswer(*answer);
  if (a.kind == ResizeAnswer::Kind::Error)
    ShowPopupMessage(app, "Error!");
  else
    StartCopy(app, l, source, CopyFormat::Jpg, a.percent, a.quality);
  app.screen.setVisible(C::PanelFilesBottom, false);
}

void ResizeImageAsPng(App& app, ViewerListing& l) {
  if (!ResizePrecondition(app, l)) return;
  const std::string source = l.selectedPath();
  const auto answer =
      app.dialogs.inputText(source, app.state.Lang.PngExplanation, kPngDialogInitial);
  if (!answer) return;
  const ResizeAnswer a = ParsePngAnswer(*answer);
  if (a.kind == ResizeAnswer::Kind::Error)
    ShowPopupMessage(app, "Error!");
  else
    StartCopy(app, l, source, CopyFormat::Png, a.percent, a.quality);
}

}  // namespace zk
