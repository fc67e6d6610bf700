// The image viewer's commands over the program: opening it on the selected
// image, stepping, closing, the mouse, and writing resized copies.
//
// The viewer follows the file explorer's selection: every step selects the
// new entry in the listing, and the image on show is always SelectedPath.
// It reaches the listing only through ViewerListing, the explorer's steps
// of the same names.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zk {

struct App;

class ViewerListing {
 public:
  virtual ~ViewerListing() = default;
  // Entries in the listing (FileList).
  virtual int count() const = 0;
  // SelectedPath: the entry the viewer shows.
  virtual std::string selectedPath() const = 0;
  // EntryIndex: the position of SelectedPath, or -1.
  virtual int entryIndex() const = 0;
  // SelectEntry: selects an entry, wrapping out-of-range indexes, and closes
  // the edit panels.
  virtual void selectEntry(int index) = 0;
  // GetEntry(index): its full path, its size as the short size text, and its
  // modification time in seconds since 1970.
  virtual std::string path(int index) const = 0;
  virtual std::string sizeText(int index) const = 0;
  virtual std::int64_t time(int index) const = 0;
  // The image test on a name (TextInList with ImageExtensions).
  virtual bool isImage(const std::string& path) const = 0;
  // Lists folder again, keeping the selection, if it is still the folder on
  // show. Usable after this object is gone: a copy written on the worker
  // comes back later. Empty: nothing to list.
  using Refresh = std::function<void(const std::string& folder)>;
  virtual Refresh refresher() const { return nullptr; }
};

// Enlarges the window to the work area unless it is as tall already.
void PrepareWindowForViewer(App& app);

// Draws path into the viewer fitted into width x height, with its caption
// when the selected entry is in the listing, and starts decoding the image a
// further step would show.
void ShowImage(App& app, ViewerListing& listing, const std::string& path, int width, int height);

// The program's Escape chain, lent to the viewer: it hides the uppermost open
// layer, which is the viewer unless a panel or popup lies above it.
using EscapeChain = std::function<void()>;

// Enter or the middle button on an image in the explorer: prepare the
// window, show the viewer and draw SelectedPath.
void OpenViewer(App& app, ViewerListing& listing);
// Escape's chain, and the picture is forgotten once the viewer is gone.
void CloseViewer(App& app, const EscapeChain& closeTopLayer);
// Closes the viewer itself, whatever lies above it: the window back to its
// configured size, the picture forgotten.
void HideViewer(App& app);

// direction +1: next image (Down); -1: previous image (Up).
void StepImage(App& app, ViewerListing& listing, int direction);
// Alt+M and the right button.
void RandomImage(App& app, ViewerListing& listing);

// A button pressed at (x, y) in the viewer (1 left, 2 middle, 3 right); a
// click that closes the viewer runs closeTopLayer.
void ViewerMouseDown(App& app, ViewerListing& listing, const EscapeChain& closeTopLayer, int button,
                     int x, int y);
// The wheel turned over the viewer; positive is away from the user.
void ViewerWheel(App& app, ViewerListing& listing, int delta);

// Alt+J and the Resize button: asks "size,quality" and writes a JPG copy.
void ResizeImageAsJpg(App& app, ViewerListing& listing);
// Alt+K: asks the size and writes a PNG copy.
void ResizeImageAsPng(App& app, ViewerListing& listing);

}  // namespace zk
