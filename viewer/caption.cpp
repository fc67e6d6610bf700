/*
 * Builds the viewer's caption text from facts handed in, one form for a decoded picture and one
 * for a file that failed, both using the same place text.
 */
#include "viewer/caption.h"

#include "core/local_time.h"
#include "core/paths.h"

namespace zk {
namespace {

constexpr const char* kSep = "    /    ";

std::string Place(int index, int count) {
  return std::to_string(index + 1) + " of " + std::to_string(count) + " ";
}

}  // namespace

std::string ViewerCaption(const CaptionFacts& f, const LocalTime& now) {
  return "  " + NameOf(f.path) + kSep + std::to_string(f.width) + "x" + std::to_string(f.height) +
         kSep + f.sizeText + kSep + DateText(f.fileTime) + "  =  " +
         std::to_string(WholeDaysBetween(now, f.fileTime)) + " days" + kSep +
         Place(f.index, f.count);
}

std::string UnreadableCaption(const std::string& path, const std::string& reason, int index,
                              int count) {
  std::string s = "  " + NameOf(path) + kSep + "cannot be read as an image";
  if (!reason.empty()) s += ": " + reason;
  // A negative index means no place in the listing, so that part is dropped; index 0 of 12 reads
  // "1 of 12 ".
  if (index >= 0) s += kSep + Place(index, count);
  return s;
}

}  // namespace zk
