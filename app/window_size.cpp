#include "app/window_size.h"

#include <algorithm>

SDL_Point WindowMinimum::laidOut(int w, int h, std::uint32_t timestamp, bool& restore) {
  const int reportedW = clampedWindowSide(w), reportedH = clampedWindowSide(h);
  const SDL_Point size{std::max(reportedW, MIN_WINDOW_WIDTH), std::max(reportedH, MIN_WINDOW_HEIGHT)};
  restore = false;
  if (size.x == reportedW && size.y == reportedH) return size;
  const bool askedJustNow = askedFrom_.x == reportedW && askedFrom_.y == reportedH &&
                            static_cast<std::uint32_t>(timestamp - askedAt_) <= 1000;
  if (!askedJustNow) {
    restore = true;
    askedFrom_ = SDL_Point{reportedW, reportedH};
    askedAt_ = timestamp;
  }
  return size;
}
