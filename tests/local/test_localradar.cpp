// The radar and the target panel of the local flight HUD, and the relation
// table they read, checked on a software canvas by small regions. With
// VANTORELLIS_HUD_PNG set to a folder, the frames are written there as PNG
// files to look at.
#include <gtest/gtest.h>

#include <SDL.h>

#include <random>
#include <string>
#include <vector>

#include "../text/sw_canvas.h"
#include "frame_checks.h"
#include "game/game.h"
#include "local/localcraft.h"
#include "local/localdraw.h"
#include "local/localgen.h"
#include "local/localrelations.h"
#include "text/i18n.h"
#include "text/render2d.h"

using testing_text::Canvas;
using testing_text::Rgba;
using framechecks::savePng;

namespace {

bool radarShowsText(Canvas& c, int x, int y, const std::string& text, SDL_Color colour) {
  return framechecks::showsText(c, x, y, text, colour, 1);
}
bool showsRightAligned(Canvas& c, int xr, int y, const std::string& text, SDL_Color colour) {
  return radarShowsText(c, xr - UI::textWidth(text, 1), y, text, colour);
}
bool showsCentred(Canvas& c, int cx, int y, const std::string& text, SDL_Color colour, int scale) {
  return framechecks::showsText(c, cx - UI::textWidth(text, scale) / 2, y, text, colour, scale);
}

// What one pixel of colour c looks like drawn over the inside of a panel.
Rgba overPanel(SDL_Color c) {
  Canvas ref(8, 8);
  UI::panel(ref.r(), -10, -10, 40, 40);
  UI::fillRect(ref.r(), 3, 3, 1, 1, c);
  return ref.at(3, 3);
}

// A pixel (dx, dy) off the centre of a circle outline in colour c over a
// panel (points where the outline's octants meet are drawn twice).
Rgba circleOverPanel(int radius, SDL_Color c, int dx, int dy) {
  Canvas ref(40, 40);
  UI::panel(ref.r(), -10, -10, 80, 80);
  UI::strokeCircle(ref.r(), 20, 20, radius, c);
  return ref.at(20 + dx, 20 + dy);
}

// The box of the pixels that differ between two canvases of one size.
struct Box {
  int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1, count = 0;
};
Box diffBox(Canvas& a, Canvas& b) {
  Box box;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      if (a.at(x, y) == b.at(x, y)) continue;
      ++box.count;
      box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
      box.x1 = std::max(box.x1, x), box.y1 = std::max(box.y1, y);
    }
  return box;
}

// The lowest row lit in a column, -1 when none.
int lowestLit(Canvas& c, int x) {
  for (int y = c.height() - 1; y >= 0; --y)
    if (c.lit(x, y)) return y;
  return -1;
}

LocalCraft radarCraftAt(int role, double x, double y, double z = 0.0) {
  LocalCraft c;
  c.role = role;
  c.pirate = role == LocalCraftRole::Pirate;
  c.x = x, c.y = y, c.z = z;
  c.hull = c.maxHull = 40.0;
  return c;
}

// A game with the player's faction and two others, and an empty scene with
// the ship at the origin heading +x with +z up, clocks at 0.
struct Rig {
  Game game;
  LocalScene scene;
  LocalCraftRelations relations;
  Rig() {
    for (const char* n : {"Player", "North", "South"}) game.factions.emplace_back(n);
    game.playerFaction = 0;
    game.resizeFactionRelations();
    scene.active = true;
  }
  void radar(Canvas& c) {
    localComputeRelations(game, scene, relations);
    localDrawRadar(c.r(), game, scene, relations, c.width(), c.height());
  }
  void panel(Canvas& c) {
    localComputeRelations(game, scene, relations);
    localDrawTargetPanel(c.r(), game, scene, relations, c.width(), c.height());
  }
};

// ---- the relation table --------------------------------------------------------

