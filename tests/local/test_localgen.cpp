// Local scene generation: rock classes, the player's limits, the first draws
// of seed 42, the edge cases of generation, damaged input, invariants over a
// whole world, determinism, and starts that nothing runs into while the
// ship is left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/game.h"
#include "local/localgen.h"
#include "local/localrandom.h"
#include "local/localsim.h"
#include "scene_hash.h"
#include "seed42_world.h"
#include "tests/built_world.h"
#include "world/element.h"

using scenehash::sceneHash;

namespace {

int elementOfAtomicNumber(int z) { return z - 1; }

// A small hand-made world: seed 42, `stars` stars of fixed fields (a
// populated main-sequence star with deposits and rich elements), two
// factions, the player's hull docked at star 0 and two computer hulls at
// star 1.
Game handWorld(int stars = 4) {
  Game g;
  g.seed = 42;
  for (int i = 0; i < stars; ++i) {
    ClusterStar s(10.0 * i, 0, 0, "VESTA-" + std::to_string(i));
    s.kind = StarKind::MainSequence;
    s.population = 2e7;
    s.qcSourceFactor = 0.7;
    s.oreRichness = 1.2;
    for (size_t e = 0; e < elementCount(); ++e)
      s.deposits.emplace_back(elementDefinitions()[e].symbol, 40.0 + static_cast<double>((e * 37) % 101));
    s.richElements = {25, 5, 7, 78};
    s.owner = i % 2;
    g.cluster.stars.push_back(s);
  }
  g.factions.emplace_back("Ardent Combine", 200, 80, 40);
  g.factions.emplace_back("Verdant Accord", 60, 300, -5);
  Ship player("Hauler", 0, 0, 0, 0.3, 0);
  player.armor = 10.0;
  g.agents.emplace_back("player", player);
  g.agents[0].star = 0;
  g.playerAgent = 0;
  g.agents.emplace_back("trader", Ship("Freighter", 10, 0, 0, 0.25, 1));
  g.agents[1].star = 1;
  g.agents.emplace_back("pirate", Ship("Raider", 10, 0, 0, 0.4, 0));
  g.agents[2].star = 1;
  return g;
}

LocalScene build(const Game& g, int star) {
  LocalScene s;
  buildLocalScene(g, star, s);
  return s;
}

int countKind(const LocalScene& s, int kind) {
  int n = 0;
  for (const LocalBody& b : s.bodies) n += b.kind == kind;
  return n;
}

int planetCount(const LocalScene& s) {
  int n = 0;
  for (const LocalBody& b : s.bodies)
    n += b.kind == LocalBodyKind::RockyPlanet || b.kind == LocalBodyKind::GasGiant || b.kind == LocalBodyKind::IcePlanet;
  return n;
}

const LocalBody* station(const LocalScene& s) {
  for (const LocalBody& b : s.bodies)
    if (b.kind == LocalBodyKind::Station) return &b;
  return nullptr;
}

double distance(double ax, double ay, double az, double bx, double by, double bz) {
  return std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by) + (az - bz) * (az - bz));
}

// A signal's values within its kind's ranges, scaled by its tier; empty when
// they are.
std::string signalFault(const LocalSignal& g) {
  struct Range {
    const char* label;
    double credits, creditSpan, research, researchSpan;
    bool loot;
    double amount, amountSpan;
  };
  static const Range ranges[4] = {{"DERELICT", 350, 350, 1, 3, true, 8, 16},
                                  {"SUPPLY CACHE", 150, 250, 1, 2, true, 12, 18},
                                  {"DISTRESS CALL", 500, 500, 2, 3, false, 0, 0},
                                  {"ANOMALY", 100, 150, 8, 12, false, 0, 0}};
  if (g.kind < 0 || g.kind > 3 || g.tier < 0 || g.tier > 2) return "kind or tier";
  const Range& r = ranges[g.kind];
  const double cr = g.credits / (1 + 0.6 * g.tier), re = g.research / (1 + g.tier);
  if (g.label != r.label) return "label";
  if (!(g.strength >= 0.35 && g.strength < 1.0)) return "strength";
  if (cr < r.credits - 1e-9 || cr > r.credits + r.creditSpan + 1e-9) return "credits";
  if (re < r.research - 1e-9 || re > r.research + r.researchSpan + 1e-9) return "research";
  if (r.loot != (g.element >= 0) || g.element >= static_cast<int>(elementCount())) return "loot element";
  if (r.loot ? (g.amount < r.amount || g.amount > r.amount + r.amountSpan) : g.amount != 0) return "loot amount";
  if (g.revealed) return "revealed";
  return "";
}

