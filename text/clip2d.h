#pragma once
// The renderer's output in drawing coordinates, for the primitives and the
// font to clip against before anything reaches SDL: a rectangle far off the
// screen is cut to it, so no coordinate SDL adds up can overflow and no loop
// runs over pixels nobody sees.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace UI {

// The output widened by a margin of a few pixels on every side, so that
// cutting a shape to it changes no pixel the output shows; right and bottom
// are one past the last. Always within +-2^30.
struct OutputBounds {
  long long left = 0;
  long long top = 0;
  long long right = 0;
  long long bottom = 0;

  bool holds(long long x, long long y) const { return x >= left && x < right && y >= top && y < bottom; }
};

OutputBounds outputBounds(SDL_Renderer* r);

// Cuts the rectangle to the bounds. False when nothing of it is left. A
// rectangle wholly inside comes back as it was, even an empty one.
// Every coordinate handed in is far inside the range of long long (the
// callers hold them within +-2^63 / 4).
inline bool clipToOutput(const OutputBounds& b, long long x, long long y, long long w, long long h, SDL_Rect& out) {
  if (x >= b.left && y >= b.top && x + w <= b.right && y + h <= b.bottom) {
    out = SDL_Rect{static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
    return true;
  }
  const long long x0 = std::max(x, b.left);
  const long long y0 = std::max(y, b.top);
  const long long x1 = std::min(x + w, b.right);
  const long long y1 = std::min(y + h, b.bottom);
  if (x1 <= x0 || y1 <= y0) return false;
  out = SDL_Rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
  return true;
}

// Half the width of a filled disc's row dy (the row spans centre - half to
// centre + half, both ends included); |dy| <= radius.
inline long long discHalfWidth(long long radius, long long dy) {
  const double rr = static_cast<double>(radius) * static_cast<double>(radius);
  const double d = static_cast<double>(dy);
  return static_cast<long long>(std::sqrt(rr - d * d) + 0.5);
}

// The outline points of a circle as strokeCircle draws them, in its order,
// those off the bounds left out, appended to points. A radius <= 0 gives the
// centre alone.
void ringPoints(const OutputBounds& b, long long cx, long long cy, long long radius, std::vector<SDL_Point>& points);

}  // namespace UI
