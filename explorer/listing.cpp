/*
 * Reads a folder on a worker thread and shows it in the explorer's file list, in parts while a
 * slow one is still being read and then as a whole. ReadFolder collects the entries, PartFeed
 * decides when a part goes out, and ReadListing sorts the complete result; these three work on
 * plain data. ListingArrival is the side that changes the program state, and its token lets it
 * drop what a superseded listing still delivers. Parts fill FileList until showResult replaces it
 * entirely; sayDone comes after that, because it counts the list. SelectEntry brings selection,
 * shown folder, captions and scroll position into line.
 */
#include "explorer/listing.h"

#include <dirent.h>
#include <glib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>

#include "app/app.h"
#include "app/buttons.h"
#include "core/components.h"
#include "core/file_io.h"
#include "core/text.h"
#include "explorer/dir_list.h"
#include "explorer/panel_windows.h"

namespace zk {

namespace {

using C = Component;

// Above these counts a group stays in the order the system gives, so that a
// huge folder lists at once.
constexpr std::size_t kNameOrderFolderLimit = 1000;
constexpr std::size_t kNameOrderFileLimit = 5000;

// The index of the entry whose true path is path, or -1.
int IndexOfPath(const std::vector<FileEntry>& list, std::string_view path) {
  // A search passes no entry to select; its empty text must count as not found.
  if (path.empty()) return -1;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].path() == path) return static_cast<int>(i);
  return -1;
}

// A list of a huge folder is given to a thread of its own to be freed: a
// million entries take the window's thread tens of milliseconds to free.
void FreeAside(App& app, std::vector<FileEntry>&& list) {
  constexpr std::size_t kFreeAsideFrom = 20000;
  if (list.size() < kFreeAsideFrom) {
    list.clear();
    return;
  }
  auto old = std::make_shared<std::vector<FileEntry>>(std::move(list));
  list.clear();
  // The swap empties the vector inside the job, so the entries are freed there, whichever thread
  // drops the last reference to the holder.
  app.worker.run([old] { std::vector<FileEntry>().swap(*old); }, [] {});
}

std::string WithoutTrailingSlash(const std::string& folder) {
  if (folder.size() > 1 && folder.back() == '/') return folder.substr(0, folder.size() - 1);
  return folder;
}

}  // namespace

// Appends to folders and files, which may be the same vector, as the file search does to keep the
// order found. Returns 0, the errno of a failed open, or ECANCELED; after a cancel the entries
// read so far stay in the vectors.
int ReadFolder(const std::string& folder, const std::string& prefix, const KeepName& keep,
               std::vector<FileEntry>& folders, std::vector<FileEntry>& files,
               const ReadWatch& watch) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return errno;
  const int fd = ::dirfd(dir);
  std::string path = prefix;
  struct stat st {};
  while (const dirent* d = ::readdir(dir)) {
    if (watch.stop && watch.stop->load(std::memory_order_relaxed)) {
      ::closedir(dir);
      return ECANCELED;
    }
    // Called before the entry is examined and also for names that keep rejects, so a search with
    // few matches still gets its chance to send a part.
    if (watch.between) watch.between();
    const char* name = d->d_name;
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
    if (keep && !keep(name)) continue;
    // Follows a symbolic link; one whose target is gone is left out.
    if (::fstatat(fd, name, &st, 0) != 0) continue;
    // One buffer serves all entries: it is cut back to the prefix and the next name appended.
    path.resize(prefix.size());
    path += name;
    // A folder gets size -1, which puts it below even an empty file when sorting by size.
    if (S_ISDIR(st.st_mode))
      folders.emplace_back(path, -1, st.st_mtime);
    else
      files.emplace_back(path, st.st_size, st.st_mtime);
  }
  ::closedir(dir);
  return 0;
}

PartFeed::PartFeed(PartSink sink, const ListingPace& pace)
    : sink_(std::move(sink)), pace_(pace), last_(Clock::now()) {}

