#pragma once
// Shared by the interface tests: a small world from Game::init at a fixed
// seed (built once, copied per test), and pixel checks on a
// software-rendered frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/game.h"
#include "text/render2d.h"
#include "text/sw_canvas.h"
#include "pixel_checks.h"

namespace panelcheck {

using testing_text::Canvas;
using testing_text::rgba;

// A 120-star world of seed 42, the player's hull docked at its start star.
inline const Game& smallWorld() {
  static const Game world = [] {
    Game g;
    g.seed = 42;
    g.init(120, 1);
    return g;
  }();
  return world;
}

using uipixels::colourCount;
using uipixels::textAt;

// Lit pixels outside the rectangle (grown by the margins right and below).
inline int litOutside(Canvas& c, const SDL_Rect& r, int growRight, int growDown) {
  int n = 0;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      const bool inside = x >= r.x && x < r.x + r.w + growRight && y >= r.y && y < r.y + r.h + growDown;
      if (!inside && c.lit(x, y)) ++n;
    }
  return n;
}

}  // namespace panelcheck
