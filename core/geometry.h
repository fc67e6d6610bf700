// Plain geometry and colour values shared by the core and the shell.
#pragma once

#include <cmath>
#include <cstdint>

namespace zk {

// A rectangle in pixels: left and top edges inside, right and bottom outside.
struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  int right() const { return left + width; }
  int bottom() const { return top + height; }
  bool contains(int x, int y) const { return x >= left && x < right() && y >= top && y < bottom(); }
  bool operator==(const Rect&) const = default;
};

// A colour as the settings file means it: red in the lowest byte, then green,
// then blue; the top byte is 0.
using Color = std::uint32_t;

inline constexpr Color MakeColor(int r, int g, int b) {
  return static_cast<Color>((r & 255) | ((g & 255) << 8) | ((b & 255) << 16));
}
inline constexpr int Red(Color c) {
  return static_cast<int>(c & 255);
}
inline constexpr int Green(Color c) {
  return static_cast<int>((c >> 8) & 255);
}
inline constexpr int Blue(Color c) {
  return static_cast<int>((c >> 16) & 255);
}

// Rounds to the nearest whole number with halves going to the even neighbour,
// which is how every rounded size and position of the window is computed.
inline int Rnd(double v) {
  return static_cast<int>(std::nearbyint(v));
}

}  // namespace zk
