#include "app/file_writer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "app/app.h"
#include "app/file_io.h"
#include "app/popup.h"
#include "app/text.h"

namespace zk {

LineEdit LineEdit::inverse() const {
  switch (kind) {
    case Kind::Add:
      return Remove(to);
    case Kind::Replace:
      return Replace(to, from);
    case Kind::Remove:
      break;
  }
  return Add(from);
}

std::string DataFilePath(const App& app, DataFile f) {
  return app.state.ProgramFolder + DataFileName(f);
}

const DataFileHooks& HooksOf(DataFile f) {
  switch (f) {
    case DataFile::Links:
      return LinksFileHooks();
    case DataFile::Dirs:
      return DirsFileHooks();
    case DataFile::Settings:
      break;
  }
  return SettingsFileHooks();
}

namespace {

template <typename Text>
bool ApplyTo(std::vector<Text>& lines, const LineEdit& e) {
  if (e.kind == LineEdit::Kind::Add) {
    lines.emplace_back(e.to);
    return true;
  }
  for (std::size_t i = lines.size(); i-- > 0;) {
    if (std::string_view(lines[i]) != e.from) continue;
    if (e.kind == LineEdit::Kind::Replace)
      lines[i] = Text(e.to);
    else
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
  }
  return false;
}

}  // namespace

bool ApplyLineEdit(std::vector<Line>& lines, const LineEdit& edit) {
  return ApplyTo(lines, edit);
}

void ApplyLineEdits(std::vector<Line>& lines, const std::vector<LineEdit>& edits,
                    std::string_view (*storedOnce)(std::string_view line)) {
  // How many lines hold each part, made only when a line is added: one
  // look-up per added line instead of a pass over the file each.
  std::unordered_map<std::string, int> held;
  bool counted = false;
  auto count = [&](std::string_view line, int by) {
    if (counted) held[std::string(storedOnce(line))] += by;
  };
  for (const LineEdit& e : edits) {
    if (e.kind == LineEdit::Kind::Add && storedOnce) {
      if (!counted) {
        for (const Line& l : lines) ++held[std::string(storedOnce(l.view()))];
        counted = true;
      }
      auto it = held.find(std::string(storedOnce(e.to)));
      if (it != held.end() && it->second > 0) continue;
    }
    if (e.kind != LineEdit::Kind::Add) {
      // The line the edit names, found before it changes.
      auto at = std::find_if(lines.rbegin(), lines.rend(),
                             [&](const Line& l) { return l.view() == e.from; });
      if (at == lines.rend()) continue;
      count(at->view(), -1);
    }
    ApplyTo(lines, e);
    if (e.kind != LineEdit::Kind::Remove) count(e.to, +1);
  }
}

bool ApplyLineEdit(std::vector<std::string>& lines, const LineEdit& edit) {
  return ApplyTo(lines, edit);
}

std::vector<LineEdit> LineEditsBetween(const std::vector<std::string>& before,
                                       const std::vector<std::string>& after) {
  std::size_t head = 0;
  while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
  std::size_t tail = 0;
  while (tail < before.size() - head && tail < after.size() - head &&
         before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
    ++tail;
  const std::size_t went = before.size() - head - tail;
  const std::size_t came = after.size() - head - tail;
  std::vector<LineEdit> edits;
  if (went == came) {
    for (std::size_t i = head; i < head + went; ++i)
      edits.push_back(LineEdit::Replace(before[i], after[i]));
    return edits;
  }
  // Lines in both middles only moved: a file read again keeps its order.
  std::map<std::string_view, int> balance;
  for (std::size_t i = head; i < head + went; ++i) --balance[before[i]];
  for (std::size_t i = head; i < head + came; ++i) ++balance[after[i]];
  for (std::size_t i = head + went; i-- > head;)
    if (balance[before[i]] < 0) {
      ++balance[before[i]];
      edits.push_back(LineEdit::Remove(before[i]));
    }
  for (std::size_t i = head; i < head + came; ++i)
    if (balance[after[i]] > 0) {
      --balance[after[i]];
      edits.push_back(LineEdit::Add(after[i]));
    }
  return edits;
}

// One turn of the writer: its input is made on the user-interface thread
// before the work starts, its result read there after the work has ended.
struct SaveBatch {
  DataFile file = DataFile::Links;
  std::string path;
  bool write = false;  // false: only look for a change from outside
  bool writeEmpty = true;
  bool keepsPrevious = false;  // FILE~ is kept when another program shrank the file
  bool previousKept = false;
  std::string_view (*storedOnce)(std::string_view) = nullptr;
  bool (*reconcile)(Reconcile&, std::vector<Line>&) = nullptr;
  std::string name;        // the file's name in its folder
  std::string reconciled;  // the merge rule's note, in and out
  std::shared_ptr<const std::vector<Line>> snapshot;
  std::unique_ptr<LinesReadAgain> readAgain;
  std::vector<LineEdit> edits;
  std::optional<DiskStamp> known;
  FileStore* store = nullptr;

  bool ok = true;
  std::string error;
  std::optional<DiskStamp> stamp;
  bool reloaded = false;
  std::vector<Line> lines;           // the file as written (or read), when reloaded
  std::vector<std::string> notices;  // for the user, each once

  std::int64_t startedMs = 0;  // on the monotonic clock
  // Set when the program closed without waiting longer for this write: the
  // writer then leaves the file alone (its edits were kept elsewhere).
  std::atomic<bool> abandoned{false};

  std::mutex mutex;
  std::condition_variable ended;
  bool workEnded = false;  // guarded by mutex
  bool handled = false;    // user-interface thread only
};

namespace {

// Waits until the file at path has stood still for the settling time,
// judged by its modification time or, where that lies ahead of the clock (a
// file another computer wrote), by watching it. Answers its stamp then.
std::optional<DiskStamp> WaitUntilSettled(FileStore& store, const std::string& path,
                                          std::optional<DiskStamp> stamp,
                                          std::int64_t& waitingSince, int settleMs = kSettleMs) {
  constexpr std::int64_t kMs = 1000000;
  std::int64_t stillSince = store.wallClockNs();
  for (;;) {
    if (!stamp) return stamp;
    const std::int64_t now = store.wallClockNs();
    const std::int64_t changedAt = stamp->mtimeSec * 1000 * kMs + stamp->mtimeNsec;
    const std::int64_t still = std::max(now - changedAt, now - stillSince);
    const std::int64_t needed =
        now - waitingSince < kSettleLongestWaitMs * kMs ? std::int64_t{settleMs} * kMs : 0;
    if (still >= needed) return stamp;
    store.pause(static_cast<int>(std::clamp<std::int64_t>((needed - still) / kMs, 1, 100)));
    const std::optional<DiskStamp> again = store.stamp(path);
    if (again != stamp) {
      stamp = again;
      stillSince = store.wallClockNs();
    }
  }
}

// The file another program changed, read once it has settled and only when
// the bytes read are the ones its stamp promises; nothing, with b.error set,
// when it cannot be read.
std::optional<std::string> ReadSettled(SaveBatch& b, std::optional<DiskStamp>& stamp,
                                       std::int64_t& waitingSince, int settleMs = kSettleMs) {
  FileStore& store = *b.store;
  for (;;) {
    stamp = WaitUntilSettled(store, b.path, stamp, waitingSince, settleMs);
    if (!stamp) return std::string();  // removed meanwhile
    auto content = store.read(b.path, &b.error);
    if (!content) return std::nullopt;
    const std::optional<DiskStamp> after = store.stamp(b.path);
    if (after == stamp && static_cast<std::int64_t>(content->size()) == stamp->size) return content;
    stamp = after;
  }
}

// Writes the lines in memory beside the file, as FILE~ (one generation).
void KeepPrevious(SaveBatch& b) {
  FileStore& store = *b.store;
  const std::string path = b.path + kPreviousVersionSuffix;
  std::string error;
  // Nothing more can be done when it fails: the file's own change goes on.
  for (int attempt = 0; attempt < 3; ++attempt)
    if (store.write(path, LinesFileContent(*b.snapshot), store.stamp(path), &error) !=
        WriteOutcome::ChangedMeanwhile)
      break;
  b.previousKept = true;
}

// The conflict copies a sync tool left beside the file, read once each has
// stood still (a copy may still be on its way in), and only regular files of
// their own: anything else under such a name is left where it is and named
// in notices.
std::vector<ConflictCopy> ReadCopies(FileStore& store, const std::string& folder,
                                     const std::string& name, std::vector<std::string>& notices) {
  std::vector<ConflictCopy> copies;
  for (const std::string& entry : store.list(folder)) {
    if (!IsConflictCopyOf(entry, name)) continue;
    ConflictCopy c;
    c.path = folder + entry;
    std::int64_t waitingSince = store.wallClockNs();
    const auto stamp = WaitUntilSettled(store, c.path, store.stamp(c.path), waitingSince);
    if (!stamp) continue;
    std::string error;
    const auto content = store.readBeside(c.path, &error);
    if (!content) {
      notices.push_back(LeftAloneNotice(c.path, error));
      continue;
    }
    // Changed while it was read: taken at the next check.
    if (store.stamp(c.path) != stamp) continue;
    c.stamp = *stamp;
    ForEachLine(*content, [&](std::string_view line) { c.lines.emplace_back(line); });
    copies.push_back(std::move(c));
  }
  return copies;
}

// Copies whose lines are in the file now go; one changed since it was read
// stays for the next check.
void RemoveCopies(FileStore& store, const std::vector<ConflictCopy>& copies) {
  for (const ConflictCopy& c : copies)
    if (store.stamp(c.path) == c.stamp) store.remove(c.path);
}

// Runs on the writer's thread.
// A check whose unchanged file keeps changing under it gives up after this
// many turns; the folder monitor reports the change that caused it.
constexpr int kMaxLostTurns = 3;

void WriteBatch(SaveBatch& b) {
  FileStore& store = *b.store;
  const auto lock = store.lock(b.path);
  if (b.abandoned) return;
  if (!lock) {
    // A folder or a link in the lock file's place would let two Zelkova
    // processes write at once: refused, with what to do about it.
    if (std::string problem = LockFileProblem(b.path); !problem.empty()) {
      b.ok = false;
      b.error = std::move(problem);
      return;
    }
  }
  std::int64_t waitingSince = store.wallClockNs();
  const std::string folder = b.path.substr(0, b.path.size() - b.name.size());
  // Each turn merges with the file as it is now; a turn ends early when the
  // file changed again between the read and the rename.
  int lostTurns = 0;
  for (;;) {
    std::optional<DiskStamp> now = store.stamp(b.path);
    const bool changed = now && now != b.known;
    b.lines.clear();
    if (changed) {
      // Shrunk to less than half by another program: an editor that empties
      // the file before it writes it may pause long, so such a file must
      // stand still longer, and the lines as they were are kept beside it.
      // Written whole by another Zelkova process (it noted the file with the
      // lock): nothing to wait for.
      const bool shrunk = b.keepsPrevious && b.known && now->size * 2 < b.known->size;
      const bool whole = lock && lock->lastWritten() == now;
      auto content = ReadSettled(b, now, waitingSince,
                                 whole    ? 0
                                 : shrunk ? kSettleShrunkMs
                                          : kSettleMs);
      if (!content) {
        b.ok = false;
        return;
      }
      if (shrunk && b.snapshot && !b.previousKept &&
          static_cast<std::int64_t>(content->size()) * 2 < b.known->size)
        KeepPrevious(b);
      if (!now) continue;  // removed meanwhile: written anew from memory
      b.lines = LinesOfContent(*content);
      ApplyLineEdits(b.lines, b.edits, b.storedOnce);
      b.reloaded = true;
      b.stamp = now;
    } else {
      b.stamp = b.known;
    }
    // Versions a sync tool set aside, merged in by the file's rule.
    bool merged = false;
    std::vector<ConflictCopy> copies;
    if (b.reconcile) {
      Reconcile r;
      r.store = &store;
      r.folder = folder;
      r.stamp = now;
      r.copies = ReadCopies(store, folder, b.name, r.notices);
      r.changedFromOutside = changed;
      r.edits = &b.edits;
      r.seen = b.reconciled;
      // The snapshot's handles are shared with the window's thread: a rule
      // copies their bytes only when it has something to merge. A check
      // took none; its rule reads the unchanged file instead.
      if (!changed && b.write) r.memory = b.snapshot.get();
      if (!changed && !b.write) r.unchangedFile = b.path;
      merged = b.reconcile(r, b.lines);
      for (std::string& n : r.notices) b.notices.push_back(std::move(n));
      if (r.memoryLost) {
        if (++lostTurns < kMaxLostTurns) continue;
        return;  // checked again at the next change
      }
      b.reconciled = std::move(r.seen);
      copies = std::move(r.copies);
      if (merged)
        b.reloaded = true;
      else if (!changed)
        b.lines.clear();
    }
    if (!b.write && !merged) {
      RemoveCopies(store, copies);
      return;
    }
    const std::vector<Line>& lines = changed || merged ? b.lines : *b.snapshot;
    if (lines.empty() && !b.writeEmpty) return;
    switch (store.write(b.path, LinesFileContent(lines), now, &b.error)) {
      case WriteOutcome::Written:
        b.stamp = store.stamp(b.path);
        if (lock && b.stamp) lock->noteWritten(*b.stamp);
        RemoveCopies(store, copies);
        return;
      case WriteOutcome::ChangedMeanwhile:
        continue;
      case WriteOutcome::Failed:
        break;
    }
    b.ok = false;
    b.reloaded = false;
    b.lines.clear();
    b.stamp = b.known;
    return;
  }
}

void Pump(App& app);

// The program closes while the writer still waits (another process holds
// the file's lock): what was not written yet goes into a file beside the
// data file, which the next start applies, and the writer leaves the file
// alone from now on.
void KeepUnsaved(App& app, SaveBatch& running) {
  running.abandoned = true;
  auto& q = app.state.Saves;
  // The bookmarks only: the next start applies this file to links.txt; a
  // folder list or settings change waiting then is lost, as it would be in
  // a crash.
  for (DataFile file : {DataFile::Links}) {
    std::vector<LineEdit> edits;
    if (running.file == file) edits = running.edits;
    for (const LineEdit& e : q[file].waiting) edits.push_back(e);
    if (edits.empty()) continue;
    const std::string path = UnsavedEditsPath(DataFilePath(app, file));
    std::string content;
    std::string error;
    if (auto before = ReadFileBeside(path, &error)) content = *before;
    content += UnsavedEditsContent(edits);
    if (!WriteFileAtomic(path, content, &error))
      app.dialogs.messageBox("Could not keep the unsaved changes in " + path + ": " + error);
  }
}

void Finish(App& app, const std::shared_ptr<SaveBatch>& batch) {
  SaveBatch& b = *batch;
  if (b.handled) return;
  b.handled = true;
  auto& q = app.state.Saves;
  if (q.running == batch) q.running.reset();
  SavedFile& f = q[b.file];
  const DataFileHooks& hooks = HooksOf(b.file);
  b.snapshot.reset();
  // Said in the popup, not in a dialog: a dialog would hold the clipboard
  // watcher until it is closed, and these concern no command of the user's.
  std::string news;
  for (const std::string& notice : b.notices)
    if (f.told.insert(notice).second) news += (news.empty() ? "" : "\n") + notice;
  if (!news.empty()) ShowPopupMessage(app, news);
  if (!b.ok) {
    ++f.failures;
    if (hooks.undo && !b.edits.empty()) {
      std::vector<LineEdit> back;
      for (auto e = b.edits.rbegin(); e != b.edits.rend(); ++e) back.push_back(e->inverse());
      hooks.undo(app, back);
    }
    app.dialogs.messageBox("Could not write " + b.path + ": " + b.error);
  } else {
    f.known = b.stamp;
    f.reconciled = std::move(b.reconciled);
    if (b.reloaded) hooks.reload(app, *b.readAgain, f.waiting);
  }
  b.lines.clear();
  b.readAgain.reset();
  Pump(app);
}

void Pump(App& app) {
  auto& q = app.state.Saves;
  if (q.running || q.order.empty()) return;
  const DataFile file = q.order.front();
  q.order.pop_front();
  SavedFile& f = q[file];
  const DataFileHooks& hooks = HooksOf(file);
  auto batch = std::make_shared<SaveBatch>();
  SaveBatch& b = *batch;
  b.file = file;
  b.path = DataFilePath(app, file);
  b.write = f.save;
  b.writeEmpty = hooks.writeEmpty;
  b.storedOnce = hooks.storedOnce;
  b.reconcile = hooks.reconcile;
  b.name = DataFileName(file);
  b.reconciled = f.reconciled;
  // A merge rule works on the lines as they are even when nothing is saved.
  // Only a save needs the lines in memory; a check, even one that merges a
  // sync tool's copies, reads the file, which holds the same lines.
  b.keepsPrevious = !hooks.writeEmpty;
  b.store = q.store ? q.store : &RealFileStore();
  if (b.write) b.snapshot = hooks.snapshot(app);
  // A check takes the lines in memory only when they may be kept as they
  // were: the file is less than half of what Zelkova last knew.
  if (!b.write && b.keepsPrevious && f.known) {
    const auto stamp = b.store->stamp(b.path);
    if (stamp && stamp->size * 2 < f.known->size) b.snapshot = hooks.snapshot(app);
  }
  b.readAgain = hooks.readAgain ? hooks.readAgain(app) : std::make_unique<LinesReadAgain>();
  b.edits = std::move(f.waiting);
  f.waiting.clear();
  f.queued = false;
  f.save = false;
  b.known = f.known;
  b.startedMs = app.clock.monotonicMs();
  q.running = batch;
  // The work holds no share of the batch: the snapshot's lines are released
  // on this thread, by the last holder of the result.
  SaveBatch* raw = batch.get();
  app.worker.run(
      [raw] {
        WriteBatch(*raw);
        if (raw->ok && raw->reloaded) {
          raw->readAgain->lines = std::move(raw->lines);
          raw->readAgain->prepare();
        }
        std::lock_guard<std::mutex> lock(raw->mutex);
        raw->workEnded = true;
        raw->ended.notify_all();
      },
      [&app, batch] { Finish(app, batch); });
}

void Enqueue(App& app, DataFile file, bool save) {
  auto& q = app.state.Saves;
  SavedFile& f = q[file];
  f.save = f.save || save;
  if (!f.queued) {
    f.queued = true;
    q.order.push_back(file);
  }
}

}  // namespace

void NoteFileRead(App& app, DataFile file, std::optional<DiskStamp> stamp) {
  app.state.Saves[file].known = stamp;
}

std::optional<DiskStamp> StampBeforeRead(App& app, const std::string& path) {
  auto& q = app.state.Saves;
  return (q.store ? *q.store : RealFileStore()).stamp(path);
}

bool QueueSave(App& app, DataFile file, std::vector<LineEdit> edits) {
  SavedFile& f = app.state.Saves[file];
  const int failuresBefore = f.failures;
  for (auto& e : edits) f.waiting.push_back(std::move(e));
  Enqueue(app, file, true);
  Pump(app);
  return f.failures == failuresBefore;
}

void ReloadChangedFiles(App& app) {
  for (DataFile file : kDataFiles) {
    SavedFile& f = app.state.Saves[file];
    // A file that could not be read at start-up is left alone until the
    // next start; one being read is checked when the read is done.
    if (f.unreadable) continue;
    if (f.loading) {
      f.recheck = true;
      continue;
    }
    Enqueue(app, file, false);
  }
  Pump(app);
}

bool SavesPending(const App& app) {
  return app.state.Saves.running || !app.state.Saves.order.empty();
}

void FinishSaves(App& app, int longestWaitMs) {
  auto& q = app.state.Saves;
  // Checks for changes from outside are of no use any more.
  std::deque<DataFile> saves;
  for (DataFile file : q.order)
    if (q[file].save)
      saves.push_back(file);
    else
      q[file].queued = false;
  q.order = std::move(saves);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(longestWaitMs);
  while (std::shared_ptr<SaveBatch> batch = q.running) {
    bool ended = false;
    {
      std::unique_lock<std::mutex> lock(batch->mutex);
      ended = batch->ended.wait_until(lock, until, [&] { return batch->workEnded; });
    }
    if (!ended) {
      KeepUnsaved(app, *batch);
      return;
    }
    Finish(app, batch);
  }
}

std::string UnsavedEditsPath(const std::string& path) {
  return path + kUnsavedSuffix;
}

std::string UnsavedEditsContent(const std::vector<LineEdit>& edits) {
  std::string out;
  for (const LineEdit& e : edits) {
    switch (e.kind) {
      case LineEdit::Kind::Add:
        out += "+ " + e.to + "\n";
        break;
      case LineEdit::Kind::Replace:
        out += "< " + e.from + "\n> " + e.to + "\n";
        break;
      case LineEdit::Kind::Remove:
        out += "- " + e.from + "\n";
        break;
    }
  }
  return out;
}

std::vector<LineEdit> ParseUnsavedEdits(std::string_view content) {
  std::vector<LineEdit> edits;
  std::optional<std::string> from;
  ForEachLine(content, [&](std::string_view l) {
    if (l.size() < 2 || l[1] != ' ') return;
    const std::string text(l.substr(2));
    switch (l[0]) {
      case '+':
        edits.push_back(LineEdit::Add(text));
        break;
      case '-':
        edits.push_back(LineEdit::Remove(text));
        break;
      case '<':
        from = text;
        return;
      case '>':
        if (from) edits.push_back(LineEdit::Replace(*from, text));
        break;
      default:
        break;
    }
    from.reset();
  });
  return edits;
}

std::optional<std::string> SaveHeldUp(const App& app) {
  const auto& q = app.state.Saves;
  if (!q.running || app.clock.monotonicMs() - q.running->startedMs < kHeldUpNoticeMs || q.store)
    return std::nullopt;
  const long holder = LockHolder(q.running->path);
  if (holder <= 0) return std::nullopt;
  return q.running->name + " is held by another process (" + std::to_string(holder) +
         "): changes wait for it";
}

std::string LinesFileContent(const std::vector<Line>& lines) {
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

}  // namespace zk
