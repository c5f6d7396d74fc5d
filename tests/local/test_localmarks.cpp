// The world layers over the rocks: craft markers and tactical links, salvage
// pods, effects, shots, the drilling beam, the ecliptic ring and the sight
// marks, checked on small regions of a software canvas; and one frame with
// every layer present in both views, at full size and 1 x 1, in English and
// Russian. With VANTORELLIS_HUD_PNG set to a folder the full frames are
// written there as PNG files to look at.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "../text/sw_canvas.h"
#include "frame_checks.h"
#include "game/game.h"
#include "local/localdraw.h"
#include "local/localgen.h"
#include "text/i18n.h"
#include "text/render2d.h"

using testing_text::Canvas;
using testing_text::Rgba;
using framechecks::Eye;
using framechecks::eyeAt;
using framechecks::LocalCanvas;
using framechecks::topAt;
using framechecks::litIn;
using framechecks::savePng;
using framechecks::showsText;

namespace {

// A Game with the player's faction, an ally (North, +80) and an enemy
// (South, -128), and the player's ship.
Game factions() {
  Game g;
  g.seed = 42;
  g.cluster.stars.push_back(ClusterStar(0, 0, 0, "VESTA"));
  for (const char* n : {"Player", "North", "South"}) g.factions.emplace_back(n);
  g.playerFaction = 0;
  g.resizeFactionRelations();
  g.setFactionRelation(0, 1, 80);
  g.setFactionRelation(0, 2, -128);
  g.agents.emplace_back("player", Ship("Hauler", 0, 0, 0, 0.3, 0));
  g.playerAgent = 0;
  return g;
}

LocalCraft craftAt(int role, double x, double y, double z) {
  LocalCraft c;
  c.role = role;
  c.x = x, c.y = y, c.z = z;
  c.hull = c.maxHull = 40.0;
  c.color = {200, 200, 210};
  return c;
}

// The pixel that drawing alone gives on an empty canvas of the same size.
template <class Draw>
Rgba alone(int w, int h, int x, int y, Draw draw) {
  Canvas ref(w, h);
  draw(ref.r());
  return ref.at(x, y);
}

const Rgba CYAN{82, 222, 246, 255};

}  // namespace

// ---- craft markers ------------------------------------------------------------------

// Top view at zoom 5: the marker size is 8, the craft sits at (100, 100).
TEST(LocalMarks, EachStatusDrawsItsRingAtItsRadius) {
  const Game g = factions();
  struct Case {
    const char* name;
    void (*set)(LocalCraft&);
    int radius;
    SDL_Color colour;  // at t = 0 and index 0
  };
  const Case cases[] = {
      {"shield", [](LocalCraft& c) { c.shield = 10.0, c.maxShield = 20.0; }, 12, {120, 180, 255, 35}},
      {"docked", [](LocalCraft& c) { c.routePhase = 1; }, 15, {255, 190, 60, 120}},
      {"raided", [](LocalCraft& c) { c.underRaid = true; }, 17, {238, 88, 82, 160}},
      {"pursuing", [](LocalCraft& c) { c.pursuingWanted = true; }, 16, {90, 220, 130, 140}},
      {"wanted", [](LocalCraft& c) { c.wanted = true; }, 17, {255, 205, 60, 150}},
  };
  const Eye e = topAt(0, 0, 5.0);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    LocalScene s;
    s.craft.push_back(craftAt(LocalCraftRole::Trader, 0, 0, 0));
    k.set(s.craft[0]);
    LocalCanvas c(200, 200);
    localDrawCraftMarkers(c.r(), g, s, e.view, e.basis, 200, 200);
    const Rgba want = alone(200, 200, 100 + k.radius, 100, [&](SDL_Renderer* r) {
      UI::strokeCircle(r, 100, 100, k.radius, k.colour);
    });
    EXPECT_EQ(c.at(100 + k.radius, 100), want);
  }
  // The outer ring of a pair is a third as bright: docked at 18 with 40.
  LocalScene s;
  s.craft.push_back(craftAt(LocalCraftRole::Trader, 0, 0, 0));
  s.craft[0].routePhase = 1;
  LocalCanvas c(200, 200);
  localDrawCraftMarkers(c.r(), g, s, e.view, e.basis, 200, 200);
  EXPECT_EQ(c.at(118, 100),
            alone(200, 200, 118, 100, [](SDL_Renderer* r) { UI::strokeCircle(r, 100, 100, 18, {255, 190, 60, 40}); }));
  // No flag: only the arrowhead, nothing at ring radii.
  s.craft[0].routePhase = 0;
  LocalCanvas plain(200, 200);
  localDrawCraftMarkers(plain.r(), g, s, e.view, e.basis, 200, 200);
  EXPECT_FALSE(litIn(plain, 110, 95, 125, 105));
}

TEST(LocalMarks, ArrowheadFollowsTheCourseAndItsSizeFollowsTheDistance) {
  const Game g = factions();
  const Rgba body{200, 200, 210, 255};
  // Top view at zoom 5 (size 8): pointing the way the craft moves, right when at rest.
  struct Course {
    double vx, vy;
    int litX, litY, darkX, darkY;
  };
  const Course courses[] = {
      {0, 0, 106, 100, 94, 100},    // at rest: angle 0
      {30, 0, 106, 100, 94, 100},   // right
      {-30, 0, 94, 100, 106, 100},  // left
      {0, 30, 100, 94, 100, 106},   // world +y is up on the screen
  };
  const Eye t = topAt(0, 0, 5.0);
  for (const Course& k : courses) {
    LocalScene s;
    s.craft.push_back(craftAt(LocalCraftRole::Trader, 0, 0, 0));
    s.craft[0].vx = k.vx, s.craft[0].vy = k.vy;
    LocalCanvas c(200, 200);
    localDrawCraftMarkers(c.r(), g, s, t.view, t.basis, 200, 200);
    EXPECT_EQ(c.at(k.litX, k.litY), body) << k.vx << "," << k.vy;
    EXPECT_FALSE(c.lit(k.darkX, k.darkY)) << k.vx << "," << k.vy;
  }
  // Perspective (focal 400): trunc(640 / depth) held to 4..40; a pirate-flagged craft is red.
  struct Size {
    double depth;
    int size;
  };
  for (const Size& k : {Size{10, 40}, Size{100, 6}, Size{200, 4}, Size{1000, 4}}) {
    LocalScene s;
    s.craft.push_back(craftAt(LocalCraftRole::Trader, k.depth, 0, 0));
    s.craft[0].pirate = true;
    LocalCanvas c(200, 200);
    const Eye p = eyeAt(0, 0, 0, 400.0);
    localDrawCraftMarkers(c.r(), g, s, p.view, p.basis, 200, 200);
    EXPECT_EQ(c.at(100 + k.size - 1, 100), (Rgba{238, 88, 82, 255})) << k.depth;
    EXPECT_FALSE(c.lit(100 + k.size + 1, 100)) << k.depth;
  }
}

