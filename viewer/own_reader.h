// What a picture reader of the program's own gives back. Such a reader takes
// the layouts of its format that gdk-pixbuf reads badly and leaves the rest to
// the format's loaders (see kPictureFormats).
#pragma once

#include <string>

#include "viewer/pixbuf_ref.h"

namespace zk {

struct OwnReading {
  bool handled = false;  // false: not a layout this reader takes
  PixbufRef pixbuf;      // set when handled and read
  std::string error;     // why a handled file could not be read
};

}  // namespace zk
