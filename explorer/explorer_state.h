// What the file explorer has on show: the listing, the folder it comes from,
// the selection, the order, and the work it has running for the selection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/job.h"
#include "core/paths.h"
#include "explorer/dir_list.h"
#include "explorer/file_entry.h"

namespace zk {

// The explorer's three orders; folders come first in the name and date
// orders, last in the size order.
enum class FileOrder : std::uint8_t { Name, Date, Size };

// When a listing or file search still being read shows what it has so far:
// entries already in their final order once firstPart of them are there;
// in any order once the read has taken slowMs, and then again every slowMs.
// A small folder is read long before, so it shows once, whole.
struct ListingPace {
  std::size_t firstPart = 0;  // 0: a screenful and a row more
  int slowMs = 100;
};

struct ExplorerState {
  // The entries on show: a folder's listing or a file search's result.
  std::vector<FileEntry> FileList;
  // Every folder the explorer has shown (dirs.txt).
  DirList Dirs;
  FileOrder SortMode = FileOrder::Name;
  // The folder on show without a trailing "/" (the root stays "/").
  std::string ShownFolder;
  // The totals of the selected folder that the details line waits for; what
  // F8 asked for meanwhile runs once they are known.
  Job Details;
  // The digest or folder deletion under way (one at a time); its what() is
  // the words for a user who asks for another.
  Job FileWork;
  // The folder listing or file search being read on the worker (one at a
  // time: a new one makes the one under way stale).
  Job Listing;
  ListingPace Pace;

  // The selected entry's true path (the shown folder when the listing is
  // empty).
  const std::string& selectedPath() const { return selectedPath_; }
  // The handlers move the selection (explorer/listing.h's SelectEntry).
  void select(std::string path) { selectedPath_ = std::move(path); }
  // The folder of the selected path, ending with "/": where a rename puts the
  // new name.
  std::string selectedParent() const { return std::string(FolderPart(selectedPath_)); }

  // The first row drawn, in range for the listing on show (the file panel's
  // rules, explorer/panel_windows.h): the painter, the mouse and the keys
  // all start from it.
  int topRow() const;
  // The handlers move the first row drawn (a selection kept in view, the
  // wheel, the scroll strip); it is kept in range.
  void scrollTo(int row);

 private:
  std::string selectedPath_;
  int topRow_ = 0;
};

}  // namespace zk