TEST(LocalMarks, TargetBoxLockBoxAndCornerTicks) {
  const Game g = factions();
  const Eye t = topAt(0, 0, 5.0);  // size 8: inner box edge at 86, lock box at 81
  struct Case {
    const char* name;
    int faction;
    bool locked;
    Rgba box;
  };
  const Case cases[] = {
      {"no faction", -1, false, CYAN},
      {"ally", 1, true, {120, 240, 150, 255}},
      {"own faction", 0, true, CYAN},
      {"locked", -1, true, CYAN},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    LocalScene s;
    s.craft.push_back(craftAt(LocalCraftRole::Civilian, 30, 30, 0));  // another craft first
    s.craft.push_back(craftAt(LocalCraftRole::Trader, 0, 0, 0));
    s.craft[1].faction = k.faction;
    s.targetCraft = 1;
    s.lockedCraft = k.locked ? 1 : -1;
    LocalCanvas c(200, 200);
    localDrawCraftMarkers(c.r(), g, s, t.view, t.basis, 200, 200);
    EXPECT_EQ(c.at(86, 100), k.box);
    EXPECT_EQ(c.at(113, 100), k.box);
    if (k.locked) {
      // Ticks from each corner at full alpha over the 170-alpha box.
      EXPECT_EQ(c.at(83, 81), k.box);
      EXPECT_EQ(c.at(81, 83), k.box);
      EXPECT_EQ(c.at(116, 119), k.box);
      EXPECT_EQ(c.at(119, 116), k.box);
      const Rgba side = c.at(100, 81);
      EXPECT_TRUE(side != k.box && side.g > 100);
    } else {
      EXPECT_FALSE(c.lit(100, 81));
    }
  }
  // A lock on another craft draws no lock box here.
  LocalScene s;
  s.craft.push_back(craftAt(LocalCraftRole::Trader, 0, 0, 0));
  s.craft.push_back(craftAt(LocalCraftRole::Trader, 300, 0, 0));
  s.targetCraft = 0;
  s.lockedCraft = 1;
  LocalCanvas c(200, 200);
  localDrawCraftMarkers(c.r(), g, s, t.view, t.basis, 200, 200);
  EXPECT_EQ(c.at(86, 100), CYAN);
  EXPECT_FALSE(c.lit(100, 81));
}

TEST(LocalMarks, HunterHealthBarAndNamesDrawnAsData) {
  const Game g = factions();
  const Eye t = topAt(0, 0, 5.0);
  // A South patrol hunting the player: heat 1, (255, 238, 232); a = 72 + 50 + 110.
  LocalScene s;
  s.craft.push_back(craftAt(LocalCraftRole::Patrol, 0, 0, 0));
  s.craft[0].faction = 2;
  s.craft[0].mode = LocalCraftMode::Attack;
  s.craft[0].target = LOCAL_TARGET_PLAYER;
  LocalCanvas c(200, 200);
  localDrawCraftMarkers(c.r(), g, s, t.view, t.basis, 200, 200);
  const SDL_Color pale{255, 238, 232, 255};
  EXPECT_EQ(c.at(118, 100),
            alone(200, 200, 118, 100, [](SDL_Renderer* r) { UI::strokeCircle(r, 100, 100, 18, {255, 238, 232, 232}); }));
  EXPECT_TRUE(showsText(c, 100 - UI::textWidth("HUNTING YOU", 1) / 2, 100 - 8 - 18, "HUNTING YOU", pale, 1));
  // Dead, it keeps its marker but hunts no more.
  s.craft[0].hull = 0.0;
  LocalCanvas dead(200, 200);
  localDrawCraftMarkers(dead.r(), g, s, t.view, t.basis, 200, 200);
  EXPECT_TRUE(dead.lit(104, 100));
  EXPECT_FALSE(dead.lit(118, 100));
  EXPECT_FALSE(litIn(dead, 60, 70, 140, 80));

  // The health bar: green, red for a pirate-flagged craft; none at full hull.
  for (const bool pirate : {false, true}) {
    LocalScene h;
    h.craft.push_back(craftAt(LocalCraftRole::Trader, 0, 0, 0));
    h.craft[0].hull = 20.0;
    h.craft[0].pirate = pirate;
    LocalCanvas b(200, 200);
    localDrawCraftMarkers(b.r(), g, h, t.view, t.basis, 200, 200);
    const Rgba want = alone(200, 200, 94, 86, [&](SDL_Renderer* r) {
      UI::bar(r, 92, 86, 16, 2, 0.5, pirate ? UI::P::red : UI::P::green);
    });
    EXPECT_EQ(b.at(94, 86), want) << pirate;
  }
  {
    LocalScene h;
    h.craft.push_back(craftAt(LocalCraftRole::Trader, 0, 0, 0));
    LocalCanvas b(200, 200);
    localDrawCraftMarkers(b.r(), g, h, t.view, t.basis, 200, 200);
    EXPECT_FALSE(litIn(b, 90, 84, 110, 88));
  }

  // Names: top view at zoom 5 always, at zoom 4 only within 90; the 3D view
  // within 700. A hostile label is text, not a format.
  struct Name {
    bool perspective;
    double zoom, shipDistance;
    bool shown;
  };
  const Name names[] = {{false, 5.0, 5000, true},  {false, 4.0, 5000, false}, {false, 4.0, 89, true},
                        {true, 0, 699, true},      {true, 0, 701, false}};
  const std::string label = "%s%n%d " + std::string(300, 'W');
  const std::string cut = label.substr(0, 191);
  for (const Name& k : names) {
    LocalScene n;
    n.craft.push_back(craftAt(LocalCraftRole::Trader, 50, 0, 0));
    n.craft[0].label = label;
    n.position = {50.0 - k.shipDistance, 0.0, 0.0};
    const Eye e = k.perspective ? eyeAt(0, 0, 0, 100.0) : topAt(50, 0, k.zoom);
    LocalCanvas m(1600, 200);
    localDrawCraftMarkers(m.r(), g, n, e.view, e.basis, 1600, 200);
    const int s = k.perspective ? 4 : static_cast<int>(std::clamp(1.6 * k.zoom, 6.0, 9.0));
    const int x = 800 - UI::textWidth(cut, 1) / 2;
    EXPECT_EQ(showsText(m, x, 100 + s + 3, cut, UI::P::muted, 1), k.shown) << k.perspective << k.zoom << k.shipDistance;
  }
}

