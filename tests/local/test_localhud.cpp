// The local flight HUD: edge markers, signals, the panels, prompts, alert
// and pack warning, checked on a software canvas by small regions. With
// VANTORELLIS_HUD_PNG set to a folder, the full frames are written there as
// PNG files to look at.
#include <gtest/gtest.h>

#include <SDL.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../text/sw_canvas.h"
#include "game/game.h"
#include "local/localcraft.h"
#include "local/localdraw.h"
#include "local/localgen.h"
#include "text/render2d.h"

using testing_text::Canvas;
using testing_text::Rgba;

namespace {

struct Eye {
  View3D view;
  CameraBasis basis;
};
// A perspective camera at the origin looking along +x with +z up.
Eye ahead() {
  Eye e;
  e.view = View3D{0.0, 0.0, 0.0, 0.0, 0.0, 4.2, true, 400.0, 0.5};
  const double f[3] = {1.0, 0.0, 0.0}, u[3] = {0.0, 0.0, 1.0};
  e.basis = shipCameraBasis(f, u);
  return e;
}
// A top view where world (x, y) lands on (w/2 + x, h/2 - y).
Eye top() {
  Eye e;
  e.view = View3D{0.0, 0.0, 0.0, 0.0, 0.0, 1.0, false, 800.0, 0.5};
  e.basis = overlayCameraBasis();
  return e;
}

struct HudCanvas : Canvas {
  HudCanvas(int w, int h) : Canvas(w, h) {}
  ~HudCanvas() { releaseLocalShaderTextures(); }
};

// Any pixel lit within the box.
bool litIn(Canvas& c, int x0, int y0, int x1, int y1) {
  for (int y = std::max(0, y0); y <= std::min(c.height() - 1, y1); ++y)
    for (int x = std::max(0, x0); x <= std::min(c.width() - 1, x1); ++x)
      if (c.lit(x, y)) return true;
  return false;
}

void savePng(Canvas& c, const char* name) {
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

TEST(LocalHud, EdgeMarkersSitOnTheInsetFrame) {
  const SDL_Color red{255, 0, 0, 255};
  struct Case {
    const char* name;
    bool perspective;
    int w, h;
    double x, y, z;
    int mx, my;  // where the arrowhead sits, or -1 for none
  };
  const Case cases[] = {
      {"onTheBorder", false, 200, 160, 100.0, 0.0, 0.0, -1, -1},
      {"onePixelOut", false, 200, 160, 101.0, 0.0, 0.0, 172, 80},
      {"above", false, 200, 160, 0.0, 300.0, 0.0, 100, 28},
      {"straightBehind", true, 200, 160, -100.0, 0.0, 0.0, 100, 132},
      // Just behind the eye and a little to the left: the arrowhead goes to
      // the left edge of the frame, not a few pixels from the centre.
      {"closeBehind", true, 200, 160, -0.3, 0.2, 0.0, 28, 80},
      {"narrow", false, 40, 160, 30.0, 0.0, 0.0, 30, 80},
      {"onScreen", true, 200, 160, 100.0, 0.0, 0.0, -1, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    HudCanvas c(k.w, k.h);
    const Eye e = k.perspective ? ahead() : top();
    drawEdgeMarker(c.r(), k.w / 2, k.h / 2, k.w, k.h, k.x, k.y, k.z, e.view, e.basis, red);
    if (k.mx < 0) {
      EXPECT_EQ(c.litCount(), 0);
      continue;
    }
    EXPECT_TRUE(c.at(k.mx, k.my).r == 255) << c.litCount();
    // Nothing near the centre.
    if (k.w > 100) {
      EXPECT_FALSE(litIn(c, k.w / 2 - 5, k.h / 2 - 5, k.w / 2 + 5, k.h / 2 + 5));
    }
  }
  // A point that is not a number draws nothing.
  HudCanvas c(200, 160);
  drawEdgeMarker(c.r(), 100, 80, 200, 160, std::nan(""), 0, 0, ahead().view, ahead().basis, red);
  EXPECT_EQ(c.litCount(), 0);
}

TEST(LocalHud, StandingCueAndHuntHeat) {
  Game g;
  for (const char* n : {"Player", "North"}) g.factions.emplace_back(n);
  g.playerFaction = 0;
  g.resizeFactionRelations();
  struct Case {
    int relation;
    bool cue;
    Rgba colour;   // the hunt colour
    double heat;
  };
  const Case cases[] = {
      {0, false, {238, 88, 82, 255}, 0.0},       // neutral: red base
      {50, true, {90, 220, 132, 255}, 0.0},      // friendly
      {-47, true, {245, 191, 78, 255}, 0.0},     // tense, no heat yet
      {-88, true, {255, 120 + 75, 82 + 75, 255}, 0.5},  // hostile, half heat
      {-128, true, {255, 238, 232, 255}, 1.0},   // enemy, full heat: almost white
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.relation);
    g.setFactionRelation(0, 1, k.relation);
    SDL_Color cue{};
    EXPECT_EQ(standingCue(g, 1, cue), k.cue);
    LocalCraft craft;
    craft.faction = 1;
    double heat = -1.0;
    const SDL_Color c = vendettaHuntColor(g, craft, heat);
    EXPECT_DOUBLE_EQ(heat, k.heat);
    EXPECT_EQ((Rgba{c.r, c.g, c.b, c.a}), k.colour);
  }
  SDL_Color out{};
  EXPECT_FALSE(standingCue(g, -1, out));
  EXPECT_FALSE(standingCue(g, 0, out));  // the player's own faction
}

// The seed-42 world's start star with a station, craft, signals and an alert.
struct HudScene {
  Game game;
  LocalScene scene;
  HudScene() {
    game.seed = 42;
    ClusterStar s(0, 0, 0, "VESTA %s %n");
    s.population = 2e7;
    game.cluster.stars.push_back(s);
    for (const char* n : {"Player", "North"}) game.factions.emplace_back(n);
    game.playerFaction = 0;
    game.resizeFactionRelations();
    game.setFactionRelation(0, 1, -128);
    Ship ship("Hauler", 0, 0, 0, 0.3, 0);
    ship.hull = 10.0;
    ship.maxHull = 40.0;  // 25 %: a red bar and the low-hull vignette
    game.agents.emplace_back("player", ship);
    game.playerAgent = 0;
    buildLocalScene(game, 0, scene);
    scene.active = true;
    scene.position = {600.0, 0.0, 0.0};
    scene.forward = {1.0, 0.0, 0.0};
    scene.up = {0.0, 0.0, 1.0};
    scene.time = 49.5;
    scene.alert = "CONVOY RAID";
    scene.alertTimer = 2.0;
    for (int i = 0; i < 2; ++i) {
      LocalCraft c;
      c.role = LocalCraftRole::Patrol;
      c.faction = 1;
      c.hull = c.maxHull = 40.0;
      c.mode = LocalCraftMode::Attack;
      c.target = LOCAL_TARGET_PLAYER;
      c.x = 500.0 - 50.0 * i;  // behind the ship
      c.y = 40.0 * i;
      scene.craft.push_back(c);
    }
    LocalSignal sig;
    sig.x = 800.0, sig.y = 10.0, sig.z = 0.0;
    sig.kind = LocalSignalKind::DistressCall;
    sig.strength = 1.0;
    sig.revealed = true;
    sig.label = "MAYDAY %d";
    scene.signals.push_back(sig);
  }
  void draw(Canvas& c) {
    const double f[3] = {scene.forward[0], scene.forward[1], scene.forward[2]};
    const double u[3] = {scene.up[0], scene.up[1], scene.up[2]};
    View3D v{scene.position[0], scene.position[1], scene.position[2], 0.0, 0.0, 4.2, true, 800.0, 0.5};
    renderLocalScene(c.r(), game, scene, v, shipCameraBasis(f, u), c.width(), c.height());
  }
};

// The text as the HUD would draw it, on a canvas of the same size, compared
// over its box.
bool showsText(Canvas& c, int x, int y, const std::string& text, SDL_Color colour, int scale) {
  Canvas ref(c.width(), c.height());
  UI::drawText(ref.r(), x, y, text, colour, scale);
  const int tw = UI::textWidth(text, scale);
  for (int yy = y; yy < y + 7 * scale; ++yy)
    for (int xx = x; xx < x + tw; ++xx)
      if (ref.lit(xx, yy) && !(c.at(xx, yy) == ref.at(xx, yy))) return false;
  return true;
}

TEST(LocalHud, PanelsClockAlertAndPackWarning) {
  HudScene s;
  HudCanvas c(1200, 900);
  s.draw(c);
  savePng(c, "hud_full.png");
  const int h = 900;
  EXPECT_TRUE(showsText(c, 20, 40, "T +2D 01H", UI::P::muted, 1));
  EXPECT_TRUE(showsText(c, 20, 18, "VESTA %s %n", UI::P::text, 2));
  EXPECT_TRUE(showsText(c, 20, h - 58, "HULL 10/40", UI::P::text, 1));
  // The hull bar at 25 % is red; the low-hull vignette reddens the edges.
  const Rgba bar = c.at(22, h - 46 + 3);
  EXPECT_GT(bar.r, 150);
  EXPECT_LT(bar.g, 120);
  const Rgba edge = c.at(600, 5);
  EXPECT_GT(edge.r, edge.g);
  // The alert line and the pack warning of two hunters.
  EXPECT_TRUE(litIn(c, 500, 24, 700, 37));
  EXPECT_TRUE(litIn(c, 500, 46, 700, 59));
  // One hunter alone: no pack warning.
  s.scene.craft.pop_back();
  HudCanvas one(1200, 900);
  s.draw(one);
  EXPECT_FALSE(litIn(one, 400, 46, 800, 59));
  // The key help line.
  EXPECT_TRUE(showsText(c, 12, h - 14, "W/S THRUST  A/D YAW", UI::P::muted, 1));
}

TEST(LocalHud, DockingPromptSignalsAndHostileNamesAreDrawnSafely) {
  HudScene s;
  s.scene.dockableBody = 0;
  s.scene.bodies.at(0).name = std::string(400, '%') + "%n%s";
  s.scene.minableRock = 0;
  s.scene.warp = true;
  HudCanvas c(1200, 900);
  s.draw(c);
  savePng(c, "hud_prompts.png");
  EXPECT_TRUE(litIn(c, 0, 900 - 158, 1199, 900 - 133));
  // Bad indices hide only their element.
  s.scene.dockableBody = 99;
  s.scene.minableRock = -5;
  s.scene.miningRock = 1 << 20;
  s.scene.targetCraft = 77;
  s.game.playerAgent = 9;
  s.scene.star = 12345;
  s.scene.warp = false;
  HudCanvas d(1200, 900);
  s.draw(d);
  savePng(d, "hud_bad_indices.png");
  EXPECT_TRUE(showsText(d, 20, 18, "DEEP SPACE", UI::P::text, 2));
  EXPECT_FALSE(litIn(d, 300, 900 - 158, 900, 900 - 133));
}

TEST(LocalHud, ASignalBehindTheCameraGetsAnEdgeMarkerInItsColour) {
  HudScene s;
  s.scene.craft.clear();
  s.scene.alertTimer = 0.0;
  s.scene.bodies.clear();
  s.scene.salvage.clear();
  s.game.agents[0].ship.hull = 40.0;  // no vignette
  s.scene.signals.back().x = 100.0;  // behind the ship at 600
  s.scene.signals.back().y = 0.0;
  HudCanvas c(800, 600);
  s.draw(c);
  savePng(c, "hud_signal_behind.png");
  // Straight behind: at the bottom of the frame, in the distress colour.
  bool found = false;
  for (int y = 600 - 28 - 8; y <= 600 - 28 + 8 && !found; ++y)
    for (int x = 390; x <= 410 && !found; ++x) {
      const Rgba p = c.at(x, y);
      found = p.r > 180 && p.g < 140 && p.b < 140;
    }
  EXPECT_TRUE(found);
}

}  // namespace
