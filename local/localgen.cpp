#include "local/localgen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "game/game.h"
#include "local/localrandom.h"
#include "world/element.h"
#include "world/ship.h"

namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;

}  // namespace

int localClampedElement(int element) {
  const int count = static_cast<int>(elementCount());
  return std::clamp(element, 0, count - 1);
}

namespace {

// Places a body at its orbit position at time 0 around its parent.
void placeAtTimeZero(LocalScene& scene, LocalBody& body) { localPlaceBody(scene.bodies, body, 0.0); }

// The fastest the player's ship flies in a scene.
constexpr double PLAYER_TOP_SPEED = 140.0;

// The player's limits from the flown ship and the shield left over.
void setPlayerLimits(const Game& game, LocalScene& scene) {
  if (!game.validAgent(game.playerAgent)) {
    scene.maxSpeed = 95.0;
    scene.acceleration = 30.0;
    scene.maxShield = 22.0;
    scene.detectorTier = 0;
  } else {
    const Ship& ship = game.agents[game.playerAgent].ship;
    const double v = 300.0 * ship.maxSpeed;
    if (v >= PLAYER_TOP_SPEED) {
      scene.maxSpeed = PLAYER_TOP_SPEED;
      scene.acceleration = 49.0;
    } else if (!(v > 60.0)) {
      scene.maxSpeed = 60.0;
      scene.acceleration = 21.0;
    } else {
      scene.maxSpeed = v;
      scene.acceleration = 0.35 * v;
    }
    // Armour below 0 (a damaged record) gives no less than the bare 22.
    scene.maxShield = 22.0 + 1.5 * std::max(ship.armor, 0.0);
    scene.detectorTier = game.sensorBonus >= 1.2 ? 2 : game.sensorBonus >= 1.08 ? 1 : 0;
  }
  const double f = game.shieldFraction;
  scene.shieldRegenDelay = 0.0;
  scene.shield = f >= 0.0 ? std::min(1.0, f) * scene.maxShield : 0.0;
}

// The nebula of a system or of deep space, once its chance has been drawn
// and taken.
void drawNebula(LocalRandom& random, LocalScene& scene) {
  const double u = random.unit();
  scene.nebulaDensity = 0.25 + (0.7 - 0.25) * u;
  const std::uint32_t r = random.raw();
  static const LocalRgb colours[4] = {{40, 90, 120}, {110, 50, 120}, {120, 80, 40}, {60, 60, 130}};
  scene.nebulaColor = colours[r >> 30];
}

// One radio signal at a point.
void makeSignal(const Game& game, int star, LocalRandom& random, LocalScene& scene, double x, double y,
                double z) {
  const int idx = static_cast<int>(scene.signals.size());
  const int elements = static_cast<int>(elementCount());
  LocalSignal s;
  s.x = x;
  s.y = y;
  s.z = z;
  s.kind = static_cast<int>(random.raw() >> 30);
  const double tierDraw = random.unit();
  s.tier = tierDraw < 0.6 ? 0 : tierDraw < 0.9 ? 1 : 2;
  s.strength = 0.35 + 0.65 * random.unit();
  // By kind: label, credits, research, whether it carries an element, and
  // the loot amount; each range is low + span x U, drawn in this order.
  struct Loot {
    const char* label;
    double credits, creditSpan, research, researchSpan;
    bool element;
    double amount, amountSpan;
  };
  static const Loot loot[4] = {
      {"DERELICT", 350, 350, 1, 3, true, 8, 16},
      {"SUPPLY CACHE", 150, 250, 1, 2, true, 12, 18},
      {"DISTRESS CALL", 500, 500, 2, 3, false, 0, 0},
      {"ANOMALY", 100, 150, 8, 12, false, 0, 0},
  };
  const Loot& l = loot[s.kind];
  s.label = l.label;
  s.credits = l.credits + l.creditSpan * random.unit();
  s.research = l.research + l.researchSpan * random.unit();
  if (l.element) {
    if (elements > 0) s.element = random.between(0, elements - 1);
    s.amount = l.amount + l.amountSpan * random.unit();
  }
  s.credits *= 1.0 + 0.6 * s.tier;
  s.research *= 1.0 + s.tier;
  s.claimed = game.localRadioClaimed(star, idx);
  s.revealed = false;
  scene.signals.push_back(std::move(s));
}

// The two kinds of ambient craft, which exist only in their scene.
struct AmbientKind {
  const char* label;
  int role;
  LocalRgb color;
  double maxSpeed, acceleration, hull, shield, heavyWeapons, lightWeapons, armor;
};
constexpr AmbientKind AMBIENT_TRADER{"TRADER", LocalCraftRole::Trader, {90, 200, 235}, 50, 15, 40, 12, 6, 4, 4};
constexpr AmbientKind AMBIENT_PIRATE{"PIRATE", LocalCraftRole::Pirate, {230, 90, 80}, 70, 21, 50, 15, 10, 6, 5};

// An ambient craft of that kind, before it is placed.
LocalCraft ambientCraft(const AmbientKind& k) {
  LocalCraft c;
  c.label = k.label;
  c.role = k.role;
  c.pirate = k.role == LocalCraftRole::Pirate;
  c.faction = -1;
  c.agent = -1;
  c.color = k.color;
  c.maxSpeed = k.maxSpeed;
  c.acceleration = k.acceleration;
  c.hull = c.maxHull = k.hull;
  c.shield = c.maxShield = k.shield;
  c.heavyWeapons = k.heavyWeapons;
  c.lightWeapons = k.lightWeapons;
  c.armor = k.armor;
  return c;
}

// Three draws: a distance from 1.3 star radii out to `reach`, an angle, and a
// height within 20 of the plane.
void placeInSystem(LocalRandom& random, LocalCraft& c, double starRadius, double reach) {
  const double d = 1.3 * starRadius + (reach - 1.3 * starRadius) * random.unit();
  const double g = TWO_PI * random.unit();
  c.x = d * std::cos(g);
  c.y = d * std::sin(g);
  c.z = 40.0 * random.unit() - 20.0;
}

void steerTo(LocalCraft& c, const LocalBody& b) {
  c.waypointX = b.x;
  c.waypointY = b.y;
  c.waypointZ = b.z;
}

// One draw: a body picked among all bodies so far.
const LocalBody& randomBody(LocalRandom& random, const LocalScene& scene) {
  return scene.bodies[random.between(0, static_cast<int>(scene.bodies.size()) - 1)];
}

// The ore tables of a system: per class its elements, their deposit weights
// and the running sums, the class weights and medians.
struct OreTables {
  std::vector<double> weight;  // W(e) per element
  std::vector<int> list[4];
  std::vector<double> cumulative[4];
  double classWeight[4] = {0, 0, 0, 0};
  double median[4] = {1, 1, 1, 1};
  double total = 0.0;
};

void buildOreTables(const ClusterStar& s, double w, OreTables& t) {
  const auto& defs = elementDefinitions();
  const int count = static_cast<int>(defs.size());
  const int deposits = static_cast<int>(s.deposits.size());
  std::vector<double> weights[4];
  t.weight.assign(count, 1.0);
  for (int e = 0; e < count; ++e) {
    const int c = rockClass(e);
    double we = 1.0;
    if (e < deposits) {
      const ElementDefinition& d = defs[e];
      const double a = d.massNumber > 0.0 ? d.massNumber : 1.0;
      const double mass = s.deposits[e].amount * resourceUnitMassByIndex(e);
      we = std::max(1e-9, std::max(d.density, 0.02) * mass * std::max(d.nuclearStability, 0.001) *
                              (1.0 - std::exp(-a / 24.0)));
    }
    t.weight[e] = we;
    t.list[c].push_back(e);
    weights[c].push_back(we);
    const double before = t.cumulative[c].empty() ? 0.0 : t.cumulative[c].back();
    t.cumulative[c].push_back(before + we);
  }
  int rich[4] = {0, 0, 0, 0};
  for (int e : s.richElements)
    if (e >= 0 && e < count) ++rich[rockClass(e)];
  t.classWeight[RockClass::Silicate] = 1.6 + 0.9 * rich[RockClass::Silicate];
  t.classWeight[RockClass::Ice] = 0.5 + 1.8 * (1.0 - w) + 0.9 * rich[RockClass::Ice];
  t.classWeight[RockClass::Carbon] = 0.8 + 0.9 * rich[RockClass::Carbon];
  t.classWeight[RockClass::Metal] = 0.5 + 2.6 * w + 0.9 * rich[RockClass::Metal];
  t.total = 0.0;
  for (int c = 0; c < 4; ++c) {
    if (t.list[c].empty()) t.classWeight[c] = 0.0;
    t.total += t.classWeight[c];
    if (weights[c].empty()) {
      t.median[c] = 1.0;
    } else {
      std::vector<double> sorted = weights[c];
      std::sort(sorted.begin(), sorted.end());
      t.median[c] = std::max(sorted[sorted.size() / 2], 1e-9);
    }
  }
}

// The base element of a rock.
int baseRockElement(const ClusterStar& s, LocalRandom& random) {
  const auto& defs = elementDefinitions();
  const int count = static_cast<int>(defs.size());
  if (!s.richElements.empty()) {
    const int k = random.between(0, static_cast<int>(s.richElements.size()) - 1);
    const int e = s.richElements[k];
    if (e < 0 || count == 0) return 0;
    return std::min(e, count - 1);
  }
  if (count == 0) return 0;
  const int k = random.between(0, count - 1);
  for (int i = 0; i < count; ++i) {
    const int e = (k + i) % count;
    if (defs[e].metalFraction > 0.6) return e;
  }
  return std::min(25, count - 1);
}

// The deposit-weighted element of rock j, without draws.
int weightedRockElement(const OreTables& t, int j, int base) {
  if (!(t.total > 0.0)) return base;
  const double h = localHash(78.233 * j + 12.9898) * t.total;
  int cls = RockClass::Silicate;
  double running = 0.0;
  for (int c = 0; c < 4; ++c) {
    running += t.classWeight[c];
    if (running > h) {
      cls = c;
      break;
    }
  }
  const std::vector<int>& list = t.list[cls];
  if (list.empty()) return base;
  const std::vector<double>& cum = t.cumulative[cls];
  const double v = localHash(39.425 * j + 7.311) * cum.back();
  const auto it = std::lower_bound(cum.begin(), cum.end(), v);
  const size_t i = it == cum.end() ? cum.size() - 1 : static_cast<size_t>(it - cum.begin());
  return list[i];
}

// What the steps after the star read of a system: its star, the source factor
// held to its range, the planets' spacing, the star's radius, the metal
// weight, the planets' count and the outer radius.
struct SystemLayout {
  const ClusterStar& star;
  double q = 0.0;
  double spacing = 0.0;
  double starRadius = 0.0;
  double w = 0.0;
  int planets = 0;
  double outer = 0.0;
};

// The star, without draws: its radius and colour, and the planets' spacing
// (wider around a giant). The source factor is held to its generated range
// so that a damaged value cannot make radii zero or negative.
void placeStar(SystemLayout& sys, LocalScene& scene) {
  double q = sys.star.qcSourceFactor;
  q = q >= 0.22 ? std::min(q, 1.17) : 0.22;
  const double base = 100.0 * q + 260.0;
  sys.q = q;
  sys.spacing = base;
  scene.hasStar = true;
  switch (sys.star.kind) {
    case StarKind::NeutronStar:
      scene.starRadius = 4.0;
      scene.starColor = {190, 210, 255};
      break;
    case StarKind::BlackHole:
      scene.starRadius = 2.0;
      scene.starColor = {30, 15, 50};
      break;
    case StarKind::WhiteDwarf:
      scene.starRadius = 8.0;
      scene.starColor = {255, 255, 255};
      break;
    case StarKind::Giant:
      scene.starRadius = 2.5 * base;
      scene.starColor = {255, 120, 80};
      sys.spacing = 2.5 * base;
      break;
    default:
      scene.starRadius = base;
      scene.starColor = {255, 232, localChannel(60.0 * q + 150.0)};
      break;
  }
  sys.starRadius = scene.starRadius;
  sys.w = std::clamp((q - 0.22) / 0.95, 0.0, 1.0);
}

// A planet's kind from its draw k, by its place: the first, the inner, the
// middle or the outer planets (t falls from 1 at the first to 0 at the last).
int planetKind(int i, double t, double k) {
  if (i == 0) return k >= 0.85 ? LocalBodyKind::GasGiant : LocalBodyKind::RockyPlanet;
  if (t > 0.6) return k >= 0.7 ? LocalBodyKind::GasGiant : LocalBodyKind::RockyPlanet;
  if (t > 0.3) {
    return k < 0.5    ? LocalBodyKind::GasGiant
           : k >= 0.75 ? LocalBodyKind::IcePlanet
                       : LocalBodyKind::RockyPlanet;
  }
  return k < 0.7 ? LocalBodyKind::IcePlanet : LocalBodyKind::GasGiant;
}

// A rocky planet: four draws, its radius and a colour warmer inward and
// greyer around a metal-rich star.
void drawRockyPlanet(LocalRandom& random, LocalBody& b, double t, double w) {
  b.radius = 6.0 + 8.0 * random.unit();
  const double ur = random.unit();
  const double r = std::max(0.0, (80.0 + 160.0 * ur) * (0.6 + 0.4 * t));
  const double ug = random.unit();
  const double g = std::max(0.0, (0.8 + 0.2 * t) * (70.0 + 150.0 * ug) * (1.0 - 0.3 * w));
  const double ub = random.unit();
  const double bl = std::min(255.0, (1.0 - 0.4 * t) * (60.0 + 140.0 * ub) * (1.0 - 0.4 * w));
  b.color = {localChannel(r), localChannel(g), localChannel(bl)};
}

// An ice planet: its radius, a pale colour, and by chance blue swapped with
// red or green.
void drawIcePlanet(LocalRandom& random, LocalBody& b) {
  b.radius = 9.0 + 9.0 * random.unit();
  double r = 120.0 + 120.0 * random.unit();
  double g = 160.0 + 95.0 * random.unit();
  double bl = 180.0 + 75.0 * random.unit();
  if (random.unit() < 0.35) {
    if (random.unit() < 0.5)
      std::swap(r, bl);
    else
      std::swap(g, bl);
  }
  b.color = {localChannel(r), localChannel(g), localChannel(bl)};
}

// A gas giant: its radius, a colour from hue, saturation and value (scaled
// back into range), and by chance a ring.
void drawGasGiant(LocalRandom& random, LocalBody& b) {
  b.radius = 18.0 + 24.0 * random.unit();
  const double h = TWO_PI * random.unit();
  const double sat = 0.4 + 0.6 * random.unit();
  const double v = 150.0 + 105.0 * random.unit();
  double r = (std::cos(h) * sat + 1.0) * v;
  double g = (std::cos(h - 2.09439) * sat + 1.0) * v;
  double bl = (std::cos(h + 2.09439) * sat + 1.0) * v;
  const double largest = std::max({r, g, bl});
  if (largest > 255.0) {
    r *= 255.0 / largest;
    g *= 255.0 / largest;
    bl *= 255.0 / largest;
  }
  b.color = {localChannel(r), localChannel(g), localChannel(bl)};
  if (random.unit() < 0.55) {
    b.ringInner = (1.4 + 0.3 * random.unit()) * b.radius;
    b.ringOuter = (1.4 + 0.5 * random.unit()) * b.ringInner;
  }
}

// Up to ten planets, each orbit further out than the last; then the outer
// radius (the last planet's orbit) and the largest rocky planet made
// dockable.
void drawPlanets(SystemLayout& sys, LocalRandom& random, LocalScene& scene) {
  const int n = static_cast<int>(random.raw() % 11u);
  double a = 1.05 + 0.2 * random.unit();
  for (int i = 0; i < n; ++i) {
    LocalBody b;
    a = a + 0.25 + 0.4 * random.unit();
    b.orbitRadius = sys.spacing * a;
    b.phase = TWO_PI * random.unit();
    b.angularSpeed = 40.0 / std::pow(b.orbitRadius, 1.5);
    b.inclination = 0.8 * random.unit() - 0.4;
    const double t = 1.0 - static_cast<double>(i) / static_cast<double>(std::max(1, n - 1));
    b.kind = planetKind(i, t, random.unit());
    if (b.kind == LocalBodyKind::RockyPlanet)
      drawRockyPlanet(random, b, t, sys.w);
    else if (b.kind == LocalBodyKind::IcePlanet)
      drawIcePlanet(random, b);
    else
      drawGasGiant(random, b);
    b.name = sys.star.name + "-" + std::to_string(i + 1);
    b.parent = -1;
    b.dockable = false;
    placeAtTimeZero(scene, b);
    scene.bodies.push_back(std::move(b));
  }
  sys.planets = n;
  sys.outer = n > 0 ? scene.bodies[n - 1].orbitRadius : 1.5 * sys.starRadius;
  int dockPlanet = -1;
  for (int i = 0; i < n; ++i) {
    const LocalBody& b = scene.bodies[i];
    if (b.kind != LocalBodyKind::RockyPlanet) continue;
    if (dockPlanet < 0 || b.radius > scene.bodies[dockPlanet].radius) dockPlanet = i;
  }
  if (dockPlanet >= 0) scene.bodies[dockPlanet].dockable = true;
}

// The belt's radius: near the star where there is at most one planet, else
// midway between two neighbouring planets. The first draw is taken either
// way.
double drawBeltRadius(const SystemLayout& sys, LocalRandom& random, const LocalScene& scene) {
  const double beltDraw = random.unit();
  const int n = sys.planets;
  if (n <= 1) return (1.3 + 0.7 * beltDraw) * sys.starRadius;
  const int k = random.between(0, n - 2);
  return 0.5 * (scene.bodies[k].orbitRadius + scene.bodies[k + 1].orbitRadius);
}

// The rock belt: 45 to 89 rocks, each with seven draws of its own before
// its element, its grade against its class's median and its ore.
void drawRockBelt(const SystemLayout& sys, double belt, LocalRandom& random, LocalScene& scene) {
  const ClusterStar& cs = sys.star;
  const double S = sys.starRadius;
  OreTables ore;
  buildOreTables(cs, sys.w, ore);
  static const double classFactor[4] = {1.0, 0.9, 0.8, 1.5};
  const double richness = 0.6 + 0.8 * std::clamp((cs.oreRichness - 0.45) / 1.5, 0.0, 1.0);
  const int elements = static_cast<int>(elementCount());

  const int rockCount = 45 + static_cast<int>(random.raw() % 45u);
  scene.rocks.reserve(rockCount);
  for (int j = 0; j < rockCount; ++j) {
    const double u1 = random.unit();
    const double u2 = random.unit();
    const double u3 = random.unit();
    const double u4 = random.unit();
    const double u5 = random.unit();
    const double u6 = random.unit();
    const double u7 = random.unit();
    LocalRock rock;
    const double th = TWO_PI * u1;
    rock.z = 50.0 * u3 - 25.0;
    rock.spinAngle = 6.2831853 * u4;
    rock.spinSpeed = 1.2 * u5 - 0.6;
    rock.radius = 1.5 + 3.0 * u6;
    const double oreBase = 20.0 + 100.0 * u7;
    // A belt around a small star keeps its rocks clear of the star itself.
    const double r = std::max(belt + 90.0 * u2 - 45.0, S + rock.radius + 10.0);

    const int baseElement = baseRockElement(cs, random);
    const int element = weightedRockElement(ore, j, baseElement);
    rock.element = element;
    const bool known = element >= 0 && element < elements;
    const int cls = known ? rockClass(element) : RockClass::Silicate;
    const double we = known ? ore.weight[element] : 1.0;
    rock.grade = std::clamp(we / ore.median[cls], 0.02, 2.5);
    rock.ore = classFactor[cls] * richness * oreBase;

    const double tint = 0.86 + 0.24 * localHash(12.9898 * j + 3.14159);
    double ar = 0, ag = 0, ab = 0, gloss = 0;
    rockAppearance(element, ar, ag, ab, gloss);
    rock.color = {localChannel(ar * tint), localChannel(ag * tint), localChannel(ab * tint)};
    rock.gloss = gloss;

    rock.orbitRadius = r;
    rock.orbitAngle = th;
    rock.orbitSpeed = 0.18 * 40.0 / std::pow(std::max(r, 1.0), 1.5);
    rock.x = r * std::cos(th);
    rock.y = r * std::sin(th);
    rock.breakTimer = 0.0;
    rock.destroyed = false;
    scene.rocks.push_back(rock);
  }
}

// The station of an inhabited system, kept 12 units clear of the star's and
// the planets' surfaces (visiting craft park in that gap); two draws.
void placeStation(const SystemLayout& sys, LocalRandom& random, LocalScene& scene) {
  const double S = sys.starRadius;
  const int n = sys.planets;
  LocalBody st;
  st.kind = LocalBodyKind::Station;
  st.parent = -1;
  st.dockable = true;
  st.radius = 9.0;
  st.color = {200, 205, 215};
  st.name = sys.star.name + " STATION";
  double orbit = n > 0 ? scene.bodies[0].orbitRadius + 40.0 : 1.2 * S;
  const double clearance = st.radius + 12.0;
  if (orbit < S + clearance) orbit = S + clearance;
  for (int i = 0; i < n; ++i) {
    const LocalBody& p = scene.bodies[i];
    if (std::abs(orbit - p.orbitRadius) < p.radius + clearance) orbit = p.orbitRadius + p.radius + clearance;
  }
  st.orbitRadius = orbit;
  st.phase = TWO_PI * random.unit();
  st.angularSpeed = 40.0 / std::pow(orbit, 1.5);
  st.inclination = 0.1 * random.unit() - 0.05;
  placeAtTimeZero(scene, st);
  scene.bodies.push_back(std::move(st));
}

// The craft of agent i as the scene shows it, before it is placed: its role
// from the agent's, its speed, hull, weapons and shield from the ship, its
// colour from its faction.
LocalCraft agentCraft(const Game& game, int i) {
  const Agent& ag = game.agents[i];
  const Ship& ship = ag.ship;
  LocalCraft c;
  c.agent = i;
  c.faction = game.validFaction(ship.owner) ? ship.owner : -1;
  c.label = ag.role;
  if (ag.role == "pirate") {
    c.role = LocalCraftRole::Pirate;
    c.pirate = true;
  } else if (ag.role == "patrol" || ag.role == "military") {
    c.role = LocalCraftRole::Patrol;
  } else if (ag.role == "trader") {
    c.role = LocalCraftRole::Trader;
  } else {
    c.role = LocalCraftRole::Civilian;
  }
  const double v = std::clamp(260.0 * ship.maxSpeed, 35.0, 90.0);
  c.maxSpeed = v;
  c.acceleration = 0.3 * v;
  c.hull = ship.hull;
  c.maxHull = std::max(ship.maxHull, 1.0);
  c.heavyWeapons = ship.heavyWeapons;
  c.lightWeapons = ship.lightWeapons;
  c.armor = ship.armor;
  c.shield = c.maxShield = 1.5 * ship.armor + 0.15 * c.maxHull;
  if (c.faction >= 0) {
    const Faction& f = game.factions[c.faction];
    c.color = {localChannel(f.colorR), localChannel(f.colorG), localChannel(f.colorB)};
  } else {
    c.color = {160, 160, 170};
  }
  return c;
}

// The craft of the Game's agents docked at this star (not the player's; at
// most eight craft in all), each placed and half of them steered to a body.
void placeDockedAgents(const Game& game, int star, const SystemLayout& sys, LocalRandom& random,
                       LocalScene& scene) {
  for (int i = 0; i < static_cast<int>(game.agents.size()) && scene.craft.size() < 8; ++i) {
    if (i == game.playerAgent) continue;
    const Agent& ag = game.agents[i];
    if (ag.star != star || ag.ship.inTransit) continue;
    LocalCraft c = agentCraft(game, i);
    placeInSystem(random, c, sys.starRadius, 100.0 + sys.outer);
    if (!scene.bodies.empty() && random.between(0, 1) == 0) steerTo(c, randomBody(random, scene));
    scene.craft.push_back(std::move(c));
  }
}

// One to three ambient traders, each bound for a body; then up to two
// ambient pirates, some with a price on their head.
void placeAmbientCraft(int star, const SystemLayout& sys, LocalRandom& random, LocalScene& scene) {
  const int traders = 1 + static_cast<int>(random.raw() % 3u);
  for (int i = 0; i < traders; ++i) {
    LocalCraft c = ambientCraft(AMBIENT_TRADER);
    placeInSystem(random, c, sys.starRadius, 80.0 + sys.outer);
    if (!scene.bodies.empty()) steerTo(c, randomBody(random, scene));
    scene.craft.push_back(std::move(c));
  }
  const int pirates = static_cast<int>(random.raw() % 3u);
  for (int p = 0; p < pirates; ++p) {
    LocalCraft c = ambientCraft(AMBIENT_PIRATE);
    placeInSystem(random, c, sys.starRadius, 120.0 + sys.outer);
    const double key = 131.0 * star + p;
    if (localHash(key * 51.017 + 4.271) > 0.6) {
      c.wanted = true;
      const double bountyKey = 197.0 * star + p;
      c.bounty = 250.0 + 25.0 * std::floor(27.0 * localHash(bountyKey * 26.651 + 9.113));
    }
    scene.craft.push_back(std::move(c));
  }
}

// The player's start: 2.8 planet spacings out (2.8 star radii but for the
// small dense stars, whose radius would put the ship against them). Where
// an orbit passes there it moves further out (clearStartOfOrbits), and the
// heading is chosen once every body is in place (aimStart).
void placePlayerStart(const SystemLayout& sys, LocalScene& scene) {
  scene.position = {2.8 * sys.spacing, 0.0, 0.0};
  scene.forward = {-1.0, 0.0, 0.0};
  scene.up = {0.0, 0.0, 1.0};
  scene.velocity = {0.0, 0.0, 0.0};
}

// Two to four signals between the innermost body and a little past the last
// planet (from the star's surface in a system without bodies).
void scatterSignals(const Game& game, int star, const SystemLayout& sys, LocalRandom& random, LocalScene& scene) {
  const int signalCount = random.between(2, 4);
  const double inner = scene.bodies.empty() ? sys.starRadius : scene.bodies[0].orbitRadius;
  for (int i = 0; i < signalCount; ++i) {
    const double az = TWO_PI * random.unit();
    const double el = 0.7 * random.unit() - 0.35;
    const double d = inner + (1.1 * sys.outer - inner) * random.unit();
    makeSignal(game, star, random, scene, d * std::cos(el) * std::cos(az), d * std::cos(el) * std::sin(az),
               d * std::sin(el));
  }
}

// The planets that get moons: the largest, and the largest of the others
// (the first of equals).
std::vector<int> moonHosts(const LocalScene& scene, int n) {
  std::vector<int> hosts;
  if (n == 1) {
    hosts.push_back(0);
  } else if (n > 1) {
    int first = 0;
    for (int i = 1; i < n; ++i)
      if (scene.bodies[i].radius > scene.bodies[first].radius) first = i;
    int second = -1;
    for (int i = 0; i < n; ++i) {
      if (i == first) continue;
      if (second < 0 || scene.bodies[i].radius > scene.bodies[second].radius) second = i;
    }
    hosts.push_back(first);
    hosts.push_back(second);
  }
  return hosts;
}

// One or two grey moons around each host planet, the second further out.
void drawMoons(const SystemLayout& sys, LocalRandom& random, LocalScene& scene) {
  for (int P : moonHosts(scene, sys.planets)) {
    const int m = random.between(1, 2);
    for (int k = 0; k < m; ++k) {
      LocalBody moon;
      moon.radius = 3.0 + 4.0 * random.unit();
      const double u2 = random.unit();
      const double u3 = random.unit();
      moon.orbitRadius = (10.0 + 10.0 * u3) * k + 14.0 + 20.0 * u2 + scene.bodies[P].radius;
      moon.phase = TWO_PI * random.unit();
      moon.angularSpeed = 0.6 + 0.8 * random.unit();
      moon.inclination = 0.5 * random.unit() - 0.25;
      const int grey = 150 + random.between(0, 50);
      moon.color = {localChannel(grey), localChannel(grey), localChannel(grey)};
      moon.kind = LocalBodyKind::Moon;
      moon.parent = P;
      moon.name = scene.bodies[P].name + " MOON " + std::string(1, static_cast<char>('A' + k));
      placeAtTimeZero(scene, moon);
      scene.bodies.push_back(std::move(moon));
    }
  }
}

// Routes between the dockable bodies for every craft but pirates: each is
// steered to a dockable body drawn for it.
void assignRoutes(LocalRandom& random, LocalScene& scene) {
  std::vector<int> docks;
  for (int i = 0; i < static_cast<int>(scene.bodies.size()); ++i)
    if (scene.bodies[i].dockable) docks.push_back(i);
  for (LocalCraft& c : scene.craft) {
    if (c.role == LocalCraftRole::Pirate) continue;
    c.routePhase = 0;
    if (docks.empty()) {
      c.routeBody = -1;
      continue;
    }
    c.routeBody = docks[random.between(0, static_cast<int>(docks.size()) - 1)];
    steerTo(c, scene.bodies[c.routeBody]);
  }
}

// A star system: the nebula by chance, the star, the planets, the belt, the
// station of an inhabited star, the craft, the player's start, the signals,
// the moons, the craft's routes and the time until the first ambient
// traffic, drawing in that order.
void buildSystem(const Game& game, int star, LocalRandom& random, LocalScene& scene) {
  SystemLayout sys{.star = game.cluster.stars[star]};
  if (random.unit() < 0.45) drawNebula(random, scene);
  placeStar(sys, scene);
  drawPlanets(sys, random, scene);
  const double belt = drawBeltRadius(sys, random, scene);
  drawRockBelt(sys, belt, random, scene);
  if (sys.star.population > 0.0) placeStation(sys, random, scene);
  placeDockedAgents(game, star, sys, random, scene);
  placeAmbientCraft(star, sys, random, scene);
  placePlayerStart(sys, scene);
  scatterSignals(game, star, sys, random, scene);
  drawMoons(sys, random, scene);
  assignRoutes(random, scene);
  scene.trafficTimer = 8.0 + 14.0 * random.unit();
}

// Moves a point out along the unit direction (dx, dy, dz) until it lies at
// least `margin` beyond every body's surface at time 0. A ray that leaves a
// sphere never re-enters it, so each body moves it at most once per pass.
void clearOfBodies(const LocalScene& scene, double& x, double& y, double& z, double dx, double dy, double dz,
                   double margin) {
  for (size_t pass = 0; pass <= scene.bodies.size(); ++pass) {
    bool moved = false;
    for (const LocalBody& b : scene.bodies) {
      const double ox = x - b.x, oy = y - b.y, oz = z - b.z;
      const double reach = b.radius + margin;
      const double c = ox * ox + oy * oy + oz * oz - reach * reach;
      if (!(c < 0.0)) continue;
      // Leave the sphere of radius `reach`: |o + t d|^2 = reach^2, t > 0.
      const double half = ox * dx + oy * dy + oz * dz;
      const double t = -half + std::sqrt(half * half - c) + 1e-6;
      x += t * dx;
      y += t * dy;
      z += t * dz;
      moved = true;
    }
    if (!moved) return;
  }
}

// The start's four turns of the nose from the star by `turn` radians: the
// star on the left, on the right, below and above (the start lies on +x).
std::array<LocalVec, 4> startTurns(double turn) {
  const double c = std::cos(turn), s = std::sin(turn);
  return {LocalVec{-c, s, 0.0}, LocalVec{-c, -s, 0.0}, LocalVec{-c, 0.0, s}, LocalVec{-c, 0.0, -s}};
}

// The start faces the star but with the nose turned 0.57 radians past it, so
// that flying straight on misses the star by half its radius and more. The
// star is on the left, or else on the right, below or above: the first of
// these whose straight path keeps 40 units clear of every body at time 0
// (the left when none does).
void aimStart(LocalScene& scene) {
  const std::array<LocalVec, 4> turns = startTurns(0.57);
  const auto clear = [&](const LocalVec& d) {
    for (const LocalBody& b : scene.bodies) {
      const double ox = scene.position[0] - b.x, oy = scene.position[1] - b.y, oz = scene.position[2] - b.z;
      const double reach = b.radius + 40.0;
      const double half = ox * d[0] + oy * d[1] + oz * d[2];
      const double q = ox * ox + oy * oy + oz * oz - reach * reach;
      if (q < 0.0 || (half < 0.0 && half * half - q >= 0.0)) return false;
    }
    return true;
  };
  scene.forward = turns[0];
  for (const LocalVec& d : turns)
    if (clear(d)) {
      scene.forward = d;
      break;
    }
}

// How near a surface anything starts: the player's ship and every craft
// keep this far from the star, the bodies and the belt's rocks.
constexpr double START_MARGIN = 20.0;
// How long, in world seconds from the scene's start, nothing may come within
// START_MARGIN of the player's ship left at rest where it starts: a moon
// goes round its planet in 10.5 seconds at most, so in this time every moon
// has swept its whole orbit.
constexpr double START_CLEAR_SECONDS = 30.0;
// The steps in which the start moves out when it is not clear.
constexpr double START_STEP = 4.0;

// The distance from the point `q` (taken from the orbit's centre) to the arc
// an orbit of radius R sweeps from angle `from` through `from + sweep` (the
// whole circle once the sweep is a full turn), with the orbit offset of
// LocalBody: (R cos a, R sin a cos i, R sin a sin i) for the inclination i
// whose cosine and sine are ci and si.
double orbitArcDistance(const LocalVec& q, double R, double ci, double si, double from, double sweep) {
  if (sweep < 0.0) {
    from += sweep;
    sweep = -sweep;
  }
  // q in the orbit's own frame: u and v in its plane, h across it.
  const double u = q[0];
  const double v = q[1] * ci + q[2] * si;
  const double h = q[2] * ci - q[1] * si;
  double past = std::atan2(v, u) - from;
  past -= TWO_PI * std::floor(past / TWO_PI);
  if (sweep >= TWO_PI || past <= sweep) return std::hypot(h, std::hypot(u, v) - R);
  const auto toEnd = [&](double a) {
    const double du = u - R * std::cos(a), dv = v - R * std::sin(a);
    return std::sqrt(du * du + dv * dv + h * h);
  };
  return std::min(toEnd(from), toEnd(from + sweep));
}

// The distance from q (taken from the centre of an orbit of radius R whose
// plane has the inclination with cosine ci and sine si) to that orbit.
double orbitRingDistance(const LocalVec& q, double R, double ci, double si) {
  const double v = q[1] * ci + q[2] * si;
  const double h = q[2] * ci - q[1] * si;
  return std::hypot(h, std::hypot(q[0], v) - R);
}

// Where body i of the scene is at scene time t, its parents' offsets added
// (a chain of parents is followed no longer than the scene's bodies, so a
// damaged one cannot loop).
LocalVec bodyAt(const std::vector<LocalBody>& bodies, int i, double t) {
  LocalVec at{0.0, 0.0, 0.0};
  for (size_t hops = 0; i >= 0 && static_cast<size_t>(i) < bodies.size() && hops < bodies.size(); ++hops) {
    const LocalBody& b = bodies[static_cast<size_t>(i)];
    at = at + localOrbitOffset(b, t);
    i = b.parent;
  }
  return at;
}

// The farthest from the star body i's centre ever goes (its orbit radius and
// its parents'), and the fastest it moves (their orbit speeds summed).
double farthestFromStar(const std::vector<LocalBody>& bodies, int i, double* fastest = nullptr) {
  double far = 0.0, speed = 0.0;
  for (size_t hops = 0; i >= 0 && static_cast<size_t>(i) < bodies.size() && hops < bodies.size(); ++hops) {
    const LocalBody& b = bodies[static_cast<size_t>(i)];
    far += b.orbitRadius;
    speed += std::abs(b.angularSpeed) * b.orbitRadius;
    i = b.parent;
  }
  if (fastest) *fastest = speed;
  return far;
}

// Whether the ship left at rest at a point of one scene meets anything in
// the scene's first START_CLEAR_SECONDS: it must keep START_MARGIN from the
// star's surface, from every body on its orbit and (unless `rocks` is
// false) from every rock of the belt on its own. Body `beside` (-1 for
// none), the one the ship starts beside, need only stay off the ship
// itself. A body about the star keeps to the arc of its orbit it sweeps in
// that time; a moon keeps to its orbit about its planet, which the planet
// carries along an arc of its own, taken at places close enough together
// that each stands for the stretch within half a step of it. Those places
// are worked out once per planet, when a point first comes near enough to
// need them; most points are decided by the shell about the star that each
// orbit keeps within.
class StartClearance {
 public:
  StartClearance(const LocalScene& scene, int beside, bool rocks = true)
      : scene_(scene),
        beside_(beside),
        rocks_(rocks),
        tilts_(scene.bodies.size()),
        places_(scene.bodies.size()),
        slack_(scene.bodies.size(), 0.0) {}