TEST(LocalMarks, CullingTheStarAndBadNumbers) {
  const Game g = factions();
  LocalScene s;
  s.hasStar = true;
  s.starRadius = 100.0;
  s.craft.push_back(craftAt(LocalCraftRole::Trader, 500, 0, 0));   // behind the star
  s.craft.push_back(craftAt(LocalCraftRole::Trader, -1100, 0, 0));  // behind the eye
  const Eye e = eyeAt(-1000, 0, 0, 400.0);
  LocalCanvas c(200, 200);
  localDrawCraftMarkers(c.r(), g, s, e.view, e.basis, 200, 200);
  EXPECT_EQ(c.litCount(), 0);
  // More than 60 pixels outside the window: not drawn, so its long name
  // does not reach in; at 60 it does.
  LocalScene off;
  off.craft.push_back(craftAt(LocalCraftRole::Trader, -61 - 100, 0, 0));
  off.craft[0].label = std::string(40, 'W');
  off.position = {-161.0, 0.0, 0.0};
  const Eye t = topAt(0, 0, 1.0);
  LocalCanvas o(200, 200);
  localDrawCraftMarkers(o.r(), g, off, t.view, t.basis, 200, 200);
  EXPECT_EQ(o.litCount(), 0);
  off.craft[0].x = -60 - 100;
  localDrawCraftMarkers(o.r(), g, off, t.view, t.basis, 200, 200);
  EXPECT_GT(o.litCount(), 0);
  // Numbers that are not numbers draw no marker and break nothing.
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  LocalScene bad;
  bad.craft.push_back(craftAt(LocalCraftRole::Trader, nan, 0, 0));
  bad.craft.push_back(craftAt(LocalCraftRole::Trader, 0, 0, 0));
  bad.craft[1].vx = inf;
  bad.craft[1].shield = inf;
  bad.craft[1].maxShield = 1.0;
  bad.craft[1].hull = nan;
  bad.targetCraft = 1;
  bad.lockedCraft = 1;
  LocalCanvas b(200, 200);
  localDrawCraftMarkers(b.r(), g, bad, t.view, t.basis, 200, 200);
  Eye zoomless = topAt(0, 0, nan);
  localDrawCraftMarkers(b.r(), g, bad, zoomless.view, zoomless.basis, 200, 200);
  EXPECT_EQ(b.at(88, 100), CYAN);  // the target box of the finite craft
}

// ---- links ------------------------------------------------------------------------

TEST(LocalLinks, DashesStartWithThePhaseAndStopAt240) {
  struct Case {
    double length, period, dash, phase;
    std::vector<LocalDash> want;
  };
  const Case cases[] = {
      {30, 18, 9, 0, {{0, 9}, {18, 27}}},
      {30, 18, 9, 5, {{0, 4}, {13, 22}}},
      {30, 18, 9, 10, {{8, 17}, {26, 30}}},  // the first dash ends before the start: left out
      {10, 18, 9, 0, {{0, 9}}},
      {0, 18, 9, 0, {}},
      {30, 0, 9, 0, {}},
  };
  LocalDash out[LOCAL_LINK_MAX_DASHES];
  for (const Case& k : cases) {
    const int n = localLinkDashes(k.length, k.period, k.dash, k.phase, out);
    ASSERT_EQ(n, static_cast<int>(k.want.size())) << k.length << " " << k.phase;
    for (int i = 0; i < n; ++i) {
      EXPECT_DOUBLE_EQ(out[i].from, k.want[static_cast<std::size_t>(i)].from);
      EXPECT_DOUBLE_EQ(out[i].to, k.want[static_cast<std::size_t>(i)].to);
    }
  }
  // A link of a million pixels: 240 dashes, the last ending 240 periods along.
  const int n = localLinkDashes(1e6, 16, 8, 3, out);
  EXPECT_EQ(n, 240);
  EXPECT_DOUBLE_EQ(out[239].to, 16.0 * 239 - 3 + 8);
  EXPECT_EQ(localLinkDashes(std::numeric_limits<double>::infinity(), 16, 8, 3, out), 240);
}

namespace {

// A patrol pursuing a wanted pirate 200 units to its right, drawn alone in
// the top view at zoom 1: the patrol at (100, 50), the pirate at (300, 50).
struct PursuitLink {
  Game game = factions();
  LocalScene scene;
  PursuitLink(double bounty, int patrolFaction) {
    LocalCraft patrol = craftAt(LocalCraftRole::Patrol, 100, 0, 0);
    patrol.pursuingWanted = true;
    patrol.faction = patrolFaction;
    LocalCraft pirate = craftAt(LocalCraftRole::Pirate, 300, 0, 0);
    pirate.wanted = true;
    pirate.bounty = bounty;
    scene.craft = {patrol, pirate};
    scene.position = {0.0, -5000.0, 0.0};
  }
  void draw(Canvas& c, double t) {
    scene.realTime = t;
    const Eye e = topAt(200, 0, 1.0);
    localDrawCraftLinks(c.r(), game, scene, e.view, e.basis, 400, 100);
  }
};

}  // namespace

TEST(LocalLinks, PursuitColourAndSpeedFollowTheBounty) {
  // At t = 0.25 the slow dash (34 px/s, phase 8.5) covers 109..118; the fast
  // one (51 px/s, phase 12.75) covers 105..114.
  struct Case {
    double bounty;
    int faction;
    bool fast;
  };
  for (const Case& k : {Case{250, -1, false}, Case{-10, -1, false}, Case{1500, -1, true}, Case{9000, -1, true},
                        Case{1500, 1, true}}) {
    SCOPED_TRACE(k.bounty);
    PursuitLink link(k.bounty, k.faction);
    LocalCanvas c(400, 100);
    link.draw(c, 0.25);
    EXPECT_EQ(c.lit(105, 50), k.fast);
    EXPECT_EQ(c.lit(118, 50), !k.fast);
    const Rgba p = c.at(112, 50);
    if (k.faction == 1) {
      EXPECT_TRUE(p.g > p.r && p.g > p.b);  // the ally's green replaces the colour
    } else if (k.fast) {
      EXPECT_TRUE(p.r == p.g && p.g == p.b && p.r > 200);  // white
    } else {
      EXPECT_TRUE(p.r > p.g && p.g > 2 * p.b);  // (255, 205, 60)
    }
    // The arrowhead at the pirate: two strokes 11 pixels back at +-0.5 rad.
    EXPECT_TRUE(c.lit(290, 44));
    EXPECT_TRUE(c.lit(290, 55));
  }
  // The dashes move: the same link a little later covers other pixels.
  PursuitLink link(250, -1);
  LocalCanvas a(400, 100), b(400, 100);
  link.draw(a, 0.25);
  link.draw(b, 0.40);
  int differ = 0;
  for (int x = 100; x < 280; ++x) differ += a.lit(x, 50) != b.lit(x, 50);
  EXPECT_GT(differ, 20);
}

