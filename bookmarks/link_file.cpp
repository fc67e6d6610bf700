#include "bookmarks/link_file.h"

#include "app/app.h"
#include "app/file_io.h"
#include "app/text.h"
#include "bookmarks/sort.h"

namespace zk {

namespace {

std::string LinksPath(const App& app) {
  return app.state.ProgramFolder + "links.txt";
}

}  // namespace

std::string LinksFileContent(const std::vector<Line>& lines) {
  std::size_t total = 0;
  for (const Line& l : lines) total += l.size() + 1;
  std::string out;
  out.reserve(total);
  for (const Line& l : lines) {
    out += l.view();
    out += '\n';
  }
  return out;
}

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

bool SaveLinks(App& app) {
  auto& s = app.state;
  if (!s.FavList.empty()) {
    const std::string path = LinksPath(app);
    if (s.LinksUnreadable) {
      app.dialogs.messageBox("Could not save the change: " + path +
                             " could not be read at start-up, so it is not written over.");
      return false;
    }
    std::string error;
    if (!WriteFileAtomic(path, LinksFileContent(s.FavList.lines()), &error)) {
      app.dialogs.messageBox("Could not write " + path + ": " + error);
      return false;
    }
  }
  app.screen.setText(Component::MemoPath, "");
  app.screen.setText(Component::MemoTag, "");
  RefreshFavs(app);
  return true;
}

}  // namespace zk