  bool clear(const LocalVec& p) {
    const double fromStar = std::sqrt(localDot(p, p));
    if (scene_.hasStar && !(fromStar - scene_.starRadius > START_MARGIN)) return false;
    for (size_t i = 0; i < scene_.bodies.size(); ++i) {
      const double margin = static_cast<int>(i) == beside_ ? 0.0 : START_MARGIN;
      if (!bodyClear(static_cast<int>(i), p, fromStar, scene_.bodies[i].radius + margin)) return false;
    }
    if (!rocks_) return true;
    for (const LocalRock& r : scene_.rocks) {
      if (r.destroyed) continue;
      const double reach = r.radius + START_MARGIN;
      // Outside the shell its orbit keeps within (no root taken: most rocks
      // are far off).
      const LocalVec q{p[0], p[1], p[2] - r.z};
      const double d2 = localDot(q, q), outer = r.orbitRadius + reach, inner = r.orbitRadius - reach;
      if (d2 > outer * outer || (inner > 0.0 && d2 < inner * inner)) continue;
      if (!(orbitArcDistance(q, r.orbitRadius, 1.0, 0.0, r.orbitAngle, r.orbitSpeed * START_CLEAR_SECONDS) > reach))
        return false;
    }
    return true;
  }

 private:
  bool bodyClear(int i, const LocalVec& p, double fromStar, double reach) {
    const std::vector<LocalBody>& bodies = scene_.bodies;
    const LocalBody& b = bodies[static_cast<size_t>(i)];
    const int host = b.parent;
    if (host < 0 || static_cast<size_t>(host) >= bodies.size()) {
      if (std::abs(fromStar - b.orbitRadius) > reach) return true;
      const Tilt& t = tilt(i);
      return orbitArcDistance(p, b.orbitRadius, t.c, t.s, b.phase, b.angularSpeed * START_CLEAR_SECONDS) > reach;
    }
    const LocalBody& h = bodies[static_cast<size_t>(host)];
    const double wide = reach + b.orbitRadius;
    if (h.parent < 0) {
      if (std::abs(fromStar - h.orbitRadius) > wide) return true;
      const Tilt& t = tilt(host);
      if (orbitArcDistance(p, h.orbitRadius, t.c, t.s, h.phase, h.angularSpeed * START_CLEAR_SECONDS) > wide)
        return true;
    }
    const std::vector<LocalVec>& places = hostPlaces(host);
    const double slack = slack_[static_cast<size_t>(host)];
    const Tilt& t = tilt(i);
    for (const LocalVec& c : places)
      if (!(orbitRingDistance(p - c, b.orbitRadius, t.c, t.s) - slack > reach)) return false;
    return true;
  }

