#include "explorer/file_search.h"

#include "app/app.h"

namespace zk {

// Only opens the file panel for now; the search itself comes with the
// explorer.
void FindFiles(App& app, const std::string& text) {
  (void)text;
  app.screen.setVisible(Component::PanelFiles, true);
}

}  // namespace zk
