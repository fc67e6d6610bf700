// The one-line summary the viewer writes in its top-left corner:
// "  name    /    wxh    /    size    /    yyyy.mm.dd  =  N days    /    i of n ".
#pragma once

#include <string>

#include "core/ports.h"

namespace zk {

struct CaptionFacts {
  std::string path;  // the file shown; the caption names its last part
  int width = 0;     // the picture as shown, after its orientation tag
  int height = 0;
  std::string sizeText;  // the listing's short size text ("2.50 MB")
  LocalTime fileTime;    // modification time in local time
  int index = -1;        // the entry's place in the listing, from 0
  int count = 0;         // entries in the listing
};

std::string ViewerCaption(const CaptionFacts& f, const LocalTime& now);
// For a file that could not be decoded: its name, why it could not be
// read, and its place in the listing.
std::string UnreadableCaption(const std::string& path, const std::string& reason, int index,
                              int count);

}  // namespace zk