// The table gives every craft the answers of the one-craft queries, on random
// crowds where many pairs sit near the 750 and 1400 limits, with the player
// in play, destroyed or absent; the pack and backup counts match a count
// made with those queries.
TEST(LocalRadar, RelationTableAgreesWithTheOneCraftQueries) {
  std::mt19937 gen(7);
  std::uniform_int_distribution<int> pick(0, 99);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    Rig rig;
    if (round % 3 != 2) {
      rig.game.agents.emplace_back("player", Ship("Hauler", 0, 0, 0, 0.3, 0));
      rig.game.playerAgent = 0;
    }
    rig.scene.destroyed = round % 3 == 1 && round % 2 == 0;
    const int n = 1 + round % 40;
    for (int i = 0; i < n; ++i) {
      // Positions on a 350-unit lattice: distances of exactly 700, 1050 and
      // 1400 are common.
      LocalCraft c = radarCraftAt(pick(gen) % 4, 350.0 * (pick(gen) % 7 - 3), 350.0 * (pick(gen) % 5 - 2),
                             pick(gen) < 80 ? 0.0 : 350.0);
      c.pirate = c.role == LocalCraftRole::Pirate ? pick(gen) < 90 : pick(gen) < 5;
      c.mode = pick(gen) % 3;
      c.target = pick(gen) < 50 ? LOCAL_TARGET_PLAYER : pick(gen) % n;
      c.wanted = pick(gen) < 50;
      c.pursuingWanted = pick(gen) < 60;
      if (pick(gen) < 15) c.hull = 0.0;
      rig.scene.craft.push_back(c);
    }
    localComputeRelations(rig.game, rig.scene, rig.relations);
    const LocalScene& s = rig.scene;
    const LocalCraftRelations& rel = rig.relations;
    ASSERT_EQ(rel.size(), n);
    for (int i = 0; i < n; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(rel.pursuitOf(i), localPursuitTarget(s, i));
      EXPECT_EQ(rel.isRaider(i), localPackRaider(rig.game, s, i));
      EXPECT_EQ(rel.packOf(i), localPackRaider(rig.game, s, i) ? localPackTarget(s, i) : -1);
      EXPECT_EQ(rel.isIdle(i), localIdlePatrol(s, i));
      EXPECT_EQ(rel.backupOf(i), localBackupTarget(s, i));
      EXPECT_EQ(rel.isHunter(i), localHunter(s, i));
      int packs = 0, backups = 0;
      for (int k = 0; k < n; ++k) {
        packs += localPackRaider(rig.game, s, k) && localPackTarget(s, k) == i;
        const int b = localBackupTarget(s, k);
        if (b < 0) continue;
        const LocalCraft &p = s.craft[static_cast<size_t>(b)], &t = s.craft[static_cast<size_t>(i)];
        const double dx = p.x - t.x, dy = p.y - t.y, dz = p.z - t.z;
        backups += dx * dx + dy * dy + dz * dz < 1400.0 * 1400.0;
      }
      EXPECT_EQ(localPackCountOn(rel, i), packs);
      EXPECT_EQ(localBackupCountNear(s, rel, i), backups);
    }
    // Indices outside the table are neutral.
    EXPECT_EQ(rel.pursuitOf(-1), -1);
    EXPECT_EQ(rel.backupOf(n), -1);
    EXPECT_FALSE(rel.isHunter(n + 5));
    EXPECT_EQ(localBackupCountNear(s, rel, n), 0);
    EXPECT_EQ(localPackCountOn(rel, -1), 0);
  }
}

// ---- radar ---------------------------------------------------------------------

constexpr int RW = 400, RH = 300;
constexpr int CX = RW - 89, CY = RH - 150;

// The world point that plots du pixels right and dv pixels up of the centre
// (in range) for a ship at the origin heading +x with +z up: starboard is -y.
LocalVec plotsAt(int du, int dv) {
  const auto world = [](int p) { return (p + (p >= 0 ? 0.5 : -0.5)) * 1400.0 / 54.0; };
  return {world(dv), -world(du), 0.0};
}

