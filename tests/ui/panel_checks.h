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

// True when every pixel the text would light, drawn alone at (x, y), shows
// the colour in the frame: the line is there, in that colour.
inline ::testing::AssertionResult textAt(Canvas& frame, int x, int y, const std::string& text, SDL_Color colour) {
  Canvas ref(frame.width(), frame.height());
  UI::drawText(ref.r(), x, y, text, SDL_Color{255, 255, 255, 255}, 1);
  int lit = 0;
  for (int py = std::max(y, 0); py < std::min(y + 8, frame.height()); ++py) {
    for (int px = std::max(x, 0); px < frame.width(); ++px) {
      if (!ref.lit(px, py)) continue;
      ++lit;
      if (frame.at(px, py) != rgba(colour))
        return ::testing::AssertionFailure() << "\"" << text << "\" not drawn at (" << px << ", " << py << ")";
    }
  }
  if (lit == 0) return ::testing::AssertionFailure() << "\"" << text << "\" lights nothing";
  return ::testing::AssertionSuccess();
}

// Pixels of the colour within the rectangle.
inline int colourCount(Canvas& c, const SDL_Rect& r, SDL_Color colour) {
  int n = 0;
  for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, c.height()); ++y)
    for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, c.width()); ++x) n += c.at(x, y) == rgba(colour) ? 1 : 0;
  return n;
}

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
