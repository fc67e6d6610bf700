// The writer's turn on its own thread: one data file read, merged and
// written (core/file_writer.h tells the whole protocol).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/line.h"
#include "core/line_edits.h"
#include "core/ports.h"
#include "core/sync_copies.h"

namespace zk {

enum class DataFile;

// Lines of a file another program changed, as the writer read them again;
// a file's hooks may make them ready on the writer's thread.
struct LinesReadAgain {
  std::vector<Line> lines;
  virtual ~LinesReadAgain() = default;
  // On the writer's thread, once lines holds the file.
  virtual void prepare() {}
};

// One turn of the writer: its input is made on the user-interface thread
// before the work starts, its result read there after the work has ended.
struct SaveBatch {
  DataFile file{};
  std::string path;
  bool write = false;  // false: only look for a change from outside
  bool writeEmpty = true;
  bool keepsPrevious = false;  // FILE~ is kept when another program shrank the file
  bool previousKept = false;
  std::string_view (*storedOnce)(std::string_view) = nullptr;
  bool (*reconcile)(Reconcile&, std::vector<Line>&) = nullptr;
  std::string name;        // the file's name in its folder
  std::string reconciled;  // the merge rule's note, in and out
  std::shared_ptr<const std::vector<Line>> snapshot;
  std::unique_ptr<LinesReadAgain> readAgain;
  std::vector<LineEdit> edits;
  std::optional<DiskStamp> known;
  FileStore* store = nullptr;

  bool ok = true;
  std::string error;
  std::optional<DiskStamp> stamp;
  bool reloaded = false;
  std::vector<Line> lines;           // the file as written (or read), when reloaded
  std::vector<std::string> notices;  // for the user, each once

  std::int64_t startedMs = 0;  // on the monotonic clock
  // Set when the program closed without waiting longer for this write: the
  // writer then leaves the file alone (its edits were kept elsewhere).
  std::atomic<bool> abandoned{false};

  std::mutex mutex;
  std::condition_variable ended;
  bool workEnded = false;  // guarded by mutex
  bool handled = false;    // user-interface thread only
};

// Runs on the writer's thread: reads the file when another program changed
// it, merges the edits and the sync tool's copies, and writes it.
void WriteBatch(SaveBatch& b);

}  // namespace zk
