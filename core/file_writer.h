// The one writer of links.txt, dirs.txt and settings.txt.
//
// A change is made in memory at once and handed to the writer as line
// edits. The writer works off the user-interface thread, one file write at a
// time and in the order the changes were made, from a snapshot of the lines
// taken when its turn comes (the shared Line texts make that a copy of
// handles, not of text). Before writing it compares the file with the stamp
// it had when Zelkova last read or wrote it: when another program changed the
// file since, the writer reads it again, applies the same line edits to what
// is there now and writes that, and the lines on disk then replace the ones
// in memory. So an editor's or a sync tool's change is never written over.
//
// A failed write is reported on the user-interface thread with the file's
// message, and a bookmark change is undone in memory (the inverse edits, the
// newest first), so that memory never keeps what links.txt does not.
//
// A file another program changed is read only once it has stood still for
// a moment and the bytes read match its stamp (an editor may be half-way
// through saving it), and it is looked at once more just before the rename:
// changed again, it is read and merged again. Zelkova's own processes (a
// second window sharing the file, zelkova-bookmarks) hold a lock beside the
// file for the whole read, merge and rename, so they never lose each
// other's lines.
//
// Thread rule: the snapshot is shared and dropped on the user-interface
// thread; the writer only reads its bytes. Lines the writer makes (a file read again)
// are its own until they are handed back with the result.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/line.h"
#include "core/line_edits.h"
#include "core/ports.h"
#include "core/sync_copies.h"
#include "core/write_batch.h"

namespace zk {

// How long a file another program changed must have stood still before the
// writer reads it: an editor that saves in place truncates the file and
// then writes it, and a file read between the two is empty or half there.
// After kSettleLongestWaitMs of a file that never stands still that long
// (a program that writes it again and again), it is taken as it is between
// two writes: a read whose bytes match the file's stamp before and after.
inline constexpr int kSettleMs = 2000;
inline constexpr int kSettleLongestWaitMs = 20000;
// A file another program shrank to less than half (or emptied) must stand
// still this long: an editor may pause between emptying and writing it. The
// lines Zelkova had are kept beside it first, as FILE~ ("links.txt~"), so
// that even a longer pause loses nothing for good.
inline constexpr int kSettleShrunkMs = 10000;
inline constexpr const char* kPreviousVersionSuffix = "~";

// The data files, all in the data folder: the bookmarks, the folder list
// and the settings, one row each. Start-up, the folder monitor and the
// writer go through this one list.
enum class DataFile { Links, Dirs, Settings };
struct DataFileRow {
  DataFile file;
  const char* name;
};
inline constexpr std::array kDataFileRows{
    DataFileRow{DataFile::Links, "links.txt"},
    DataFileRow{DataFile::Dirs, "dirs.txt"},
    DataFileRow{DataFile::Settings, "settings.txt"},
};
inline constexpr std::size_t kDataFileCount = kDataFileRows.size();
inline constexpr std::array<DataFile, kDataFileCount> kDataFiles = [] {
  std::array<DataFile, kDataFileCount> files{};
  for (std::size_t i = 0; i < kDataFileCount; ++i) files[i] = kDataFileRows[i].file;
  return files;
}();
constexpr std::size_t IndexOf(DataFile f) {
  return static_cast<std::size_t>(f);
}
constexpr const char* DataFileName(DataFile f) {
  return kDataFileRows[IndexOf(f)].name;
}
static_assert(
    [] {
      for (std::size_t i = 0; i < kDataFileCount; ++i)
        if (IndexOf(kDataFileRows[i].file) != i) return false;
      return true;
    }(),
    "kDataFileRows lists the data files in the order of DataFile");

// How one data file meets the program; each is made beside the file's
// reader, bound to the program it serves.
struct DataFileHooks {
  // The lines as they go into the file now, shared with the writer, which
  // only reads their bytes.
  std::function<std::shared_ptr<const std::vector<Line>>()> snapshot;
  // Another program changed the file: its lines replace the ones in memory,
  // then the edits still waiting for the writer are made again on them.
  std::function<void(LinesReadAgain& read, const std::vector<LineEdit>& waiting)> reload;
  // Takes back edits that could not be saved (newest first); empty keeps
  // them in memory, to go to the file with the next save.
  std::function<void(const std::vector<LineEdit>& edits)> undo;
  // An empty list is never written (a links.txt that was emptied by mistake
  // would lose every bookmark).
  bool writeEmpty = true;
  // The part of a line that the file holds once (a bookmark's address); an
  // added line whose part is already there is not added again when edits
  // are made again on a file another program changed. nullptr: no such rule.
  std::string_view (*storedOnce)(std::string_view line) = nullptr;
  // Takes the conflict copies a sync tool left beside the file (and what
  // else the file's rule keeps beside it) into the lines; true when the
  // lines changed, which are then written and loaded. Runs on the writer's
  // thread at every check and save. nullptr: copies are left alone.
  bool (*reconcile)(Reconcile& r, std::vector<Line>& lines) = nullptr;
  // Made when the writer takes the file, from what is in use then (the
  // list's order), for lines it may read again; empty: reload gets them as
  // they are.
  std::function<std::unique_ptr<LinesReadAgain>()> readAgain;
};

// What the writer needs of the program around it, given once when the
// program is made.
struct WriterPorts {
  Worker* worker = nullptr;
  Clock* clock = nullptr;
  Dialogs* dialogs = nullptr;                      // a failed write, in a message box
  const std::string* folder = nullptr;             // the data folder, ending with "/"
  std::function<void(const std::string&)> notice;  // said in the window, not in a dialog
  std::array<DataFileHooks, kDataFileCount> hooks;
};

// The writer's bookkeeping, one per data file; user-interface thread only.
struct SavedFile {
  // Whether the file may be written at all: one that exists but could not be
  // read is never written over (until the next start); one still being read
  // off the user-interface thread is not in memory yet.
  bool unreadable = false;
  bool loading = false;
  std::optional<DiskStamp> known;  // when Zelkova last read or wrote it
  std::vector<LineEdit> waiting;   // made in memory, not yet with the writer
  bool queued = false;             // in the writer's queue
  bool save = false;               // queued to be written, not only checked
  int failures = 0;                // failed saves so far
  bool recheck = false;            // changed from outside while it could not be checked
  // What was last read or handed to the writer, for files changed as whole
  // lists (LineEditsBetween).
  std::vector<std::string> lines;
  std::string reconciled;      // the file's merge rule's note (Reconcile::seen)
  std::set<std::string> told;  // what the user was told about files beside it
};

// Changes that a closing could not write wait in FILE.zelkova-unsaved
// (UnsavedEditsContent) for the next start.
inline constexpr int kCloseWaitMs = 10000;
inline constexpr const char* kUnsavedSuffix = ".zelkova-unsaved";
std::string UnsavedEditsPath(const std::string& path);

// How long a save waits for a lock another process holds before the user
// is told.
inline constexpr std::int64_t kHeldUpNoticeMs = 3000;

// The one writer; user-interface thread only.
class Writer {
 public:
  void attach(WriterPorts ports) { ports_ = std::move(ports); }
  // Tests write to a store of their own; nullptr: the real files.
  void useStore(FileStore* store) { store_ = store; }

