// The folder list: every folder the explorer has shown, sorted by the user's
// locale ignoring letter case, without duplicates, kept in dirs.txt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/file_writer.h"

namespace zk {

struct App;

// A sorted list of folder paths in which two paths that are equal after
// upper-casing (by the locale's collation) are the same folder.
class DirList {
 public:
  // Adds a path at its sorted place; returns false when an equal one is there.
  bool add(const std::string& path);
  void clear() {
    entries_.clear();
    keys_.clear();
  }
  void removeAt(std::size_t i);
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const std::string& operator[](std::size_t i) const { return entries_[i]; }
  const std::vector<std::string>& lines() const { return entries_; }

 private:
  std::vector<std::string> entries_;
  std::vector<std::string> keys_;  // collation keys of the upper-cased paths
};

// -2: nothing there (or it cannot be examined); -1: a folder; otherwise the
// size in bytes of the file. Symbolic links are followed.
std::int64_t EntrySize(const std::string& path);

// Replaces the list by the lines of ProgramFolder/dirs.txt, when it exists.
// A dirs.txt that cannot be read is reported and leaves the list empty;
// the file is then never written over.
void LoadDirList(App& app);

// How dirs.txt meets the writer (core/file_writer.h).
DataFileHooks DirsFileHooks(App& app);

// Saves the list to dirs.txt through the writer (core/file_writer.h), as the
// folders added and removed since the last save; returns false, after
// telling the user, when the file was unreadable at start-up or the write is
// already known to have failed (the list in memory stays).
bool SaveDirList(App& app);
// Drops every entry that is no longer an existing folder.
void PruneDirList(App& app);
// Prune, add the folder (without a trailing "/"), save, repaint the panel.
void AddDir(App& app, const std::string& folder);

}  // namespace zk
