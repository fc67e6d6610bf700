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
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/line.h"
#include "app/ports.h"
#include "app/sync_copies.h"

namespace zk {

struct App;

// One line-level change, re-applied as it is to a file changed by another
// program. Replace and Remove act on the last line equal to from, as the edit
// steps pick a bookmark; a line no longer there leaves the file as it is.
struct LineEdit {
  enum class Kind { Add, Replace, Remove };
  Kind kind = Kind::Add;
  std::string from;  // Replace, Remove: the line as it was
  std::string to;    // Add, Replace: the line as it is now

  static LineEdit Add(std::string line) { return {Kind::Add, {}, std::move(line)}; }
  static LineEdit Replace(std::string was, std::string now) {
    return {Kind::Replace, std::move(was), std::move(now)};
  }
  static LineEdit Remove(std::string line) { return {Kind::Remove, std::move(line), {}}; }
  // The edit that takes it back.
  LineEdit inverse() const;
  friend bool operator==(const LineEdit&, const LineEdit&) = default;
};

// A file's bytes for a list of lines: each line ends with a line feed.
std::string LinesFileContent(const std::vector<Line>& lines);

// Applies an edit to lines; false when the line it names is not there.
bool ApplyLineEdit(std::vector<Line>& lines, const LineEdit& edit);
bool ApplyLineEdit(std::vector<std::string>& lines, const LineEdit& edit);

// Applies edits in order to lines read again from the file; with storedOnce
// given, an added line whose part is already there is left out.
void ApplyLineEdits(std::vector<Line>& lines, const std::vector<LineEdit>& edits,
                    std::string_view (*storedOnce)(std::string_view line));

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

// The edits that turn before into after: the lines that differ between a
// common start and a common end, pairwise replaced where as many went as
// came, else removed and added. For the small files whose changes are made
// as whole lists (the folder list, the settings lines).
std::vector<LineEdit> LineEditsBetween(const std::vector<std::string>& before,
                                       const std::vector<std::string>& after);

// The data files, all in the program folder: the bookmarks, the folder
// list and the settings. Start-up, the folder monitor and the writer go
// through this one list.
enum class DataFile { Links, Dirs, Settings };
inline constexpr std::array kDataFiles{DataFile::Links, DataFile::Dirs, DataFile::Settings};
inline constexpr std::size_t kDataFileCount = kDataFiles.size();

constexpr const char* DataFileName(DataFile f) {
  switch (f) {
    case DataFile::Links:
      return "links.txt";
    case DataFile::Dirs:
      return "dirs.txt";
    case DataFile::Settings:
      break;
  }
  return "settings.txt";
}
std::string DataFilePath(const App& app, DataFile f);

// The lines of a file another program changed, as the writer read them
// again. A file's hooks may make them ready on the writer's thread (a large
// list sorted and indexed there), so that the window only swaps them in.
struct LinesReadAgain {
  std::vector<Line> lines;
  virtual ~LinesReadAgain() = default;
  // On the writer's thread, once lines holds the file.
  virtual void prepare() {}
};

// How one data file meets the program state; each is defined beside the
// file's reader.
struct DataFileHooks {
  // The lines as they go into the file now, shared with the writer, which
  // only reads their bytes.
  std::shared_ptr<const std::vector<Line>> (*snapshot)(const App& app);
  // Another program changed the file: its lines replace the ones in memory,
  // then the edits still waiting for the writer are made again on them.
  void (*reload)(App& app, LinesReadAgain& read, const std::vector<LineEdit>& waiting);
  // Takes back edits that could not be saved (newest first); nullptr keeps
  // them in memory, to go to the file with the next save.
  void (*undo)(App& app, const std::vector<LineEdit>& edits);
  // An empty list is never written (a links.txt that was emptied by mistake
  // would lose every bookmark).
  bool writeEmpty;
  // The part of a line that the file holds once (a bookmark's address); an
  // added line whose part is already there is not added again when edits
  // are made again on a file another program changed. nullptr: no such rule.
  std::string_view (*storedOnce)(std::string_view line);
  // Takes the conflict copies a sync tool left beside the file (and what
  // else the file's rule keeps beside it) into the lines; true when the
  // lines changed, which are then written and loaded. Runs on the writer's
  // thread at every check and save. nullptr: copies are left alone.
  bool (*reconcile)(Reconcile& r, std::vector<Line>& lines);
  // Made when the writer takes the file, from what is in use then (the
  // list's order), for lines it may read again; nullptr: reload gets them
  // as they are.
  std::unique_ptr<LinesReadAgain> (*readAgain)(const App& app);
};

const DataFileHooks& LinksFileHooks();
const DataFileHooks& DirsFileHooks();
const DataFileHooks& SettingsFileHooks();
const DataFileHooks& HooksOf(DataFile f);

struct SaveBatch;

// The writer's bookkeeping, one per data file; user-interface thread only.
struct SavedFile {
  // Whether the file may be written at all: one that exists but could not be
  // read is never written over (until the next start); one still being read
  // off the user-interface thread is not in memory yet.
  bool unreadable = false;
  bool loading = false;
  // A read begun ahead of time (links.txt while the start-up waits): whether
  // it is on its way, what it gave (taken in by calling it) until the
  // start-up asks, and what the start-up left to run when it asked first.
  bool readingAhead = false;
  std::function<void(std::function<void()> then)> readAhead;
  std::optional<std::function<void()>> afterReadAhead;
  std::optional<DiskStamp> known;  // when Zelkova last read or wrote it
  std::vector<LineEdit> waiting;   // made in memory, not yet with the writer
  bool queued = false;             // in SaveQueue::order
  bool save = false;               // queued to be written, not only checked
  int failures = 0;                // failed saves so far
  bool recheck = false;            // changed from outside while it could not be checked
  // What was last read or handed to the writer, for files changed as whole
  // lists (LineEditsBetween).
  std::vector<std::string> lines;
  std::string reconciled;      // the file's merge rule's note (Reconcile::seen)
  std::set<std::string> told;  // what the user was told about files beside it
};

struct SaveQueue {
  std::array<SavedFile, kDataFileCount> files;
  std::deque<DataFile> order;          // files waiting for the writer, first come first
  std::shared_ptr<SaveBatch> running;  // the one the writer works on
  FileStore* store = nullptr;          // nullptr: the real files
  SavedFile& operator[](DataFile f) { return files[static_cast<std::size_t>(f)]; }
  const SavedFile& operator[](DataFile f) const { return files[static_cast<std::size_t>(f)]; }
};

// The file's stamp as it was just before Zelkova read it (taken before the
// read, so a change made while reading shows as a change later).
void NoteFileRead(App& app, DataFile file, std::optional<DiskStamp> stamp);
std::optional<DiskStamp> StampBeforeRead(App& app, const std::string& path);

// Hands the edits (already made in memory) to the writer. Returns false when
// the save is already known to have failed (a writer that runs at once):
// the user was told and the change undone as the file's hooks say.
bool QueueSave(App& app, DataFile file, std::vector<LineEdit> edits);

// Looks for files changed by another program and loads them again; a file
// with a save on its way is checked by that save. Called when the folder
// monitor reports a change.
void ReloadChangedFiles(App& app);

bool SavesPending(const App& app);
// Waits for every save handed to the writer (the program is closing), for
// at most longestWaitMs: a write still waiting then (another process holds
// the file's lock) is given up, and the bookmark changes not yet written are
// kept in links.txt.zelkova-unsaved, which the next start applies.
inline constexpr int kCloseWaitMs = 10000;
inline constexpr const char* kUnsavedSuffix = ".zelkova-unsaved";
void FinishSaves(App& app, int longestWaitMs = kCloseWaitMs);
std::string UnsavedEditsPath(const std::string& path);
// The edits as such a file holds them ("+ line", "- line", "< was" then
// "> now"), and back.
std::string UnsavedEditsContent(const std::vector<LineEdit>& edits);
std::vector<LineEdit> ParseUnsavedEdits(std::string_view content);

// What the user is told while a save waits for a lock another process
// holds (after kHeldUpNoticeMs): "links.txt is held by another process
// (1234): …". Nothing while no save waits so.
inline constexpr std::int64_t kHeldUpNoticeMs = 3000;
std::optional<std::string> SaveHeldUp(const App& app);

}  // namespace zk
