// Listing one folder in the file explorer: reading it into FileList, the
// three orders, the selection, and the parsed form of an entry.
//
// The read and the orders run on the worker over plain values (ReadListing);
// the window's thread only swaps the result in. A new listing or file search
// makes the one under way stale: its read stops at the next entry and what it
// still sends is dropped.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/paths.h"  // FolderOf, NameOf
#include "explorer/explorer_state.h"
#include "explorer/file_entry.h"

namespace zk {

struct App;

// The parsed form of a listing entry: the true path, the size text ("-1" for
// a folder) and the time text (seconds since 1970).
struct FilesRecord {
  std::string Path;
  std::string Size;
  std::string Time;
};

// Reads folder into FileList (hidden entries included, symbolic links
// followed, a link whose target is missing left out), folders first, in
// SortMode; selects the entry whose path is select (else the first), adds an
// existing folder to the folder list and writes the info line: "N items   /
// T ms to load", or, for a folder that cannot be read, why. The read runs on
// the worker: until its result (or a first part of a slow one, "N items   /
// listing…") arrives, the list on show stays as it was and usable. Where the
// user moved the selection meanwhile, it stays on that path if the new
// listing has it.
void ListFolder(App& app, const std::string& folder, const std::string& select);

// Makes entry n the selected one; n wraps (past the end gives 0, below 0 the
// last). Shows the explorer, scrolls the row into view and closes the edit,
// about and file edit panels.
void SelectEntry(App& app, int n);
// The index of the entry whose path is SelectedPath, or -1.
int EntryIndex(const App& app);
// Entry i parsed; three empty texts for an index outside FileList.
FilesRecord GetEntry(const App& app, int i);

// TopRow brought into range for count entries: the last screen starts at
// most 10 rows before the end, and never above the first entry.
int ClampTopRow(int topRow, int count);

// Appends the entries of one folder as the listing reads them, in the
// system's order: folders to folders, all others to files (the same vector
// twice keeps them in the order found). keep(name) decides from the name
// alone which entries to examine on disk at all (an empty keep takes every
// one). Returns 0, or the errno of why the folder could not be read.
// Before each entry, between() may look at what was read so far; once *stop
// is set the read ends there and answers ECANCELED.
using KeepName = std::function<bool(std::string_view name)>;
struct ReadWatch {
  const std::atomic<bool>* stop = nullptr;
  std::function<void()> between;
};
int ReadFolder(const std::string& folder, const std::string& prefix, const KeepName& keep,
               std::vector<FileEntry>& folders, std::vector<FileEntry>& files,
               const ReadWatch& watch = {});

// Entries read since the last part was handed on, folders and files apart:
// the panel puts the folders after the folders it shows, the files at the end.
struct ListingPart {
  std::vector<FileEntry> folders;
  std::vector<FileEntry> files;
};
using PartSink = std::function<void(ListingPart&&)>;

// Hands what a read has found so far to a sink in parts, as ListingPace says,
// copying only what is new since the part before. Lives on the worker.
class PartFeed {
 public:
  PartFeed(PartSink sink, const ListingPace& pace);
  // Called between two entries; finalOrder: the groups as read are already
  // in the order the result will have.
  void offer(const std::vector<FileEntry>& folders, const std::vector<FileEntry>& files,
             bool finalOrder);

 private:
  using Clock = std::chrono::steady_clock;
  PartSink sink_;
  ListingPace pace_;
  Clock::time_point last_;
  bool started_ = false;
  std::size_t calls_ = 0;
  std::size_t sentFolders_ = 0;
  std::size_t sentFiles_ = 0;
};

// A folder's listing as the worker makes it.
struct FolderListing {
  std::vector<FileEntry> entries;  // folders first in the name order, then SortMode
  int error = 0;                   // errno of why the folder could not be read
  bool isFolder = false;           // the folder exists (it joins the folder list)
};
// The whole listing without the program: the read, the name order of the
// groups below their limits and the order. Parts go to sink (when set) while
// the read is slow, or as soon as a screenful is in its final order.
FolderListing ReadListing(const std::string& folder, FileOrder order,
                          const std::atomic<bool>* stop = nullptr, const ListingPace& pace = {},
                          const PartSink& sink = {});

// The name order: listing lines compared byte by byte with the ASCII letters
// folded to upper case; a line that is the start of another comes first.
// Both lines start with prefixLength equal bytes, which are skipped.
bool NameLineLess(const std::string& a, const std::string& b, std::size_t prefixLength = 0);
// Date: newest first; Size: largest first with folders last; else nothing.
void SortEntries(std::vector<FileEntry>& entries, FileOrder order);
// Marks the order on the three sort buttons (the window's thread; the
// sorting itself runs with the read).
void MarkSortButtons(App& app, FileOrder order);

// The pace of the program's listings: Explorer.Pace, whose firstPart 0 means
// a screenful and a row more.
ListingPace PaceFor(const App& app);

// How a listing or a file search comes to the window's thread: each part of
// a slow read and then the result are shown in the panel, unless the run is
// stale by then. Lives on the window's thread; the shared pointer travels
// with the run.
class ListingArrival {
 public:
  // status: the info line's words while the rest is read ("listing…").
  ListingArrival(App& app, Job::Token token, std::string select, std::string status);
  // A sink for the worker: posts each part to the window's thread.
  static PartSink poster(App& app, std::shared_ptr<ListingArrival> arrival);
  const Job::Token& token() const { return token_; }
  void showPart(ListingPart&& part);
  // Swaps the result in and selects; false when the run is stale.
  bool showResult(std::vector<FileEntry>&& entries, const std::string& shownFolder);
  // After the result was shown: marks the order on the sort buttons, writes
  // the info line "N items   /   tail" and runs what waited for the list.
  void sayDone(FileOrder order, const std::string& tail);

 private:
  void select(bool always);
  App& app_;
  Job::Token token_;
  std::string select_;
  std::string status_;
  // The selection as the listing last set it: a different one was the user's.
  std::string autoPath_;
  bool partShown_ = false;
  std::size_t folders_ = 0;
};

}  // namespace zk