// Everything a generated star system must satisfy; empty when it does, else
// the first fault found.
std::string systemFault(const Game& g, int star, const LocalScene& s) {
  const ClusterStar& cs = g.cluster.stars[star];
  const double S = s.starRadius;
  if (!s.active || s.star != star || !s.hasStar) return "header";
  if (s.rocks.size() < 45 || s.rocks.size() > 89) return "rock count";
  for (const LocalRock& r : s.rocks) {
    if (!(r.grade >= 0.02 && r.grade <= 2.5)) return "grade";
    if (!(r.ore > 0)) return "ore";
    if (r.orbitRadius < S + r.radius + 10 - 1e-9) return "rock inside the star's margin";
    if (r.element < 0 || r.element >= static_cast<int>(elementCount())) return "rock element";
  }
  const int planets = planetCount(s);
  if (planets > 10) return "planet count";
  for (int i = 0; i < planets; ++i) {
    const LocalBody& b = s.bodies[i];
    if (b.parent != -1 || b.name != cs.name + "-" + std::to_string(i + 1)) return "planet name or order";
    if (localBodyHasRing(b) && b.kind != LocalBodyKind::GasGiant) return "ring off a gas giant";
  }
  const LocalBody* st = station(s);
  if ((st != nullptr) != (cs.population > 0)) return "station presence";
  if (st) {
    if (st->name != cs.name + " STATION" || !st->dockable) return "station";
    if (&s.bodies[planets] != st) return "station order";
    if (st->orbitRadius - st->radius - S < 12 - 1e-9) return "station against the star";
    for (int i = 0; i < planets; ++i)
      if (std::abs(st->orbitRadius - s.bodies[i].orbitRadius) < s.bodies[i].radius + st->radius + 12 - 1e-9)
        return "station against a planet";
  }
  const int moons = countKind(s, LocalBodyKind::Moon);
  if (moons > 4) return "moon count";
  int dockablePlanets = 0;
  for (int i = 0; i < static_cast<int>(s.bodies.size()); ++i) {
    const LocalBody& b = s.bodies[i];
    if (b.kind == LocalBodyKind::Moon) {
      if (b.parent < 0 || b.parent >= i || s.bodies[b.parent].kind == LocalBodyKind::Moon) return "moon parent";
      const std::string& p = s.bodies[b.parent].name;
      if (b.name != p + " MOON A" && b.name != p + " MOON B") return "moon name";
    }
    if (b.kind == LocalBodyKind::RockyPlanet && b.dockable) ++dockablePlanets;
    if (b.kind != LocalBodyKind::RockyPlanet && b.kind != LocalBodyKind::Station && b.dockable) return "dockable";
  }
  if (dockablePlanets > 1) return "dockable planets";
  if (s.craft.size() > 13) return "craft count";
  int agents = 0;
  for (const LocalCraft& c : s.craft) agents += c.agent >= 0;
  if (agents > 8) return "agent craft";
  if (s.signals.size() < 2 || s.signals.size() > 4) return "signal count";
  for (const LocalSignal& g2 : s.signals)
    if (const std::string f = signalFault(g2); !f.empty()) return "signal " + f;
  if (!(s.nebulaDensity == 0 || (s.nebulaDensity >= 0.25 && s.nebulaDensity < 0.7))) return "nebula";
  // Straight on from the start the ship passes the star by half its radius
  // and more (its nose turned past the star it faces).
  const LocalVec& p = s.position;
  const LocalVec& f = s.forward;
  const double along = -(p[0] * f[0] + p[1] * f[1] + p[2] * f[2]);
  if (!(along > 0.0)) return "start facing away from the star";
  const double pass = std::sqrt(std::max(0.0, p[0] * p[0] + p[1] * p[1] + p[2] * p[2] - along * along));
  if (pass < 1.5 * s.starRadius) return "start heading into the star";
  for (const LocalBody& b : s.bodies) {
    if (distance(s.position[0], s.position[1], s.position[2], b.x, b.y, b.z) < b.radius + 20 - 1e-9)
      return "start near " + b.name;
    for (const LocalCraft& c : s.craft)
      if (distance(c.x, c.y, c.z, b.x, b.y, b.z) < b.radius + 20 - 1e-9) return "craft near " + b.name;
  }
  return "";
}

// What happens to a ship flown straight on from where it is, left alone or
// with the stick held forward, for some seconds in frames of 10 ms (the
// shortest the game draws): the least distance to any surface after each
// frame while the ship is not lost (the flight step's own measure, 0 or
// less inside), and whether a collision struck it. Pirates may shoot it
// down meanwhile: that is not what this looks at.
struct LeftAlone {
  double nearest = 1e9;
  bool struck = false;
};
LeftAlone flyStraightOn(Game& g, LocalScene& s, double seconds, bool thrust) {
  LeftAlone r;
  LocalInput in;
  in.thrust = thrust;
  for (int frame = 0; frame < static_cast<int>(seconds * 100.0); ++frame) {
    updateLocalScene(g, s, in, 0.01);
    bool starNearest = false;
    if (!s.destroyed) r.nearest = std::min(r.nearest, localNearestSurface(s, s.position, starNearest));
    r.struck = r.struck || s.alert == "TERRAIN COLLISION" || s.alert == "FATAL COLLISION";
  }
  return r;
}
LeftAlone leftAloneTenSeconds(Game& g, LocalScene& s) { return flyStraightOn(g, s, 10.0, false); }

// What comes nearest to a ship that rests until `from` seconds and then thrusts
// straight on along its nose at the scene's acceleration, up to its top
// speed, for thirty seconds, moved as the flight step moves it every 10 ms:
// the least distance to the star's or any body's surface.
double nearestThrustingOn(LocalScene s, double from) {
  LocalVec v{0.0, 0.0, 0.0};
  double nearest = 1e9;
  for (int k = 0; k <= static_cast<int>((from + 30.0) * 100.0); ++k) {
    for (LocalBody& b : s.bodies) localPlaceBody(s.bodies, b, 0.01 * k);
    if (0.01 * k >= from) {
      for (int i = 0; i < 3; ++i) v[i] += s.forward[i] * s.acceleration * 0.01;
      const double speed = std::hypot(v[0], v[1], v[2]);
      if (speed > s.maxSpeed)
        for (double& c : v) c *= s.maxSpeed / speed;
    }
    for (int i = 0; i < 3; ++i) s.position[i] += v[i] * 0.01;
    bool starNearest = false;
    nearest = std::min(nearest, localNearestSurface(s, s.position, starNearest));
  }
  return nearest;
}

// How near a surface nothing comes to a ship left alone at its start in
// the first thirty seconds (the README's 20 units), and how near a body or
// rock must come for the watch below to follow it.
constexpr double START_CLEAR_MARGIN = 20.0;
constexpr double START_WATCH_REACH = START_CLEAR_MARGIN + 1.0;

