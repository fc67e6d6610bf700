// Stepping through the images of a listing: next, previous and random over
// the entries, skipping whatever is not an image by its name alone, so a
// step over many other files reads no file content.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zk {

// The extension of the last part of path: from its last "." on, "." included;
// none when there is no "." or the only one starts the name (".profile").
std::string ExtensionOf(const std::string& path);
// Whether one of the entries occurs inside the upper-cased extension, so
// ".JPEG" passes through the entry "JPEG" and ".GIFV" through ".GIF".
bool IsImagePath(const std::string& path, const std::vector<std::string>& extensions);

// With fewer entries than this the viewer does not step at all.
inline constexpr int kMinEntriesToStep = 3;

// Past the end gives the first entry, below 0 the last.
int WrapIndex(int index, int count);

struct StepOutcome {
  int selected = 0;    // the entry the selection ends on
  bool found = false;  // it is an image
};

// Walks from the entry at from (-1: none) one entry at a time in direction
// (+1 or -1), wrapping, at most count times, until isImage holds. Without an
// image the walk ends on the entry it made last. Nothing for a listing of
// fewer than kMinEntriesToStep entries.
std::optional<StepOutcome> StepToImage(int count, int from, int direction,
                                       const std::function<bool(int)>& isImage);

// Tries up to count entries drawn by draw(count) (each 0..count-1) until one
// is an image; without one the selection ends on the last entry tried.
// Nothing for a listing of fewer than kMinEntriesToStep entries.
std::optional<StepOutcome> RandomImage(int count, const std::function<int(int)>& draw,
                                       const std::function<bool(int)>& isImage);

}  // namespace zk
