#include "bookmarks/sort.h"

#include "app/app.h"
#include "bookmarks/fav_record.h"
#include "bookmarks/search.h"

namespace zk {

void RefreshFavs(App& app) {
  auto& s = app.state;
  if (s.SortKey != "path" && s.SortKey != "tag" && s.SortKey != "count" && s.SortKey != "datea" &&
      s.SortKey != "datem")
    s.SortKey = "datea";
  SearchFavs(app, app.screen.text(Component::MemoSearch));
  SelectFav(app, 0);
}

}  // namespace zk