// What comes nearest to a ship left at rest where it starts, over the
// thirty seconds from the scene's start in which the flight keeps a start
// clear: the star, every planet, moon and station on its orbit and every
// rock of the belt along its own, each placed every 10 ms (every
// `frameSteps` frames of 10 ms) as the flight step places it (a rock's
// angle advanced by its orbit speed). The body the ship starts beside
// (`beside`, -1 for none) is watched apart: it need only stay off the ship.
// For each, the least distance from the ship to a surface, what it was and
// when. What never comes within START_WATCH_REACH of the ship is left out: a
// planet's or station's centre keeps its orbit radius from the star, a
// moon's stays within its orbit radius of its planet's, and a rock keeps to
// its ring at its height.
struct StartPass {
  double distance = 1e9;
  std::string what = "nothing";
  double time = 0.0;
};
struct StartPasses {
  StartPass bodies;  // the star and every body but the one beside
  StartPass rocks;
  StartPass beside;
  const StartPass& nearest() const { return rocks.distance < bodies.distance ? rocks : bodies; }
};
std::string bodyLabel(const LocalBody& b) {
  switch (b.kind) {
    case LocalBodyKind::Moon: return "moon " + b.name;
    case LocalBodyKind::Station: return "station " + b.name;
    default: return "planet " + b.name;
  }
}
StartPasses passesOfAStartLeftAlone(LocalScene s, int beside = -1, double seconds = 30.0, int frameSteps = 1) {
  const LocalVec p = s.position;
  const double out0 = std::hypot(p[0], p[1], p[2]);
  // The bodies watched, each moon's planet placed before it, and the rocks.
  std::vector<int> placed, watched;
  for (int i = 0; i < static_cast<int>(s.bodies.size()); ++i) {
    const LocalBody& b = s.bodies[static_cast<size_t>(i)];
    const bool moon = b.parent >= 0;
    const double ring = moon ? s.bodies[static_cast<size_t>(b.parent)].orbitRadius : b.orbitRadius;
    const double swing = moon ? b.orbitRadius : 0.0;
    if (i != beside && std::abs(out0 - ring) - swing - b.radius > START_WATCH_REACH) continue;
    if (moon && std::find(placed.begin(), placed.end(), b.parent) == placed.end()) placed.push_back(b.parent);
    placed.push_back(i);
    watched.push_back(i);
  }
  std::vector<size_t> rocks;
  for (size_t i = 0; i < s.rocks.size(); ++i) {
    const LocalRock& r = s.rocks[i];
    if (std::hypot(std::hypot(p[0], p[1]) - r.orbitRadius, p[2] - r.z) - r.radius <= START_WATCH_REACH)
      rocks.push_back(i);
  }
  // The nearest of each, as a distance, a time and an index (of the body or
  // rock; -1 the star), named once all is watched.
  struct Least {
    double distance = 1e9, time = 0.0;
    long index = -2;
    void note(double d, double t, long i) {
      if (d < distance) *this = {d, t, i};
    }
  } bodies, rockPass, besidePass;
  const int frames = static_cast<int>(std::lround(seconds * 100.0));
  for (int k = 0; k <= frames; k += frameSteps) {
    const double t = 0.01 * k;
    if (s.hasStar) bodies.note(out0 - s.starRadius, t, -1);
    for (int i : placed) localPlaceBody(s.bodies, s.bodies[static_cast<size_t>(i)], t);
    for (int i : watched) {
      const LocalBody& b = s.bodies[static_cast<size_t>(i)];
      (i == beside ? besidePass : bodies).note(distance(p[0], p[1], p[2], b.x, b.y, b.z) - b.radius, t, i);
    }
    for (size_t i : rocks) {
      const LocalRock& r = s.rocks[i];
      const double a = r.orbitAngle + r.orbitSpeed * t;
      const double d =
          distance(p[0], p[1], p[2], r.orbitRadius * std::cos(a), r.orbitRadius * std::sin(a), r.z) - r.radius;
      rockPass.note(d, t, static_cast<long>(i));
    }
  }
  const auto named = [&s](const Least& l, bool rock) {
    StartPass pass{l.distance, "nothing", l.time};
    if (l.index == -1) pass.what = "the star";
    if (l.index >= 0)
      pass.what = rock ? "belt rock " + std::to_string(l.index) : bodyLabel(s.bodies[static_cast<size_t>(l.index)]);
    return pass;
  };
  return {named(bodies, false), named(rockPass, true), named(besidePass, false)};
}
std::string passText(const StartPass& pass) {
  if (pass.what == "nothing") return "nothing within " + std::to_string(static_cast<int>(START_WATCH_REACH)) + " units";
  char text[64];
  std::snprintf(text, sizeof text, " passes %.2f units off at %.2f s", pass.distance, pass.time);
  return pass.what + text;
}

// The start the scene generation begins from: 2.8 planet spacings out on +x
// (the spacing from the star's source factor, 2.5 times wider for a giant).
LocalVec placedStart(const ClusterStar& cs) {
  const double q = cs.qcSourceFactor >= 0.22 ? std::min(cs.qcSourceFactor, 1.17) : 0.22;
  const double base = 100.0 * q + 260.0;
  const double spacing = cs.kind == StarKind::Giant ? 2.5 * base : base;
  return {2.8 * spacing, 0.0, 0.0};
}

// The seed-42 world of 8192 stars, set up once for the tests that walk it.
// The sanitizer builds leave the walk to the optimised build: setting up the
// whole world there takes minutes, and every scene the walk builds is also
// built from small worlds by the tests above.
class SetUpWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kSeed42WorldSkipped) GTEST_SKIP() << "the whole-world walk runs in the optimised build";
    world = &seed42World();
  }
  const Game* world = nullptr;
};

}  // namespace

TEST(LocalRocks, ClassAndAppearanceOfElements) {
  struct Case {
    int element;
    int cls;
  };
  const Case cases[] = {
      {elementOfAtomicNumber(1), RockClass::Ice},     {elementOfAtomicNumber(2), RockClass::Ice},
      {elementOfAtomicNumber(7), RockClass::Ice},     {elementOfAtomicNumber(8), RockClass::Ice},
      {elementOfAtomicNumber(6), RockClass::Carbon},  {elementOfAtomicNumber(16), RockClass::Carbon},
      {elementOfAtomicNumber(26), RockClass::Metal},  {elementOfAtomicNumber(27), RockClass::Metal},
      {elementOfAtomicNumber(28), RockClass::Metal},  {-1, RockClass::Ice},  // hydrogen
      {-1000, RockClass::Ice},
  };
  for (const Case& c : cases) EXPECT_EQ(rockClass(c.element), c.cls) << c.element;
  // Beyond the catalogue counts as its last element.
  EXPECT_EQ(rockClass(118), rockClass(117));
  EXPECT_EQ(rockClass(1 << 30), rockClass(117));

  // Every other element: Metal exactly when its metal fraction is above 0.35.
  const auto& defs = elementDefinitions();
  int metal = 0, silicate = 0;
  for (int e = 0; e < static_cast<int>(defs.size()); ++e) {
    const int z = defs[e].atomicNumber;
    if (z == 1 || z == 2 || z == 7 || z == 8 || z == 6 || z == 16 || z == 26 || z == 27 || z == 28) continue;
    const int expected = defs[e].metalFraction > 0.35 ? RockClass::Metal : RockClass::Silicate;
    EXPECT_EQ(rockClass(e), expected) << defs[e].symbol << " " << defs[e].metalFraction;
    (expected == RockClass::Metal ? metal : silicate)++;
  }
  EXPECT_GT(metal, 0);
  EXPECT_GT(silicate, 0);

  // The boundary of the metal fraction, and the listed numbers whatever it is.
  struct Rule {
    int atomicNumber;
    double metalFraction;
    int cls;
  };
  for (const Rule r : {Rule{13, 0.35, RockClass::Silicate}, Rule{13, std::nextafter(0.35, 1.0), RockClass::Metal},
                       Rule{79, 0.9, RockClass::Metal}, Rule{14, 0.0, RockClass::Silicate},
                       Rule{26, 0.0, RockClass::Metal}, Rule{8, 1.0, RockClass::Ice},
                       Rule{16, 0.9, RockClass::Carbon}})
    EXPECT_EQ(rockClassFor(r.atomicNumber, r.metalFraction), r.cls) << r.atomicNumber << " " << r.metalFraction;

  struct Look {
    int element;
    double r, g, b, gloss;
  };
  const double ironMetal = defs[25].metalFraction;
  for (const Look& l : {Look{0, 198, 214, 236, 0.55}, Look{5, 56, 52, 49, 0.05},
                        Look{25, 150 + 28 * ironMetal, 150, 158 - 22 * ironMetal, 0.62}}) {
    double r = -1, g = -1, b = -1, gloss = -1;
    rockAppearance(l.element, r, g, b, gloss);
    EXPECT_DOUBLE_EQ(r, l.r) << l.element;
    EXPECT_DOUBLE_EQ(g, l.g) << l.element;
    EXPECT_DOUBLE_EQ(b, l.b) << l.element;
    EXPECT_DOUBLE_EQ(gloss, l.gloss) << l.element;
  }
  int silicateElement = -1;
  for (int e = 0; e < static_cast<int>(defs.size()) && silicateElement < 0; ++e)
    if (rockClass(e) == RockClass::Silicate) silicateElement = e;
  ASSERT_GE(silicateElement, 0);
  double r, g, b, gloss;
  rockAppearance(silicateElement, r, g, b, gloss);
  EXPECT_EQ(r, 150);
  EXPECT_EQ(g, 128);
  EXPECT_EQ(b, 102);
  EXPECT_EQ(gloss, 0.08);
}

