// Where everything sits: one pure function from the window size, the settings
// and a text measure to every metric and rectangle. The shell applies the
// rectangles to its widgets; the views and the mouse handlers read the same
// numbers.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "core/components.h"
#include "core/geometry.h"

namespace zk {

struct SettingsRecord;

struct Layout {
  int W = 0;
  int H = 0;

  // Metrics read by the list views.
  int RowHeight = 0;
  int FontPixels = 0;
  int RowsFit = 0;
  int TextTop = 0;
  int DirRowHeight = 0;
  int Gap = 0;
  int TopGap = 0;
  int ScrollW = 0;
  int XNum = 0;
  int XPath = 0;
  int XTag = 0;
  int XCount = 0;
  int XDateA = 0;
  int XDateM = 0;

  // Places relative to each component's parent.
  std::array<Rect, kComponentCount> component{};
  std::array<Rect, kButtonCount> button{};
};

// rnd(size * p / 100), at least 1.
int ScaleW(const Layout& l, double p);
int ScaleH(const Layout& l, double p);

// Height in pixels of a sample text in the window font of the given pixel size.
using TextHeightFn = std::function<int(int fontPixels, const std::string& text)>;

Layout ComputeLayout(int W, int H, const SettingsRecord& settings, const TextHeightFn& textHeight);

}  // namespace zk
