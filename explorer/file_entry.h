// One entry of the explorer's listing (FileList).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zk {

// An entry as the listing holds it: the listing line "path?size?time" (size
// -1 for a folder, time in seconds since 1970), which the name order compares
// and the panel shows, and beside it where the true path ends. A name may
// itself hold "?", so the path is never found by splitting the line; every
// command acts on path(). Size and time are kept as numbers as well, for the
// date and size orders; all three are set together here and never change.
class FileEntry {
 public:
  FileEntry(std::string_view path, std::int64_t size, std::int64_t time);

  const std::string& line() const { return line_; }
  std::string_view path() const { return std::string_view(line_).substr(0, pathLength_); }
  // The last part of the path.
  std::string_view name() const;
  std::int64_t size() const { return size_; }
  std::int64_t time() const { return time_; }
  bool isFolder() const { return size_ < 0; }
  // The size and time fields of the line, as texts.
  std::string_view sizeText() const;
  std::string_view timeText() const;

 private:
  std::string line_;
  std::size_t pathLength_;
  std::int64_t size_;
  std::int64_t time_;
};

}  // namespace zk
