#include "bookmarks/link_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "app/app.h"
#include "bookmarks/fav_record.h"
#include "bookmarks/link_merge.h"
#include "bookmarks/sort.h"
#include "bookmarks/two_threads.h"
#include "core/file_io.h"
#include "core/text.h"
#include "core/thread_priority.h"

namespace zk {

namespace {

std::string LinksPath(const App& app) {
  return app.state.Saves.path(DataFile::Links);
}

}  // namespace

namespace {

// Off the user-interface thread: the lines put in the order of the list,
// with their search index.
void SortAndIndex(std::vector<Line> lines, BookmarkOrder order, std::uint32_t seed,
                  Bookmarks& list) {
  // Hashed as read, where the bytes of the lines lie one after another.
  std::vector<std::uint64_t> hashes = Bookmarks::SortedHashes(lines);
  std::vector<Line> sorted;
  SearchIndex index;
  {
    const std::vector<std::uint32_t> sortedOrder = OrderOfLines(lines, order, seed);
    // Indexed while the lines are still in the order of their bytes, which
    // the index reads them in.
    index.rebuild(lines, sortedOrder);
    sorted.reserve(lines.size() + RoomToGrow(lines.size()));
    constexpr std::size_t kAhead = 16;  // handles asked for ahead of their move
    for (std::size_t k = 0; k < sortedOrder.size(); ++k) {
      if (k + kAhead < sortedOrder.size()) __builtin_prefetch(&lines[sortedOrder[k + kAhead]]);
      sorted.push_back(std::move(lines[sortedOrder[k]]));
    }
  }
  std::vector<Line>().swap(lines);
  list.assign(std::move(sorted), std::move(hashes), std::move(index));
}

// What the worker makes of links.txt, handed to the user-interface thread.
struct LinksRead {
  Bookmarks list;
  BookmarkOrder sortedBy = kFirstBookmarkOrder;  // the order list is in
  bool ok = true;
  std::string error;
};

// Off the user-interface thread: the file read in blocks straight into
// lines, sorted and indexed.
void ReadLinks(LinksRead& r, const std::string& path, BookmarkOrder order, std::uint32_t seed) {
  auto read = ReadFileAsLines(path, &r.error, [](const std::function<void(int)>& part) {
    RunInTwoParts(HaveTwoCores(), part);
  });
  if (!read) {
    r.ok = false;
    return;
  }
  SortAndIndex(std::move(*read), order, seed, r.list);
  r.sortedBy = order;
}

void RunRead(LinksRead& r, const std::string& path, BookmarkOrder order, std::uint32_t seed) {
  try {
    ReadLinks(r, path, order, seed);
  } catch (const std::exception& e) {
    // Out of memory, or a line of 4 GiB: the file is not ours to write.
    r.ok = false;
    r.error = e.what();
    r.list.clear();
  }
}

}  // namespace

// The read begun before the window: the same as the worker's, on a thread of
// its own, with the stamp of the file taken before it.
class EarlyLinksRead {
 public:
  EarlyLinksRead(std::string path, BookmarkOrder order, std::uint32_t seed)
      : path_(std::move(path)),
        order_(order),
        stamp_(StampDataFile(path_)),
        read_(std::make_shared<LinksRead>()),
        thread_([this, seed] {
          RunBelowTheWindow();
          RunRead(*read_, path_, order_, seed);
        }) {}
  ~EarlyLinksRead() { wait(); }
  EarlyLinksRead(const EarlyLinksRead&) = delete;
  EarlyLinksRead& operator=(const EarlyLinksRead&) = delete;

  const std::string& path() const { return path_; }
  BookmarkOrder order() const { return order_; }
  const std::optional<DiskStamp>& stampBefore() const { return stamp_; }
  // Waits for the read to end; then the read, whole, for one taker.
  std::shared_ptr<LinksRead> take() {
    wait();
    return std::exchange(read_, nullptr);
  }

 private:
  void wait() {
    if (thread_.joinable()) thread_.join();
  }