TEST(LocalRandomDraws, UnitAndBoundedDrawsTakeTheGeneratorsOutputsInOrder) {
  std::mt19937 reference(42);
  LocalRandom r(42);
  const uint64_t a = reference(), b = reference();
  EXPECT_EQ(r.unit(), static_cast<double>(a + (b << 32)) * 0x1p-64);
  // UI(a, a) still takes one output.
  reference();
  EXPECT_EQ(r.between(3, 3), 3);
  EXPECT_EQ(r.raw(), reference());
  for (int i = 0; i < 1000; ++i) {
    const int v = r.between(2, 4);
    ASSERT_TRUE(v >= 2 && v <= 4);
  }
  EXPECT_EQ(fract(2.75), 0.75);
  EXPECT_EQ(fract(-0.25), 0.75);
}

TEST(LocalGeneration, FirstDrawsOfSeed42Star0) {
  EXPECT_EQ(localSceneSeed(42, 0), 42u);
  EXPECT_EQ(localSceneSeed(42, 1), 0x9E3779B1u ^ 42u);
  EXPECT_EQ(localSceneSeed(42, -1), 42u ^ 0xD1B54A35u);
  LocalRandom r(42);
  EXPECT_EQ(r.raw(), 1608637542u);
  EXPECT_EQ(r.raw(), 3421126067u);
  EXPECT_EQ(r.raw(), 4083286876u);
  const Game g = handWorld();
  const LocalScene s = build(g, 0);
  EXPECT_EQ(s.nebulaDensity, 0.0);  // U = 0.7965 is not below 0.45
  EXPECT_EQ(planetCount(s), 9);     // 4083286876 mod 11
}

TEST(LocalGeneration, PlayerLimitsFromTheFlownShip) {
  struct Case {
    double maxSpeed, speed, accel;
  };
  for (const Case c : {Case{0.1, 60, 21}, Case{0.2, 60, 21}, Case{0.3, 90, 31.5}, Case{0.5, 140, 49}}) {
    Game g = handWorld();
    g.agents[0].ship.maxSpeed = c.maxSpeed;
    const LocalScene s = build(g, 0);
    EXPECT_DOUBLE_EQ(s.maxSpeed, c.speed) << c.maxSpeed;
    EXPECT_DOUBLE_EQ(s.acceleration, c.accel) << c.maxSpeed;
  }
  struct Shield {
    double fraction, armour, shield, maxShield;
  };
  for (const Shield c : {Shield{0.5, 10, 18.5, 37}, Shield{-0.1, 10, 0, 37}, Shield{3.0, 0, 22, 22},
                         Shield{1.0, -8, 22, 22}, Shield{std::numeric_limits<double>::quiet_NaN(), 10, 0, 37}}) {
    Game g = handWorld();
    g.shieldFraction = c.fraction;
    g.agents[0].ship.armor = c.armour;
    const LocalScene s = build(g, 0);
    EXPECT_DOUBLE_EQ(s.shield, c.shield) << c.fraction << " " << c.armour;
    EXPECT_DOUBLE_EQ(s.maxShield, c.maxShield) << c.fraction << " " << c.armour;
    EXPECT_EQ(s.shieldRegenDelay, 0.0);
  }
  struct Sensor {
    double bonus;
    int tier;
  };
  for (const Sensor c : {Sensor{1.0, 0}, Sensor{1.079, 0}, Sensor{1.08, 1}, Sensor{1.19, 1}, Sensor{1.2, 2}}) {
    Game g = handWorld();
    g.sensorBonus = c.bonus;
    EXPECT_EQ(build(g, 0).detectorTier, c.tier) << c.bonus;
  }
  for (int player : {-1, 3, 99}) {
    Game g = handWorld();
    g.playerAgent = player;
    g.sensorBonus = 1.5;
    g.shieldFraction = 0.5;
    const LocalScene s = build(g, 0);
    EXPECT_EQ(s.maxSpeed, 95.0);
    EXPECT_EQ(s.acceleration, 30.0);
    EXPECT_EQ(s.maxShield, 22.0);
    EXPECT_EQ(s.shield, 11.0);
    EXPECT_EQ(s.detectorTier, 0);
  }
}

TEST(LocalGeneration, PopulatedStarWithoutPlanets) {
  // The planet count depends only on the seed and the index: take the first
  // star of a uniform cluster that draws none.
  const Game g = handWorld(120);
  int found = -1;
  LocalScene s;
  for (int star = 0; star < 120 && found < 0; ++star) {
    s = build(g, star);
    if (planetCount(s) == 0) found = star;
  }
  ASSERT_GE(found, 0);
  const double S = s.starRadius;
  EXPECT_EQ(S, 100 * 0.7 + 260);
  ASSERT_EQ(s.bodies.size(), 1u);  // the station alone: no moons
  const LocalBody& st = s.bodies[0];
  EXPECT_EQ(st.kind, LocalBodyKind::Station);
  EXPECT_DOUBLE_EQ(st.orbitRadius, 1.2 * S);
  for (const LocalRock& r : s.rocks) {
    // The belt radius is 1.3 to 2 star radii, each rock within 45 of it.
    EXPECT_GE(r.orbitRadius, 1.3 * S - 45);
    EXPECT_LE(r.orbitRadius, 2.0 * S + 45);
  }
  for (const LocalSignal& sig : s.signals) {
    const double d = std::sqrt(sig.x * sig.x + sig.y * sig.y + sig.z * sig.z);
    EXPECT_GE(d, 1.2 * S - 1e-9);
    EXPECT_LE(d, 1.65 * S + 1e-9);
  }
  EXPECT_EQ(s.trafficTimer >= 8 && s.trafficTimer < 22, true);
}

