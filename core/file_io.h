// Reading and writing the user's data files. Every write replaces the whole
// file atomically: a crash or a full disk never leaves half a file behind.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/line.h"
#include "core/ports.h"

namespace zk {

// Whether path names an existing file / folder, following symbolic links.
bool IsFile(const std::string& path);
bool IsFolder(const std::string& path);

// The largest data file read: a bookmark list of millions of lines is a
// fraction of it, and a larger file (or a link to a device) would take the
// memory of the whole machine.
inline constexpr std::int64_t kMaxDataFileBytes = std::int64_t{512} << 20;

// The whole content of a file, or nothing with *error set to why. Only a
// regular file of at most kMaxDataFileBytes is read, and opening never
// blocks (a named pipe under the file's name is refused, not waited on).
std::optional<std::string> ReadWholeFile(const std::string& path, std::string* error);
// The same for a file found beside a data file (a sync tool's copy, another
// computer's note): a symbolic link is refused too, so that nothing from
// outside the data folder is taken in.
std::optional<std::string> ReadFileBeside(const std::string& path, std::string* error);

// Runs part(0) and part(1), possibly at the same time (see RunInTwoParts in
// bookmarks/two_threads.h).
using RunParts = std::function<void(const std::function<void(int part)>& part)>;

// The lines of a file (opened as ReadWholeFile opens it), split as ForEachLine (core/text.h) splits
// a whole content, cut from the blocks the file is read into (core/line.h: LineBlock) rather than
// each copied on its own. With runParts, a file of a MiB or more is read into one block and its two
// halves cut by the two parts; without, it is read and cut a MiB at a time. Nothing, with *error
// set, when the file could not be read.
std::optional<std::vector<Line>> ReadFileAsLines(const std::string& path, std::string* error,
                                                 const RunParts& runParts = {});
// The lines of a file's content held in memory (a file read again), split
// the same way and cut from one block instead of each copied on its own.
std::vector<Line> LinesOfContent(std::string_view content);

// Replaces the file at path with content: a temporary file in the same
// folder (see kSaveTemporaryInfix), flushed to disk, renamed over the old one. A symbolic link is
// followed and its target replaced; an existing file keeps its permissions.
// Returns false with *error set when anything fails; the old file is intact.
bool WriteFileAtomic(const std::string& path, const std::string& content, std::string* error);

// As WriteFileAtomic; with expected given, the file is replaced only while
// its stamp is still *expected (nothing: there is still no file), looked at
// once more just before the rename.
WriteOutcome ReplaceFile(const std::string& path, const std::string& content,
                         const std::optional<DiskStamp>* expected, std::string* error);

// Zelkova's lock on a data file (FileStore::lock) is an empty file beside
// the file really written, a symbolic link followed, so that program folders
// sharing one links.txt through a link share its lock too:
// ".links.txt.zelkova-lock". It is created once and left there.
inline constexpr const char* kLockFileSuffix = ".zelkova-lock";
std::string LockFileOf(const std::string& path);
// Waits for the lock and holds it while the answer lives; nothing when the
// lock file could not be made.
std::unique_ptr<FileLockHold> LockDataFile(const std::string& path);
// What stands in the lock file's place, for the user ("… is a folder"):
// a folder or a symbolic link there is refused, never worked around. Empty
// when the lock file is a plain file or not there yet.
std::string LockFileProblem(const std::string& path);
// The id of another process that holds the lock of the data file at path;
// 0 when none does, or when the system cannot tell.
long LockHolder(const std::string& path);
// The same for an flock(2) lock on the file or folder at path itself.
long FlockHolder(const std::string& path);

// A save's temporary file is the saved file's name, this, and six random
// letters or digits ("links.txt.zelkova-save-a1B2c3"): a fixed pattern no
// user file is likely to have, so a leftover can be told from the user's own
// files. A save holds an advisory lock on its temporary until the rename.
inline constexpr const char* kSaveTemporaryInfix = ".zelkova-save-";

// Removes what killed saves of the file at path left behind: files beside it
// (beside the target, when path is a symbolic link) named by the pattern
// above that no running save holds locked. Other files are never touched.
// Returns how many were removed.
int RemoveLeftoverSaves(const std::string& path);

// The stamp of the file at path (following symbolic links), or nothing.
std::optional<DiskStamp> StampDataFile(const std::string& path);

// Writes all of bytes to fd, again after an interruption or a short write;
// false with errno set when a write fails (EIO for one that writes nothing).
bool WriteAll(int fd, std::string_view bytes);

// The real files and clock: StampDataFile, ReadWholeFile, ReplaceFile,
// LockDataFile, the wall clock and a plain sleep.
FileStore& RealFileStore();

}  // namespace zk