  SavedFile& operator[](DataFile f) { return files_[IndexOf(f)]; }
  const SavedFile& operator[](DataFile f) const { return files_[IndexOf(f)]; }
  std::string path(DataFile f) const { return *ports_.folder + DataFileName(f); }

  // The file's stamp as it was just before Zelkova read it (taken before
  // the read, so a change made while reading shows as a change later).
  void noteRead(DataFile file, std::optional<DiskStamp> stamp) { (*this)[file].known = stamp; }
  std::optional<DiskStamp> stampBeforeRead(const std::string& path) const {
    return store().stamp(path);
  }

  // Hands the edits (already made in memory) to the writer. Returns false
  // when the save is already known to have failed (a writer that runs at
  // once): the user was told and the change undone as the file's hooks say.
  bool queueSave(DataFile file, std::vector<LineEdit> edits);

  // Looks for files changed by another program and loads them again; a file
  // with a save on its way is checked by that save. Called when the folder
  // monitor reports a change.
  void reloadChanged();

  bool pending() const { return running_ || !order_.empty(); }

  // Waits for every save handed to the writer (the program is closing), for
  // at most longestWaitMs: a write still waiting then (another process
  // holds the file's lock) is given up, and the bookmark changes not yet
  // written are kept in links.txt.zelkova-unsaved, which the next start
  // applies.
  void finish(int longestWaitMs = kCloseWaitMs);

  // What the user is told while a save waits for a lock another process
  // holds (after kHeldUpNoticeMs): "links.txt is held by another process
  // (1234): …". Nothing while no save waits so.
  std::optional<std::string> heldUp() const;

 private:
  FileStore& store() const;
  void enqueue(DataFile file, bool save);
  void pump();
  void done(const std::shared_ptr<SaveBatch>& batch);
  void keepUnsaved(SaveBatch& running);

  WriterPorts ports_;
  std::array<SavedFile, kDataFileCount> files_;
  std::deque<DataFile> order_;          // files waiting for the writer, first come first
  std::shared_ptr<SaveBatch> running_;  // the one the writer works on
  FileStore* store_ = nullptr;
};

}  // namespace zk