TEST(LocalGeneration, GiantPlanetsAreSpacedTwoAndAHalfTimesWider) {
  Game g = handWorld();
  const LocalScene main = build(g, 0);
  g.cluster.stars[0].kind = StarKind::Giant;
  const LocalScene giant = build(g, 0);
  EXPECT_DOUBLE_EQ(giant.starRadius, 2.5 * main.starRadius);
  EXPECT_EQ(giant.starColor, (LocalRgb{255, 120, 80}));
  const int n = planetCount(main);
  ASSERT_GT(n, 0);
  ASSERT_EQ(planetCount(giant), n);
  for (int i = 0; i < n; ++i)
    EXPECT_DOUBLE_EQ(giant.bodies[i].orbitRadius, 2.5 * main.bodies[i].orbitRadius) << i;

  struct Kind {
    int kind;
    double radius;
    LocalRgb colour;
  };
  for (const Kind k : {Kind{StarKind::NeutronStar, 4, {190, 210, 255}}, Kind{StarKind::BlackHole, 2, {30, 15, 50}},
                       Kind{StarKind::WhiteDwarf, 8, {255, 255, 255}}, Kind{StarKind::MainSequence, 330, {255, 232, 192}},
                       Kind{17, 330, {255, 232, 192}}}) {
    g.cluster.stars[0].kind = k.kind;
    const LocalScene s = build(g, 0);
    EXPECT_DOUBLE_EQ(s.starRadius, k.radius) << k.kind;
    EXPECT_EQ(s.starColor, k.colour) << k.kind;
    for (int i = 0; i < n; ++i) EXPECT_DOUBLE_EQ(s.bodies[i].orbitRadius, main.bodies[i].orbitRadius);
  }
}

TEST(LocalGeneration, AgentCraftAreTheFirstEightDockedHere) {
  Game g = handWorld();
  // Twelve more hulls at star 1: one in transit, the player's hull among them.
  for (int i = 0; i < 12; ++i) {
    g.agents.emplace_back(i % 3 == 0 ? "military" : i % 3 == 1 ? "scout" : "trader",
                          Ship("Hull", 10, 0, 0, 0.05 * (i + 1), i % 2));
    g.agents.back().star = 1;
  }
  g.agents[4].ship.inTransit = true;
  g.agents[0].star = 1;
  const LocalScene s = build(g, 1);
  std::vector<int> agents;
  for (const LocalCraft& c : s.craft)
    if (c.agent >= 0) agents.push_back(c.agent);
  EXPECT_EQ(agents, (std::vector<int>{1, 2, 3, 5, 6, 7, 8, 9}));
  for (const LocalCraft& c : s.craft) {
    if (c.agent < 0) continue;
    const Agent& a = g.agents[c.agent];
    EXPECT_EQ(c.label, a.role);
    EXPECT_EQ(c.faction, a.ship.owner);
    EXPECT_DOUBLE_EQ(c.maxSpeed, std::clamp(260 * a.ship.maxSpeed, 35.0, 90.0));
    EXPECT_DOUBLE_EQ(c.acceleration, 0.3 * c.maxSpeed);
    EXPECT_DOUBLE_EQ(c.shield, 1.5 * a.ship.armor + 0.15 * std::max(a.ship.maxHull, 1.0));
    const int role = a.role == "pirate"     ? LocalCraftRole::Pirate
                     : a.role == "military" ? LocalCraftRole::Patrol
                     : a.role == "trader"   ? LocalCraftRole::Trader
                                            : LocalCraftRole::Civilian;
    EXPECT_EQ(c.role, role) << a.role;
    EXPECT_EQ(c.pirate, a.role == "pirate");
  }
  // The faction colour, clamped channel by channel.
  EXPECT_EQ(s.craft[0].color, (LocalRgb{60, 255, 0}));
  EXPECT_EQ(s.craft[1].color, (LocalRgb{200, 80, 40}));
}

TEST(LocalGeneration, RoutesOnlyForNonPirates) {
  Game g = handWorld(40);
  int checkedPirates = 0, checkedRoutes = 0;
  for (int star = 0; star < 40; ++star) {
    g.agents[2].star = star;  // the agent pirate visits every star
    const LocalScene s = build(g, star);
    for (const LocalCraft& c : s.craft) {
      if (c.role == LocalCraftRole::Pirate) {
        EXPECT_EQ(c.routeBody, -1);
        if (c.agent < 0) {
          EXPECT_EQ(c.waypointX, 0.0);
          EXPECT_EQ(c.waypointY, 0.0);
          EXPECT_EQ(c.waypointZ, 0.0);
        }
        ++checkedPirates;
        continue;
      }
      ASSERT_GE(c.routeBody, 0);  // every star here has a station
      const LocalBody& b = s.bodies[c.routeBody];
      EXPECT_TRUE(b.dockable);
      EXPECT_EQ(c.waypointX, b.x);
      EXPECT_EQ(c.waypointY, b.y);
      EXPECT_EQ(c.waypointZ, b.z);
      ++checkedRoutes;
    }
  }
  EXPECT_GT(checkedPirates, 40);
  EXPECT_GT(checkedRoutes, 40);
}

TEST(LocalGeneration, WantedPiratesCarryBountiesInStepsOf25) {
  const Game g = handWorld(60);
  int wanted = 0;
  for (int star = 0; star < 60; ++star) {
    for (const LocalCraft& c : build(g, star).craft) {
      if (!c.wanted) continue;
      ++wanted;
      EXPECT_TRUE(c.pirate && c.agent < 0);
      EXPECT_GE(c.bounty, 250);
      EXPECT_LE(c.bounty, 900);
      EXPECT_EQ(std::fmod(c.bounty, 25.0), 0.0);
    }
  }
  EXPECT_GT(wanted, 0);
}

