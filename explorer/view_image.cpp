#include "explorer/view_image.h"

#include "app/app.h"

namespace zk {

// The viewer takes over here (its preparation step, PanelImageViewer shown,
// ShowImage at the viewer's size). Until it does, the image opens with the
// desktop's default application, like any other file.
void ViewImage(App& app, const std::string& path) {
  app.desktop.openPath(path);
}

}  // namespace zk
