// The explorer's file operations on plain paths: rename, move, new folder,
// new text file, MD5 digest, recursive delete and the trash. They know
// nothing of the program state or the screen; each answers how it ended and,
// on failure, the system's own reason, so the commands can word the message.
//
// Nothing here ever replaces an existing entry: a rename or move whose
// target appears between our check and the system call still fails, and a
// new file is created only where nothing is. The digest and the recursive
// delete can run on a worker thread: they take a progress callback (called
// on that thread) and a cancel flag.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "core/ports.h"

namespace zk {

enum class FileOutcome {
  Done,
  Invalid,       // nothing to do: no name, the same name, a folder to move
  Exists,        // an entry of that name is already there; it was not touched
  FolderExists,  // a move found a folder of the file's name in the target
  Failed,        // the system refused; reason says why
  NotSupported,  // the trash is not possible there (no trash on that file system)
  Cancelled,
};

struct FileResult {
  FileOutcome outcome = FileOutcome::Done;
  std::string reason;  // the system's words ("Permission denied"); empty when done
  std::string item;    // the path the failure is about
  bool ok() const { return outcome == FileOutcome::Done; }
};

// Renames from to to, never replacing what is at to (even when another
// program creates it meanwhile). Works for files, folders and links (a link
// is renamed, not its target). Same paths give Invalid.
FileResult RenameNoReplace(const std::string& from, const std::string& to);
// The same on a file system that cannot refuse to replace by itself: a file
// or link gets its new name as a hard link first (which fails if the name is
// taken) and then loses the old one; a folder, or where hard links are not
// possible, is checked just before the rename (a small window remains).
FileResult RenameByLinkOrCheck(const std::string& from, const std::string& to);

// The path file would have inside folder: folder, "/" unless it ends with
// one, and the file's name.
std::string PathInFolder(const std::string& folder, const std::string& file);

// Moves a file (not a folder) into folder under its own name, within one file
// system only: across file systems it fails (no copy is made). A file of that
// name in folder gives Exists, a folder of that name FolderExists.
FileResult MoveFileIntoFolder(const std::string& file, const std::string& folder);

// Creates one folder; its parent must exist. An existing entry gives Exists.
FileResult CreateFolder(const std::string& path);

// "text-yyyy.mm.dd - hh-mm-ss", the proposed name of a new text file.
std::string NewTextFileName(const LocalTime& t);
// The content of a new text file.
inline constexpr const char* kNewTextFileContent = "123456789\n";
// Creates a new file holding content; an existing entry gives Exists and is
// left as it was.
FileResult CreateNewFile(const std::string& path, const std::string& content);

// Called with the bytes read so far and the file's size.
using DigestProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;
struct DigestResult : FileResult {
  std::string digest;  // 32 lower-case hexadecimal digits, only when done
};
// The MD5 digest (RFC 1321) of a file's content. Only a regular file is
// read: anything else (a folder, a device, a named pipe) gives Failed with
// the reason, without a read that could wait for ever. A file that cannot be
// read to its end, or that changed while it was read, gives Failed with the
// reason, never a digest.
DigestResult Md5OfFile(const std::string& path, const DigestProgress& progress = {},
                       const std::atomic<bool>* cancel = nullptr);

// Called with the number of items removed so far.
using DeleteProgress = std::function<void(std::uint64_t removed)>;
struct DeleteResult : FileResult {
  std::uint64_t removed = 0;  // files, links and folders removed, also on failure
};
// Deletes path: a file or a link is unlinked (a link to a folder removes the
// link only); a folder is emptied and removed, depth first. It never follows
// a link and never descends into another mounted file system: a folder that
// is a mount point, or holds one, is refused before anything is removed. The
// first item that cannot be removed stops it (item names it); what was
// removed stays removed. However deep the tree, it holds a few dozen open
// folders at most.
DeleteResult DeleteTree(const std::string& path, const DeleteProgress& progress = {},
                        const std::atomic<bool>* cancel = nullptr);

// Moves path to the user's trash (the freedesktop.org trash, through GIO). A
// file system where that is not possible, or a trash that cannot be written
// (a read-only data folder), gives NotSupported.
FileResult MoveToTrash(const std::string& path);

// After deleting the entry at index deleted of a listing of count entries,
// the index of the entry to select in that same listing: the one above,
// the last one when the first was deleted (the listing wraps). -1 when none
// remains.
int EntryToSelectAfterDelete(int deleted, int count);

}  // namespace zk