TEST(LocalGeneration, DeepSpaceAndItsClaims) {
  Game g = handWorld();
  const LocalScene deep = build(g, -1);
  EXPECT_TRUE(deep.active);
  EXPECT_EQ(deep.star, -1);
  EXPECT_FALSE(deep.hasStar);
  EXPECT_EQ(deep.starRadius, 0.0);
  EXPECT_EQ(deep.starColor, (LocalRgb{255, 236, 170}));
  EXPECT_TRUE(deep.bodies.empty());
  EXPECT_TRUE(deep.rocks.empty());
  EXPECT_LE(deep.craft.size(), 2u);
  EXPECT_GE(deep.signals.size(), 4u);
  EXPECT_LE(deep.signals.size(), 7u);
  EXPECT_EQ(deep.trafficTimer, 4.0);
  EXPECT_EQ(deep.position, (LocalVec{0, 0, 0}));
  EXPECT_EQ(deep.forward, (LocalVec{1, 0, 0}));
  for (const LocalSignal& sig : deep.signals) EXPECT_FALSE(sig.claimed);

  // A claim in deep space is kept under -1 and shows on the next entry, also
  // when the scene is asked for a star beyond the cluster.
  g.markLocalRadioClaimed(-1, 2);
  for (int star : {-1, -7, 4, 100000}) {
    const LocalScene again = build(g, star);
    EXPECT_EQ(again.star, -1) << star;
    EXPECT_TRUE(again.signals[2].claimed) << star;
    EXPECT_FALSE(again.signals[1].claimed) << star;
    LocalScene unclaimed = again;
    unclaimed.signals[2].claimed = false;
    EXPECT_EQ(unclaimed, deep) << star;
  }
  // A system's claims are its own.
  g.markLocalRadioClaimed(0, 1);
  const LocalScene system = build(g, 0);
  EXPECT_TRUE(system.signals[1].claimed);
  EXPECT_FALSE(system.signals[0].claimed);
}

TEST(LocalGeneration, DamagedInputStillGivesASoundScene) {
  struct Case {
    const char* what;
    void (*damage)(Game&);
    int star;
  };
  const Case cases[] = {
      {"no stars", [](Game& g) { g.cluster.stars.clear(); }, 0},
      {"no agents", [](Game& g) { g.agents.clear(); }, 1},
      {"player agent out of range", [](Game& g) { g.playerAgent = 50; }, 1},
      {"agent star and owner out of range",
       [](Game& g) {
         g.agents[1].star = -5;
         g.agents[2].ship.owner = 77;
         g.agents[0].star = 999;
       },
       1},
      {"no deposits or rich elements",
       [](Game& g) {
         g.cluster.stars[1].deposits.clear();
         g.cluster.stars[1].richElements.clear();
       },
       1},
      {"rich elements outside the catalogue", [](Game& g) { g.cluster.stars[1].richElements = {-3, 500, 1 << 30}; },
       1},
      {"empty name", [](Game& g) { g.cluster.stars[1].name.clear(); }, 1},
      {"name with %", [](Game& g) { g.cluster.stars[1].name = "%s%n%d"; }, 1},
      {"source factor far below", [](Game& g) { g.cluster.stars[1].qcSourceFactor = -40.0; }, 1},
      {"source factor far above", [](Game& g) { g.cluster.stars[1].qcSourceFactor = 1e6; }, 1},
      {"source factor NaN",
       [](Game& g) { g.cluster.stars[1].qcSourceFactor = std::numeric_limits<double>::quiet_NaN(); }, 1},
      {"unpopulated black hole", [](Game& g) {
         g.cluster.stars[1].kind = StarKind::BlackHole;
         g.cluster.stars[1].population = 0;
       }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game g = handWorld();
    c.damage(g);
    const LocalScene s = build(g, c.star);
    EXPECT_TRUE(s.active);
    for (const LocalBody& b : s.bodies) {
      EXPECT_TRUE(std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.z));
      EXPECT_GT(b.orbitRadius, 0.0);
      EXPECT_TRUE(std::isfinite(b.angularSpeed));
    }
    for (const LocalRock& r : s.rocks) {
      EXPECT_GT(r.orbitRadius, 0.0);
      EXPECT_TRUE(std::isfinite(r.orbitSpeed) && std::isfinite(r.x));
      EXPECT_TRUE(r.element >= 0 && r.element < static_cast<int>(elementCount()));
    }
    for (const LocalCraft& c2 : s.craft) {
      EXPECT_TRUE(c2.faction >= -1 && c2.faction < static_cast<int>(g.factions.size()));
      EXPECT_TRUE(std::isfinite(c2.x) && std::isfinite(c2.y));
    }
    if (s.star >= 0) {
      EXPECT_EQ(systemFault(g, s.star, s), "");
    }
  }
}