TEST(LocalLinks, PackAndBackupLinksAndWhatStopsThem) {
  // Top view at zoom 0.25: world x 0 and 800 land 200 pixels apart on row 50.
  const Eye t = topAt(400, 0, 0.25);
  const auto drawn = [&](const Game& g, const LocalScene& s, Rgba& colour) {
    LocalCanvas c(400, 100);
    localDrawCraftLinks(c.r(), g, s, t.view, t.basis, 400, 100);
    int lit = 0;
    for (int x = 110; x < 280; ++x)
      if (c.lit(x, 50)) colour = c.at(x, 50), ++lit;
    return lit > 40;
  };
  Game g = factions();
  // A raider at 0 closing on a busy patrol at 800 (a wanted pirate near the patrol).
  LocalScene pack;
  LocalCraft raider = craftAt(LocalCraftRole::Pirate, 0, 0, 0);
  raider.mode = LocalCraftMode::Attack;
  LocalCraft patrol = craftAt(LocalCraftRole::Patrol, 800, 0, 0);
  LocalCraft wanted = craftAt(LocalCraftRole::Pirate, 800, 1000, 0);
  wanted.wanted = true;
  pack.craft = {raider, patrol, wanted};
  pack.position = {0.0, -5000.0, 0.0};
  Rgba colour{};
  EXPECT_TRUE(drawn(g, pack, colour));
  EXPECT_TRUE(colour.r > colour.g && colour.g > colour.b);  // orange
  // The player's ship within 750 of the raider: no pack; once it is lost, the pack is back.
  pack.position = {0.0, 700.0, 0.0};
  EXPECT_FALSE(drawn(g, pack, colour));
  pack.destroyed = true;
  EXPECT_TRUE(drawn(g, pack, colour));
  // A trader within 750 keeps the raider busy.
  pack.craft.push_back(craftAt(LocalCraftRole::Trader, 0, 700, 0));
  EXPECT_FALSE(drawn(g, pack, colour));

  // An idle patrol at 0 backing up a busy one at (800, 700) against a pirate at 800.
  LocalScene backup;
  LocalCraft idle = craftAt(LocalCraftRole::Patrol, 0, 0, 0);
  LocalCraft pirate = craftAt(LocalCraftRole::Pirate, 800, 0, 0);
  LocalCraft busy = craftAt(LocalCraftRole::Patrol, 800, 700, 0);
  LocalCraft far = craftAt(LocalCraftRole::Pirate, 800, 1400, 0);
  far.wanted = true;
  backup.craft = {idle, pirate, busy, far};
  EXPECT_TRUE(drawn(g, backup, colour));
  EXPECT_TRUE(colour.b > colour.g && colour.g > colour.r);  // blue
  // Without the busy patrol there is nothing to back up.
  backup.craft[3].hull = 0.0;
  EXPECT_FALSE(drawn(g, backup, colour));
  // No craft, no links.
  EXPECT_FALSE(drawn(g, LocalScene{}, colour));
}