// Sends only what was added since the last part, so both vectors may only grow at their ends
// between calls. With 40 files sent and 45 now present, the part holds the last 5.
void PartFeed::offer(const std::vector<FileEntry>& folders, const std::vector<FileEntry>& files,
                     bool finalOrder) {
  // The clock is asked every few entries only: an entry costs about a
  // microsecond to examine.
  constexpr std::size_t kCheckEvery = 32;
  if (!sink_ || ++calls_ % kCheckEvery != 0) return;
  // The first part need not wait for slowMs if it fills the screen and its order will not change;
  // later parts go by time alone.
  const bool screenful =
      !started_ && finalOrder && folders.size() + files.size() >= pace_.firstPart;
  const auto now = Clock::now();
  if (!screenful && now - last_ < std::chrono::milliseconds(pace_.slowMs)) return;
  // last_ stays as it was here, so the next check that finds something new sends it without
  // another wait.
  if (folders.size() == sentFolders_ && files.size() == sentFiles_) return;
  ListingPart part;
  part.folders.assign(folders.begin() + static_cast<std::ptrdiff_t>(sentFolders_), folders.end());
  part.files.assign(files.begin() + static_cast<std::ptrdiff_t>(sentFiles_), files.end());
  sentFolders_ = folders.size();
  sentFiles_ = files.size();
  started_ = true;
  last_ = now;
  sink_(std::move(part));
}

