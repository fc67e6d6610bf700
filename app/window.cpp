/*
 * Takes one layer off the window per call: a branch that finds something to stop or hide returns
 * at once, so the order of the tests decides what Escape closes first.
 */
#include "app/window.h"

#include "app/app.h"
#include "app/window_size.h"
#include "bookmarks/search.h"
#include "viewer/viewer_state.h"

namespace zk {

void HideExplorer(App& app) {
  app.state.Explorer.Listing.cancel();
  app.screen.setVisible(Component::PanelFiles, false);
}

void CloseTopLayer(App& app) {
  using C = Component;
  auto& sc = app.screen;
  if (app.state.Explorer.FileWork.cancel()) return;
  for (C c : {C::PanelInfo, C::PanelSettings, C::PanelPopup}) {
    if (sc.visible(c)) {
      sc.setVisible(c, false);
      return;
    }
  }
  if (sc.visible(C::MemoPopular)) {
    sc.setVisible(C::MemoPopular, false);
    sc.setText(C::MemoPopular, "");
    return;
  }
  if (sc.visible(C::PanelImageViewer)) {
    ApplyWindowSize(app, ConfiguredWindowFraction(app));
    sc.setVisible(C::PanelImageViewer, false);
    ForgetPictures(app.state.Viewer);
    return;
  }
  for (C c : {C::PanelFilesBottom, C::PanelFiles, C::PanelMessage}) {
    if (sc.visible(c)) {
      // Hiding the panel alone would leave its listing running, so this layer goes through
      // HideExplorer.
      if (c == C::PanelFiles)
        HideExplorer(app);
      else
        sc.setVisible(c, false);
      return;
    }
  }
  // Reached only when nothing was cancelled and no layer was visible.
  SearchFavs(app, "");
}

}  // namespace zk
