// Writing the bookmarks as a Netscape bookmark file, the HTML that every
// browser imports: one folder per tag, ADD_DATE and LAST_MODIFIED from the
// two dates, the tag as stored in TAGS, the title as the link text.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/line.h"

namespace zk {

struct NetscapeExport {
  std::string html;
  std::size_t links = 0;    // bookmarks written
  std::size_t leftOut = 0;  // folders, files and text notes: no browser opens them
};

// The file for these bookmark lines (FavList order within each folder; the
// folders in the order their tags first appear; untagged links at the top).
// The file is valid UTF-8: a byte of an address that is not is
// percent-encoded, and in a tag it becomes U+FFFD.
NetscapeExport NetscapeFileContent(const std::vector<Line>& favs);

}  // namespace zk
