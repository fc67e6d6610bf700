/*
 * Builds the listing line once, in the constructor, and cuts its fields out again on request. The
 * stored path length is the anchor for every cut, and the size and time texts are views into the
 * line, so they must not outlive the entry.
 */
#include "explorer/file_entry.h"

#include <charconv>

#include "core/paths.h"

namespace zk {

FileEntry::FileEntry(std::string_view path, std::int64_t size, std::int64_t time)
    : pathLength_(path.size()), size_(size < 0 ? -1 : size), time_(time) {
  // A 64-bit number takes at most 20 characters with its sign, so the conversions cannot run out
  // of room.
  char sizeText[24];
  char timeText[24];
  const char* sizeEnd = std::to_chars(sizeText, sizeText + sizeof sizeText, size_).ptr;
  const char* timeEnd = std::to_chars(timeText, timeText + sizeof timeText, time_).ptr;
  line_.reserve(path.size() + static_cast<std::size_t>(sizeEnd - sizeText) +
                static_cast<std::size_t>(timeEnd - timeText) + 2);
  line_.append(path);
  line_ += '?';
  line_.append(sizeText, static_cast<std::size_t>(sizeEnd - sizeText));
  line_ += '?';
  line_.append(timeText, static_cast<std::size_t>(timeEnd - timeText));
}

std::string_view FileEntry::name() const {
  return NamePart(path());
}

std::string_view FileEntry::sizeText() const {
  // Skips the path by length: "a?b?10?99" with a path length of 3 leaves "10?99".
  const std::string_view rest = std::string_view(line_).substr(pathLength_ + 1);
  return rest.substr(0, rest.find('?'));
}

std::string_view FileEntry::timeText() const {
  const std::string_view rest = std::string_view(line_).substr(pathLength_ + 1);
  return rest.substr(rest.find('?') + 1);
}

}  // namespace zk
