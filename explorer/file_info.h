// The details of one file or folder as the explorer shows them.
#pragma once

#include <cstdint>
#include <string>

namespace zk {

struct App;

struct TFileInfo {
  std::int64_t Size = 0;  // -1 for a folder
  std::string SizeText;   // "1.50 KB  /  1 500 bytes", or "dir"
  std::int64_t Time = 0;  // modification time, seconds since 1970
  std::string DateText;   // "yyyy.mm.dd" in local time
  std::string AgeText;    // "12 days"
};

// The details of the entry at path, symbolic links followed; an empty record
// when nothing is there.
TFileInfo GetFileInfo(const App& app, const std::string& path);

}  // namespace zk
