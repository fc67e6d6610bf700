/*
 * Turns a single stat of the path into the numbers and display texts of one record, with the age
 * counted from app.clock.
 */
#include "explorer/file_info.h"

#include <sys/stat.h>

#include "app/app.h"
#include "core/local_time.h"
#include "explorer/file_types.h"

namespace zk {

TFileInfo GetFileInfo(const App& app, const std::string& path) {
  TFileInfo info;
  struct stat st {};
  // A failed stat leaves Size at 0, not the -1 of a folder, and the texts empty.
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return info;
  if (S_ISDIR(st.st_mode)) {
    info.Size = -1;
    info.SizeText = "dir";
  } else {
    info.Size = static_cast<std::int64_t>(st.st_size);
    info.SizeText = FormatSizeShort(info.Size) + "  /  " + FormatSizeBytes(info.Size);
  }
  info.Time = static_cast<std::int64_t>(st.st_mtime);
  info.DateText = DateText(info.Time);
  info.AgeText = std::to_string(WholeDaysBetween(app.clock.now(), info.Time)) + " days";
  return info;
}

}  // namespace zk
