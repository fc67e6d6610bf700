// What the keys and painted buttons do in the file explorer and the image
// viewer. The dispatchers reach the explorer and the viewer only through
// these steps, so their rows keep their places in the dispatch tables while
// the explorer and the viewer grow behind them.
#pragma once

#include <string>

namespace zk {

struct App;

// Down (+1) and Up (-1) in the image viewer.
void ViewerStepImage(App& app, int direction);
// The mouse over the viewer: a button (1 left, 2 middle, 3 right) at (x, y),
// and the wheel (positive: away from the user).
void ImageViewerMouseDown(App& app, int button, int x, int y);
void ImageViewerWheel(App& app, int delta);

// Selection steps in the listing; they wrap at both ends, and from "nothing
// selected" next gives the first entry and previous the last.
void ExplorerNextEntry(App& app);
void ExplorerPreviousEntry(App& app);
void ExplorerFirstEntry(App& app);
void ExplorerLastEntry(App& app);

// Enter in the explorer: enters a folder, toggles the viewer on an image,
// opens any other file with its default application.
void ExplorerOpenEntry(App& app);

// Opens the file edit panel for the selected entry (F2, F8).
void ShowEntryDetails(App& app);

// Lists the parent of the shown folder.
void GoUp(App& app);
// Lists the shown folder again in SortMode, keeping the selected entry.
void ReloadShownFolder(App& app);
// Opens the shown folder with the desktop's file manager.
void OpenShownFolder(App& app);
// Asks for a folder, starting at the shown one while it exists; on OK lists
// it in the explorer and remembers it.
void ChooseFolderAndList(App& app);

// Writes a resized copy of the selected image, as JPG or as PNG.
void ResizeSelectedImage(App& app, bool jpg);
// Shows a random image of the shown folder in the viewer.
void ShowRandomImage(App& app);

}  // namespace zk
