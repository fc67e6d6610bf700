/*
 * Tells images by extension and picks the next entry to select. Both searches pass each candidate
 * through WrapIndex, stop at the first one isImage accepts and give up after count tries.
 */
#include "viewer/step.h"

#include "core/paths.h"
#include "core/text.h"

namespace zk {

std::string ExtensionOf(const std::string& path) {
  const std::string name = NameOf(path);
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return {};
  return name.substr(dot);
}

bool IsImagePath(const std::string& path, const std::vector<std::string>& extensions) {
  const std::string ext = UpperCase(ExtensionOf(path));
  if (ext.empty()) return false;
  for (const auto& e : extensions) {
    // An empty entry would be found in every extension, so it is skipped.
    if (!e.empty() && ext.find(UpperCase(e)) != std::string::npos) return true;
  }
  return false;
}

// Not a modulo: with count 5, both 5 and 9 give 0, and -3 gives 4.
int WrapIndex(int index, int count) {
  if (count <= 0) return 0;
  if (index > count - 1) return 0;
  if (index < 0) return count - 1;
  return index;
}

std::optional<StepOutcome> StepToImage(int count, int from, int direction,
                                       const std::function<bool(int)>& isImage) {
  if (count < kMinEntriesToStep) return std::nullopt;
  StepOutcome out{from, false};
  for (int tries = 0; tries < count; ++tries) {
    // From -1, direction -1 makes -2, which wraps to the last entry.
    out.selected = WrapIndex(out.selected + direction, count);
    if (isImage(out.selected)) {
      out.found = true;
      break;
    }
  }
  return out;
}

std::optional<StepOutcome> RandomImage(int count, const std::function<int(int)>& draw,
                                       const std::function<bool(int)>& isImage) {
  if (count < kMinEntriesToStep) return std::nullopt;
  StepOutcome out;
  // Draws can repeat, so an image may be missed.
  for (int tries = 0; tries < count; ++tries) {
    out.selected = WrapIndex(draw(count), count);
    if (isImage(out.selected)) {
      out.found = true;
      break;
    }
  }
  return out;
}

}  // namespace zk
