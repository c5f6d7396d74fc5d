// Local flight's colour and triangle primitives.
#include <algorithm>
#include <cmath>

#include "local/localdraw.h"

namespace {

std::uint8_t channel(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// A channel times k, truncated toward zero and clamped; NaN counts 0.
std::uint8_t scaled(std::uint8_t c, double k) {
  const double v = static_cast<double>(c) * k;
  if (!(v > 0.0)) return 0;
  if (v >= 255.0) return 255;
  return static_cast<std::uint8_t>(v);
}

// A screen offset trunc(v), held to a range no arrowhead ever needs, so a
// huge or non-finite size cannot overflow the integer.
int offset(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::clamp(v, -100000.0, 100000.0));
}

}  // namespace

SDL_Color rgba(int r, int g, int b, int a) { return SDL_Color{channel(r), channel(g), channel(b), channel(a)}; }

SDL_Color fade(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a, double k) {
  return SDL_Color{scaled(r, k), scaled(g, k), scaled(b, k), a};
}

void fillTriangle(SDL_Renderer* renderer, int x0, int y0, int x1, int y1, int x2, int y2, SDL_Color color) {
  SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
  int minX = std::min({x0, x1, x2}), maxX = std::max({x0, x1, x2});
  int minY = std::min({y0, y1, y2}), maxY = std::max({y0, y1, y2});
  // Only pixels on the viewport can show: the box is cut to it.
  SDL_Rect vp{0, 0, 0, 0};
  SDL_RenderGetViewport(renderer, &vp);
  if (vp.w > 0 && vp.h > 0) {
    minX = std::max(minX, 0), maxX = std::min(maxX, vp.w - 1);
    minY = std::max(minY, 0), maxY = std::min(maxY, vp.h - 1);
  }
  const double ax = x0, ay = y0, bx = x1, by = y1, cx = x2, cy = y2;
  for (int y = minY; y <= maxY; ++y) {
    const double py = y;
    for (int x = minX; x <= maxX; ++x) {
      const double px = x;
      const double e01 = (py - ay) * (bx - ax) - (px - ax) * (by - ay);
      const double e12 = (py - by) * (cx - bx) - (px - bx) * (cy - by);
      const double e20 = (py - cy) * (ax - cx) - (px - cx) * (ay - cy);
      if ((e01 <= 0.0 && e12 <= 0.0 && e20 <= 0.0) || (e01 >= 0.0 && e12 >= 0.0 && e20 >= 0.0))
        SDL_RenderDrawPoint(renderer, x, y);
    }
  }
}

void headingTriangle(SDL_Renderer* renderer, int cx, int cy, double angle, double size, SDL_Color color,
                     bool filled) {
  const int tx = cx + offset(std::cos(angle) * size), ty = cy + offset(std::sin(angle) * size);
  const double a = angle + 2.5, b = angle - 2.5;
  const int ax = cx + offset(std::cos(a) * size * 0.8), ay = cy + offset(std::sin(a) * size * 0.8);
  const int bx = cx + offset(std::cos(b) * size * 0.8), by = cy + offset(std::sin(b) * size * 0.8);
  if (filled) {
    fillTriangle(renderer, tx, ty, ax, ay, bx, by, color);
    return;
  }
  SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
  SDL_RenderDrawLine(renderer, tx, ty, ax, ay);
  SDL_RenderDrawLine(renderer, ax, ay, bx, by);
  SDL_RenderDrawLine(renderer, bx, by, tx, ty);
}
