// The recursive totals of a folder for the details line: bytes, files and
// folders below it. The walk is plain work on plain data, so it runs off the
// user-interface thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace zk {

struct FolderTotalsResult {
  std::int64_t bytes = 0;
  std::int64_t files = 0;
  std::int64_t folders = 0;
};

// Every file and folder below folder (not folder itself), hidden ones
// included. folder itself may be a link to a folder; below it a symbolic
// link is never followed but counts as one file of its own size, so a
// folder holding a link to "/" stays as small as what deleting it removes.
// A folder met a second time (known by device and inode) is not walked
// again. An unreadable folder contributes nothing below itself. When cancel
// turns true the walk stops early and its result means nothing.
FolderTotalsResult FolderTotals(const std::string& folder,
                                const std::atomic<bool>* cancel = nullptr);

}  // namespace zk
