// Rectangles, panels, gauge bars and circles.
#include "text/render2d.h"

#include <cmath>

namespace UI {

namespace {
constexpr SDL_Color PANEL_HIGHLIGHT{128, 174, 210, 65};
constexpr SDL_Color BAR_BACKGROUND{8, 12, 22, 230};
constexpr SDL_Color BAR_OUTLINE{76, 96, 124, 220};
}  // namespace

void color(SDL_Renderer* r, SDL_Color c) { SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a); }

void fillRect(SDL_Renderer* r, int x, int y, int w, int h, SDL_Color c) {
  color(r, c);
  const SDL_Rect rect{x, y, w, h};
  SDL_RenderFillRect(r, &rect);
}

void strokeRect(SDL_Renderer* r, int x, int y, int w, int h, SDL_Color c) {
  color(r, c);
  const SDL_Rect rect{x, y, w, h};
  SDL_RenderDrawRect(r, &rect);
}

void panel(SDL_Renderer* r, int x, int y, int w, int h) {
  fillRect(r, x, y, w, h, P::panel);
  strokeRect(r, x, y, w, h, P::edge);
  fillRect(r, x + 1, y + 1, w - 2, 1, PANEL_HIGHLIGHT);
}

void bar(SDL_Renderer* r, int x, int y, int w, int h, double fraction, SDL_Color fill) {
  fillRect(r, x, y, w, h, BAR_BACKGROUND);
  // A fraction that is not a finite number (NaN would make the rounding
  // below undefined) counts as empty.
  double f = std::isfinite(fraction) ? fraction : 0.0;
  if (f < 0.0) f = 0.0;
  if (f > 1.0) f = 1.0;
  // std::round rounds halves away from zero; the result lies in [0, w] for
  // w >= 0 and is never positive for w < 0.
  double filled = std::round(static_cast<double>(w) * f);
  if (filled > static_cast<double>(w)) filled = static_cast<double>(w);
  const int fw = static_cast<int>(filled);
  if (fw > 0) fillRect(r, x, y, fw, h, fill);
  strokeRect(r, x, y, w, h, BAR_OUTLINE);
}

void fillCircle(SDL_Renderer* r, int cx, int cy, int radius, SDL_Color c) {
  color(r, c);
  if (radius <= 0) {
    SDL_RenderDrawPoint(r, cx, cy);
    return;
  }
  const double rr = static_cast<double>(radius) * static_cast<double>(radius);
  for (int dy = -radius; dy <= radius; ++dy) {
    const double d = static_cast<double>(dy);
    const int half = static_cast<int>(std::sqrt(rr - d * d) + 0.5);
    // The span includes both ends. Some renderers draw nothing for a line
    // whose two ends coincide, so a one-pixel span is drawn as a point.
    if (half == 0) {
      SDL_RenderDrawPoint(r, cx, cy + dy);
    } else {
      SDL_RenderDrawLine(r, cx - half, cy + dy, cx + half, cy + dy);
    }
  }
}

void strokeCircle(SDL_Renderer* r, int cx, int cy, int radius, SDL_Color c) {
  color(r, c);
  if (radius <= 0) {
    SDL_RenderDrawPoint(r, cx, cy);
    return;
  }
  int x = radius;
  int y = 0;
  int err = 1 - radius;
  while (y <= x) {
    SDL_RenderDrawPoint(r, cx + x, cy + y);
    SDL_RenderDrawPoint(r, cx + y, cy + x);
    SDL_RenderDrawPoint(r, cx - y, cy + x);
    SDL_RenderDrawPoint(r, cx - x, cy + y);
    SDL_RenderDrawPoint(r, cx - x, cy - y);
    SDL_RenderDrawPoint(r, cx - y, cy - x);
    SDL_RenderDrawPoint(r, cx + y, cy - x);
    SDL_RenderDrawPoint(r, cx + x, cy - y);
    ++y;
    if (err < 0) {
      err += 2 * y + 1;
    } else {
      --x;
      err += 2 * (y - x) + 1;
    }
  }
}

}  // namespace UI