  const std::string path_;
  const BookmarkOrder order_;
  const std::optional<DiskStamp> stamp_;
  std::shared_ptr<LinksRead> read_;
  std::thread thread_;  // last: starts once the rest is in place
};

namespace {

// The date orders break ties by chance: the worker draws from a generator
// of its own, seeded here.
std::uint32_t SeedForWorker(App& app) {
  return static_cast<std::uint32_t>(app.random.next(1 << 30));
}
// The same from the clock, where the generator is not to be drawn from: it
// is seeded only when the start-up runs, and the writer takes a file at
// every save, where drawing would change what every capture draws.
std::uint32_t SeedFromClock(const App& app) {
  return static_cast<std::uint32_t>(app.clock.monotonicMs());
}

// Starts the read of links.txt, an existing file, on the worker; arrived
// runs on the user-interface thread with what it gave.
void StartLinksRead(App& app, std::uint32_t seed,
                    std::function<void(std::shared_ptr<LinksRead>)> arrived) {
  const std::string path = LinksPath(app);
  app.state.Saves.noteRead(DataFile::Links, app.state.Saves.stampBeforeRead(path));
  app.state.Saves[DataFile::Links].loading = true;
  auto read = std::make_shared<LinksRead>();
  app.worker.run(
      [read, path, order = app.state.List.order(), seed] { RunRead(*read, path, order, seed); },
      [read, arrived = std::move(arrived)] { arrived(read); });
}

// Takes over the read begun before the window when it read this file for
// this order: the worker waits for it to end. False, dropping it, when it
// did not.
bool TakeEarlyLinksRead(App& app, std::function<void(std::shared_ptr<LinksRead>)> arrived) {
  const std::shared_ptr<EarlyLinksRead> early = std::exchange(app.state.LinksAhead.early, nullptr);
  if (!early) return false;
  if (early->path() != LinksPath(app) || early->order() != app.state.List.order()) {
    // Another file or order: dropped on the worker, which waits for its end.
    app.worker.run([early] { early->take(); }, [] {});
    return false;
  }
  app.state.Saves.noteRead(DataFile::Links, early->stampBefore());
  app.state.Saves[DataFile::Links].loading = true;
  auto read = std::make_shared<std::shared_ptr<LinksRead>>();
  app.worker.run([read, early] { *read = early->take(); },
                 [read, arrived = std::move(arrived)] { arrived(std::move(*read)); });
  return true;
}

void ApplyUnsavedLinks(App& app);

// Takes what the read gave into FavList and shows it, then runs then.
void TakeLinksRead(App& app, LinksRead& read, const std::function<void()>& then) {
  auto& s = app.state;
  s.Saves[DataFile::Links].loading = false;
  if (!read.ok) {
    s.Saves[DataFile::Links].unreadable = true;
    app.dialogs.messageBox("Could not read " + LinksPath(app) + ": " + read.error +
                           "\nYour bookmarks file is left untouched: changes made now are not "
                           "saved to it.");
  } else {
    s.FavList.assign(std::move(read.list));
    s.List.noteInOrder(s.FavList, read.sortedBy);
    ApplyUnsavedLinks(app);
  }
  RefreshFavs(app);
  if (std::exchange(s.Saves[DataFile::Links].recheck, false)) app.state.Saves.reloadChanged();
  if (then) then();
}

}  // namespace

void ReadLinksAhead(App& app) {
  auto& f = app.state.Saves[DataFile::Links];
  if (!IsFile(LinksPath(app)) || f.loading) return;
  // The folder monitor starts with the start-up: a change made before it
  // did is looked for once the list is in.
  f.recheck = true;
  const Job::Token token = app.state.LinksAhead.job.begin("reading links.txt");
  auto arrived = [&app, token](std::shared_ptr<LinksRead> read) {
    auto& ahead = app.state.LinksAhead;
    if (!ahead.job.finish(token)) return;
    ahead.take = [&app, read](std::function<void()> then) { TakeLinksRead(app, *read, then); };
    if (auto next = ahead.job.takeAfterwards()) next();
  };
  if (!TakeEarlyLinksRead(app, arrived)) StartLinksRead(app, SeedFromClock(app), arrived);
}

std::shared_ptr<EarlyLinksRead> StartEarlyLinksRead(const std::string& folder) {
  const std::string path = folder + DataFileName(DataFile::Links);
  if (!IsFile(path)) return nullptr;
  // The order a list has before the settings are read; the date orders'
  // ties drawn from the clock, as a read ahead on the worker does.
  const auto seed = static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch() /
                                               std::chrono::milliseconds(1));
  return std::make_shared<EarlyLinksRead>(path, kFirstBookmarkOrder, seed);
}