TEST(LocalGeneration, StartsAndCraftAreMovedOutOfBodies) {
  // A populated black hole without planets: left at 2.8 x 2 units, the start
  // would lie inside the station's orbit band.
  const Game g = handWorld(200);
  int checked = 0;
  Game hole = g;
  for (ClusterStar& s : hole.cluster.stars) s.kind = StarKind::BlackHole;
  for (int star = 0; star < 200; ++star) {
    const LocalScene s = build(hole, star);
    if (planetCount(s) != 0) continue;
    const LocalBody* st = station(s);
    ASSERT_NE(st, nullptr);
    EXPECT_DOUBLE_EQ(st->orbitRadius, 2.0 + 21.0);
    const double d = distance(s.position[0], s.position[1], s.position[2], st->x, st->y, st->z);
    EXPECT_GE(d, st->radius + 20 - 1e-9);
    EXPECT_EQ(s.position[1], 0.0);
    EXPECT_EQ(s.position[2], 0.0);
    EXPECT_EQ(systemFault(hole, star, s), "");
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

namespace {

// Starts a moon swept through within ten seconds of the ship left alone
// there, while starts were kept clear of the bodies only where they stood
// when the scene began: in worlds of 200 stars, the seed and the star; the
// last two beside the station after docking there.
struct LeftAloneCase {
  unsigned seed;
  int star;
  bool besideStation;
};
constexpr LeftAloneCase LEFT_ALONE_CASES[] = {{1, 99, false}, {1, 161, false}, {11, 27, false}, {25, 79, false},
                                              {55, 84, false}, {9, 26, true},  {33, 111, true}};

// Starts the flight keeps clear for its whole first thirty seconds, each
// with what makes it worth watching, checked where the generation begins
// (the placed start, or straight above the body docked at): a belt rock
// passes within the margin there and no body does; nothing passes there in
// the first ten seconds and something does later; or both.
struct ClearStartCase {
  unsigned seed;
  int star;
  int beside;  // the body docked at, -1 for the flight's own start (or BESIDE_THE_STATION)
  bool beltRock;
  bool afterTenSeconds;
};
constexpr ClearStartCase CLEAR_START_CASES[] = {
    {1, 142, -1, true, false},  {33, 102, -1, true, false}, {55, 86, -1, true, false},
    {33, 109, -1, true, true},  {11, 100, -1, false, true}, {33, 42, -1, false, true},
    {25, 44, 0, false, true},   {1, 109, 2, false, true}};
constexpr int BESIDE_THE_STATION = -2;

const Game& leftAloneWorld(unsigned seed) {
  switch (seed) {
    case 1: return builtWorld<1, 200>();
    case 9: return builtWorld<9, 200>();
    case 11: return builtWorld<11, 200>();
    case 25: return builtWorld<25, 200>();
    case 33: return builtWorld<33, 200>();
    default: return builtWorld<55, 200>();
  }
}

}  // namespace

TEST(LocalGeneration, AShipLeftAloneAtItsStartMeetsNoBodyForTenSeconds) {
  for (const LeftAloneCase& c : LEFT_ALONE_CASES) {
    SCOPED_TRACE("seed " + std::to_string(c.seed) + " star " + std::to_string(c.star));
    Game g = leftAloneWorld(c.seed);
    LocalScene s = build(g, c.star);
    const LocalVec placed = placedStart(g.cluster.stars[static_cast<size_t>(c.star)]);
    if (c.besideStation) {
      const LocalBody* st = station(s);
      ASSERT_NE(st, nullptr);
      const int body = static_cast<int>(st - s.bodies.data());
      localStartBeside(s, body);
      // Straight above or below the station, within docking reach.
      EXPECT_EQ(s.position[0], st->x);
      EXPECT_EQ(s.position[1], st->y);
      EXPECT_LE(std::abs(s.position[2] - st->z), st->radius + LOCAL_DOCK_REACH);
    } else {
      // Moved out from the star along the line through the placed start,
      // and not far.
      EXPECT_GT(s.position[0], placed[0]);
      EXPECT_LT(s.position[0], placed[0] + 300.0);
      EXPECT_EQ(s.position[1], 0.0);
      EXPECT_EQ(s.position[2], 0.0);
      EXPECT_EQ(systemFault(g, c.star, s), "");
    }
    const LocalScene start = s;
    const LeftAlone r = leftAloneTenSeconds(g, s);
    EXPECT_GT(r.nearest, 0.0);
    EXPECT_FALSE(r.struck);
    if (c.besideStation) continue;
    // Then the stick held forward for half a minute, straight on along the
    // nose, from there or at once: no body in the way.
    const LeftAlone later = flyStraightOn(g, s, 30.0, true);
    EXPECT_GT(later.nearest, 0.0);
    EXPECT_FALSE(later.struck);
    Game fresh = leftAloneWorld(c.seed);
    LocalScene again = start;
    const LeftAlone atOnce = flyStraightOn(fresh, again, 30.0, true);
    EXPECT_GT(atOnce.nearest, 0.0);
    EXPECT_FALSE(atOnce.struck);
  }
}

TEST(LocalGeneration, AShipLeftAloneAtItsStartKeepsClearOfEveryBodyAndRockForThirtySeconds) {
  // The starts above where a moon swept through the ship, then the starts
  // that a belt rock or a later pass would reach.
  std::vector<ClearStartCase> cases;
  for (const LeftAloneCase& c : LEFT_ALONE_CASES)
    cases.push_back({c.seed, c.star, c.besideStation ? BESIDE_THE_STATION : -1, false, false});
  cases.insert(cases.end(), std::begin(CLEAR_START_CASES), std::end(CLEAR_START_CASES));
  for (ClearStartCase c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.seed) + " star " + std::to_string(c.star) + " beside " +
                 std::to_string(c.beside));
    const Game& g = leftAloneWorld(c.seed);
    LocalScene s = build(g, c.star);
    if (c.beside == BESIDE_THE_STATION) {
      ASSERT_NE(station(s), nullptr);
      c.beside = static_cast<int>(station(s) - s.bodies.data());
    }
    LocalScene first = s;
    if (c.beside >= 0) {
      ASSERT_LT(static_cast<size_t>(c.beside), s.bodies.size());
      const LocalBody& b = s.bodies[static_cast<size_t>(c.beside)];
      ASSERT_TRUE(b.dockable);
      first.position = {b.x, b.y, b.z + b.radius + LOCAL_BESIDE_GAP};
      localStartBeside(s, c.beside);
    } else {
      first.position = placedStart(g.cluster.stars[static_cast<size_t>(c.star)]);
    }
    const StartPasses there = passesOfAStartLeftAlone(first, c.beside);
    if (c.beltRock) {
      ASSERT_GT(there.bodies.distance, START_CLEAR_MARGIN) << "first spot: " << passText(there.bodies);
      ASSERT_LE(there.rocks.distance, START_CLEAR_MARGIN) << "no belt rock passes the first spot";
    }
    if (c.afterTenSeconds) {
      const StartPasses early = passesOfAStartLeftAlone(first, c.beside, 10.0);
      ASSERT_GT(early.nearest().distance, START_CLEAR_MARGIN) << "early: " << passText(early.nearest());
      ASSERT_LE(there.nearest().distance, START_CLEAR_MARGIN) << "nothing passes the first spot in 30 s";
    }
    const StartPasses p = passesOfAStartLeftAlone(s, c.beside);
    EXPECT_GT(p.bodies.distance, START_CLEAR_MARGIN - 1e-9) << passText(p.bodies);
    EXPECT_GT(p.rocks.distance, START_CLEAR_MARGIN - 1e-9) << passText(p.rocks);
    if (c.beside >= 0) {
      EXPECT_GT(p.beside.distance, 0.0) << passText(p.beside);
    }
  }
}

TEST(LocalGeneration, SameSeedAndStarGiveTheSameSceneWhateverElseChanged) {
  Game g = handWorld();
  const std::mt19937 rngBefore = rng;
  const uint64_t system = sceneHash(build(g, 0));
  const uint64_t deep = sceneHash(build(g, -1));
  EXPECT_EQ(sceneHash(build(g, 0)), system);
  EXPECT_EQ(rng, rngBefore);

  g.time = 812.5;
  g.pushNews("something happened", 2);
  g.markets.resize(4);
  g.markets[0].prices.assign(elementCount(), 3.0);
  g.markLocalRadioClaimed(3, 0);
  g.agents[1].credits = 1e9;
  g.factions[0].treasury = -4;
  EXPECT_EQ(sceneHash(build(g, 0)), system);
  EXPECT_EQ(sceneHash(build(g, -1)), deep);

  // Pinned: a change of draw order or of a formula fails here.
  EXPECT_EQ(system, 4179161675171920334u) << "system hash";
  EXPECT_EQ(deep, 7679635374279119263u) << "deep-space hash";
  EXPECT_EQ(sceneHash(build(g, 1)), 9685996284476548861u) << "star with agents";
}

