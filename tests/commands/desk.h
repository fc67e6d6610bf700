// A program over fakes with six bookmarks, the panels as start-up leaves
// them, and the search templates set: the ground the dispatcher tests start
// from.
#pragma once

#include <string>
#include <vector>

#include "bookmarks/fav_record.h"
#include "bookmarks/sort.h"
#include "support/fakes.h"

namespace zk::test {

// Which of the panels that change a key's meaning are open.
struct Panels {
  bool explorer = false;
  bool viewer = false;
  bool bookmarkEdit = false;
  bool fileEdit = false;
};

// In path order: five links, then a text note. The search needs more than
// five bookmarks before it filters.
inline const std::vector<std::string> kDeskBookmarks = {
    "https://a.example/^web^1^24.01.01 10:00:00^24.01.01 10:00:00",
    "https://b.example/^web^2^24.01.02 10:00:00^24.01.02 10:00:00",
    "https://c.example/^news^3^24.01.03 10:00:00^24.01.03 10:00:00",
    "https://d.example/^web^4^24.01.04 10:00:00^24.01.04 10:00:00",
    "https://e.example/^misc^0^23.12.31 10:00:00^23.12.31 10:00:00",
    "note one^.text^0^24.01.05 10:00:00^24.01.05 10:00:00",
};

struct Desk {
  explicit Desk(Panels p = {}) {
    f.setBookmarks(kDeskBookmarks);
    auto& s = f.app.state;
    s.List.setOrder(BookmarkOrder::Path);
    s.Settings.SearchF1 = "https://one.example/?q=%s";
    s.Settings.SearchF2 = "https://two.example/?q=%s";
    s.Settings.SearchF3 = "https://three.example/?q=%s";
    s.Settings.SearchF4 = "https://four.example/?q=%s";
    RefreshFavs(f.app);
    for (Component c : AllComponents())
      if (!VisibleAtStart(c)) f.screen.setVisible(c, false);
    f.screen.setVisible(Component::PanelFiles, p.explorer || p.viewer);
    f.screen.setVisible(Component::PanelImageViewer, p.viewer);
    f.screen.setVisible(Component::PanelInfo, p.bookmarkEdit);
    f.screen.setVisible(Component::PanelFilesBottom, p.fileEdit);
    f.screen.setText(Component::MemoSearch, "");
    f.clipboard.content = {"clip text", false};
    f.screen.calls.clear();
  }

  bool shown(Component c) const { return f.screen.visible(c); }
  std::string selectedLine() const {
    return f.app.state.FavList.at(f.app.state.List.selected()).str();
  }
  std::string selectedPath() const { return selectedLine().substr(0, selectedLine().find('^')); }
  // Selects the bookmark with this path, as a click on its row would.
  void select(const std::string& path) {
    const int i = FindFavByPath(f.app, path);
    SelectFav(f.app, ViewIndex(f.app, f.app.state.FavList.at(i)));
  }

  FakeApp f;
};

}  // namespace zk::test
