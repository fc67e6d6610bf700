// The explorer's and the viewer's keys and buttons over the listing.
#include "commands/explorer_commands.h"

#include "app/app.h"
#include "app/layout.h"
#include "app/window.h"
#include "explorer/dir_list.h"
#include "explorer/entry_details.h"
#include "explorer/file_types.h"
#include "explorer/listing.h"
#include "explorer/view_image.h"

namespace zk {

void ViewerStepImage(App& app, int direction) {
  // The listing is a local made for this one call, as in the other viewer steps here; it ends when
  // the function returns.
  ExplorerListing listing(app);
  StepImage(app, listing, direction);
}
void ImageViewerMouseDown(App& app, int button, int x, int y) {
  ExplorerListing listing(app);
  // The viewer gets the closing step as a callback, so what a click closes is decided by
  // CloseTopLayer, the same step that Enter uses below.
  ViewerMouseDown(
      app, listing, [&app] { CloseTopLayer(app); }, button, x, y);
}
void ImageViewerWheel(App& app, int delta) {
  ExplorerListing listing(app);
  ViewerWheel(app, listing, delta);
}

void ExplorerNextEntry(App& app) {
  SelectEntry(app, EntryIndex(app) + 1);
}
void ExplorerPreviousEntry(App& app) {
  // From the first entry this passes -1, the value ExplorerLastEntry uses for the last one, so the
  // step wraps.
  SelectEntry(app, EntryIndex(app) - 1);
}
void ExplorerFirstEntry(App& app) {
  SelectEntry(app, 0);
}
void ExplorerLastEntry(App& app) {
  SelectEntry(app, -1);
}

void ExplorerOpenEntry(App& app) {
  const std::string path = app.state.Explorer.selectedPath();
  const std::int64_t kind = EntrySize(path);
  // -1 stands for a folder and 0 or more for a file's size, so an empty file is opened too. Other
  // values do nothing.
  if (kind == -1) {
    ListFolder(app, path, "");
  } else if (kind >= 0) {
    if (!IsImageFile(path)) {
      app.desktop.openPath(path);
    } else if (app.screen.visible(Component::PanelImageViewer)) {
      // Enter toggles the viewer (or closes whatever lies above it first).
      CloseTopLayer(app);
    } else {
      ViewImage(app, path);
    }
  }
}

void GoUp(App& app) {
  if (!app.screen.visible(Component::PanelFiles)) return;
  const auto& s = app.state;
  // With an empty listing the selection is the shown folder itself.
  const std::string from = s.Explorer.selectedPath() == s.Explorer.ShownFolder
                               ? s.Explorer.ShownFolder
                               : FolderOf(s.Explorer.selectedPath());
  // With /a/b/c.txt selected, from is the folder b and the target is a. Passing from along makes b
  // the selected entry there, so the user sees where they came from.
  const std::string target = FolderOf(from);
  if (EntrySize(target) == -1) ListFolder(app, target, from);
}

void ReloadShownFolder(App& app) {
  // Both are copies, so the arguments stay the same while the listing replaces the explorer's
  // state.
  const std::string shown = app.state.Explorer.ShownFolder;
  const std::string selected = app.state.Explorer.selectedPath();
  ListFolder(app, shown, selected);
}

void OpenShownFolder(App& app) {
  // A folder removed since it was listed is not handed to the desktop.
  if (EntrySize(app.state.Explorer.ShownFolder) == -1)
    app.desktop.openPath(app.state.Explorer.ShownFolder);
}

void ChooseFolderAndList(App& app) {
  const std::string shown = app.state.Explorer.ShownFolder;
  const auto folder =
      EntrySize(shown) == -1 ? app.dialogs.chooseFolderFrom(shown) : app.dialogs.chooseFolder();
  // No folder was chosen: the present listing stays as it is.
  if (!folder) return;
  ListFolder(app, *folder, "");
}

void ResizeSelectedImage(App& app, bool jpg) {
  ExplorerListing listing(app);
  if (jpg)
    ResizeImageAsJpg(app, listing);
  else
    ResizeImageAsPng(app, listing);
}
void ShowRandomImage(App& app) {
  ExplorerListing listing(app);
  RandomImage(app, listing);
}

}  // namespace zk
