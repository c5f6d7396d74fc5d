#pragma once
// Drawing local flight on a software canvas in the tests: the two cameras,
// a canvas that releases the shader textures before its renderer goes, and
// checks on what was drawn: whether a box holds any lit pixel, whether a
// text shows exactly as it would be drawn, and (with VANTORELLIS_HUD_PNG set
// to a folder) the frame written there as a PNG file to look at. The PNG
// writer's code is built in png_writer.cpp.
#include <SDL.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "../text/sw_canvas.h"
#include "game/game.h"
#include "local/camera.h"
#include "local/localdraw.h"
#include "text/render2d.h"

namespace framechecks {

using testing_text::Canvas;
using testing_text::Rgba;

struct Eye {
  View3D view;
  CameraBasis basis;
};
// A perspective camera at (x, y, z) looking along (fx, fy, fz), +z up.
inline Eye eyeLooking(double x, double y, double z, double fx, double fy, double fz, double focal) {
  Eye e;
  e.view = View3D{x, y, z, 0.0, 0.0, 4.2, true, focal, 0.5};
  const double f[3] = {fx, fy, fz}, u[3] = {0.0, 0.0, 1.0};
  e.basis = shipCameraBasis(f, u);
  return e;
}
// A perspective camera at (x, y, z) looking along +x with +z up: screen
// right is world -y.
inline Eye eyeAt(double x, double y, double z, double focal = 400.0) { return eyeLooking(x, y, z, 1.0, 0.0, 0.0, focal); }
// A top view centred on (x, y): world (x + a, y + b) lands on
// (w/2 + zoom a, h/2 - zoom b).
inline Eye topAt(double x, double y, double zoom) {
  Eye e;
  e.view = View3D{x, y, 0.0, 0.0, 0.0, zoom, false, 800.0, 0.5};
  e.basis = overlayCameraBasis();
  return e;
}

// Releases the shader textures before the canvas's renderer goes.
struct LocalCanvas : Canvas {
  LocalCanvas(int w, int h) : Canvas(w, h) {}
  ~LocalCanvas() { releaseLocalShaderTextures(); }
};

// Any pixel lit within the box (both corners included).
inline bool litIn(Canvas& c, int x0, int y0, int x1, int y1) {
  for (int y = std::max(0, y0); y <= std::min(c.height() - 1, y1); ++y)
    for (int x = std::max(0, x0); x <= std::min(c.width() - 1, x1); ++x)
      if (c.lit(x, y)) return true;
  return false;
}

// The text as it would be drawn on a canvas of the same size, compared over
// its box on the canvas: false when none of it lands there.
inline bool showsText(Canvas& c, int x, int y, const std::string& text, SDL_Color colour, int scale) {
  Canvas ref(c.width(), c.height());
  UI::drawText(ref.r(), x, y, text, colour, scale);
  bool any = false;
  const int right = std::min(c.width(), x + UI::textWidth(text, scale));
  for (int yy = std::max(0, y); yy < std::min(c.height(), y + 7 * scale); ++yy)
    for (int xx = std::max(0, x); xx < right; ++xx)
      if (ref.lit(xx, yy)) {
        any = true;
        if (!(c.at(xx, yy) == ref.at(xx, yy))) return false;
      }
  return any;
}

inline void savePng(Canvas& c, const std::string& name) {
  const char* dir = std::getenv("VANTORELLIS_HUD_PNG");
  if (!dir) return;
  std::vector<unsigned char> px;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      const Rgba p = c.at(x, y);
      px.insert(px.end(), {p.r, p.g, p.b, 255});
    }
  stbi_write_png((std::string(dir) + "/" + name).c_str(), c.width(), c.height(), 4, px.data(), c.width() * 4);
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

}  // namespace framechecks
