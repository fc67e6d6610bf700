// Where the explorer and the image viewer meet: the listing as the viewer
// sees it, and the hand-over of an image entry (Enter, the middle button).
#pragma once

#include <string>

#include "viewer/viewer_commands.h"

namespace zk {

struct App;

// The explorer's FileList and selection behind the viewer's steps.
class ExplorerListing : public ViewerListing {
 public:
  explicit ExplorerListing(App& app) : app_(app) {}
  int count() const override;
  std::string selectedPath() const override;
  int entryIndex() const override;
  void selectEntry(int index) override;
  std::string path(int index) const override;
  std::string sizeText(int index) const override;
  std::int64_t time(int index) const override;
  bool isImage(const std::string& path) const override;
  // The user may have gone to another folder meanwhile: that one is left
  // alone.
  Refresh refresher() const override;

 private:
  App& app_;
};

// Shows the selected image (at path) in the viewer.
void ViewImage(App& app, const std::string& path);

}  // namespace zk
