// Copies a sync tool sets aside when two computers changed the same file
// before either saw the other's change, and the merges that take them in.
//
// The writer looks for such copies beside each data file whenever it checks
// the file; a file's merge rule (DataFileHooks::reconcile) takes them into
// the lines it writes, and they are removed once that write (or a check
// that found nothing new in them) is done, so they never pile up.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/line.h"
#include "core/ports.h"

namespace zk {

// Whether entry (a name in a folder) is a sync tool's conflict copy of the
// file called name: "links.sync-conflict-20241216-101500-ABCDEFG.txt",
// "links (conflicted copy 2024-12-16 101500).txt",
// "links (Laptop's conflicted copy 2024-12-16).txt".
bool IsConflictCopyOf(std::string_view entry, std::string_view name);

struct LineEdit;

// One conflict copy as the writer read it.
struct ConflictCopy {
  std::string path;
  DiskStamp stamp;
  std::vector<Line> lines;
};

// What a file's merge rule works with, on the writer's thread.
struct Reconcile {
  FileStore* store = nullptr;
  std::string folder;              // ends with '/'
  std::optional<DiskStamp> stamp;  // the data file's, nothing when there is none
  std::vector<ConflictCopy> copies;
  bool changedFromOutside = false;  // lines were just read from a file another program wrote
  // The change being saved: what a rule needs to note about it (deletions).
  const std::vector<LineEdit>* edits = nullptr;
  // A rule's own note from one check to the next (what side files it had
  // seen), kept by the writer per data file.
  std::string seen;
  // When the file was not read again: the lines in memory, whose handles
  // are shared with the window's thread. Their bytes may be read here; a
  // rule that needs them as lines takes copies with TakeMemoryLines.
  const std::vector<Line>* memory = nullptr;
  // A check that took no copy of the lines in memory (they may be a million)
  // names the data file instead: it has not changed since Zelkova read or
  // wrote it, so its lines are the ones in memory, read only when needed.
  std::string unchangedFile;
  // Set when those lines could not be had (the file changed after all):
  // the rule merged nothing, and the check is made again.
  bool memoryLost = false;
  // What the user is told once: files beside the data file left alone, a
  // merge held back.
  std::vector<std::string> notices;
};

// The words for a file beside a data file that is left alone, and why.
std::string LeftAloneNotice(const std::string& path, const std::string& why);

// Fills lines with the lines in memory (a rule calls it once it knows it has
// something to merge): copies of the bytes of r.memory, or the unchanged
// file read again. False when they could not be had (memoryLost is set);
// the rule must then merge nothing.
bool TakeMemoryLines(Reconcile& r, std::vector<Line>& lines);

// The folder list: every folder any version holds (a folder that no longer
// exists is pruned from the list on this computer as it always is).
bool MergeDirsCopies(Reconcile& r, std::vector<Line>& lines);

// settings.txt: per key, the value of the version written last (by its
// modification time) wins; keys only one version has are kept.
bool MergeSettingsCopies(Reconcile& r, std::vector<Line>& lines);

}  // namespace zk
