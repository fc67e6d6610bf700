#include "bookmarks/fav_record.h"

#include "app/app.h"
#include "bookmarks/bookmark_window.h"
#include "core/text.h"

namespace zk {

FavRecord ParseFav(std::string_view line) {
  FavRecord r;
  std::string* fields[] = {&r.path, &r.tag, &r.count, &r.datea, &r.datem};
  std::size_t start = 0;
  for (std::string* field : fields) {
    if (start > line.size()) break;
    const auto caret = line.find('^', start);
    const auto end = caret == std::string_view::npos ? line.size() : caret;
    field->assign(line.substr(start, end - start));
    start = end + 1;
  }
  return r;
}

std::string JoinFav(const FavRecord& r) {
  std::string line;
  line.reserve(r.path.size() + r.tag.size() + r.count.size() + r.datea.size() + r.datem.size() + 4);
  line.append(r.path).append("^").append(r.tag).append("^").append(r.count);
  line.append("^").append(r.datea).append("^").append(r.datem);
  return line;
}

std::string_view ExtraFields(std::string_view line) {
  std::size_t caret = std::string_view::npos;
  for (int i = 0; i < 5; ++i) {
    caret = line.find('^', caret + 1);
    if (caret == std::string_view::npos) return {};
  }
  return line.substr(caret);
}

namespace {

FavRecord RecordAt(const std::vector<Line>& list, int i) {
  if (i < 0 || static_cast<std::size_t>(i) >= list.size()) return {};
  return ParseFav(list[static_cast<std::size_t>(i)]);
}

int LastIndexOf(const std::vector<Line>& list, std::string_view line) {
  for (std::size_t i = list.size(); i-- > 0;)
    if (list[i] == line) return static_cast<int>(i);
  return -1;
}

}  // namespace

FavRecord GetFav(const App& app, int i) {
  return RecordAt(app.state.FavList.lines(), i);
}
FavRecord GetViewFav(const App& app, int i) {
  return RecordAt(app.state.List.ViewList, i);
}
int FavIndex(const App& app, std::string_view line) {
  return LastIndexOf(app.state.FavList.lines(), line);
}
int ViewIndex(const App& app, std::string_view line) {
  return LastIndexOf(app.state.List.ViewList, line);
}

int FavIndexOfRow(const App& app, int v) {
  const auto& s = app.state;
  if (v < 0 || static_cast<std::size_t>(v) >= s.List.ViewList.size()) return -1;
  const auto row = static_cast<std::size_t>(v);
  const Line& line = s.List.ViewList[row];
  // The position the search found answers when FavList has not changed
  // since and no other line equals it; otherwise the last equal line counts
  // and only a scan finds it.
  if (s.List.ViewPosVersion == s.FavList.version() &&
      s.List.ViewPos.size() == s.List.ViewList.size()) {
    const std::size_t p = s.List.ViewPos[row];
    if (p < s.FavList.size() && s.FavList[p] == line && s.FavList.unique(p))
      return static_cast<int>(p);
  }
  return FavIndex(app, line);
}

int FindFavByPath(const App& app, std::string_view path) {
  const std::string want = UpperCase(path);
  const auto& s = app.state;
  // The clipboard watcher asks this for every text copied: the kept
  // upper-cased copy answers without upper-casing every path again.
  // Upper-casing neither makes nor removes a "^", so the path of an
  // upper-cased line is the upper-cased path.
  auto samePath = [&](std::size_t i) {
    const std::string_view upper = s.FavList.upper(i);
    return upper.substr(0, upper.find('^')) == want;
  };
  if (!want.empty()) {
    // Only lines that hold the path anywhere can start with it: one pass of
    // the search over the copy finds them.
    const auto holding = s.FavList.linesHolding(want);
    for (auto i = holding.rbegin(); i != holding.rend(); ++i)
      if (samePath(*i)) return static_cast<int>(*i);
    return -1;
  }
  for (std::size_t i = s.FavList.size(); i-- > 0;)
    if (samePath(i)) return static_cast<int>(i);
  return -1;
}

void SelectFav(App& app, int v) {
  auto& s = app.state;
  if (s.List.ViewList.empty()) return;
  const ListWindow rows = BookmarkWindow(app);
  v = rows.wrap(v);
  s.List.ListTop = rows.topShowing(v);
  s.List.SelIndex = FavIndexOfRow(app, v);
  if (s.List.SelIndex == -1) s.List.SelIndex = 0;
  const FavRecord r = GetFav(app, s.List.SelIndex);
  app.screen.setText(Component::MemoPath, r.path);
  app.screen.setText(Component::MemoTag, r.tag);
  app.screen.repaint(Component::BoxSearch);
}

}  // namespace zk