TEST(LocalLinks, InTheThreeDViewAnEndBehindTheStarOrTheEyeDropsTheLink) {
  const Game g = factions();
  const Eye e = eyeAt(-500, 0, 0, 200.0);
  struct Case {
    const char* name;
    double patrolX, patrolY;
    bool star, drawn;
  };
  const Case cases[] = {
      {"both seen", 0, -300, true, true},
      {"patrol behind the star", 500, 0, true, false},
      {"no star to hide it", 500, 0, false, true},
      {"patrol behind the eye", -900, -300, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    LocalScene s;
    s.hasStar = k.star;
    s.starRadius = 100.0;
    LocalCraft patrol = craftAt(LocalCraftRole::Patrol, k.patrolX, k.patrolY, 0);
    patrol.pursuingWanted = true;
    LocalCraft pirate = craftAt(LocalCraftRole::Pirate, 0, 300, 0);
    pirate.wanted = true;
    s.craft = {patrol, pirate};
    s.position = {-500.0, 0.0, 0.0};
    LocalCanvas c(400, 300);
    localDrawCraftLinks(c.r(), g, s, e.view, e.basis, 400, 300);
    EXPECT_EQ(c.litCount() > 10, k.drawn) << c.litCount();
  }
}

// ---- salvage, effects, shots --------------------------------------------------------

TEST(LocalFx, SalvagePodsShadeAndLabelTheirElement) {
  const Eye t = topAt(0, 0, 1.0);
  struct Case {
    int element;
    double z, shipX;
    Rgba corner;
    const char* label;
  };
  const Case cases[] = {
      {25, 0, 0, {210, 200, 140, 255}, "Fe"},
      {25, 65, 0, {105, 100, 70, 255}, "Fe"},  // depth 65 in the top view: shade 0.5
      {25, 0, 120, {210, 200, 140, 255}, nullptr},  // the ship 120 away: no label
      {118, 0, 0, {210, 200, 140, 255}, nullptr},   // outside the catalogue
      {-1, 0, 0, {210, 200, 140, 255}, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.element);
    LocalScene s;
    LocalSalvage pod;
    pod.z = k.z;
    pod.element = k.element;
    s.salvage.push_back(pod);
    s.position = {k.shipX, 0.0, k.z};
    LocalCanvas c(100, 100);
    localDrawSalvage(c.r(), s, t.view, t.basis, 100, 100);
    for (const auto& [x, y] : {std::pair{54, 50}, {50, 54}, {46, 50}, {50, 46}}) EXPECT_EQ(c.at(x, y), k.corner);
    EXPECT_EQ(c.at(56, 50),
              alone(100, 100, 56, 50, [](SDL_Renderer* r) { UI::strokeCircle(r, 50, 50, 6, {245, 191, 78, 80}); }));
    if (k.label) {
      EXPECT_TRUE(showsText(c, 50 - UI::textWidth(k.label, 1) / 2, 58, k.label, UI::P::amber, 1));
    } else {
      EXPECT_FALSE(litIn(c, 30, 58, 70, 66));
    }
  }
  // A quarter turn of spin turns the diamond into a square's corners.
  LocalScene s;
  LocalSalvage pod;
  pod.spin = 3.14159265358979323846 / 4.0;
  s.salvage.push_back(pod);
  LocalCanvas c(100, 100);
  localDrawSalvage(c.r(), s, t.view, t.basis, 100, 100);
  EXPECT_TRUE(c.lit(52, 52));
  EXPECT_FALSE(c.lit(54, 50));
}

TEST(LocalFx, LifeAlphaSizesCapsAndPasses) {
  struct Case {
    const char* name;
    int kind;
    double life, maxLife, size;
    int alpha;
    bool perspective;
    double zoom;      // top view
    double depth;     // 3D view, focal 400
    bool secondPass;
    int side, drawnAlpha;  // drawnAlpha -1: nothing
  };
  const Case cases[] = {
      {"flash at half life", LocalFxKind::Flash, 0.5, 1.0, 10, 200, false, 1, 0, true, 10, 100},
      {"smoke at half alpha", LocalFxKind::Smoke, 1.0, 1.0, 10, 160, false, 1, 0, false, 10, 80},
      {"debris waits for the first pass", LocalFxKind::Debris, 1.0, 1.0, 10, 255, false, 1, 0, true, 0, -1},
      {"flash waits for the second pass", LocalFxKind::Flash, 1.0, 1.0, 10, 255, false, 1, 0, false, 0, -1},
      {"negative life", LocalFxKind::Spark, -0.1, 1.0, 10, 255, false, 1, 0, false, 0, -1},
      {"alpha rounds to 0", LocalFxKind::Spark, 0.001, 1.0, 10, 200, false, 1, 0, false, 0, -1},
      {"no maximum life", LocalFxKind::Debris, 0.25, 0.0, 10, 200, false, 1, 0, false, 10, 200},
      {"top view without a cap", LocalFxKind::Spark, 1.0, 1.0, 20, 255, false, 2, 0, false, 40, 255},
      {"at least 2 pixels", LocalFxKind::Spark, 1.0, 1.0, 0.1, 255, false, 1, 0, false, 2, 255},
      {"a spark is capped at 8", LocalFxKind::Spark, 1.0, 1.0, 20, 255, true, 0, 10, false, 8, 255},
      {"debris at 22", LocalFxKind::Debris, 1.0, 1.0, 20, 255, true, 0, 10, false, 22, 255},
      {"flash at 40", LocalFxKind::Flash, 1.0, 1.0, 20, 255, true, 0, 10, true, 40, 255},
      {"scaled by depth", LocalFxKind::Flash, 1.0, 1.0, 1, 255, true, 0, 40, true, 10, 255},
      {"too close to the eye", LocalFxKind::Flash, 1.0, 1.0, 1, 255, true, 0, 1.5, true, 0, -1},
      {"an unknown kind", 9, 1.0, 1.0, 10, 255, false, 1, 0, true, 0, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    LocalScene s;
    LocalFx fx;
    fx.x = k.perspective ? k.depth : 0.0;
    fx.kind = k.kind;
    fx.life = k.life, fx.maxLife = k.maxLife;
    fx.size = k.size;
    fx.color = {40, 200, 120, static_cast<std::uint8_t>(k.alpha)};
    s.fx.push_back(fx);
    const Eye e = k.perspective ? eyeAt(0, 0, 0, 400.0) : topAt(0, 0, k.zoom);
    LocalCanvas c(100, 100);
    localDrawFx(c.r(), s, e.view, e.basis, 100, 100, k.secondPass);
    if (k.drawnAlpha < 0) {
      EXPECT_EQ(c.litCount(), 0);
      continue;
    }
    const SDL_Color colour{40, 200, 120, static_cast<std::uint8_t>(k.drawnAlpha)};
    EXPECT_EQ(c.at(50, 50), alone(100, 100, 50, 50, [&](SDL_Renderer* r) { UI::fillRect(r, 40, 40, 20, 20, colour); }));
    const int first = 50 - k.side / 2;
    EXPECT_TRUE(c.lit(first, 50));
    EXPECT_TRUE(c.lit(first + k.side - 1, 50));
    EXPECT_FALSE(c.lit(first - 1, 50));
    EXPECT_FALSE(c.lit(first + k.side, 50));
  }
}

TEST(LocalFx, RingsGrowAndGlowsAdd) {
  const Eye t = topAt(0, 0, 1.0);
  // A ring of size 20: radius 1 at birth, 15 at a quarter of its life left.
  for (const auto& [life, radius] : {std::pair{1.0, 1}, {0.25, 15}}) {
    LocalScene s;
    LocalFx fx;
    fx.kind = LocalFxKind::Ring;
    fx.life = life, fx.maxLife = 1.0, fx.size = 20.0;
    s.fx.push_back(fx);
    LocalCanvas c(100, 100);
    localDrawFx(c.r(), s, t.view, t.basis, 100, 100, true);
    EXPECT_TRUE(c.lit(50 + radius, 50)) << life;
    EXPECT_FALSE(c.lit(50 + radius + 1, 50)) << life;
    EXPECT_FALSE(c.lit(50, 50) && radius > 1) << life;
  }
  // In the 3D view a ring is held to 300 pixels.
  {
    LocalScene s;
    LocalFx fx;
    fx.kind = LocalFxKind::Ring;
    fx.x = 2.0;
    fx.life = 0.5, fx.maxLife = 1.0, fx.size = 40.0;  // 20 x 400 / 2 = 4000 pixels
    s.fx.push_back(fx);
    const Eye p = eyeAt(0, 0, 0, 400.0);
    LocalCanvas c(700, 700);
    localDrawFx(c.r(), s, p.view, p.basis, 700, 700, true);
    EXPECT_TRUE(c.lit(350 + 300, 350));
    EXPECT_FALSE(c.lit(350 + 299, 350));
  }
  // A blue glow of side 10 over red: added, so the red stays; the white core adds to it.
  LocalScene s;
  LocalFx glow;
  glow.kind = LocalFxKind::Glow;
  glow.life = glow.maxLife = 1.0;
  glow.size = 10.0;
  glow.color = {0, 0, 255, 255};
  s.fx.push_back(glow);
  LocalCanvas c(100, 100);
  UI::fillRect(c.r(), 0, 0, 100, 100, {200, 0, 0, 255});
  localDrawFx(c.r(), s, t.view, t.basis, 100, 100, true);
  EXPECT_EQ(c.at(50 + 8, 50), (Rgba{200, 0, 255, 255}));
  EXPECT_EQ(c.at(50, 50), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(c.at(50 + 11, 50), (Rgba{200, 0, 0, 255}));
  // Blending is alpha again afterwards.
  SDL_BlendMode mode{};
  SDL_GetRenderDrawBlendMode(c.r(), &mode);
  EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
}

TEST(LocalFx, HugeAndBrokenNumbersStayInsideTheCanvas) {
  const Eye t = topAt(0, 0, 1.0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  LocalScene s;
  LocalFx flash;
  flash.kind = LocalFxKind::Flash;
  flash.life = flash.maxLife = 1.0;
  flash.size = 1e300;  // held to a million pixels: it covers the canvas
  s.fx.push_back(flash);
  LocalFx ring = flash;
  ring.kind = LocalFxKind::Ring;
  ring.life = 0.5;
  s.fx.push_back(ring);
  LocalFx broken = flash;
  broken.x = nan;
  broken.life = nan;
  s.fx.push_back(broken);
  LocalCanvas c(60, 40);
  localDrawFx(c.r(), s, t.view, t.basis, 60, 40, true);
  EXPECT_EQ(c.litCount(), 60 * 40);
  // Shots and pods with broken numbers draw nothing.
  LocalScene shots;
  LocalProjectile shot;
  shot.x = nan;
  shots.projectiles.push_back(shot);
  LocalSalvage pod;
  pod.y = std::numeric_limits<double>::infinity();
  shots.salvage.push_back(pod);
  LocalCanvas d(60, 40);
  localDrawProjectiles(d.r(), shots, t.view, t.basis, 60, 40);
  localDrawSalvage(d.r(), shots, t.view, t.basis, 60, 40);
  EXPECT_EQ(d.litCount(), 0);
}

TEST(LocalFx, ShotsHaveAColouredTailAlongTheirCourse) {
  const Eye t = topAt(0, 0, 5.0);
  struct Case {
    int owner;
    double vx;
    Rgba colour;
    bool tail;
  };
  for (const Case& k : {Case{0, 100, {82, 222, 246, 255}, true}, Case{1, 100, {238, 88, 82, 255}, true},
                        Case{1, 0, {238, 88, 82, 255}, false}}) {
    LocalScene s;
    LocalProjectile shot;
    shot.vx = k.vx;
    shot.owner = k.owner;
    s.projectiles.push_back(shot);
    LocalCanvas c(100, 100);
    localDrawProjectiles(c.r(), s, t.view, t.basis, 100, 100);
    EXPECT_EQ(c.at(49, 49), k.colour);
    EXPECT_EQ(c.at(50, 50), k.colour);
    EXPECT_EQ(c.lit(44, 50), k.tail);  // 2 units behind: 10 pixels left
    if (k.tail) {
      EXPECT_EQ(c.at(44, 50), k.colour);
    }
    EXPECT_FALSE(c.lit(56, 50));
  }
  // 3D view: a tail behind the near plane is left out, the head stays.
  LocalScene s;
  LocalProjectile shot;
  shot.x = 1.0;
  shot.vx = 100.0;
  s.projectiles.push_back(shot);
  const Eye p = eyeAt(0, 0, 0, 400.0);
  LocalCanvas c(100, 100);
  localDrawProjectiles(c.r(), s, p.view, p.basis, 100, 100);
  EXPECT_EQ(c.litCount(), 4);
}

TEST(LocalFx, TheMiningBeamRunsFromUnderTheNoseToTheRock) {
  const Eye p = eyeAt(0, 0, 0, 400.0);
  const auto scene = [] {
    LocalScene s;
    LocalRock rock;
    rock.x = 20.0;
    rock.radius = 5.0;
    rock.color = {200, 100, 0};
    s.rocks.push_back(rock);
    s.miningRock = 0;
    return s;
  };
  // Muzzle (5, 0, -1.6) at (200, 278), the rock at (200, 150).
  LocalScene s = scene();
  LocalCanvas c(400, 300);
  localDrawMiningBeam(c.r(), s, p.view, p.basis, 400, 300);
  const Rgba core = c.at(200, 220);
  EXPECT_EQ(core, alone(400, 300, 200, 220, [](SDL_Renderer* r) {
              UI::fillRect(r, 200, 220, 1, 1, {233, 193, 153, 169});  // 0.4 c + 153 at alpha 235 x 0.72
            }));
  EXPECT_TRUE(c.lit(198, 220) && c.lit(202, 220));
  EXPECT_FALSE(c.lit(204, 220));
  EXPECT_LT(c.at(199, 220).g, core.g);
  EXPECT_TRUE(c.lit(200 + 4, 150));  // the glow at the rock
  EXPECT_TRUE(c.lit(201, 278));      // the muzzle's dot
  struct Case {
    const char* name;
    void (*change)(LocalScene&, Eye&);
  };
  const Case none[] = {
      {"out of reach", [](LocalScene& sc, Eye&) { sc.rocks[0].x = 25.1 + 0.01; }},
      {"no rock", [](LocalScene& sc, Eye&) { sc.miningRock = -1; }},
      {"rock index outside", [](LocalScene& sc, Eye&) { sc.miningRock = 3; }},
      {"behind the star", [](LocalScene& sc, Eye& e) {
         sc.hasStar = true;
         sc.starRadius = 3.0;
         sc.rocks[0].x = 10.0;
         sc.position = {-10.0, 0.0, 0.0};
         e = eyeAt(-10, 0, 0, 400.0);
       }},
      {"top view", [](LocalScene&, Eye& e) { e = topAt(0, 0, 1.0); }},
  };
  for (const Case& k : none) {
    SCOPED_TRACE(k.name);
    LocalScene n = scene();
    Eye e = p;
    k.change(n, e);
    LocalCanvas m(400, 300);
    localDrawMiningBeam(m.r(), n, e.view, e.basis, 400, 300);
    EXPECT_EQ(m.litCount(), 0);
  }
}

// ---- the sky ring and the sight marks ------------------------------------------------

TEST(LocalSights, TheEclipticRingLiesAlongTheSystemPlane) {
  LocalScene s;
  s.hasStar = true;
  const Eye level = eyeAt(0, 0, 50, 200.0);
  LocalCanvas c(400, 300);
  localDrawEclipticRing(c.r(), s, level.view, level.basis, 400, 300);
  // Looking along the plane, the ring is the horizon: row 150.
  EXPECT_EQ(c.at(100, 150), alone(400, 300, 100, 150, [](SDL_Renderer* r) {
              UI::fillRect(r, 100, 150, 1, 1, {120, 150, 190, 70});
            }));
  EXPECT_FALSE(c.lit(100, 149) || c.lit(100, 151));
  // Looking straight down, no direction of the plane is ahead; no star, no top view: nothing.
  Eye down = level;
  const double f[3] = {0.0, 0.0, -1.0}, u[3] = {1.0, 0.0, 0.0};
  down.basis = shipCameraBasis(f, u);
  LocalScene noStar;
  const Eye flat = topAt(0, 0, 1.0);
  LocalCanvas n(400, 300);
  localDrawEclipticRing(n.r(), s, down.view, down.basis, 400, 300);
  localDrawEclipticRing(n.r(), noStar, level.view, level.basis, 400, 300);
  localDrawEclipticRing(n.r(), s, flat.view, flat.basis, 400, 300);
  EXPECT_EQ(n.litCount(), 0);
}

TEST(LocalSights, BoresightVelocityAndShieldMarks) {
  const Game g = factions();
  const Eye p = eyeAt(0, 0, 0, 100.0);
  const auto draw = [&](const LocalScene& s) {
    auto c = std::make_unique<LocalCanvas>(400, 300);
    localDrawSightMarks(c->r(), g, s, p.view, p.basis, 400, 300);
    return c;
  };
  LocalScene s;
  auto still = draw(s);
  const Rgba bore = alone(400, 300, 200, 150, [](SDL_Renderer* r) { UI::fillRect(r, 200, 150, 1, 1, {82, 222, 246, 175}); });
  EXPECT_EQ(still->at(200, 150), bore);
  EXPECT_EQ(still->at(211, 150), bore);  // the right tick ends at 11
  EXPECT_FALSE(still->lit(212, 150));
  EXPECT_FALSE(still->lit(202, 150));  // the gap inside the ticks
  EXPECT_EQ(still->at(200, 161), bore);  // a tick below too
  const int plain = still->litCount();
  // The boresight's shield ring only with a shield.
  s.shield = 5.0, s.maxShield = 10.0;
  EXPECT_GT(draw(s)->litCount(), plain);
  s.shield = 0.0;
  EXPECT_EQ(draw(s)->litCount(), plain);
  // Pointing the ship backwards puts the boresight's point behind: it stays at the centre.
  s.forward = {-1.0, 0.0, 0.0};
  EXPECT_EQ(draw(s)->at(200, 150), bore);
  s.forward = {1.0, 0.0, 0.0};
  // The velocity mark 45 degrees right of the nose: at (300, 150), ticks left, right and above.
  s.velocity = {10.0, -10.0, 0.0};
  auto moving = draw(s);
  EXPECT_TRUE(moving->lit(300, 146) && moving->lit(300, 143) && moving->lit(300, 154));
  EXPECT_FALSE(moving->lit(300, 156));
  EXPECT_TRUE(moving->lit(307, 150) && moving->lit(293, 150));
  s.velocity = {0.4, -0.1, 0.0};  // below 0.5: none
  EXPECT_EQ(draw(s)->litCount(), plain);
}

TEST(LocalSights, TheLeadMarkSolvesForTheShot) {
  struct Case {
    double d[3], rv[3];
    bool found;
    double tau;
  };
  const double far = 1e33;
  const Case cases[] = {
      {{520, 0, 0}, {0, 0, 0}, true, 1.0},                 // at rest: straight at it
      {{1000, 0, 0}, {-100, 0, 0}, true, 1000.0 / 620.0},  // closing
      {{1000, 0, 0}, {-1000, 0, 0}, true, 1000.0 / 1520.0},  // faster than a shot: the earlier meeting
      {{100, 0, 0}, {600, 0, 0}, false, 0},                // receding faster than a shot
      {{520, 0, 0}, {-520, 0, 0}, true, 0.5},              // as fast as a shot, closing
      {{520, 0, 0}, {520, 0, 0}, false, 0},                // as fast, receding
      {{0, 100, 0}, {520, 0, 0}, false, 0},                // as fast, crossing: no solution
      {{far, 0, 0}, {0, 0, 0}, false, 0},                  // a meeting 1e30 seconds away is no meeting
      {{0, 0, 0}, {0, 0, 0}, false, 0},                    // on top of it
  };
  for (const Case& k : cases) {
    double tau = -1.0;
    const bool found = localLeadTime({k.d[0], k.d[1], k.d[2]}, {k.rv[0], k.rv[1], k.rv[2]}, 520.0, tau);
    EXPECT_EQ(found, k.found) << k.d[0] << " " << k.rv[0];
    if (found && k.found) {
      EXPECT_NEAR(tau, k.tau, 1e-9) << k.d[0] << " " << k.rv[0];
    }
  }
  double tau = 0.0;
  EXPECT_FALSE(localLeadTime({std::nan(""), 0, 0}, {0, 0, 0}, 520.0, tau));

  // On the screen: a target at rest relative to the ship gets the mark over itself.
  const Game g = factions();
  const Eye p = eyeAt(0, 0, 0, 100.0);
  const auto mark = [&](const LocalScene& s) {
    LocalCanvas c(400, 300);
    localDrawSightMarks(c.r(), g, s, p.view, p.basis, 400, 300);
    return c.at(233 + 9, 150);  // the target at (300, -100, 0) is at (233, 150)
  };
  LocalScene s;
  s.craft.push_back(craftAt(LocalCraftRole::Trader, 300, -100, 0));
  s.targetCraft = 0;
  const Rgba plain = mark(s);
  EXPECT_EQ(plain, alone(400, 300, 0, 0, [](SDL_Renderer* r) { UI::fillRect(r, 0, 0, 1, 1, {240, 205, 130, 185}); }));
  s.craft[0].pirate = true;
  EXPECT_EQ(mark(s), alone(400, 300, 0, 0, [](SDL_Renderer* r) { UI::fillRect(r, 0, 0, 1, 1, {255, 150, 90, 205}); }));
  s.craft[0].faction = 1;  // the ally's colour at the pirate's alpha
  EXPECT_EQ(mark(s), alone(400, 300, 0, 0, [](SDL_Renderer* r) { UI::fillRect(r, 0, 0, 1, 1, {120, 240, 150, 205}); }));
  // Receding faster than a shot, 1500 units away or no target: no mark.
  s.craft[0].vx = 900.0;
  EXPECT_FALSE(mark(s).r);
  s.craft[0].vx = 0.0;
  s.craft[0].x = 1501.0 * 300.0 / std::hypot(300.0, 100.0);
  s.craft[0].y = -1501.0 * 100.0 / std::hypot(300.0, 100.0);
  EXPECT_FALSE(mark(s).r);
  s.craft[0].x = 300.0, s.craft[0].y = -100.0;
  s.targetCraft = 4;
  EXPECT_FALSE(mark(s).r);
}

TEST(LocalSights, TheTopViewShowsTheShipArrowShieldAndReticle) {
  const Game g = factions();
  const Eye t = topAt(0, 0, 1.0);
  struct Case {
    LocalVec forward;
    int reticleX, reticleY;
  };
  for (const Case& k : {Case{{1, 0, 0}, 140, 100}, Case{{0, 1, 0}, 100, 60}}) {
    LocalScene s;
    s.forward = k.forward;
    LocalCanvas c(200, 200);
    localDrawSightMarks(c.r(), g, s, t.view, t.basis, 200, 200);
    EXPECT_EQ(c.at(100, 100), (Rgba{255, 230, 120, 255}));
    EXPECT_TRUE(c.lit(k.reticleX + 5, k.reticleY));  // its circle
    EXPECT_TRUE(c.lit(k.reticleX, k.reticleY + 8));  // its tick below
    EXPECT_FALSE(c.lit(k.reticleX, k.reticleY));
    EXPECT_FALSE(c.lit(100, 100 - 14));  // no shield, no circles
  }
  LocalScene s;
  s.shield = 10.0, s.maxShield = 10.0;
  LocalCanvas c(200, 200);
  localDrawSightMarks(c.r(), g, s, t.view, t.basis, 200, 200);
  EXPECT_EQ(c.at(100, 86), alone(200, 200, 100, 86, [](SDL_Renderer* r) {
              UI::strokeCircle(r, 100, 100, 14, {82, 222, 246, 120});
            }));
  EXPECT_TRUE(c.lit(100, 85));
  // The tip points along the ship's forward: 11 pixels right.
  EXPECT_TRUE(c.lit(110, 100));
  EXPECT_FALSE(c.lit(90, 100));
}

// ---- the whole frame ------------------------------------------------------------------

namespace {

// The seed-42 start star with every layer of the frame: craft in each
// relation with their links, a hunter, a locked and raided target, revealed
// signals on and off the screen, pods, every kind of effect, shots, a rock
// being drilled and a breaking one, warp and the damage vignette. The ship
// sits at (600, 0, 0) looking along +x.
struct FullFrame {
  Game game = factions();
  LocalScene scene;
  FullFrame() {
    game.cluster.stars[0].population = 2e7;
    Ship& ship = game.agents[0].ship;
    ship.maxHull = 40.0;
    ship.hull = 10.0;
    buildLocalScene(game, 0, scene);
    scene.active = true;
    scene.position = {600.0, 0.0, 0.0};
    scene.forward = {1.0, 0.0, 0.0};
    scene.up = {0.0, 0.0, 1.0};
    scene.velocity = {40.0, -12.0, 3.0};
    scene.shield = 30.0, scene.maxShield = 60.0;
    scene.realTime = 3.7;
    scene.time = 120.0;
    scene.warp = true;
    scene.hitFlash = 0.3;
    scene.alert = "DRILLING";
    scene.alertTimer = 1.0;

    LocalCraft pursuer = craftAt(LocalCraftRole::Patrol, 1000, 60, 0);  // 0
    pursuer.faction = 1;
    pursuer.pursuingWanted = true;
    pursuer.label = "NORTH WATCH";
    LocalCraft wanted = craftAt(LocalCraftRole::Pirate, 1100, 100, 20);  // 1
    wanted.pirate = wanted.wanted = true;
    wanted.bounty = 900.0;
    wanted.label = "RED %s %n";
    wanted.vx = -30.0;
    LocalCraft raider = craftAt(LocalCraftRole::Pirate, 1000, -800, 0);  // 2: a pack raider
    raider.pirate = true;
    raider.mode = LocalCraftMode::Attack;
    LocalCraft idle = craftAt(LocalCraftRole::Patrol, 2200, 600, -800);  // 3: backup
    idle.faction = 1;
    LocalCraft loose = craftAt(LocalCraftRole::Pirate, 1500, 300, -400);  // 4: the backup's pirate
    loose.pirate = true;
    LocalCraft hunter = craftAt(LocalCraftRole::Patrol, 900, 150, -40);  // 5
    hunter.faction = 2;
    hunter.mode = LocalCraftMode::Attack;
    hunter.target = LOCAL_TARGET_PLAYER;
    hunter.vx = -50.0;
    LocalCraft victim = craftAt(LocalCraftRole::Trader, 800, -30, 10);  // 6: locked and raided
    victim.underRaid = true;
    victim.hull = 25.0;
    victim.label = "HAULER";
    LocalCraft docked = craftAt(LocalCraftRole::Civilian, 850, 40, -20);  // 7
    docked.routePhase = 1;
    docked.shield = docked.maxShield = 10.0;
    LocalCraft dead = craftAt(LocalCraftRole::Trader, 950, 20, 40);  // 8
    dead.hull = 0.0;
    scene.craft = {pursuer, wanted, raider, idle, loose, hunter, victim, docked, dead};
    scene.targetCraft = scene.lockedCraft = 6;

    LocalRock mined;
    mined.x = 615.0, mined.y = 2.0, mined.z = -3.0;
    mined.radius = 4.0;
    mined.color = {150, 130, 110};
    mined.ore = 50.0;
    LocalRock breaking = mined;
    breaking.x = 700.0, breaking.y = -20.0, breaking.z = 5.0;
    breaking.breakTimer = 0.5;
    scene.rocks = {mined, breaking};
    scene.miningRock = 0;

    for (int i = 0; i < 6; ++i) {
      LocalSalvage pod;
      pod.x = 650.0 + 10.0 * i, pod.y = -20.0 + 8.0 * i, pod.z = -6.0;
      pod.element = 25 + i;
      pod.spin = 0.4 * i;
      scene.salvage.push_back(pod);
    }
    for (int kind = 0; kind <= LocalFxKind::Smoke; ++kind)
      for (int j = 0; j < 3; ++j) {
        LocalFx fx;
        fx.x = 760.0 + 15.0 * kind, fx.y = -60.0 + 20.0 * j, fx.z = -25.0 + 10.0 * j;
        fx.kind = kind;
        fx.maxLife = 1.0, fx.life = 0.3 + 0.3 * j;
        fx.size = 6.0 + kind;
        fx.color = {255, static_cast<std::uint8_t>(120 + 20 * kind), 60, 220};
        scene.fx.push_back(fx);
      }
    for (int i = 0; i < 8; ++i) {
      LocalProjectile shot;
      shot.x = 700.0 + 40.0 * i, shot.y = 30.0 - 8.0 * i, shot.z = 5.0;
      shot.vx = i % 2 ? -520.0 : 520.0;
      shot.owner = i % 2;
      scene.projectiles.push_back(shot);
    }
    LocalSignal ahead;
    ahead.x = 1300.0, ahead.y = -200.0;
    ahead.kind = LocalSignalKind::DistressCall;
    ahead.revealed = true;
    ahead.label = "MAYDAY %s";
    LocalSignal behind = ahead;
    behind.x = -400.0;
    behind.kind = LocalSignalKind::Anomaly;
    scene.signals.push_back(ahead);
    scene.signals.push_back(behind);
  }
  Eye eye(bool perspective, int w) const {
    if (!perspective) return topAt(scene.position[0], scene.position[1], 1.0);
    return eyeAt(scene.position[0], scene.position[1], scene.position[2], 0.6 * w);
  }
  void draw(Canvas& c, bool perspective) {
    const Eye e = eye(perspective, c.width());
    renderLocalScene(c.r(), game, scene, e.view, e.basis, c.width(), c.height());
  }
};

}  // namespace

TEST(LocalFrame, EveryLayerInBothViewsAtEverySizeAndLanguage) {
  for (const I18N::Lang lang : {I18N::Lang::English, I18N::Lang::Russian}) {
    I18N::setLang(lang);
    for (const bool perspective : {true, false}) {
      SCOPED_TRACE(std::string(perspective ? "3D" : "top") + (lang == I18N::Lang::Russian ? " ru" : " en"));
      FullFrame f;
      LocalCanvas tiny(1, 1);
      f.draw(tiny, perspective);
      LocalCanvas c(1200, 900);
      f.draw(c, perspective);
      savePng(c, std::string("marks_") + (perspective ? "3d" : "top") + (lang == I18N::Lang::Russian ? "_ru" : "") +
                     ".png");
      const Eye e = f.eye(perspective, 1200);
      const LocalCraft& victim = f.scene.craft[6];
      const ProjectedPoint v = projectPointWithBasis(victim.x, victim.y, victim.z, 1200, 900, e.view, e.basis);
      const int s = perspective ? std::clamp(static_cast<int>(1.6 * e.view.focal / v.depth), 4, 40) : 6;
      // The lock's corner tick at the locked target, in the box colour.
      EXPECT_EQ(c.at(v.x - (s + 11) + 2, v.y - (s + 11)), CYAN);
      // The raid ring around it.
      EXPECT_GT(c.at(v.x, v.y + s + 9).r, 100);
      if (perspective) {
        // The boresight's centre pixel over the view's centre, the drilling
        // beam's core under the nose, and the hunter's words.
        EXPECT_TRUE(c.at(600, 450).b > 150 && c.at(600, 450).g > 150);
        // Muzzle (600, 680), rock (504, 594): the core's midpoint is (552, 637).
        const Rgba beam = c.at(552, 637);
        EXPECT_TRUE(beam.r > 40 && beam.r >= beam.g && beam.g >= beam.b) << int(beam.r) << " " << int(beam.g);
        const LocalCraft& h = f.scene.craft[5];
        const ProjectedPoint hp = projectPointWithBasis(h.x, h.y, h.z, 1200, 900, e.view, e.basis);
        EXPECT_TRUE(litIn(c, hp.x - 40, hp.y - 40, hp.x + 40, hp.y - 20));
      } else {
        // The ship's own arrow at the view's centre.
        EXPECT_EQ(c.at(600 + 3, 450), (Rgba{255, 230, 120, 255}));
      }
    }
  }
  I18N::setLang(I18N::Lang::English);
}
