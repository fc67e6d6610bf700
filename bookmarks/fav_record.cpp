/*
 * Splits bookmark lines into fields and joins them again, and finds and selects bookmarks. Two
 * numberings meet here: an index into FavList and a row of the list on show. SelectFav takes a row
 * but stores the FavList index behind it, which ShowSelectedInEditPanel then reads back through
 * GetFav.
 */
#include "bookmarks/fav_record.h"

#include <algorithm>

#include "app/app.h"
#include "bookmarks/bookmark_window.h"
#include "core/text.h"

namespace zk {

FavFieldViews FavFields(std::string_view line) {
  FavFieldViews v;
  std::string_view* fields[] = {&v.path, &v.tag, &v.count, &v.datea, &v.datem};
  std::size_t start = 0;
  for (std::string_view* field : fields) {
    // Past the last piece start is size + 1, where substr would throw. A start equal to size goes
    // on: the "^" ending "a^" is followed by an empty field.
    if (start > line.size()) break;
    const auto caret = line.find('^', start);
    const auto end = caret == std::string_view::npos ? line.size() : caret;
    *field = line.substr(start, end - start);
    start = end + 1;
  }
  return v;
}

FavRecord ParseFav(std::string_view line) {
  const FavFieldViews v = FavFields(line);
  return {std::string(v.path), std::string(v.tag), std::string(v.count), std::string(v.datea),
          std::string(v.datem)};
}

std::string JoinFav(const FavRecord& r) {
  std::string line;
  // The 4 is for the carets, written even between empty fields: "a^b" parsed and joined becomes
  // "a^b^^^", so extra fields appended after it stay in sixth place.
  line.reserve(r.path.size() + r.tag.size() + r.count.size() + r.datea.size() + r.datem.size() + 4);
  line.append(r.path).append("^").append(r.tag).append("^").append(r.count);
  line.append("^").append(r.datea).append("^").append(r.datem);
  return line;
}

std::string_view ExtraFields(std::string_view line) {
  // npos + 1 wraps to 0, so the first search starts at the beginning of the line.
  std::size_t caret = std::string_view::npos;
  for (int i = 0; i < 5; ++i) {
    caret = line.find('^', caret + 1);
    if (caret == std::string_view::npos) return {};
  }
  return line.substr(caret);
}

std::string_view TitleOf(std::string_view line) {
  std::string_view extra = ExtraFields(line);
  if (extra.empty()) return {};
  // Drops the "^" that ExtraFields leaves in front: "^x^y" gives the title "x".
  extra.remove_prefix(1);
  return extra.substr(0, extra.find('^'));
}

namespace {

FavRecord RecordAt(const std::vector<Line>& list, int i) {
  // An index of -1, for nothing selected, gives a record of empty fields.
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
int FavIndex(const App& app, std::string_view line) {
  return LastIndexOf(app.state.FavList.lines(), line);
}
int ViewIndex(const App& app, std::string_view line) {
  return app.state.List.rowOf(line);
}

int FavIndexOfRow(const App& app, int v) {
  return app.state.List.favIndexOfRow(app.state.FavList, v);
}

int FindFavByPath(const App& app, std::string_view path) {
  const std::string want = UpperCase(path);
  const auto& s = app.state;
  // The clipboard watcher asks this for every text copied: the search finds
  // the few lines that hold the path, and only those are upper-cased.
  // Upper-casing neither makes nor removes a "^", so the path of an
  // upper-cased line is the upper-cased path.
  auto samePath = [&](std::size_t i) {
    const std::string upper = s.FavList.upper(i);
    // The whole path must match: a line that holds want in its tag, or as the start of a longer
    // path, is turned down here.
    return upper.substr(0, upper.find('^')) == want;
  };
  if (!want.empty()) {
    // Only lines that hold the path anywhere can start with it: one pass of
    // the search over the copy finds them.
    const auto holding = s.FavList.linesHolding(want);
    // From the back, so that the highest index wins; this relies on linesHolding giving ascending
    // indexes.
    for (auto i = holding.rbegin(); i != holding.rend(); ++i)
      if (samePath(*i)) return static_cast<int>(*i);
    return -1;
  }
  // Reached for an empty path only: finds the last line that is empty or begins with "^".
  for (std::size_t i = s.FavList.size(); i-- > 0;)
    if (samePath(i)) return static_cast<int>(i);
  return -1;
}

void SelectFav(App& app, int v) {
  auto& s = app.state;
  if (s.List.empty()) return;
  const ListWindow rows = BookmarkWindow(app);
  // Wrapped first, as the scroll position and the index lookup below both need a real row.
  v = rows.wrap(v);
  s.List.setTop(rows.topShowing(v));
  // A row without an index (-1) selects the first bookmark instead.
  s.List.select(std::max(FavIndexOfRow(app, v), 0));
  // Only after select, since the panel is filled from the stored selection.
  if (app.screen.visible(Component::PanelInfo)) ShowSelectedInEditPanel(app);
  app.screen.repaint(Component::BoxSearch);
}

void ShowSelectedInEditPanel(App& app) {
  // With nothing selected the record is empty, which clears both fields.
  const FavRecord r = GetFav(app, app.state.List.selected());
  app.screen.setText(Component::MemoPath, r.path);
  app.screen.setText(Component::MemoTag, r.tag);
}

}  // namespace zk
