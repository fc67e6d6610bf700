// links.txt for the command line: read whole into a bookmark list, and
// changed through the window's own writer (core/file_writer.h) as line
// edits, so that a window running on the same folder keeps its lines and
// picks the change up. No window program is made for it.
#pragma once

#include <string>
#include <vector>

#include "bookmarks/bookmarks.h"
#include "core/file_writer.h"
#include "tools/headless_ports.h"

namespace zk {

class LinksOnDisk {
 public:
  // folder ends with "/".
  explicit LinksOnDisk(std::string folder);
  LinksOnDisk(const LinksOnDisk&) = delete;
  LinksOnDisk& operator=(const LinksOnDisk&) = delete;

  // Reads links.txt afresh: the window may have saved since. A missing file
  // is an empty list; one that cannot be read (or is no regular file) is an
  // error, and nothing may then be saved.
  bool load(std::string* error);

  // The bookmarks as read; a command makes its change here first.
  Bookmarks& list() { return list_; }
  const Bookmarks& list() const { return list_; }

  // Saves edits already made in list(): re-applied, as the window does, to a
  // links.txt another program changed since it was read.
  bool save(std::vector<LineEdit> edits, std::string* error);

  const Clock& clock() const { return clock_; }
  // What the writer had to say about files beside links.txt (a conflict
  // copy left alone, a merge held back), each once.
  const std::vector<std::string>& notices() const { return notices_; }

 private:
  std::string path() const { return writer_.path(DataFile::Links); }

  std::string folder_;
  Bookmarks list_;
  bool readable_ = false;
  std::vector<std::string> notices_;
  HeadlessDialogs dialogs_;
  SystemClock clock_;
  InlineWorker worker_;
  Writer writer_;
};

}  // namespace zk
