#include "bookmarks/search.h"

#include "app/app.h"
#include "bookmarks/fav_record.h"

namespace zk {

void SearchFavs(App& app, const std::string& text) {
  auto& s = app.state;
  (void)text;
  s.ViewList = s.FavList;
  SelectFav(app, 0);
  SetButtonCaption(app, Btn::btnSearchClose,
                   s.Lang.ItemsFound + ":  " + std::to_string(s.ViewList.size()) + "  /  " +
                       std::to_string(s.FavList.size()));
}

void MemoSearchKeyUp(App& app, const KeyPress& k) {
  (void)k;
  SearchFavs(app, app.screen.text(Component::MemoSearch));
}

}  // namespace zk
