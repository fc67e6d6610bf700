// What the image viewer keeps: the picture it has drawn with its caption,
// and the next image decoded ahead on the worker thread.
#pragma once

#include <cstdint>
#include <string>

#include "core/job.h"
#include "viewer/caption.h"
#include "viewer/picture.h"

namespace zk {

// Enough of a file's identity to notice that it changed after it was decoded.
struct FileStamp {
  std::int64_t size = -1;
  std::int64_t modifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const std::string& path);

// A picture decoded for one file and one viewer size.
struct DecodedAhead {
  std::string path;
  int boxWidth = 0;
  int boxHeight = 0;
  FileStamp stamp;
  FittedPicture picture;
};

// A picture asked for that is being decoded, with what its caption needs
// from the listing at the time it was asked for.
struct PictureRequest {
  std::string path;  // empty: none
  int boxWidth = 0;
  int boxHeight = 0;
  CaptionFacts facts;     // index -1: the entry is not in the listing
  std::string aheadPath;  // what a further step would show, to decode next
};

struct ViewerState {
  // Set once a picture (or a file that could not be read) has been drawn;
  // before that the panel's "Loading" shows through.
  bool Shown = false;
  FittedPicture Picture;
  int BoxWidth = 0;  // the viewer's size when the picture was drawn
  int BoxHeight = 0;
  std::string Caption;  // empty: no caption

  // The picture on its way to the screen: until it is decoded the viewer
  // keeps showing what it showed (or its "Loading").
  PictureRequest Awaited;

  // The image a step in Direction would show next, decoded ahead.
  int Direction = 1;
  DecodedAhead Ready;
  // The one decode the worker runs for the viewer. The picture to decode
  // ahead waits as the job's afterwards; closing the viewer cancels both, and
  // a result that comes back after that is dropped.
  Job Decode;
};

// Drops the picture and what was decoded ahead (the viewer was closed).
void ForgetPictures(ViewerState& v);

}  // namespace zk
