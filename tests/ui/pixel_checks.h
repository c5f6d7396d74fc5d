#pragma once
// Pixel checks the window tests share, on frames drawn by the software
// renderer (text/sw_canvas.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "text/render2d.h"
#include "text/sw_canvas.h"

namespace uipixels {

using testing_text::Canvas;
using testing_text::rgba;

// True when every pixel the text would light, drawn alone at (x, y), shows
// the colour in the frame: the line is there, in that colour. Only the top
// `rows` rows are looked at when a later line overlaps the rest.
inline ::testing::AssertionResult textAt(Canvas& frame, int x, int y, const std::string& text, SDL_Color colour,
                                         int rows = 8) {
  Canvas ref(frame.width(), frame.height());
  UI::drawText(ref.r(), x, y, text, SDL_Color{255, 255, 255, 255}, 1);
  int lit = 0;
  const int right = std::min(x + UI::textWidth(text, 1), frame.width());
  for (int py = std::max(y, 0); py < std::min(y + rows, frame.height()); ++py) {
    for (int px = std::max(x, 0); px < right; ++px) {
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

// A button's label centred in its box, as drawButton places it.
inline SDL_Point labelSpot(const SDL_Rect& b, const std::string& label) {
  return SDL_Point{b.x + (b.w - UI::textWidth(label, 1)) / 2, b.y + (b.h - 7) / 2};
}

}  // namespace uipixels
