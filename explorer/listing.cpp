#include "explorer/listing.h"

#include "app/app.h"

namespace zk {

// Only opens the file panel for now; the listing itself comes with the
// explorer.
void ListFolder(App& app, const std::string& folder, const std::string& select) {
  (void)folder;
  (void)select;
  app.screen.setVisible(Component::PanelFiles, true);
}

}  // namespace zk