TEST_F(SetUpWorld, KnownStartsOfWholeWorldsMeetNoBodyForTenSeconds) {
  // The start star of seed 1962397935 (where the tutorial sends a new
  // player), and other stars of it and of seed 42, where a moon swept
  // through the ship left alone within ten seconds; and, at seed 42's
  // star 4208, the start beside its station after docking there.
  const Game& big = builtWorld<1962397935u, 8192>();
  ASSERT_EQ(big.agents[static_cast<size_t>(big.playerAgent)].star, 4674);
  EXPECT_EQ(big.cluster.stars[4674].name, "Gofiss-4674");
  struct Case {
    const Game* world;
    int star;
    bool besideStation;
  };
  for (const Case c : {Case{&big, 4674, false}, Case{&big, 3676, false}, Case{&big, 5814, false},
                       Case{&big, 7020, false}, Case{world, 852, false}, Case{world, 7804, false},
                       Case{world, 4208, true}}) {
    SCOPED_TRACE("seed " + std::to_string(c.world->seed) + " star " + std::to_string(c.star));
    Game g = *c.world;
    LocalScene s = build(g, c.star);
    if (c.besideStation) {
      const LocalBody* st = station(s);
      ASSERT_NE(st, nullptr);
      localStartBeside(s, static_cast<int>(st - s.bodies.data()));
    }
    const LeftAlone r = leftAloneTenSeconds(g, s);
    EXPECT_GT(r.nearest, 0.0);
    EXPECT_FALSE(r.struck);
    EXPECT_FALSE(s.destroyed && s.alert == "FATAL COLLISION");
  }
}

TEST_F(SetUpWorld, EveryStartOfThreeWholeWorldsKeepsClearForThirtySeconds) {
  // Every system of three worlds, from its start and beside each body that
  // docks, kept clear of the star, every body and every belt rock for the
  // first thirty seconds (the body docked at need only stay off the ship,
  // passesOfAStartLeftAlone); from every start that moved clear of an orbit, thrust held
  // straight on for half a minute, at once or after ten seconds, meets no
  // body either; and at seed 42 every start that was clear where the scene
  // placed it is still there and the whole scene as it was (a digest of
  // those scenes, pinned: nothing else of them changed). The bodies and
  // rocks are placed every fifth frame (50 ms), which keeps the walk as
  // quick as a ten-second watch of every frame: the quickest, a far moon of
  // a large planet, moves under 7 units in that time, so a pass near the
  // 20 units of the margin is seen within 0.3 units of its nearest (the
  // starts above are watched every frame).
  constexpr int WALK_FRAMES = 5;
  for (const Game* g : {world, &builtWorld<7, 8192>(), &builtWorld<1962397935u, 8192>()}) {
    ASSERT_EQ(g->starCount(), 8192);
    int moved = 0, besides = 0;
    std::uint64_t kept = 1469598103934665603u;
    LocalScene s;
    for (int star = 0; star < g->starCount(); ++star) {
      buildLocalScene(*g, star, s);
      const StartPasses p = passesOfAStartLeftAlone(s, -1, 30.0, WALK_FRAMES);
      if (!(p.nearest().distance > START_CLEAR_MARGIN - 1e-9))
        ADD_FAILURE() << "seed " << g->seed << " star " << star << ": " << passText(p.nearest());
      if (s.position == placedStart(g->cluster.stars[static_cast<size_t>(star)])) {
        kept = (kept ^ sceneHash(s)) * 1099511628211u;
      } else {
        ++moved;
        for (const double from : {0.0, 10.0})
          if (const double d = nearestThrustingOn(s, from); !(d > 0.0))
            ADD_FAILURE() << "seed " << g->seed << " star " << star << " thrust from " << from << " s: " << d;
      }
      for (size_t b = 0; b < s.bodies.size(); ++b) {
        if (!s.bodies[b].dockable) continue;
        LocalScene beside = s;
        localStartBeside(beside, static_cast<int>(b));
        const StartPasses q = passesOfAStartLeftAlone(beside, static_cast<int>(b), 30.0, WALK_FRAMES);
        if (!(q.nearest().distance > START_CLEAR_MARGIN - 1e-9) || !(q.beside.distance > 0.0))
          ADD_FAILURE() << "seed " << g->seed << " star " << star << " beside " << b << ": "
                        << passText(q.nearest()) << "; " << passText(q.beside);
        ++besides;
      }
    }
    std::printf("seed %u: %d of 8192 starts moved clear of an orbit, %d starts beside a body checked\n", g->seed,
                moved, besides);
    EXPECT_LT(moved, 8192 / 20);
    if (g->seed == 42) {
      EXPECT_EQ(kept, 11705520987468929119u) << "scenes whose start stayed where it was placed";
    }
  }
}

TEST_F(SetUpWorld, EveryStarOfTheSeed42WorldGivesASoundScene) {
  const Game& g = *world;
  ASSERT_EQ(g.starCount(), 8192);
  LocalScene s;
  int stations = 0, moons = 0, agentCraft = 0, nebulae = 0, wanted = 0;
  for (int star = 0; star < g.starCount(); ++star) {
    buildLocalScene(g, star, s);
    const std::string fault = systemFault(g, star, s);
    if (!fault.empty()) {
      ADD_FAILURE() << "star " << star << ": " << fault;
      break;
    }
    stations += station(s) != nullptr;
    moons += countKind(s, LocalBodyKind::Moon);
    nebulae += s.nebulaDensity > 0;
    for (const LocalCraft& c : s.craft) {
      agentCraft += c.agent >= 0;
      wanted += c.wanted;
    }
  }
  // The walk saw every kind of thing it checks.
  EXPECT_GT(stations, 0);
  EXPECT_GT(moons, 0);
  EXPECT_GT(agentCraft, 0);
  EXPECT_GT(nebulae, 0);
  EXPECT_GT(wanted, 0);

  buildLocalScene(g, -1, s);
  EXPECT_TRUE(s.bodies.empty() && s.rocks.empty());
  for (const LocalCraft& c : s.craft) EXPECT_FALSE(c.pirate);
  EXPECT_LE(s.craft.size(), 2u);
  EXPECT_TRUE(s.signals.size() >= 4 && s.signals.size() <= 7);
  for (const LocalSignal& sig : s.signals) EXPECT_EQ(signalFault(sig), "");
  EXPECT_EQ(s.trafficTimer, 4.0);

  // A set-up world's scene repeats too.
  LocalScene again;
  buildLocalScene(g, 4321, s);
  buildLocalScene(g, 4321, again);
  EXPECT_EQ(sceneHash(s), sceneHash(again));
}
