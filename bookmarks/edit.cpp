#include "bookmarks/edit.h"

#include <cstdint>
#include <utility>

#include "app/app.h"
#include "app/popup.h"
#include "bookmarks/fav_change.h"
#include "bookmarks/fav_record.h"
#include "bookmarks/link_file.h"
#include "bookmarks/sort.h"
#include "core/text.h"

namespace zk {

namespace {

bool Storable(App& app, const std::string& field) {
  if (StorableField(field)) return true;
  ShowPopupMessage(app, "A bookmark cannot contain ^ or a line break");
  return false;
}

bool InRange(const App& app, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < app.state.FavList.size();
}

// Puts line at index and saves it as "replace the old line by this one", so
// that a links.txt changed by another program meanwhile gets just this
// change. A save that fails puts the old line back (SaveLinks), so memory
// never holds what links.txt does not.
bool ReplaceAndSave(App& app, int index, std::string_view line) {
  auto& s = app.state;
  const auto i = static_cast<std::size_t>(index);
  const Line old = s.FavList[i];
  SetFavInOrder(app, i, Line(line));
  return SaveLinks(app, {LineEdit::Replace(old.str(), std::string(line))});
}

// Rewrites one field of the bookmark at index and stamps it as changed.
template <typename Change>
bool EditFav(App& app, int index, Change change) {
  if (!InRange(app, index)) return false;
  const Line old = app.state.FavList[static_cast<std::size_t>(index)];
  return ReplaceAndSave(app, index, ChangedFavLine(old.view(), NowStamp(app), change));
}

}  // namespace

std::string NowStamp(const App& app) {
  return DateStamp(app.clock.now());
}

bool SetFavPath(App& app, int index, const std::string& path) {
  if (!InRange(app, index) || !Storable(app, path)) return false;
  return EditFav(app, index, [&](FavRecord& r) { r.path = path; });
}

bool SetFavTag(App& app, int index, const std::string& tag) {
  if (!InRange(app, index) || !Storable(app, tag)) return false;
  const Line old = app.state.FavList[static_cast<std::size_t>(index)];
  return ReplaceAndSave(app, index, RetagLine(old.view(), tag, NowStamp(app)));
}

bool SetFavCount(App& app, int index, const std::string& count) {
  if (!InRange(app, index) || !Storable(app, count)) return false;
  return EditFav(app, index, [&](FavRecord& r) { r.count = count; });
}

bool CountVisit(App& app, int index) {
  return EditFav(app, index, [](FavRecord& r) {
    // Widened so that a count at the 32-bit limit still goes up by one.
    r.count = std::to_string(static_cast<std::int64_t>(ToInt32(r.count, 0)) + 1);
  });
}

bool AddFav(App& app, const std::string& path, const std::string& tag) {
  if (!Storable(app, path) || !Storable(app, tag)) return false;
  const std::string now = NowStamp(app);
  std::string line = JoinFav({path, tag, "0", now, now});
  // At its sorted place: the refresh after the save then has nothing to sort.
  PlaceNewFav(app, line);
  return SaveLinks(app, {LineEdit::Add(std::move(line))});
}

bool DeleteFav(App& app) {
  auto& s = app.state;
  if (!InRange(app, s.List.selected()) || s.FavList.size() < 5) {
    app.dialogs.messageBox("Error");
    return false;
  }
  const auto i = static_cast<std::size_t>(s.List.selected());
  const Line old = s.FavList[i];
  EraseFavInOrder(app, i);
  if (!SaveLinks(app, {LineEdit::Remove(old.str())})) return false;
  app.screen.setVisible(Component::PanelInfo, false);
  return true;
}

void OpenFavEditPanel(App& app) {
  auto& sc = app.screen;
  // The fields follow the selection only while the panel shows: a hidden
  // entry given a long line on every step would lay it out for nothing.
  if (!sc.visible(Component::PanelInfo)) ShowSelectedInEditPanel(app);
  sc.setVisible(Component::PanelInfo, true);
  const bool note = ContainsIgnoringCase(GetFav(app, app.state.List.selected()).tag, ".text");
  const Component field = note ? Component::MemoPath : Component::MemoTag;
  if (!sc.hasFocus(field)) sc.setFocus(field);
  if (!sc.text(field).empty()) sc.setCaretToEnd(field);
}

}  // namespace zk