TEST(LocalRadar, CraftPlotInTheShipsOwnFrame) {
  struct Case {
    const char* name;
    LocalVec forward, up, at;
    int x, y;   // the plot point
    bool rim;   // a small circle on the rim rather than a square
  };
  const LocalVec f{1, 0, 0}, u{0, 0, 1};
  const Case cases[] = {
      {"700 ahead: the inner ring", f, u, {700, 0, 0}, CX, CY - 27, false},
      {"2800 ahead: on the rim", f, u, {2800, 0, 0}, CX, CY - 54, true},
      {"1400 behind: in range", f, u, {-1400, 0, 0}, CX, CY + 54, false},
      {"starboard", f, u, {0, -700, 0}, CX + 27, CY, false},
      {"far to port, heights ignored", f, u, {0, 5000, 90000}, CX - 54, CY, true},
      {"turned: heading +y", {0, 1, 0}, u, {0, 700, 0}, CX, CY - 27, false},
      {"rolled: up is +y", f, {0, 1, 0}, {0, 0, 700}, CX + 27, CY, false},
      {"huge distance", f, u, {1e300, 1e300, 0}, CX - 38, CY - 38, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Rig bare;
    bare.scene.forward = k.forward;
    bare.scene.up = k.up;
    Canvas without(RW, RH);
    bare.radar(without);
    Rig rig = bare;
    rig.scene.craft.push_back(radarCraftAt(LocalCraftRole::Trader, k.at[0], k.at[1], k.at[2]));
    Canvas with(RW, RH);
    rig.radar(with);
    const Box b = diffBox(with, without);
    if (k.rim) {
      // A circle of radius 2: its box, its centre untouched.
      EXPECT_EQ(b.x0, k.x - 2);
      EXPECT_EQ(b.x1, k.x + 2);
      EXPECT_EQ(b.y0, k.y - 2);
      EXPECT_EQ(b.y1, k.y + 2);
      EXPECT_EQ(with.at(k.x, k.y), without.at(k.x, k.y));
    } else {
      EXPECT_EQ(b.x0, k.x - 1);
      EXPECT_EQ(b.x1, k.x + 1);
      EXPECT_EQ(b.y0, k.y - 1);
      EXPECT_EQ(b.y1, k.y + 1);
      EXPECT_EQ(b.count, 9);
    }
  }
}

TEST(LocalRadar, ACraftOverheadOrNotANumberPlotsInsideTheRadar) {
  const LocalVec spots[] = {{0, 0, 500}, {std::nan(""), 0, 0}, {HUGE_VAL, -HUGE_VAL, 0}};
  for (const LocalVec& at : spots) {
    Rig bare;
    Canvas without(RW, RH);
    bare.radar(without);
    Rig rig;
    rig.scene.craft.push_back(radarCraftAt(LocalCraftRole::Trader, at[0], at[1], at[2]));
    Canvas with(RW, RH);
    rig.radar(with);
    const Box b = diffBox(with, without);
    EXPECT_GT(b.count, 0);
    EXPECT_GE(b.x0, CX - 56);
    EXPECT_LE(b.x1, CX + 56);
    EXPECT_GE(b.y0, CY - 56);
    EXPECT_LE(b.y1, CY + 56);
  }
  // Straight above the ship: on the centre, under the own-ship triangle.
  Rig rig;
  rig.scene.craft.push_back(radarCraftAt(LocalCraftRole::Trader, 0, 0, 500));
  Canvas c(RW, RH);
  rig.radar(c);
  Rig bare;
  Canvas without(RW, RH);
  bare.radar(without);
  const Box b = diffBox(c, without);
  EXPECT_GE(b.x0, CX - 1);
  EXPECT_LE(b.x1, CX + 1);
  EXPECT_GE(b.y0, CY - 1);
  EXPECT_LE(b.y1, CY + 1);
  // The own ship, pointing up.
  EXPECT_EQ(c.at(CX, CY - 4), (Rgba{255, 230, 120, 255}));
  EXPECT_EQ(c.at(CX - 2, CY + 3), (Rgba{255, 230, 120, 255}));
  EXPECT_NE(c.at(CX - 2, CY - 3), (Rgba{255, 230, 120, 255}));
}

TEST(LocalRadar, BlipColoursFollowTheCraftStatus) {
  struct Case {
    const char* name;
    bool wanted, raided, pursuing, pirateFlag, dead;
    SDL_Color colour;  // at realTime 0, craft index 0
  };
  const Case cases[] = {
      {"wanted first", true, true, true, true, false, {255, 205, 60, 202}},
      {"raided", false, true, true, true, false, {238, 88, 82, 202}},
      {"escort", false, false, true, true, false, {90, 220, 132, 202}},
      {"pirate flag", false, false, false, true, false, {238, 88, 82, 255}},
      {"plain", false, false, false, false, false, {150, 165, 182, 200}},
      {"dead craft still show", false, false, false, true, true, {238, 88, 82, 255}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Rig rig;
    const LocalVec p = plotsAt(20, 10);
    LocalCraft c = radarCraftAt(LocalCraftRole::Trader, p[0], p[1], p[2]);
    c.wanted = k.wanted, c.underRaid = k.raided, c.pursuingWanted = k.pursuing, c.pirate = k.pirateFlag;
    if (k.dead) c.hull = 0.0;
    rig.scene.craft.push_back(c);
    Canvas canvas(RW, RH);
    rig.radar(canvas);
    EXPECT_EQ(canvas.at(CX + 20, CY - 10), overPanel(k.colour));
    EXPECT_EQ(canvas.at(CX + 21, CY - 11), overPanel(k.colour));
  }
}

// A patrol at a pursuing the wanted pirate at b.
void pursuitPair(Rig& r, const LocalVec& a, const LocalVec& b) {
  LocalCraft patrol = radarCraftAt(LocalCraftRole::Patrol, a[0], a[1]);
  patrol.pursuingWanted = true;
  LocalCraft pirate = radarCraftAt(LocalCraftRole::Pirate, b[0], b[1]);
  pirate.wanted = true;
  r.scene.craft = {patrol, pirate};
}

TEST(LocalRadar, RelationLinesInTheirColours) {
  // Pairs plotted at (CX -/+ 23, CY - 38); the probe sits on the line between.
  const LocalVec left = plotsAt(-23, 38), right = plotsAt(23, 38);
  struct Case {
    const char* name;
    void (*build)(Rig&, const LocalVec&, const LocalVec&);
    int probeX, probeY;
    SDL_Color colour;  // at realTime 0
  };
  const Case cases[] = {
      {"pursuit without a standing cue", pursuitPair, CX + 10, CY - 38, {255, 205, 60, 105}},
      {"pursuit in the patrol's standing colour",
       [](Rig& r, const LocalVec& a, const LocalVec& b) {
         pursuitPair(r, a, b);
         r.game.setFactionRelation(0, 1, 90);
         r.scene.craft[0].faction = 1;
       },
       CX + 10, CY - 38, {120, 240, 150, 105}},
      {"pack raider to the busy patrol",
       [](Rig& r, const LocalVec& a, const LocalVec& b) {
         LocalCraft raider = radarCraftAt(LocalCraftRole::Pirate, a[0], a[1]);
         raider.mode = LocalCraftMode::Attack;
         LocalCraft patrol = radarCraftAt(LocalCraftRole::Patrol, b[0], b[1]);
         // The patrol is busy with a wanted pirate behind it, out of the
         // raider's 750.
         LocalCraft wanted = radarCraftAt(LocalCraftRole::Pirate, b[0], b[1] - 900.0);
         wanted.wanted = true;
         r.scene.craft = {raider, patrol, wanted};
       },
       CX + 10, CY - 38, {255, 120, 32, 105}},
      {"idle patrol to the pirate it backs up",
       [](Rig& r, const LocalVec& a, const LocalVec& b) {
         LocalCraft idle = radarCraftAt(LocalCraftRole::Patrol, a[0], a[1]);
         LocalCraft pirate = radarCraftAt(LocalCraftRole::Pirate, b[0], b[1]);
         LocalCraft busy = radarCraftAt(LocalCraftRole::Patrol, b[0], b[1] - 700.0);
         LocalCraft wanted = radarCraftAt(LocalCraftRole::Pirate, b[0], b[1] - 1400.0);
         wanted.wanted = true;
         r.scene.craft = {idle, pirate, busy, wanted};
       },
       CX + 10, CY - 38, {120, 180, 255, 105}},
      {"hunter to the centre",
       [](Rig& r, const LocalVec&, const LocalVec&) {
         const LocalVec a = plotsAt(-20, 40);
         LocalCraft hunter = radarCraftAt(LocalCraftRole::Patrol, a[0], a[1]);
         hunter.mode = LocalCraftMode::Attack;
         hunter.target = LOCAL_TARGET_PLAYER;
         r.scene.craft = {hunter};
       },
       // The line from (CX - 20, CY - 40) to the centre passes this pixel.
       CX - 10, CY - 20, {238, 88, 82, 120}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Rig rig;
    k.build(rig, left, right);
    Canvas c(RW, RH);
    rig.radar(c);
    savePng(c, std::string("radar_lines_") + std::to_string(&k - cases) + ".png");
    EXPECT_EQ(c.at(k.probeX, k.probeY), overPanel(k.colour));
  }
}

TEST(LocalRadar, SignalsAndCounters) {
  Rig rig;
  rig.scene.detectorTier = 2;
  const SDL_Color lightBlue{120, 200, 220, 255};
  // An empty scene: zeros in the muted colour.
  Canvas empty(RW, RH);
  rig.radar(empty);
  EXPECT_TRUE(showsCentred(empty, CX, RH - 222, "DETECTOR T2", UI::P::accent, 2));
  EXPECT_TRUE(showsCentred(empty, CX, RH - 88, "IN 0  DOCK 0", UI::P::muted, 1));
  EXPECT_TRUE(showsCentred(empty, CX, RH - 72, "0 SIG", UI::P::muted, 2));

  // A docked trader and an inbound civilian count; pirates never do, nor a
  // craft flying to no body.
  LocalCraft docked = radarCraftAt(LocalCraftRole::Trader, 100, 0);
  docked.routePhase = 1;
  LocalCraft inbound = radarCraftAt(LocalCraftRole::Civilian, 200, 0);
  inbound.routeBody = 0;
  LocalCraft pirate = radarCraftAt(LocalCraftRole::Pirate, 300, 0);
  pirate.routePhase = 1;
  LocalCraft pirateInbound = radarCraftAt(LocalCraftRole::Pirate, 300, 50);
  pirateInbound.routeBody = 2;
  LocalCraft nowhere = radarCraftAt(LocalCraftRole::Civilian, 400, 0);
  rig.scene.craft = {docked, inbound, pirate, pirateInbound, nowhere};
  // Signals: one shown in range, one far off, one claimed, one not revealed.
  const LocalVec p = plotsAt(-30, -20);
  LocalSignal near;
  near.x = p[0], near.y = p[1];
  near.kind = LocalSignalKind::Anomaly;
  near.strength = -1.0;
  near.revealed = true;
  LocalSignal far = near;
  far.x = -9000.0, far.y = 0.0;
  far.kind = LocalSignalKind::SupplyCache;
  LocalSignal claimed = near;
  claimed.x = 0.0, claimed.y = -500.0;
  claimed.claimed = true;
  LocalSignal hidden = claimed;
  hidden.claimed = false;
  hidden.revealed = false;
  rig.scene.signals = {near, far, claimed, hidden};
  Canvas c(RW, RH);
  rig.radar(c);
  savePng(c, "radar_counters.png");
  EXPECT_TRUE(showsCentred(c, CX, RH - 88, "IN 1  DOCK 1", lightBlue, 1));
  EXPECT_TRUE(showsCentred(c, CX, RH - 72, "2 SIG", UI::P::amber, 2));
  // The near signal: a 4 x 4 square at alpha 35 + 130 (strength -1, index 0,
  // time 0) and a ring of radius 4 at half that.
  EXPECT_EQ(c.at(CX - 30 - 2, CY + 20 - 2), overPanel(SDL_Color{190, 110, 240, 165}));
  EXPECT_EQ(c.at(CX - 30 + 1, CY + 20 + 1), overPanel(SDL_Color{190, 110, 240, 165}));
  EXPECT_EQ(c.at(CX - 30 + 4, CY + 20), circleOverPanel(4, SDL_Color{190, 110, 240, 82}, 4, 0));
  // The far one on the rim behind: a circle of radius 3 (index 1: alpha
  // trunc((0.5 sin 1 + 0.5) 70) + 130).
  EXPECT_EQ(c.at(CX, CY + 54 + 3), circleOverPanel(3, SDL_Color{245, 191, 78, 194}, 0, 3));
  // The claimed and the hidden signal 500 to starboard show nothing there.
  Rig withoutSignals = rig;
  withoutSignals.scene.signals = {near, far};
  Canvas d(RW, RH);
  withoutSignals.radar(d);
  const Box b = diffBox(c, d);
  EXPECT_EQ(b.count, 0);
}

// ---- target panel --------------------------------------------------------------

constexpr int PW = 400, PH = 300;
constexpr int X0 = PW - 228, XR = PW - 20;

struct PanelLine {
  int x, y;
  const char* text;
  SDL_Color colour;
  bool right;
};

TEST(LocalRadar, TargetPanelHeightTagsAndLines) {
  const SDL_Color gold{255, 205, 60, 255}, escort{90, 220, 130, 255}, sos{238, 88, 82, 255};
  struct Case {
    const char* name;
    void (*build)(Rig&);
    int height;
    bool framed;  // a double frame reaches 3 rows below the panel
    std::vector<PanelLine> lines;
  };
  const Case cases[] = {
      {"an unwanted trader: name, distance, closing speed, one bar",
       [](Rig& r) {
         LocalCraft c = radarCraftAt(LocalCraftRole::Trader, 300, 0);
         c.vx = -10.0;
         c.label = "HAULER 7";
         r.scene.craft = {c};
       },
       60, false,
       {{X0, 20, "HAULER 7", UI::P::text, false},
        {X0, 34, "DIST 300 LU", UI::P::muted, false},
        {XR, 34, "CLS +10", UI::P::amber, true}}},
      {"an ally: the band word and a signed value",
       [](Rig& r) {
         r.game.setFactionRelation(0, 1, 80);
         LocalCraft c = radarCraftAt(LocalCraftRole::Trader, 0, 300);
         c.faction = 1;
         c.vy = 4.0;  // moving away
         r.scene.craft = {c};
       },
       74, false,
       {{X0, 20, "CONTACT", UI::P::text, false},
        {XR, 34, "CLS -4", UI::P::muted, true},
        {X0, 62, "STANDING ALLY +80", {120, 240, 150, 255}, false}}},
      {"an enemy",
       [](Rig& r) {
         r.game.setFactionRelation(0, 2, -96);
         LocalCraft c = radarCraftAt(LocalCraftRole::Trader, 0, 0);
         c.faction = 2;
         r.scene.craft = {c};
       },
       74, false,
       {{XR, 34, "CLS +0", UI::P::amber, true}, {X0, 62, "STANDING ENEMY -96", {238, 88, 82, 255}, false}}},
      {"no relative motion closes at +0",
       [](Rig& r) { r.scene.craft = {radarCraftAt(LocalCraftRole::Trader, 0, 300)}; },
       60, false,
       {{XR, 34, "CLS +0", UI::P::amber, true}}},
      {"the player's own faction has no standing line",
       [](Rig& r) {
         LocalCraft c = radarCraftAt(LocalCraftRole::Trader, 300, 0);
         c.faction = 0;
         r.scene.craft = {c};
       },
       60, false,
       {}},
      {"a locked raided target: LOCK, with the red frame and name",
       [](Rig& r) {
         LocalCraft c = radarCraftAt(LocalCraftRole::Trader, 300, 0);
         c.underRaid = true;
         c.label = "LINER";
         r.scene.craft = {c};
         r.scene.lockedCraft = 0;
       },
       60, true,
       {{X0, 20, "LINER", sos, false}, {XR, 20, "LOCK", UI::P::accent, true}}},
      {"a raided target not locked: SOS",
       [](Rig& r) {
         LocalCraft c = radarCraftAt(LocalCraftRole::Trader, 300, 0);
         c.underRaid = true;
         r.scene.craft = {c};
         r.scene.lockedCraft = 3;
       },
       60, true,
       {{X0, 20, "CONTACT", sos, false}, {XR, 20, "SOS", sos, true}}},
      {"a wanted pirate with shields: bounty below both bars",
       [](Rig& r) {
         LocalCraft c = radarCraftAt(LocalCraftRole::Pirate, 300, 0);
         c.wanted = true;
         c.bounty = 600.0;
         c.shield = c.maxShield = 20.0;
         r.scene.craft = {c};
       },
       86, true,
       {{XR, 20, "WANTED", gold, true}, {X0, 74, "BOUNTY 600 CR", gold, false}}},
      {"a trader escorting: no pursuit lines, the pack count only",
       [](Rig& r) {
         LocalCraft c = radarCraftAt(LocalCraftRole::Trader, 300, 0);
         c.pursuingWanted = true;
         LocalCraft pirate = radarCraftAt(LocalCraftRole::Pirate, 300, 400);
         pirate.wanted = true;
         r.scene.craft = {c, pirate};
       },
       60, true,
       {{XR, 20, "ESCORT", escort, true}}},
      {"a patrol in pursuit with a pack on it and backup coming",
       [](Rig& r) {
         LocalCraft patrol = radarCraftAt(LocalCraftRole::Patrol, 300, 0);
         patrol.pursuingWanted = true;
         patrol.shield = 10.0;
         patrol.maxShield = 20.0;
         LocalCraft wanted = radarCraftAt(LocalCraftRole::Pirate, 300, 500);
         wanted.wanted = true;
         wanted.bounty = 1500.0;
         LocalCraft raider = radarCraftAt(LocalCraftRole::Pirate, 1300, 0);
         raider.mode = LocalCraftMode::Attack;
         LocalCraft idle = radarCraftAt(LocalCraftRole::Patrol, 2500, 0);
         r.scene.craft = {patrol, wanted, raider, idle};
       },
       128, true,
       {{XR, 20, "ESCORT", escort, true},
        {X0, 74, "IN PURSUIT WANTED", {255, 255, 255, 255}, false},
        {X0, 86, "MANHUNT 1500 CR", {255, 255, 255, 255}, false},
        {X0, 98, "UNDER PACK X1", {255, 120, 32, 255}, false},
        {X0, 110, "BACKUP INBOUND X1", {120, 180, 255, 255}, false}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Rig rig;
    rig.scene.targetCraft = 0;
    k.build(rig);
    Canvas c(PW, PH);
    rig.panel(c);
    savePng(c, std::string("panel_") + std::to_string(&k - cases) + ".png");
    // The panel's outline ends on its last row, a frame 3 rows lower.
    EXPECT_EQ(lowestLit(c, PW - 236 + 3), 12 + k.height - 1 + (k.framed ? 3 : 0));
    for (const PanelLine& l : k.lines) {
      SCOPED_TRACE(l.text);
      EXPECT_TRUE(l.right ? showsRightAligned(c, l.x, l.y, l.text, l.colour) : radarShowsText(c, l.x, l.y, l.text, l.colour));
    }
  }
}

TEST(LocalRadar, TargetPanelBarsAndFrames) {
  Rig rig;
  rig.scene.targetCraft = 0;
  LocalCraft c = radarCraftAt(LocalCraftRole::Trader, 300, 0);
  c.shield = 10.0, c.maxShield = 20.0;
  c.hull = 10.0, c.maxHull = 40.0;
  c.underRaid = true;
  rig.scene.craft = {c};
  Canvas canvas(PW, PH);
  rig.panel(canvas);
  // Shield at 50 % in the accent colour on row 50, hull at 25 % in green on
  // row 62: filled to 104 and 52 pixels.
  EXPECT_EQ(canvas.at(X0 + 103, 52), overPanel(UI::P::accent));
  EXPECT_NE(canvas.at(X0 + 105, 52), overPanel(UI::P::accent));
  EXPECT_EQ(canvas.at(X0 + 51, 64), overPanel(UI::P::green));
  EXPECT_NE(canvas.at(X0 + 53, 64), overPanel(UI::P::green));
  // The raided frames: the inner one pulses from alpha 120 (255 at time 0 is
  // 187), the outer one stays at 60; both red, outside the panel.
  const Rgba inner = canvas.at(PW - 238, 40), outer = canvas.at(PW - 239, 40);
  Canvas ref(4, 4);
  UI::fillRect(ref.r(), 0, 0, 1, 1, SDL_Color{238, 88, 82, 187});
  UI::fillRect(ref.r(), 1, 0, 1, 1, SDL_Color{238, 88, 82, 60});
  EXPECT_EQ(inner, ref.at(0, 0));
  EXPECT_EQ(outer, ref.at(1, 0));
  // A pirate's hull bar is red.
  rig.scene.craft[0].pirate = true;
  Canvas pirate(PW, PH);
  rig.panel(pirate);
  EXPECT_EQ(pirate.at(X0 + 1, 64), overPanel(UI::P::red));
}

TEST(LocalRadar, ManhuntColourRunsFromGoldToWhite) {
  struct Case {
    double bounty;
    SDL_Color colour;
  };
  const Case cases[] = {
      {100.0, {255, 205, 60, 255}},
      {250.0, {255, 205, 60, 255}},
      {875.0, {255, 230, 157, 255}},
      {1500.0, {255, 255, 255, 255}},
      {1e9, {255, 255, 255, 255}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.bounty);
    Rig rig;
    rig.scene.targetCraft = 0;
    LocalCraft patrol = radarCraftAt(LocalCraftRole::Patrol, 300, 0);
    patrol.pursuingWanted = true;
    LocalCraft wanted = radarCraftAt(LocalCraftRole::Pirate, 300, 500);
    wanted.wanted = true;
    wanted.bounty = k.bounty;
    wanted.label = "RAKE";
    rig.scene.craft = {patrol, wanted};
    Canvas c(PW, PH);
    rig.panel(c);
    EXPECT_TRUE(radarShowsText(c, X0, 62, "IN PURSUIT RAKE", k.colour));
  }
}

TEST(LocalRadar, TargetPanelHandlesBadTargetsAndHostileLabels) {
  for (int target : {-1, 1, 1 << 30}) {
    Rig rig;
    rig.scene.craft = {radarCraftAt(LocalCraftRole::Trader, 300, 0)};
    rig.scene.targetCraft = target;
    Canvas c(PW, PH);
    rig.panel(c);
    EXPECT_EQ(c.litCount(), 0) << target;
  }
  Rig rig;
  LocalCraft c = radarCraftAt(LocalCraftRole::Patrol, std::nan(""), 1e308, 0);
  c.label = "%n%s%d" + std::string(500, 'W');
  c.vx = HUGE_VAL;
  c.pursuingWanted = true;
  LocalCraft wanted = radarCraftAt(LocalCraftRole::Pirate, 0, 0);
  wanted.wanted = true;
  wanted.label = "%s%s%n";
  rig.scene.craft = {c, wanted};
  rig.scene.targetCraft = 0;
  Canvas canvas(PW, PH);
  rig.panel(canvas);
  EXPECT_TRUE(radarShowsText(canvas, X0, 20, "%n%s%d", {90, 220, 130, 255}));
  // The pursued pirate's label is data too.
  rig.scene.craft[0].x = 0.0;
  rig.scene.craft[0].y = 100.0;
  Canvas second(PW, PH);
  rig.panel(second);
  EXPECT_TRUE(radarShowsText(second, X0, 62, "IN PURSUIT %s%s%n", {255, 205, 60, 255}));
}

// ---- the whole HUD -------------------------------------------------------------

// A system with craft in every relation around a locked, raided target, and
// signals; drawn through renderLocalScene.
struct FrameRig {
  Game game;
  LocalScene scene;
  FrameRig() {
    framechecks::hudWorld(game, "VESTA");
    game.setFactionRelation(0, 1, -100);
    game.agents.emplace_back("player", Ship("Hauler", 0, 0, 0, 0.3, 0));
    game.playerAgent = 0;
    buildLocalScene(game, 0, scene);
    scene.active = true;
    scene.position = {2000.0, 0.0, 0.0};
    scene.forward = {1.0, 0.0, 0.0};
    scene.up = {0.0, 0.0, 1.0};
    scene.realTime = 1.3;
    scene.craft.clear();
    const auto add = [&](int role, double x, double y) -> LocalCraft& {
      scene.craft.push_back(radarCraftAt(role, 2000.0 + x, y));
      return scene.craft.back();
    };
    LocalCraft& victim = add(LocalCraftRole::Trader, 300, 100);
    victim.underRaid = true;
    victim.label = "LINER";
    victim.faction = 1;
    LocalCraft& patrol = add(LocalCraftRole::Patrol, 500, -300);
    patrol.pursuingWanted = true;
    LocalCraft& wanted = add(LocalCraftRole::Pirate, 900, -200);
    wanted.wanted = true;
    wanted.bounty = 900.0;
    LocalCraft& raider = add(LocalCraftRole::Pirate, 1400, -700);
    raider.mode = LocalCraftMode::Attack;
    add(LocalCraftRole::Patrol, 2400, -900);  // idle, backing up
    LocalCraft& hunter = add(LocalCraftRole::Patrol, -400, 200);
    hunter.mode = LocalCraftMode::Attack;
    hunter.target = LOCAL_TARGET_PLAYER;
    hunter.faction = 1;
    scene.targetCraft = 0;
    scene.lockedCraft = 0;
    for (LocalSignal& sig : scene.signals) sig.revealed = true;
  }
  void draw(Canvas& c) {
    const double f[3] = {1.0, 0.0, 0.0}, u[3] = {0.0, 0.0, 1.0};
    View3D v{scene.position[0], scene.position[1], scene.position[2], 0.0, 0.0, 4.2, true, 800.0, 0.5};
    renderLocalScene(c.r(), game, scene, v, shipCameraBasis(f, u), c.width(), c.height());
  }
};

struct LangGuard {
  ~LangGuard() { I18N::setLang(I18N::Lang::English); }
};

TEST(LocalRadar, WholeFrameShowsTheRadarShipAndThePanelFrame) {
  LangGuard guard;
  for (I18N::Lang lang : {I18N::Lang::English, I18N::Lang::Russian}) {
    I18N::setLang(lang);
    for (const auto& [w, h] : {std::pair{1200, 900}, std::pair{1, 1}}) {
      SCOPED_TRACE(std::to_string(w) + (lang == I18N::Lang::Russian ? " ru" : " en"));
      FrameRig rig;
      Canvas c(w, h);
      rig.draw(c);
      releaseLocalShaderTextures();
      if (w == 1) continue;  // nothing to see; it must only draw safely
      savePng(c, std::string("radar_frame_") + (lang == I18N::Lang::Russian ? "ru" : "en") + ".png");
      EXPECT_EQ(c.at(w - 89, h - 150 - 4), (Rgba{255, 230, 120, 255}));
      EXPECT_EQ(c.at(w - 89, h - 150 + 2), (Rgba{255, 230, 120, 255}));
      // The red double frame of the raided target around the panel.
      const Rgba inner = c.at(w - 238, 40);
      EXPECT_GT(inner.r, 100);
      EXPECT_GT(inner.r, 2 * inner.g);
      EXPECT_TRUE(showsRightAligned(c, w - 20, 20, "LOCK", UI::P::accent));
      EXPECT_TRUE(radarShowsText(c, w - 228, 20, "LINER", {238, 88, 82, 255}));
      // The standing line toward North at -100.
      EXPECT_TRUE(radarShowsText(c, w - 228, 62, "STANDING ENEMY -100", {238, 88, 82, 255}));
    }
  }
}

}  // namespace
