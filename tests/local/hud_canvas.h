#pragma once
// What the local flight HUD's tests share: the small world they draw in,
// reading a text back from a software canvas, and PNG copies of the frames
// (written to the folder VANTORELLIS_HUD_PNG names, when it is set).
#include <SDL.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "../text/sw_canvas.h"
#include "game/game.h"
#include "text/render2d.h"

namespace hud_testing {

inline void savePng(testing_text::Canvas& c, const std::string& name) {
  const char* dir = std::getenv("VANTORELLIS_HUD_PNG");
  if (!dir) return;
  std::vector<unsigned char> px;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      const testing_text::Rgba p = c.at(x, y);
      px.insert(px.end(), {p.r, p.g, p.b, 255});
    }
  stbi_write_png((std::string(dir) + "/" + name).c_str(), c.width(), c.height(), 4, px.data(), c.width() * 4);
}

// The text as the HUD draws it (translated) at (x, y): every pixel it lights
// on a blank canvas of the same size shows its colour here, and it lights
// at least one inside the canvas.
inline bool showsText(testing_text::Canvas& c, int x, int y, const std::string& text, SDL_Color colour,
                      int scale) {
  testing_text::Canvas ref(c.width(), c.height());
  UI::drawText(ref.r(), x, y, text, colour, scale);
  const int tw = UI::textWidth(text, scale);
  int lit = 0;
  for (int yy = std::max(0, y); yy < std::min(c.height(), y + 7 * scale); ++yy)
    for (int xx = std::max(0, x); xx < std::min(c.width(), x + tw); ++xx) {
      if (!ref.lit(xx, yy)) continue;
      ++lit;
      if (c.at(xx, yy) != ref.at(xx, yy)) return false;
    }
  return lit > 0;
}

// A one-star world seeded 42 (the star at the origin with 2e7 people) and
// the factions "Player" (the player's) and "North".
inline void hudWorld(Game& game, const char* starName) {
  game.seed = 42;
  ClusterStar s(0, 0, 0, starName);
  s.population = 2e7;
  game.cluster.stars.push_back(s);
  for (const char* n : {"Player", "North"}) game.factions.emplace_back(n);
  game.playerFaction = 0;
  game.resizeFactionRelations();
}

}  // namespace hud_testing
