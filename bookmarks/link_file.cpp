#include "bookmarks/link_file.h"

#include "app/app.h"
#include "app/file_io.h"
#include "app/text.h"
#include "bookmarks/fav_record.h"
#include "bookmarks/sort.h"

namespace zk {

namespace {

std::string LinksPath(const App& app) {
  return app.state.ProgramFolder + "links.txt";
}

}  // namespace

void LoadLinks(App& app) {
  const std::string path = LinksPath(app);
  if (IsFolder(path)) {
    // A sync tool or a slip can leave a folder in the file's place; the
    // bookmarks would silently vanish, and a save would fail later.
    app.state.LinksUnreadable = true;
    app.dialogs.messageBox(path +
                           " is a folder, not a bookmarks file.\nNo bookmarks are read from it, "
                           "and changes made now are not saved.");
    return;
  }
  if (!IsFile(path)) return;
  NoteFileRead(app, DataFile::Links, StampBeforeRead(app, path));
  std::string error;
  auto content = ReadWholeFile(path, &error);
  if (!content) {
    app.state.LinksUnreadable = true;
    app.dialogs.messageBox("Could not read " + path + ": " + error +
                           "\nYour bookmarks file is left untouched: changes made now are not "
                           "saved to it.");
    return;
  }
  // Straight into shared lines: no second copy of every line on the way.
  std::vector<Line> lines;
  ForEachLine(*content, [&](std::string_view line) { lines.emplace_back(line); });
  app.state.FavList.assign(std::move(lines));
  RefreshFavs(app);
}

namespace {

std::vector<Line> LinksSnapshot(const App& app) {
  return app.state.FavList.lines();
}

void ApplyToFavList(App& app, const LineEdit& e) {
  auto& list = app.state.FavList;
  if (e.kind == LineEdit::Kind::Add) {
    list.append(Line(e.to));
    return;
  }
  for (std::size_t i = list.size(); i-- > 0;) {
    if (list[i] != e.from) continue;
    if (e.kind == LineEdit::Kind::Replace)
      list.set(i, Line(e.to));
    else
      list.erase(i);
    return;
  }
}

void UndoLinks(App& app, const std::vector<LineEdit>& edits) {
  for (const LineEdit& e : edits) {
    ApplyToFavList(app, e);
    // A capture whose write failed after the watcher moved on: the link is
    // not tried again while it stays on the clipboard, or every tick would
    // add it, fail and tell the user once more.
    if (e.kind == LineEdit::Kind::Remove) app.state.ClipLinkNotSaved = ParseFav(e.from).path;
  }
  RefreshFavs(app);
}

// The selection stays on its line where the line is still there; the search
// text is left as it is and filters the new list.
void ReloadLinks(App& app, std::vector<Line> lines, const std::vector<LineEdit>& waiting) {
  auto& s = app.state;
  const bool had = s.SelIndex >= 0 && static_cast<std::size_t>(s.SelIndex) < s.FavList.size();
  const Line selected = had ? s.FavList[static_cast<std::size_t>(s.SelIndex)] : Line();
  s.FavList.assign(std::move(lines));
  for (const LineEdit& e : waiting) ApplyToFavList(app, e);
  RefreshFavs(app);
  if (had) {
    const int v = ViewIndex(app, selected);
    if (v >= 0) SelectFav(app, v);
  }
  app.screen.repaint(Component::BoxSearch);
}

}  // namespace

const DataFileHooks& LinksFileHooks() {
  static const DataFileHooks hooks{"links.txt", LinksSnapshot, ReloadLinks, UndoLinks, false};
  return hooks;
}

bool SaveLinks(App& app, std::vector<LineEdit> edits) {
  auto& s = app.state;
  if (s.LinksUnreadable && !s.FavList.empty()) {
    app.dialogs.messageBox("Could not save the change: " + LinksPath(app) +
                           " could not be read at start-up, so it is not written over.");
    std::vector<LineEdit> back;
    for (auto e = edits.rbegin(); e != edits.rend(); ++e) back.push_back(e->inverse());
    UndoLinks(app, back);
    return false;
  }
  // Emptied and refreshed before the write: a failure coming back undoes
  // the edits and refreshes again.
  app.screen.setText(Component::MemoPath, "");
  app.screen.setText(Component::MemoTag, "");
  RefreshFavs(app);
  return QueueSave(app, DataFile::Links, std::move(edits));
}

}  // namespace zk