// Both texts must share their first prefixLength bytes, which are skipped. Only ASCII letters are
// compared without case; if one text is the start of the other, the shorter comes first.
bool NameLineLess(const std::string& a, const std::string& b, std::size_t prefixLength) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = prefixLength; i < n; ++i) {
    // Compared as unsigned, so that the bytes of non-ASCII UTF-8 letters sort after ASCII instead
    // of counting as negative where char is signed.
    const auto x = static_cast<unsigned char>(AsciiUpper(a[i]));
    const auto y = static_cast<unsigned char>(AsciiUpper(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

// Newest or largest first; equal entries keep the order they came in, which is why ReadListing
// sorts by name beforehand. Sizes 5, -1, 9 become 9, 5, -1. The name order changes nothing here.
void SortEntries(std::vector<FileEntry>& entries, FileOrder order) {
  if (order == FileOrder::Date)
    std::stable_sort(entries.begin(), entries.end(),
                     [](const FileEntry& a, const FileEntry& b) { return a.time() > b.time(); });
  else if (order == FileOrder::Size)
    std::stable_sort(entries.begin(), entries.end(),
                     [](const FileEntry& a, const FileEntry& b) { return a.size() > b.size(); });
}

void MarkSortButtons(App& app, FileOrder order) {
  auto mark = [&](Btn b, bool on) {
    app.state.button(b).IsSelected = on ? 1 : 0;
    app.screen.repaintButton(b);
  };
  mark(Btn::btnSortName, order != FileOrder::Date && order != FileOrder::Size);
  mark(Btn::btnSortTime, order == FileOrder::Date);
  mark(Btn::btnSortSize, order == FileOrder::Size);
}

FolderListing ReadListing(const std::string& folder, FileOrder order, const std::atomic<bool>* stop,
                          const ListingPace& pace, const PartSink& sink) {
  FolderListing out;
  // The empty test must come first, since back() on an empty string is undefined.
  const std::string prefix = folder.empty() || folder.back() != '/' ? folder + "/" : folder;
  std::vector<FileEntry> folders;
  std::vector<FileEntry> files;
  PartFeed feed(sink, pace);
  ReadWatch watch{stop, {}};
  if (sink) {
    watch.between = [&] {
      // Groups at their limits stay in the order read, which is then final.
      const bool finalOrder = order == FileOrder::Name && folders.size() >= kNameOrderFolderLimit &&
                              files.size() >= kNameOrderFileLimit;
      feed.offer(folders, files, finalOrder);
    };
  }
  out.error = ReadFolder(folder, prefix, {}, folders, files, watch);
  // Only a cancel ends here; a folder that cannot be opened goes on with no entries and its error
  // kept for the info line.
  if (out.error == ECANCELED) return out;
  const auto byName = [&](const FileEntry& a, const FileEntry& b) {
    return NameLineLess(a.line(), b.line(), prefix.size());
  };
  // 999 folders are sorted, 1000 are not. The date or size order below applies at any count.
  if (folders.size() < kNameOrderFolderLimit) std::sort(folders.begin(), folders.end(), byName);
  if (files.size() < kNameOrderFileLimit) std::sort(files.begin(), files.end(), byName);
  out.entries = std::move(folders);
  out.entries.insert(out.entries.end(), std::make_move_iterator(files.begin()),
                     std::make_move_iterator(files.end()));
  SortEntries(out.entries, order);
  out.isFolder = IsFolder(folder);
  return out;
}

ListingArrival::ListingArrival(App& app, Job::Token token, std::string select, std::string status)
    : app_(app),
      token_(std::move(token)),
      select_(std::move(select)),
      status_(std::move(status)),
      autoPath_(app.state.Explorer.selectedPath()) {}

PartSink ListingArrival::poster(App& app, std::shared_ptr<ListingArrival> arrival) {
  return [post = app.worker.poster(), arrival = std::move(arrival)](ListingPart&& part) {
    auto moved = std::make_shared<ListingPart>(std::move(part));
    // The sink is called on the worker, but showPart changes the program state, so the part is
    // handed to post instead of being shown directly. The shared pointer keeps the arrival alive
    // until then.
    post([arrival, moved] { arrival->showPart(std::move(*moved)); });
  };
}

void ListingArrival::showPart(ListingPart&& part) {
  auto& ex = app_.state.Explorer;
  // Without this test a late part of an earlier listing would mix with the entries of the present
  // one.
  if (!ex.Listing.current(token_)) return;
  auto& list = ex.FileList;
  const bool first = !partShown_;
  if (first) {
    // The list on show gives way to the new one.
    FreeAside(app_, std::move(list));
    folders_ = 0;
    partShown_ = true;
  }
  // New folders go in behind those already shown and ahead of the files: with 3 folders and 10
  // files listed, 2 more folders land at indexes 3 and 4.
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(folders_),
              std::make_move_iterator(part.folders.begin()),
              std::make_move_iterator(part.folders.end()));
  folders_ += part.folders.size();
  list.insert(list.end(), std::make_move_iterator(part.files.begin()),
              std::make_move_iterator(part.files.end()));
  select(first);
  SetButtonCaption(app_, Btn::btnPanelFilesNumberOf,
                   std::to_string(list.size()) + " items   /   " + status_);
}

bool ListingArrival::showResult(std::vector<FileEntry>&& entries, const std::string& shownFolder) {
  auto& ex = app_.state.Explorer;
  // False tells the caller that this listing was superseded and nothing was changed, so it must
  // leave the captions and the folder list alone too.
  if (!ex.Listing.finish(token_)) return false;
  FreeAside(app_, std::move(ex.FileList));
  ex.FileList = std::move(entries);
  if (!shownFolder.empty()) {
    // Must be set before select, because an empty list makes SelectEntry select ShownFolder
    // itself.
    ex.ShownFolder = shownFolder;
    SetButtonCaption(app_, Btn::btnPanelFilesDir, shownFolder);
  }
  select(true);
  return true;
}

void ListingArrival::sayDone(FileOrder order, const std::string& tail) {
  MarkSortButtons(app_, order);
  SetButtonCaption(app_, Btn::btnPanelFilesNumberOf,
                   std::to_string(app_.state.Explorer.FileList.size()) + " items   /   " + tail);
}

void ListingArrival::select(bool always) {
  auto& ex = app_.state.Explorer;
  const auto& list = ex.FileList;
  // A selection that is no longer the one the listing made is the user's.
  int index = ex.selectedPath() != autoPath_ ? IndexOfPath(list, ex.selectedPath()) : -1;
  // While parts arrive, the wanted entry may not be there yet; the first row then stands in for
  // it.
  if (index < 0) index = IndexOfPath(list, select_);
  if (index < 0) index = 0;
  if (always || list.empty() || list[static_cast<std::size_t>(index)].path() != ex.selectedPath())
    SelectEntry(app_, index);
  else
    app_.screen.repaint(Component::PaintBox1);
  autoPath_ = ex.selectedPath();
}

void ListFolder(App& app, const std::string& folder, const std::string& select) {
  auto& ex = app.state.Explorer;
  const std::int64_t start = app.clock.monotonicMs();
  // Order and pace are copied before the job starts, so the worker does not read the program
  // state, and the sort buttons later show the order this list was really sorted by.
  const FileOrder order = ex.SortMode;
  const ListingPace pace = PaceFor(app);
  auto arrival = std::make_shared<ListingArrival>(app, ex.Listing.begin(), select, "listing…");
  auto result = std::make_shared<FolderListing>();
  app.worker.run(
      [folder, order, pace, result, stop = arrival->token(),
       sink = ListingArrival::poster(app, arrival)] {
        *result = ReadListing(folder, order, stop.get(), pace, sink);
      },
      [&app, arrival, result, folder, order, start] {
        if (!arrival->showResult(std::move(result->entries), WithoutTrailingSlash(folder))) return;
        if (result->isFolder) AddDir(app, folder);
        const auto elapsed = static_cast<std::uint32_t>(app.clock.monotonicMs() - start);
        // A folder that cannot be read lists as empty; the info line says why.
        arrival->sayDone(order, result->error != 0 ? std::string(g_strerror(result->error))
                                                   : std::to_string(elapsed) + " ms to load");
      });
}

ListingPace PaceFor(const App& app) {
  ListingPace pace = app.state.Explorer.Pace;
  // A firstPart of 0 means to fit the window: 40 rows give 42, and a negative row count gives 2.
  if (pace.firstPart == 0)
    pace.firstPart = static_cast<std::size_t>(std::max(0, app.state.Metrics.RowsFit)) + 2;
  return pace;
}

void SelectEntry(App& app, int n) {
  auto& s = app.state;
  auto& sc = app.screen;
  s.Explorer.Details.cancel();
  // A copy, as ShownFolder may be overwritten below and is compared with its old value at the end.
  const std::string shownBefore = s.Explorer.ShownFolder;
  const int count = static_cast<int>(s.Explorer.FileList.size());
  if (count == 0) {
    s.Explorer.select(s.Explorer.ShownFolder);
    sc.setText(C::MemoRenameFile, NameOf(s.Explorer.ShownFolder));
    SetButtonCaption(app, Btn::btnPanelFilePath, s.Explorer.selectedPath());
  } else {
    const ListWindow rows = FileWindow(app);
    // Wrapping comes before n is used as an index, so callers may pass one outside the list.
    n = rows.wrap(n);
    s.Explorer.select(std::string(s.Explorer.FileList[static_cast<std::size_t>(n)].path()));
    // Search results can lie in different folders, so the shown folder follows the selected entry.
    s.Explorer.ShownFolder = FolderOf(s.Explorer.selectedPath());
    SetButtonCaption(app, Btn::btnPanelFilesDir, s.Explorer.ShownFolder);
    sc.setText(C::MemoRenameFile, NameOf(s.Explorer.selectedPath()));
    SetButtonCaption(app, Btn::btnPanelFilePath, s.Explorer.selectedPath());
    s.Explorer.scrollTo(rows.topShowing(n));
  }
  if (!sc.visible(C::PanelFiles)) sc.setVisible(C::PanelFiles, true);
  sc.repaint(C::PaintBox1);
  // The folder panel brightens the shown folder, which a search result's
  // selection can change.
  if (s.Explorer.ShownFolder != shownBefore) sc.repaint(C::PaintBoxDirs);
  for (C c : {C::PanelInfo, C::PanelMessage, C::PanelFilesBottom})
    if (sc.visible(c)) sc.setVisible(c, false);
}

// Gives -1 when the selected path is not in the list, as in an empty folder, where the folder
// itself is selected.
int EntryIndex(const App& app) {
  return IndexOfPath(app.state.Explorer.FileList, app.state.Explorer.selectedPath());
}

FilesRecord GetEntry(const App& app, int i) {
  const auto& list = app.state.Explorer.FileList;
  // An index of -1 from EntryIndex may be passed straight in and gives an empty record; the sign
  // is tested before the cast, which would turn it into a huge number.
  if (i < 0 || static_cast<std::size_t>(i) >= list.size()) return {};
  const FileEntry& e = list[static_cast<std::size_t>(i)];
  return {std::string(e.path()), std::string(e.sizeText()), std::string(e.timeText())};
}

int ClampTopRow(int topRow, int count) {
  return FileRows(count, topRow).clampedTop();
}

}  // namespace zk
