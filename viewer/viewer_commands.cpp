#include "viewer/viewer_commands.h"

#include <glib.h>

#include <functional>
#include <memory>
#include <utility>

#include "app/app.h"
#include "app/popup.h"
#include "commands/window_commands.h"
#include "explorer/listing.h"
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

void RequestAhead(App& app, const std::string& path, int w, int h) {
  ViewerState& v = app.state.Viewer;
  if (v.Ready.path == path && v.Ready.boxWidth == w && v.Ready.boxHeight == h) return;
  // One decode at a time: quick steps must not pile up work on the worker.
  if (v.AheadRunning) {
    v.AheadWanted = path;
    v.AheadWantedWidth = w;
    v.AheadWantedHeight = h;
    return;
  }
  v.AheadRunning = true;
  auto job = std::make_shared<DecodedAhead>();
  job->path = path;
  job->boxWidth = w;
  job->boxHeight = h;
  const int generation = v.Generation;
  app.worker.run(
      [job] {
        // The stamp before the decode: a file changed meanwhile is decoded again.
        job->stamp = StampOf(job->path);
        job->picture = DecodeFitted(job->path, job->boxWidth, job->boxHeight);
      },
      [&app, job, generation] {
        ViewerState& v = app.state.Viewer;
        v.AheadRunning = false;
        if (generation != v.Generation) return;
        v.Ready = std::move(*job);
        if (v.AheadWanted.empty()) return;
        const std::string next = std::exchange(v.AheadWanted, {});
        RequestAhead(app, next, v.AheadWantedWidth, v.AheadWantedHeight);
      });
}

// The image a further step in the last direction would show.
void DecodeNextAhead(App& app, ViewerListing& l, const std::string& shown, int w, int h) {
  const auto out = StepToImage(l.count(), l.entryIndex(), app.state.Viewer.Direction, ImageTest(l));
  if (!out || !out->found) return;
  const std::string next = l.path(out->selected);
  if (next != shown) RequestAhead(app, next, w, h);
}

void ShowSelected(App& app, ViewerListing& l) {
  PrepareWindowForViewer(app);
  app.screen.setVisible(C::PanelImageViewer, true);
  const Rect box = ViewerBox(app);
  ShowImage(app, l, app.state.SelectedPath, box.width, box.height);
}

// The folder part of a path, without its trailing "/" (but "/" itself).
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool ResizePrecondition(App& app, const ViewerListing& l) {
  return app.screen.visible(C::PanelFiles) && l.isImage(app.state.SelectedPath);
}

