#include "explorer/dir_list.h"

#include <glib.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "app/app.h"
#include "core/file_io.h"
#include "core/text.h"

namespace zk {

namespace {

// The locale's collation key of the upper-cased path. Bytes that are not
// valid UTF-8 are replaced for the key only; the entry keeps them.
std::string CollationKey(const std::string& path) {
  const std::string upper = UpperCase(path);
  gchar* valid = g_utf8_make_valid(upper.c_str(), static_cast<gssize>(upper.size()));
  gchar* key = g_utf8_collate_key(valid, -1);
  std::string out(key);
  g_free(key);
  g_free(valid);
  return out;
}

std::string DirsPath(const App& app) {
  return app.state.Saves.path(DataFile::Dirs);
}

}  // namespace

bool DirList::add(const std::string& path) {
  std::string key = CollationKey(path);
  const auto at = std::lower_bound(keys_.begin(), keys_.end(), key);
  if (at != keys_.end() && *at == key) return false;
  const auto offset = at - keys_.begin();
  keys_.insert(at, std::move(key));
  entries_.insert(entries_.begin() + offset, path);
  return true;
}

void DirList::removeAt(std::size_t i) {
  if (i >= entries_.size()) return;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
  keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(i));
}

std::int64_t EntrySize(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return -2;
  if (S_ISDIR(st.st_mode)) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

void LoadDirList(App& app) {
  const std::string path = DirsPath(app);
  if (!IsFile(path)) return;
  app.state.Saves.noteRead(DataFile::Dirs, app.state.Saves.stampBeforeRead(path));
  std::string error;
  auto content = ReadWholeFile(path, &error);
  if (!content) {
    // The folder list is a convenience: the program runs without it, and the
    // file stays as it is for the user to repair.
    app.state.Saves[DataFile::Dirs].unreadable = true;
    app.state.Explorer.Dirs.clear();
    app.dialogs.messageBox("Could not read " + path + ": " + error +
                           "\nThe folder list starts empty and is not saved to it.");
    return;
  }
  app.state.Explorer.Dirs.clear();
  for (const auto& line : SplitLines(*content)) app.state.Explorer.Dirs.add(line);
  app.state.Saves[DataFile::Dirs].lines = app.state.Explorer.Dirs.lines();
}

bool SaveDirList(App& app) {
  const std::string path = DirsPath(app);
  if (app.state.Saves[DataFile::Dirs].unreadable) {
    app.dialogs.messageBox("Could not save the folder list: " + path +
                           " could not be read at start-up, so it is not written over.");
    return false;
  }
  // The list changes as a whole (pruned, then added to) and is a set: the
  // folders that went and came since the last save are what a dirs.txt
  // changed by another program gets.
  auto& last = app.state.Saves[DataFile::Dirs].lines;
  const auto& now = app.state.Explorer.Dirs.lines();
  const std::set<std::string> before(last.begin(), last.end()), after(now.begin(), now.end());
  std::vector<LineEdit> edits;
  for (const auto& p : before)
    if (!after.count(p)) edits.push_back(LineEdit::Remove(p));
  for (const auto& p : now)
    if (!before.count(p)) edits.push_back(LineEdit::Add(p));
  last = now;
  return app.state.Saves.queueSave(DataFile::Dirs, std::move(edits));
}

namespace {

std::shared_ptr<const std::vector<Line>> DirsSnapshot(const App& app) {
  return std::make_shared<const std::vector<Line>>(ToLines(app.state.Explorer.Dirs.lines()));
}

void ReloadDirs(App& app, LinesReadAgain& read, const std::vector<LineEdit>& waiting) {
  std::vector<std::string> paths = ToStrings(read.lines);
  auto& dirs = app.state.Explorer.Dirs;
  dirs.clear();
  for (const auto& p : paths) dirs.add(p);
  for (const LineEdit& e : waiting) {
    std::vector<std::string> now = dirs.lines();
    ApplyLineEdit(now, e);
    dirs.clear();
    for (const auto& p : now) dirs.add(p);
  }
  app.state.Saves[DataFile::Dirs].lines = dirs.lines();
  app.screen.repaint(Component::PaintBoxDirs);
}

}  // namespace

DataFileHooks DirsFileHooks(App& app) {
  DataFileHooks hooks;
  hooks.snapshot = [&app] { return DirsSnapshot(app); };
  hooks.reload = [&app](LinesReadAgain& read, const std::vector<LineEdit>& waiting) {
    ReloadDirs(app, read, waiting);
  };
  // No undo: a failed write keeps the list in memory for the next save.
  hooks.reconcile = MergeDirsCopies;
  return hooks;
}

void PruneDirList(App& app) {
  auto& dirs = app.state.Explorer.Dirs;
  for (std::size_t i = dirs.size(); i-- > 0;)
    if (EntrySize(dirs[i]) != -1) dirs.removeAt(i);
}

void AddDir(App& app, const std::string& folder) {
  PruneDirList(app);
  std::string path = folder;
  // The root folder stays "/" rather than becoming an empty entry.
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  app.state.Explorer.Dirs.add(path);
  SaveDirList(app);
  app.screen.repaint(Component::PaintBoxDirs);
}

}  // namespace zk
