/*
 * Passes the viewer's calls straight on to the explorer's state and listing functions, keeping no
 * copy, so a step in the viewer moves the explorer's own selection.
 */
#include "explorer/view_image.h"

#include <cstdlib>

#include "app/app.h"
#include "explorer/file_types.h"
#include "explorer/listing.h"

namespace zk {

int ExplorerListing::count() const {
  return static_cast<int>(app_.state.Explorer.FileList.size());
}
std::string ExplorerListing::selectedPath() const {
  return app_.state.Explorer.selectedPath();
}
int ExplorerListing::entryIndex() const {
  return EntryIndex(app_);
}
void ExplorerListing::selectEntry(int index) {
  SelectEntry(app_, index);
}
std::string ExplorerListing::path(int index) const {
  return GetEntry(app_, index).Path;
}
std::string ExplorerListing::sizeText(int index) const {
  // An index outside FileList gives an empty text, which strtoll reads as 0.
  return FormatSizeShort(std::strtoll(GetEntry(app_, index).Size.c_str(), nullptr, 10));
}
std::int64_t ExplorerListing::time(int index) const {
  return std::strtoll(GetEntry(app_, index).Time.c_str(), nullptr, 10);
}
bool ExplorerListing::isImage(const std::string& path) const {
  return IsImageFile(path);
}

ViewerListing::Refresh ExplorerListing::refresher() const {
  // Captures app, not this: the function may outlive the ExplorerListing, but not app.
  return [&app = app_](const std::string& folder) {
    const std::string& shown = app.state.Explorer.ShownFolder;
    // A shown "/a" also matches "/a/", but not the reverse.
    if (shown == folder || shown + "/" == folder)
      ListFolder(app, folder, app.state.Explorer.selectedPath());
  };
}

void ViewImage(App& app, const std::string& path) {
  // OpenViewer gets no path, only the listing with its selection, so the two must agree.
  if (path != app.state.Explorer.selectedPath()) return;
  ExplorerListing listing(app);
  OpenViewer(app, listing);
}

}  // namespace zk
