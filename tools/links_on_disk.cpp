/*
 * Keeps a bookmark list in step with links.txt through the shared file writer. The constructor
 * gives the writer its ports and the hooks it calls back, to take the list's lines or to replace
 * them. A load must succeed before a save, since save refuses while readable_ is false.
 */
#include "tools/links_on_disk.h"

#include <sys/stat.h>

#include <utility>

#include "bookmarks/link_file.h"
#include "bookmarks/link_merge.h"
#include "core/file_io.h"

namespace zk {

LinksOnDisk::LinksOnDisk(std::string folder) : folder_(std::move(folder)) {
  WriterPorts ports;
  ports.worker = &worker_;
  ports.clock = &clock_;
  ports.dialogs = &dialogs_;
  ports.folder = &folder_;
  // What the writer would say in the window, the command says on stderr.
  ports.notice = [this](const std::string& text) { notices_.push_back(text); };
  DataFileHooks& links = ports.hooks[IndexOf(DataFile::Links)];
  links.snapshot = [this] { return list_.share(); };
  // Waiting edits are put into the lines read again before these replace the list, which would
  // otherwise lose them.
  links.reload = [this](LinesReadAgain& read, const std::vector<LineEdit>& waiting) {
    ApplyLineEdits(read.lines, waiting, AddressOf);
    list_.assign(std::move(read.lines));
  };
  links.writeEmpty = false;
  links.storedOnce = AddressOf;
  links.reconcile = ReconcileLinks;
  writer_.attach(std::move(ports));
}

bool LinksOnDisk::load(std::string* error) {
  readable_ = false;
  list_.clear();
  const std::string file = path();
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    readable_ = true;  // no links.txt yet: an empty list
    writer_.noteRead(DataFile::Links, std::nullopt);
    return true;
  }
  if (!S_ISREG(st.st_mode)) {
    *error = file + (S_ISDIR(st.st_mode) ? " is a folder" : " is not a regular file") +
             ", not a bookmarks file";
    return false;
  }
  // The stamp is taken before the read, so that it does not cover a write that happens during it.
  writer_.noteRead(DataFile::Links, writer_.stampBeforeRead(file));
  std::string why;
  auto lines = ReadFileAsLines(file, &why);
  if (!lines) {
    *error = "could not read " + file + ": " + why;
    return false;
  }
  list_.assign(std::move(*lines));
  readable_ = true;
  return true;
}

bool LinksOnDisk::save(std::vector<LineEdit> edits, std::string* error) {
  if (!readable_) {
    *error = path() + " could not be read, so it is not written over";
    return false;
  }
  // Emptied so that back() below can only be a message of this save.
  dialogs_.messages.clear();
  if (writer_.queueSave(DataFile::Links, std::move(edits))) return true;
  *error = dialogs_.messages.empty() ? "links.txt could not be written" : dialogs_.messages.back();
  return false;
}

}  // namespace zk
