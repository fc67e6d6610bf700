#include "core/write_batch.h"

#include <algorithm>

#include "core/file_io.h"
#include "core/file_writer.h"
#include "core/text.h"

namespace zk {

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

// A check whose unchanged file keeps changing under it gives up after this
// many turns; the folder monitor reports the change that caused it.
constexpr int kMaxLostTurns = 3;

}  // namespace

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

}  // namespace zk
