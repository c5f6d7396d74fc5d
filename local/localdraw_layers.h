#pragma once
// What the world layers drawn over the rocks share (craft markers and links,
// salvage pods, effects, shots, the beam, the sky ring and the sight marks):
// the one clamp every pixel value goes through, the culling margin, the
// pulses and the tick marks.
#include <SDL.h>

#include <cmath>

#include "local/camera.h"

namespace locallayers {

// trunc(v) held to lo..hi (a million pixels either way by default, far
// outside any window); a value that is not a number counts lo.
inline int pixel(double v, int lo = -1000000, int hi = 1000000) {
  if (!(v > lo)) return lo;
  if (v >= hi) return hi;
  return static_cast<int>(v);
}

// More than `margin` pixels outside the w x h window.
inline bool offScreen(const ProjectedPoint& p, int w, int h, int margin) {
  return p.x < -margin || p.x > w + margin || p.y < -margin || p.y > h + margin;
}

// In front of the near plane (always in the top view).
inline bool inFront(const ProjectedPoint& p, const View3D& view) {
  return !view.perspective || (!p.behind && p.depth > view.nearPlane);
}

// trunc((0.5 sin(phase) + 0.5) x span): a pulse between 0 and span.
inline int pulse(double phase, double span) { return pixel((0.5 * std::sin(phase) + 0.5) * span, 0, 1000000); }

// Tick marks from `from` to `to` pixels left, right and above (x, y), and
// below it when `below` is set, in the draw colour already set.
inline void ticks(SDL_Renderer* r, int x, int y, int from, int to, bool below) {
  SDL_RenderDrawLine(r, x - from, y, x - to, y);
  SDL_RenderDrawLine(r, x + from, y, x + to, y);
  SDL_RenderDrawLine(r, x, y - from, x, y - to);
  if (below) SDL_RenderDrawLine(r, x, y + from, x, y + to);
}

}  // namespace locallayers