void LoadLinks(App& app, std::function<void()> then) {
  auto& f = app.state.Saves[DataFile::Links];
  auto& ahead = app.state.LinksAhead;
  if (auto take = std::exchange(ahead.take, nullptr)) {
    take(std::move(then));
    return;
  }
  if (ahead.job.pending()) {
    ahead.job.afterwards([&app, then = std::move(then)] { LoadLinks(app, then); });
    return;
  }
  const std::string path = LinksPath(app);
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    // A sync tool or a slip can leave a folder (or a named pipe, a device)
    // in the file's place; the bookmarks would silently vanish, a pipe would
    // hold every read and write for ever, and a save would fail later.
    f.unreadable = true;
    app.dialogs.messageBox(path +
                           (S_ISDIR(st.st_mode) ? " is a folder" : " is not a regular file") +
                           ", not a bookmarks file.\nNo bookmarks are read from it, "
                           "and changes made now are not saved.");
    if (then) then();
    return;
  }
  if (!exists) {
    if (then) then();
    return;
  }
  StartLinksRead(app, SeedForWorker(app),
                 [&app, then = std::move(then)](std::shared_ptr<LinksRead> read) {
                   TakeLinksRead(app, *read, then);
                 });
}

std::string_view AddressOf(std::string_view line) {
  return line.substr(0, line.find('^'));
}

namespace {

std::shared_ptr<const std::vector<Line>> LinksSnapshot(const App& app) {
  return app.state.FavList.share();
}

// links.txt as another program left it, sorted and indexed on the writer's
// thread in the order the list had when the writer took the file.
struct LinksReadAgain : LinesReadAgain {
  BookmarkOrder order = kFirstBookmarkOrder;
  std::uint32_t seed = 0;
  Bookmarks list;
  void prepare() override { SortAndIndex(std::move(lines), order, seed, list); }
};

std::unique_ptr<LinesReadAgain> LinksToReadAgain(const App& app) {
  auto read = std::make_unique<LinksReadAgain>();
  read->order = app.state.List.order();
  read->seed = SeedFromClock(app);
  return read;
}

// Each edit goes to its place in the order on show, so that a capture
// waiting through a long merge does not leave a million lines to sort again.
void ApplyToFavList(App& app, const LineEdit& e) {
  if (e.kind == LineEdit::Kind::Add) {
    // Another Zelkova sharing the file may have stored the same copy.
    if (FindFavByPath(app, std::string(AddressOf(e.to))) < 0) PlaceNewFav(app, Line(e.to));
    return;
  }
  const int i = FavIndex(app, e.from);
  if (i < 0) return;
  if (e.kind == LineEdit::Kind::Replace)
    SetFavInOrder(app, static_cast<std::size_t>(i), Line(e.to));
  else
    EraseFavInOrder(app, static_cast<std::size_t>(i));
}

// Changes that a closing could not write (another process held the lock of
// links.txt) are made again once the list is in, and saved.
void ApplyUnsavedLinks(App& app) {
  const std::string path = UnsavedEditsPath(LinksPath(app));
  std::string error;
  const auto content = ReadFileBeside(path, &error);
  if (!content) return;
  std::vector<LineEdit> edits = ParseUnsavedEdits(*content);
  for (const LineEdit& e : edits) ApplyToFavList(app, e);
  ::unlink(path.c_str());
  if (!edits.empty()) app.state.Saves.queueSave(DataFile::Links, std::move(edits));
}

void UndoLinks(App& app, const std::vector<LineEdit>& edits) {
  // A capture whose write failed is not tried again while its link stays on
  // the clipboard: the watcher considers each copy once.
  for (const LineEdit& e : edits) ApplyToFavList(app, e);
  RefreshFavs(app);
}

// The open edit panel is work in progress: after the list changed under it
// (a capture, a reload from outside) the selection goes back to the
// bookmark being edited, found by its line or, when that changed, by its
// address, and what is typed stays, so that Return applies the typed change
// to the bookmark as it is now. A bookmark that went leaves nothing
// selected, and Return then changes nothing.
struct TypedInPanel {
  bool editing;
  std::string tag, path;
  Line selected;
  explicit TypedInPanel(const App& app)
      : editing(app.screen.visible(Component::PanelInfo)),
        tag(editing ? app.screen.text(Component::MemoTag) : std::string()),
        path(editing ? app.screen.text(Component::MemoPath) : std::string()) {
    const auto& s = app.state;
    if (editing && s.List.selected() >= 0 &&
        static_cast<std::size_t>(s.List.selected()) < s.FavList.size())
      selected = s.FavList[static_cast<std::size_t>(s.List.selected())];
  }
  void restore(App& app) const {
    if (!editing) return;
    auto& s = app.state;
    int i = FavIndex(app, selected.view());
    if (i < 0) i = selected.empty() ? -1 : FindFavByPath(app, AddressOf(selected.view()));
    const int v = i >= 0 ? ViewIndex(app, s.FavList[static_cast<std::size_t>(i)]) : -1;
    if (v >= 0 && FavIndexOfRow(app, v) == i)
      SelectFav(app, v);
    else
      s.List.select(i);
    auto& sc = app.screen;
    for (const auto& [box, text] :
         {std::pair{Component::MemoTag, &tag}, std::pair{Component::MemoPath, &path}}) {
      if (sc.text(box) == *text) continue;
      sc.setText(box, *text);
      if (sc.hasFocus(box)) sc.setCaretToEnd(box);
    }
  }
};

// The selection stays on its line where the line is still there; the search
// text is left as it is and filters the new list.
void ReloadLinks(App& app, LinesReadAgain& read, const std::vector<LineEdit>& waiting) {
  auto& s = app.state;
  auto& ready = static_cast<LinksReadAgain&>(read);
  const bool had =
      s.List.selected() >= 0 && static_cast<std::size_t>(s.List.selected()) < s.FavList.size();
  const Line selected = had ? s.FavList[static_cast<std::size_t>(s.List.selected())] : Line();
  const TypedInPanel typed(app);
  s.FavList.assign(std::move(ready.list));
  // Sorted on the writer's thread: while that is still the order in use,
  // the list only has to be shown.
  s.List.noteInOrder(s.FavList, ready.order);
  for (const LineEdit& e : waiting) ApplyToFavList(app, e);
  RefreshFavs(app);
  if (had && !typed.editing) {
    const int v = ViewIndex(app, selected);
    if (v >= 0) SelectFav(app, v);
  }
  typed.restore(app);
  app.screen.repaint(Component::BoxSearch);
}

}  // namespace