  // The cosine and sine of body i's inclination, worked out when first
  // needed.
  struct Tilt {
    double c = 0.0, s = 0.0;
    bool known = false;
  };
  const Tilt& tilt(int i) {
    Tilt& t = tilts_[static_cast<size_t>(i)];
    if (!t.known) {
      const double inclination = scene_.bodies[static_cast<size_t>(i)].inclination;
      t = {std::cos(inclination), std::sin(inclination), true};
    }
    return t;
  }

  const std::vector<LocalVec>& hostPlaces(int host) {
    std::vector<LocalVec>& places = places_[static_cast<size_t>(host)];
    if (places.empty()) {
      double speed = 0.0;
      farthestFromStar(scene_.bodies, host, &speed);
      const int steps = std::clamp(static_cast<int>(std::ceil(speed * START_CLEAR_SECONDS / 2.0)), 1, 256);
      slack_[static_cast<size_t>(host)] = 0.5 * speed * START_CLEAR_SECONDS / steps;
      for (int k = 0; k <= steps; ++k) places.push_back(bodyAt(scene_.bodies, host, START_CLEAR_SECONDS * k / steps));
    }
    return places;
  }

  const LocalScene& scene_;
  int beside_;
  bool rocks_;
  std::vector<Tilt> tilts_;
  std::vector<std::vector<LocalVec>> places_;  // a planet's places, by body index
  std::vector<double> slack_;                  // how far it goes within half a step
};

// How far from the star a point must be for nothing of the scene ever to
// come within START_MARGIN of it: beyond the star, every orbit and the belt.
double clearBeyond(const LocalScene& scene) {
  double beyond = scene.starRadius;
  for (size_t i = 0; i < scene.bodies.size(); ++i)
    beyond = std::max(beyond, farthestFromStar(scene.bodies, static_cast<int>(i)) + scene.bodies[i].radius);
  for (const LocalRock& r : scene.rocks) beyond = std::max(beyond, std::hypot(r.orbitRadius, r.z) + r.radius);
  return beyond + START_MARGIN + START_STEP;
}

// The player's start where nothing passes in the scene's first seconds: the
// start as placed when it is clear, else the nearest clear point further
// out along the line from the star through it, in steps of START_STEP. Past
// every orbit and the belt the line is clear, so the steps end there. True
// when the start moved.
bool clearStartOfOrbits(LocalScene& scene) {
  const LocalVec start = scene.position;
  StartClearance clearance(scene, -1);
  if (clearance.clear(start)) return false;
  const double out = std::hypot(start[0], start[1], start[2]);
  const LocalVec dir = out > 0.0 ? start * (1.0 / out) : LocalVec{1.0, 0.0, 0.0};
  const double beyond = clearBeyond(scene);
  if (!std::isfinite(beyond)) return false;
  for (int k = 1;; ++k) {
    const double d = out + START_STEP * k;
    const LocalVec p = dir * d;
    if (d >= beyond || clearance.clear(p)) {
      scene.position = p;
      return true;
    }
  }
}

// How far apart the points are at which a straight path from the start is
// checked: well within START_MARGIN, so nothing slips between two of them.
constexpr double START_PATH_STEP = 10.0;

// A start moved clear of an orbit lies just past a body's path, often with
// that body between it and the star, where the nose would point. The nose
// then takes the first turn from the star, by 0.57 radians (as aimStart
// turns it) and then by ever wider angles up to square across the line to
// the star, each in aimStart's order of sides, whose straight path keeps
// clear of every body's orbit in the scene's first seconds as the start
// itself does, as far as the ship flies in that time at its top speed
// (rocks do not count: nothing strikes them); aimStart's choice stands
// when none does.
void aimClearOfOrbits(LocalScene& scene) {
  StartClearance clearance(scene, -1, false);
  const LocalVec p = scene.position;
  const int steps =
      static_cast<int>(std::clamp(scene.maxSpeed, 0.0, PLAYER_TOP_SPEED) * START_CLEAR_SECONDS / START_PATH_STEP);
  for (const double turn : {0.57, 0.8, 1.05, 1.3, 1.57}) {
    for (const LocalVec& d : startTurns(turn)) {
      bool clear = true;
      for (int k = 1; clear && k <= steps; ++k) clear = clearance.clear(p + d * (START_PATH_STEP * k));
      if (clear) {
        scene.forward = d;
        return;
      }
    }
  }
}

// Nothing starts inside or against a body: every craft moves out along its
// own direction in the system plane.
void clearStartsOfBodies(LocalScene& scene) {
  for (LocalCraft& c : scene.craft) {
    const double len = std::hypot(c.x, c.y);
    const double dx = len > 0.0 ? c.x / len : 1.0;
    const double dy = len > 0.0 ? c.y / len : 0.0;
    clearOfBodies(scene, c.x, c.y, c.z, dx, dy, 0.0, START_MARGIN);
  }
}

// Deep space.
void buildDeepSpace(const Game& game, LocalRandom& random, LocalScene& scene) {
  if (random.unit() < 0.7) drawNebula(random, scene);
  scene.hasStar = false;
  scene.starRadius = 0.0;

  const int traders = static_cast<int>(random.raw() % 3u);
  for (int i = 0; i < traders; ++i) {
    LocalCraft c = ambientCraft(AMBIENT_TRADER);
    c.x = 800.0 * random.unit() - 400.0;
    c.y = 800.0 * random.unit() - 400.0;
    c.z = 600.0 * random.unit() - 300.0;
    scene.craft.push_back(std::move(c));
  }

  const int signalCount = random.between(4, 7);
  for (int i = 0; i < signalCount; ++i) {
    const double az = TWO_PI * random.unit();
    const double el = 1.1 * random.unit() - 0.55;
    const double d = 400.0 + 2000.0 * random.unit();
    makeSignal(game, -1, random, scene, d * std::cos(el) * std::cos(az), d * std::cos(el) * std::sin(az),
               d * std::sin(el));
  }

  scene.position = {0.0, 0.0, 0.0};
  scene.forward = {1.0, 0.0, 0.0};
  scene.up = {0.0, 0.0, 1.0};
}

}  // namespace

