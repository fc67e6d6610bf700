#include "core/file_writer.h"

#include <chrono>
#include <mutex>
#include <utility>

#include "core/file_io.h"

namespace zk {

std::string UnsavedEditsPath(const std::string& path) {
  return path + kUnsavedSuffix;
}

FileStore& Writer::store() const {
  return store_ ? *store_ : RealFileStore();
}

// The program closes while the writer still waits (another process holds
// the file's lock): what was not written yet goes into a file beside the
// data file, which the next start applies, and the writer leaves the file
// alone from now on.
void Writer::keepUnsaved(SaveBatch& running) {
  running.abandoned = true;
  // The bookmarks only: the next start applies this file to links.txt; a
  // folder list or settings change waiting then is lost, as it would be in
  // a crash.
  for (DataFile file : {DataFile::Links}) {
    std::vector<LineEdit> edits;
    if (running.file == file) edits = running.edits;
    for (const LineEdit& e : (*this)[file].waiting) edits.push_back(e);
    if (edits.empty()) continue;
    const std::string unsaved = UnsavedEditsPath(path(file));
    std::string content;
    std::string error;
    if (auto before = ReadFileBeside(unsaved, &error)) content = *before;
    content += UnsavedEditsContent(edits);
    if (!WriteFileAtomic(unsaved, content, &error))
      ports_.dialogs->messageBox("Could not keep the unsaved changes in " + unsaved + ": " + error);
  }
}

void Writer::done(const std::shared_ptr<SaveBatch>& batch) {
  SaveBatch& b = *batch;
  if (b.handled) return;
  b.handled = true;
  if (running_ == batch) running_.reset();
  SavedFile& f = (*this)[b.file];
  const DataFileHooks& hooks = ports_.hooks[IndexOf(b.file)];
  b.snapshot.reset();
  // Said in the window, not in a dialog: a dialog would hold the clipboard
  // watcher until it is closed, and these concern no command of the user's.
  std::string news;
  for (const std::string& notice : b.notices)
    if (f.told.insert(notice).second) news += (news.empty() ? "" : "\n") + notice;
  if (!news.empty() && ports_.notice) ports_.notice(news);
  if (!b.ok) {
    ++f.failures;
    if (hooks.undo && !b.edits.empty()) hooks.undo(InverseOf(b.edits));
    ports_.dialogs->messageBox("Could not write " + b.path + ": " + b.error);
  } else {
    f.known = b.stamp;
    f.reconciled = std::move(b.reconciled);
    if (b.reloaded) hooks.reload(*b.readAgain, f.waiting);
  }
  b.lines.clear();
  b.readAgain.reset();
  pump();
}

void Writer::pump() {
  if (running_ || order_.empty()) return;
  const DataFile file = order_.front();
  order_.pop_front();
  SavedFile& f = (*this)[file];
  const DataFileHooks& hooks = ports_.hooks[IndexOf(file)];
  auto batch = std::make_shared<SaveBatch>();
  SaveBatch& b = *batch;
  b.file = file;
  b.path = path(file);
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
  b.store = &store();
  if (b.write) b.snapshot = hooks.snapshot();
  // A check takes the lines in memory only when they may be kept as they
  // were: the file is less than half of what Zelkova last knew.
  if (!b.write && b.keepsPrevious && f.known) {
    const auto stamp = b.store->stamp(b.path);
    if (stamp && stamp->size * 2 < f.known->size) b.snapshot = hooks.snapshot();
  }
  b.readAgain = hooks.readAgain ? hooks.readAgain() : std::make_unique<LinesReadAgain>();
  b.edits = std::move(f.waiting);
  f.waiting.clear();
  f.queued = false;
  f.save = false;
  b.known = f.known;
  b.startedMs = ports_.clock->monotonicMs();
  running_ = batch;
  // The work holds no share of the batch: the snapshot's lines are released
  // on this thread, by the last holder of the result.
  SaveBatch* raw = batch.get();
  ports_.worker->run(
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
      [this, batch] { done(batch); });
}

void Writer::enqueue(DataFile file, bool save) {
  SavedFile& f = (*this)[file];
  f.save = f.save || save;
  if (!f.queued) {
    f.queued = true;
    order_.push_back(file);
  }
}

bool Writer::queueSave(DataFile file, std::vector<LineEdit> edits) {
  SavedFile& f = (*this)[file];
  const int failuresBefore = f.failures;
  for (auto& e : edits) f.waiting.push_back(std::move(e));
  enqueue(file, true);
  pump();
  return f.failures == failuresBefore;
}

void Writer::reloadChanged() {
  for (DataFile file : kDataFiles) {
    SavedFile& f = (*this)[file];
    // A file that could not be read at start-up is left alone until the
    // next start; one being read is checked when the read is done.
    if (f.unreadable) continue;
    if (f.loading) {
      f.recheck = true;
      continue;
    }
    enqueue(file, false);
  }
  pump();
}

void Writer::finish(int longestWaitMs) {
  // Checks for changes from outside are of no use any more.
  std::deque<DataFile> saves;
  for (DataFile file : order_)
    if ((*this)[file].save)
      saves.push_back(file);
    else
      (*this)[file].queued = false;
  order_ = std::move(saves);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(longestWaitMs);
  while (std::shared_ptr<SaveBatch> batch = running_) {
    bool ended = false;
    {
      std::unique_lock<std::mutex> lock(batch->mutex);
      ended = batch->ended.wait_until(lock, until, [&] { return batch->workEnded; });
    }
    if (!ended) {
      keepUnsaved(*batch);
      return;
    }
    done(batch);
  }
}

std::optional<std::string> Writer::heldUp() const {
  if (!running_ || ports_.clock->monotonicMs() - running_->startedMs < kHeldUpNoticeMs || store_)
    return std::nullopt;
  const long holder = LockHolder(running_->path);
  if (holder <= 0) return std::nullopt;
  return running_->name + " is held by another process (" + std::to_string(holder) +
         "): changes wait for it";
}

}  // namespace zk