DataFileHooks LinksFileHooks(App& app) {
  DataFileHooks hooks;
  hooks.snapshot = [&app] { return LinksSnapshot(app); };
  hooks.reload = [&app](LinesReadAgain& read, const std::vector<LineEdit>& waiting) {
    ReloadLinks(app, read, waiting);
  };
  hooks.undo = [&app](const std::vector<LineEdit>& edits) { UndoLinks(app, edits); };
  hooks.writeEmpty = false;
  hooks.storedOnce = AddressOf;
  hooks.reconcile = ReconcileLinks;
  hooks.readAgain = [&app] { return LinksToReadAgain(app); };
  return hooks;
}

bool SaveLinks(App& app, std::vector<LineEdit> edits) {
  auto& s = app.state;
  const bool refused = s.Saves[DataFile::Links].loading ||
                       (s.Saves[DataFile::Links].unreadable && !s.FavList.empty());
  if (refused) {
    app.dialogs.messageBox(
        s.Saves[DataFile::Links].loading
            ? "Could not save the change: the bookmarks are still being read from " +
                  LinksPath(app) + ". Please try again in a moment."
            : "Could not save the change: " + LinksPath(app) +
                  " could not be read at start-up, so it is not written over.");
    UndoLinks(app, InverseOf(edits));
    return false;
  }
  // Emptied and refreshed before the write: a failure coming back undoes
  // the edits and refreshes again. A capture made while the edit panel is
  // open leaves what is typed there.
  const bool captureOnly = std::all_of(
      edits.begin(), edits.end(), [](const LineEdit& e) { return e.kind == LineEdit::Kind::Add; });
  const TypedInPanel typed(app);
  app.screen.setText(Component::MemoPath, "");
  app.screen.setText(Component::MemoTag, "");
  RefreshFavs(app);
  if (captureOnly) typed.restore(app);
  return app.state.Saves.queueSave(DataFile::Links, std::move(edits));
}

}  // namespace zk