void localStartBeside(LocalScene& scene, int body) {
  if (body < 0 || static_cast<size_t>(body) >= scene.bodies.size()) return;
  const LocalBody& b = scene.bodies[static_cast<size_t>(body)];
  if (!b.dockable) return;
  // Above the body, else below it, else the nearest height above or below
  // it (above first) at which nothing passes in the scene's first seconds;
  // far enough out nothing ever does.
  const double lift = b.radius + LOCAL_BESIDE_GAP;
  const double far = clearBeyond(scene) + std::hypot(b.x, b.y, b.z);
  LocalVec at{b.x, b.y, b.z + b.radius + LOCAL_BESIDE_GAP};
  StartClearance clearance(scene, body);
  for (int k = 1; std::isfinite(far) && !clearance.clear(at); ++k) {
    const double h = lift + START_STEP * (k / 2);
    at = h >= far ? LocalVec{b.x, b.y, b.z + far} : LocalVec{b.x, b.y, k % 2 == 0 ? b.z + h : b.z - h};
    if (h >= far) break;
  }
  scene.position = at;
  const double len = std::hypot(b.x, b.y);
  scene.forward = len > 1e-9 ? LocalVec{-b.y / len, b.x / len, 0.0} : LocalVec{1.0, 0.0, 0.0};
  scene.up = {0.0, 0.0, 1.0};
  scene.velocity = {0.0, 0.0, 0.0};
}