// Writes the copy on the worker: a large PNG at maximum compression takes
// seconds. The popup says it is saving and goes once the file is there;
// the listing then shows the copy.
void StartCopy(App& app, const std::string& source, CopyFormat format, int percent, int quality) {
  if (!g_file_test(source.c_str(), G_FILE_TEST_IS_REGULAR)) return;
  const std::string saving = "Saving a copy of " + NameOf(source) + " ...";
  ShowPopupMessage(app, saving);
  ++app.state.Viewer.SavesRunning;
  auto result = std::make_shared<CopyResult>();
  app.worker.run([result, source, format, percent,
                  quality] { *result = WriteResizedCopy(source, format, percent, quality); },
                 [&app, result, source, saving] {
                   --app.state.Viewer.SavesRunning;
                   const bool popupIsOurs = app.screen.visible(C::PanelPopup) &&
                                            app.state.button(Btn::btnMessage).ButtonText == saving;
                   if (!result->ok) {
                     ShowPopupMessage(
                         app, "Could not write a copy of " + NameOf(source) + ": " + result->error);
                     return;
                   }
                   // The user may have gone to another folder meanwhile: leave that one.
                   const std::string folder = FolderOf(source);
                   if (app.state.ShownFolder == folder || app.state.ShownFolder + "/" == folder)
                     ListFolder(app, folder, app.state.SelectedPath);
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
  FittedPicture picture;
  if (!TakeAhead(v, path, width, height, picture)) picture = DecodeFitted(path, width, height);
  const int index = l.entryIndex();
  if (!picture.ok()) {
    v.Caption = UnreadableCaption(path, index, l.count());
  } else if (index != -1) {
    CaptionFacts f;
    f.path = path;
    f.width = picture.imageWidth;
    f.height = picture.imageHeight;
    f.sizeText = l.sizeText(index);
    f.fileTime = LocalTimeOf(l.time(index));
    f.index = index;
    f.count = l.count();
    v.Caption = ViewerCaption(f, app.clock.now());
  } else {
    v.Caption.clear();
  }
  v.Shown = true;
  v.Picture = std::move(picture);
  v.BoxWidth = width;
  v.BoxHeight = height;
  app.screen.repaint(C::ImageViewer);
  DecodeNextAhead(app, l, path, width, height);
}

void OpenViewer(App& app, ViewerListing& l) {
  ShowSelected(app, l);
}

void ToggleViewer(App& app, ViewerListing& l) {
  if (app.screen.visible(C::PanelImageViewer))
    CloseViewer(app);
  else
    OpenViewer(app, l);
}

void CloseViewer(App& app) {
  CloseTopLayer(app);
  if (!app.screen.visible(C::PanelImageViewer)) ForgetPictures(app.state.Viewer);
}

void StepImage(App& app, ViewerListing& l, int direction) {
  if (!app.screen.visible(C::PanelFiles)) return;
  const auto out = StepToImage(l.count(), l.entryIndex(), direction, ImageTest(l));
  if (!out) return;
  // Only the entry the walk ends on is selected: the entries passed over
  // would each be selected and left again at once.
  l.selectEntry(out->selected);
  if (!out->found) return;
  app.state.Viewer.Direction = direction;
  ShowSelected(app, l);
}

void RandomImage(App& app, ViewerListing& l) {
  if (!app.screen.visible(C::PanelFiles)) return;
  const auto out = zk::RandomImage(
      l.count(), [&](int n) { return app.random.next(n); }, ImageTest(l));
  if (!out) return;
  l.selectEntry(out->selected);
  if (out->found) ShowSelected(app, l);
}

namespace {

void Act(App& app, ViewerListing& l, ViewerAction a) {
  switch (a) {
    case ViewerAction::Close:
      CloseViewer(app);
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

void ViewerMouseDown(App& app, ViewerListing& l, int button, int x, int y) {
  Act(app, l, ViewerClickAction(button, x, y, ViewerBox(app).width));
}

void ViewerWheel(App& app, ViewerListing& l, int delta) {
  Act(app, l, ViewerWheelAction(delta));
}

void ResizeImageAsJpg(App& app, ViewerListing& l) {
  if (!ResizePrecondition(app, l)) return;
  const std::string source = app.state.SelectedPath;
  const auto answer =
      app.dialogs.inputText(source, app.state.Lang.JpgExplanation, kJpgDialogInitial);
  if (!answer) return;
  const ResizeAnswer a = ParseJpgAnswer(*answer);
  if (a.kind == ResizeAnswer::Kind::Error)
    ShowPopupMessage(app, "Error!");
  else if (a.kind == ResizeAnswer::Kind::Write)
    StartCopy(app, source, CopyFormat::Jpg, a.percent, a.quality);
  app.screen.setVisible(C::PanelFilesBottom, false);
}

void ResizeImageAsPng(App& app, ViewerListing& l) {
  if (!ResizePrecondition(app, l)) return;
  const std::string source = app.state.SelectedPath;
  const auto answer =
      app.dialogs.inputText(source, app.state.Lang.PngExplanation, kPngDialogInitial);
  if (!answer) return;
  const ResizeAnswer a = ParsePngAnswer(*answer);
  if (a.kind == ResizeAnswer::Kind::Error)
    ShowPopupMessage(app, "Error!");
  else
    StartCopy(app, source, CopyFormat::Png, a.percent, a.quality);
}

}  // namespace zk
