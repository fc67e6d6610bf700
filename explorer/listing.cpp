#include "explorer/listing.h"

#include <dirent.h>
#include <glib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "app/app.h"
#include "app/buttons.h"
#include "app/file_io.h"
#include "app/text.h"
#include "explorer/dir_list.h"
#include "explorer/panel_windows.h"

namespace zk {

namespace {

using C = Component;

// Above these counts a group stays in the order the system gives, so that a
// huge folder lists at once.
constexpr std::size_t kNameOrderFolderLimit = 1000;
constexpr std::size_t kNameOrderFileLimit = 5000;

std::string WithoutTrailingSlash(const std::string& folder) {
  if (folder.size() > 1 && folder.back() == '/') return folder.substr(0, folder.size() - 1);
  return folder;
}

}  // namespace

int ReadFolder(const std::string& folder, const std::string& prefix, const KeepName& keep,
               std::vector<FileEntry>& folders, std::vector<FileEntry>& files) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return errno;
  const int fd = ::dirfd(dir);
  std::string path = prefix;
  struct stat st {};
  while (const dirent* d = ::readdir(dir)) {
    const char* name = d->d_name;
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
    if (keep && !keep(name)) continue;
    // Follows a symbolic link; one whose target is gone is left out.
    if (::fstatat(fd, name, &st, 0) != 0) continue;
    path.resize(prefix.size());
    path += name;
    if (S_ISDIR(st.st_mode))
      folders.emplace_back(path, -1, st.st_mtime);
    else
      files.emplace_back(path, st.st_size, st.st_mtime);
  }
  ::closedir(dir);
  return 0;
}

bool NameLineLess(const std::string& a, const std::string& b, std::size_t prefixLength) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = prefixLength; i < n; ++i) {
    const auto x = static_cast<unsigned char>(AsciiUpper(a[i]));
    const auto y = static_cast<unsigned char>(AsciiUpper(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

void ApplySortMode(App& app, std::vector<FileEntry>& entries) {
  const FileOrder order = app.state.Explorer.SortMode;
  const bool byDate = order == FileOrder::Date;
  const bool bySize = order == FileOrder::Size;
  if (byDate)
    std::stable_sort(entries.begin(), entries.end(),
                     [](const FileEntry& a, const FileEntry& b) { return a.time() > b.time(); });
  else if (bySize)
    std::stable_sort(entries.begin(), entries.end(),
                     [](const FileEntry& a, const FileEntry& b) { return a.size() > b.size(); });
  auto mark = [&](Btn b, bool on) {
    app.state.button(b).IsSelected = on ? 1 : 0;
    app.screen.repaintButton(b);
  };
  mark(Btn::btnSortName, !byDate && !bySize);
  mark(Btn::btnSortTime, byDate);
  mark(Btn::btnSortSize, bySize);
}

void ListFolder(App& app, const std::string& folder, const std::string& select) {
  auto& s = app.state;
  const std::int64_t start = app.clock.monotonicMs();
  s.Explorer.FileList.clear();
  const std::string prefix = folder.empty() || folder.back() != '/' ? folder + "/" : folder;

  std::vector<FileEntry> folders;
  std::vector<FileEntry> files;
  const int error = ReadFolder(folder, prefix, {}, folders, files);
  const auto byName = [&](const FileEntry& a, const FileEntry& b) {
    return NameLineLess(a.line(), b.line(), prefix.size());
  };
  if (folders.size() < kNameOrderFolderLimit) std::sort(folders.begin(), folders.end(), byName);
  if (files.size() < kNameOrderFileLimit) std::sort(files.begin(), files.end(), byName);
  s.Explorer.FileList = std::move(folders);
  s.Explorer.FileList.insert(s.Explorer.FileList.end(), std::make_move_iterator(files.begin()),
                             std::make_move_iterator(files.end()));
  ApplySortMode(app, s.Explorer.FileList);

  s.Explorer.ShownFolder = WithoutTrailingSlash(folder);
  SetButtonCaption(app, Btn::btnPanelFilesDir, s.Explorer.ShownFolder);
  int index = 0;
  if (!select.empty()) {
    for (std::size_t i = 0; i < s.Explorer.FileList.size(); ++i) {
      if (s.Explorer.FileList[i].path() == select) {
        index = static_cast<int>(i);
        break;
      }
    }
  }
  SelectEntry(app, index);
  if (IsFolder(folder)) AddDir(app, folder);

  const auto elapsed = static_cast<std::uint32_t>(app.clock.monotonicMs() - start);
  // A folder that cannot be read lists as empty; the info line says why.
  const std::string tail =
      error != 0 ? std::string(g_strerror(error)) : std::to_string(elapsed) + " ms to load";
  SetButtonCaption(app, Btn::btnPanelFilesNumberOf,
                   std::to_string(s.Explorer.FileList.size()) + " items   /   " + tail);
}

void SelectEntry(App& app, int n) {
  auto& s = app.state;
  auto& sc = app.screen;
  s.Explorer.Details.cancel();
  const std::string shownBefore = s.Explorer.ShownFolder;
  const int count = static_cast<int>(s.Explorer.FileList.size());
  if (count == 0) {
    s.Explorer.SelectedPath = s.Explorer.ShownFolder;
    sc.setText(C::MemoRenameFile, NameOf(s.Explorer.ShownFolder));
    SetButtonCaption(app, Btn::btnPanelFilePath, s.Explorer.SelectedPath);
  } else {
    const ListWindow rows = FileWindow(app);
    n = rows.wrap(n);
    s.Explorer.SelectedPath = std::string(s.Explorer.FileList[static_cast<std::size_t>(n)].path());
    s.Explorer.ShownFolder = FolderOf(s.Explorer.SelectedPath);
    SetButtonCaption(app, Btn::btnPanelFilesDir, s.Explorer.ShownFolder);
    sc.setText(C::MemoRenameFile, NameOf(s.Explorer.SelectedPath));
    SetButtonCaption(app, Btn::btnPanelFilePath, s.Explorer.SelectedPath);
    s.Explorer.TopRow = rows.topShowing(n);
  }
  if (!sc.visible(C::PanelFiles)) sc.setVisible(C::PanelFiles, true);
  sc.repaint(C::PaintBox1);
  // The folder panel brightens the shown folder, which a search result's
  // selection can change.
  if (s.Explorer.ShownFolder != shownBefore) sc.repaint(C::PaintBoxDirs);
  for (C c : {C::PanelInfo, C::PanelMessage, C::PanelFilesBottom})
    if (sc.visible(c)) sc.setVisible(c, false);
}

int EntryIndex(const App& app) {
  const auto& list = app.state.Explorer.FileList;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].path() == app.state.Explorer.SelectedPath) return static_cast<int>(i);
  return -1;
}

FilesRecord GetEntry(const App& app, int i) {
  const auto& list = app.state.Explorer.FileList;
  if (i < 0 || static_cast<std::size_t>(i) >= list.size()) return {};
  const FileEntry& e = list[static_cast<std::size_t>(i)];
  return {std::string(e.path()), std::string(e.sizeText()), std::string(e.timeText())};
}

int ClampTopRow(int topRow, int count) {
  return FileRows(count, topRow).clampedTop();
}

}  // namespace zk