int rockClassFor(int atomicNumber, double metalFraction) {
  switch (atomicNumber) {
    case 1:
    case 2:
    case 7:
    case 8:
      return RockClass::Ice;
    case 6:
    case 16:
      return RockClass::Carbon;
    case 26:
    case 27:
    case 28:
      return RockClass::Metal;
    default:
      return metalFraction > 0.35 ? RockClass::Metal : RockClass::Silicate;
  }
}

int rockClass(int element) {
  const auto& defs = elementDefinitions();
  if (defs.empty()) return RockClass::Silicate;
  const ElementDefinition& d = defs[localClampedElement(element)];
  return rockClassFor(d.atomicNumber, d.metalFraction);
}

void rockAppearance(int element, double& r, double& g, double& b, double& gloss) {
  const auto& defs = elementDefinitions();
  if (defs.empty()) {
    r = 150.0;
    g = 140.0;
    b = 130.0;
    gloss = 0.0;
    return;
  }
  switch (rockClass(element)) {
    case RockClass::Ice:
      r = 198.0, g = 214.0, b = 236.0, gloss = 0.55;
      return;
    case RockClass::Carbon:
      r = 56.0, g = 52.0, b = 49.0, gloss = 0.05;
      return;
    case RockClass::Metal: {
      const double m = defs[localClampedElement(element)].metalFraction;
      r = 150.0 + 28.0 * m, g = 150.0, b = 158.0 - 22.0 * m, gloss = 0.62;
      return;
    }
    default:
      r = 150.0, g = 128.0, b = 102.0, gloss = 0.08;
      return;
  }
}

std::uint8_t localChannel(double v) {
  if (!(v > 0.0)) return 0;
  if (v >= 255.0) return 255;
  return static_cast<std::uint8_t>(v);
}

std::uint32_t localSceneSeed(std::uint32_t worldSeed, int star) {
  if (star >= 0) return (static_cast<std::uint32_t>(star) * 0x9E3779B1u) ^ worldSeed;
  return worldSeed ^ 0xD1B54A35u;
}

void buildLocalScene(const Game& game, int star, LocalScene& scene) {
  // A star outside the cluster is deep space throughout: its seed, its
  // branch and the key of its claims.
  if (!game.validStar(star)) star = -1;
  scene = LocalScene();
  scene.active = true;
  scene.star = star;
  LocalRandom random(localSceneSeed(game.seed, star));
  setPlayerLimits(game, scene);
  if (star >= 0) {
    buildSystem(game, star, random, scene);
    clearStartsOfBodies(scene);
    const bool moved = clearStartOfOrbits(scene);
    aimStart(scene);
    if (moved) aimClearOfOrbits(scene);
  } else {
    buildDeepSpace(game, random, scene);
  }
}
