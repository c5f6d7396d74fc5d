#include "local/localmining.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "game/game.h"
#include "local/localgen.h"
#include "local/localsim.h"
#include "world/element.h"
#include "world/limits.h"
#include "world/ship.h"

namespace {

constexpr double MINING_REACH = 20.0;       // beyond a rock's radius
constexpr double PICKUP_RANGE2 = 24.0 * 24.0;
constexpr double CLAIM_RANGE = 36.0;
constexpr double REVEAL_RANGE = 300.0;      // at detector tier 0, x(1 + 0.6 tier)
constexpr double ENERGY_PER_MASS = 1.02e-5;  // at grade factor 1
constexpr double DRILL_YIELD = 9.28e-6;      // mass per power per second per energy
constexpr std::uint32_t DUST_SALT = 0x85EBCA77u;

// Research leans: drilling feeds SPEED, salvage FRAME, signals SENSOR.
constexpr int RESEARCH_SALVAGE = 2;
constexpr int RESEARCH_DRILLING = 4;
constexpr int RESEARCH_SIGNALS = 5;

double distanceTo(const LocalVec& p, double x, double y, double z) {
  const double dx = x - p[0];
  const double dy = y - p[1];
  const double dz = z - p[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

const char* symbolOf(int element) { return elementDefinitions()[static_cast<size_t>(localClampedElement(element))].symbol; }

double unitMassOf(int element) { return std::max(resourceUnitMassByIndex(localClampedElement(element)), 0.001); }

// The player's hold during step 13: its mass is read from the ship once,
// on first use, and kept up to date as pods and loot go in, so a frame that
// picks up many pods does not sum the hold again for each one.
class Hold {
 public:
  explicit Hold(Ship& ship) : ship_(ship) {}

  // Whether `units` of the element fit on top of what the hold carries.
  bool fits(int element, double units) { return mass() + units * unitMassOf(element) <= ship_.cargoCapacity; }

  // Puts `units` (> 0) of the element in; returns its symbol.
  const char* add(int element, double units) {
    const char* symbol = symbolOf(element);
    listAdd(ship_.cargo, symbol, units);
    mass_ = mass() + units * unitMassOf(element);
    return symbol;
  }

 private:
  double mass() {
    if (!known_) mass_ = shipCargoMass(ship_);
    known_ = true;
    return mass_;
  }

  Ship& ship_;
  double mass_ = 0.0;
  bool known_ = false;
};

void stopDrilling(LocalScene& scene, const char* alert, double seconds) {
  scene.miningRock = -1;
  localShowAlert(scene, alert, seconds);
}

// The mass of the ash entries that go into the hold (above 1e-9 units).
double ashMass(const std::vector<Resource>& ash) {
  double mass = 0.0;
  for (const Resource& r : ash)
    if (r.amount > 1e-9) mass += r.amount * resourceUnitMass(r.name);
  return mass;
}

LocalFx fxAt(double x, double y, double z, int kind) {
  LocalFx fx;
  fx.x = x;
  fx.y = y;
  fx.z = z;
  fx.kind = kind;
  return fx;
}


// The draws a piece of a breaking rock of size c starts with: its place
// spread (2U - 1) x c x `spread` around the rock on each axis (no draws for
// a spread of 0), then a speed s = (`base` + `range` x U) x c and a velocity
// of (2U - 1) x s on each axis, the vertical one scaled by `zScale`.
void scatter(LocalRandom& random, LocalFx& fx, double c, double spread, double base, double range, double zScale) {
  if (spread > 0.0) {
    fx.x += (2.0 * random.unit() - 1.0) * c * spread;
    fx.y += (2.0 * random.unit() - 1.0) * c * spread;
    fx.z += (2.0 * random.unit() - 1.0) * c * spread;
  }
  const double s = (base + range * random.unit()) * c;
  fx.vx = (2.0 * random.unit() - 1.0) * s;
  fx.vy = (2.0 * random.unit() - 1.0) * s;
  fx.vz = (2.0 * random.unit() - 1.0) * s * zScale;
}

// A puff of dust rising from the drilled rock toward the ship, one frame in
// three or so.
void drillDust(LocalScene& scene, const LocalRock& rock) {
  if (!localFxRoom(scene)) return;
  LocalRandom random = localGenerator(localSeedTerm(911.0 * scene.realTime) ^
                                      static_cast<std::uint32_t>(scene.miningRock) * DUST_SALT ^
                                      localSalt(scene.fx.size()));
  if (!(random.unit() < 0.35)) return;
  const double dx = scene.position[0] - rock.x;
  const double dy = scene.position[1] - rock.y;
  const double dz = scene.position[2] - rock.z;
  const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
  const double ux = len < 1e-6 ? 0.0 : dx / len;
  const double uy = len < 1e-6 ? 0.0 : dy / len;
  const double uz = len < 1e-6 ? 0.0 : dz / len;
  LocalFx puff = fxAt(rock.x + rock.radius * ux, rock.y + rock.radius * uy, rock.z + rock.radius * uz,
                      LocalFxKind::Smoke);
  puff.vx = 3.0 * (2.0 * random.unit() - 1.0) + 8.0 * ux;
  puff.vy = 3.0 * (2.0 * random.unit() - 1.0) + 8.0 * uy;
  puff.vz = 8.0 * uz + 3.0 * (2.0 * random.unit() - 1.0);
  puff.size = 1.4 + 1.2 * random.unit();
  puff.life = puff.maxLife = 0.5 + 0.5 * random.unit();
  puff.color = {rock.color[0], rock.color[1], rock.color[2], 120};
  localAddFx(scene, puff);
}

// One frame of drilling the rock the scene mines.
void drill(Game& game, LocalScene& scene, double worldStep) {
  const int index = scene.miningRock;
  if (index < 0 || static_cast<size_t>(index) >= scene.rocks.size()) return;
  Ship* ship = localPlayerShip(game);
  if (!ship || elementCount() == 0) return;
  LocalRock& rock = scene.rocks[static_cast<size_t>(index)];
  const double d = distanceTo(scene.position, rock.x, rock.y, rock.z);
  // Out of reach or empty: drilling stays on and resumes when the ship is back.
  if (rock.destroyed || !(rock.ore > 0.0) || !(d <= rock.radius + MINING_REACH)) return;
  // A frame that took no time drills nothing (and must not read as a dry reactor).
  if (!(worldStep > 0.0)) return;

  const int element = localClampedElement(rock.element);
  const double e = ENERGY_PER_MASS / std::max(rockGradeFactor(rockClass(element)) * rock.grade, 1e-6);
  double m = std::min(rock.ore, shipDrillPower(*ship) * DRILL_YIELD / e * worldStep);
  const double load = shipCargoMass(*ship);
  if (!(load + m <= ship->cargoCapacity)) {
    stopDrilling(scene, "CARGO FULL", 2.0);
    return;
  }

  // The burn's ash goes into the hold too, so it counts against the room
  // left: a burn that would not fit is undone and drilling stops.
  const double energy = e * m;
  std::vector<Resource> bunker = ship->fuel;
  std::vector<Resource> ash;
  const double delivered = shipDrawReactorEnergy(*ship, energy, &ash);
  if (energy > 0.0 && delivered < energy) m *= std::max(delivered, 0.0) / energy;
  if (!(load + ashMass(ash) + m <= ship->cargoCapacity)) {
    ship->fuel = std::move(bunker);
    stopDrilling(scene, "CARGO FULL", 2.0);
    return;
  }
  for (const Resource& r : ash)
    if (r.amount > 1e-9) listAdd(ship->cargo, r.name, r.amount);
  if (!(delivered > 0.0)) {
    stopDrilling(scene, "NO REACTOR FUEL", 2.5);
    m = 0.0;
  }

  const double units = m / unitMassOf(element);
  if (units > 0.0) listAdd(ship->cargo, symbolOf(element), units);
  rock.ore -= m;
  scene.minedFromRock += m;
  game.addResearch(0.2 * worldStep, RESEARCH_DRILLING);
  drillDust(scene, rock);

  if (rock.ore <= 0.0) {
    rock.ore = 0.0;
    if (rock.breakTimer <= 0.0) {
      rock.breakTimer = 1e-6;
      shatterRockFx(scene, rock);
      const double near = std::max(0.0, 1.0 - d / (2.0 * (rock.radius + MINING_REACH)));
      scene.shake = std::min(LOCAL_MAX_SHAKE, std::max(scene.shake, 6.0 * near));
    }
    stopDrilling(scene, "ROCK SHATTERED", 2.0);
  }
}

void removePod(LocalScene& scene, size_t i) {
  scene.salvage[i] = scene.salvage.back();
  scene.salvage.pop_back();
}

// Pods drift and age in world time; the ship picks up those within 24 units
// that fit the hold.
void salvage(Game& game, LocalScene& scene, double worldStep, Hold* hold) {
  if (scene.destroyed || elementCount() == 0) hold = nullptr;
  for (size_t i = 0; i < scene.salvage.size();) {
    LocalSalvage& pod = scene.salvage[i];
    pod.x += pod.vx * worldStep;
    pod.y += pod.vy * worldStep;
    pod.z += pod.vz * worldStep;
    pod.life -= worldStep;
    pod.spin += 2.0 * worldStep;
    if (pod.life <= 0.0) {
      removePod(scene, i);  // the pod moved in is examined next
      continue;
    }
    const double dx = pod.x - scene.position[0];
    const double dy = pod.y - scene.position[1];
    const double dz = pod.z - scene.position[2];
    if (hold && dx * dx + dy * dy + dz * dz <= PICKUP_RANGE2 && hold->fits(pod.element, pod.amount)) {
      const char* symbol = pod.amount > 0.0 ? hold->add(pod.element, pod.amount) : symbolOf(pod.element);
      game.addResearch(0.1, RESEARCH_SALVAGE);
      localShowAlert(scene, "+" + localWholeText(pod.amount) + " " + symbol, 2.0);
      removePod(scene, i);
      continue;
    }
    ++i;
  }
}

// A revealed signal within reach pays its credits, research and loot once,
// and the Game remembers it under the scene's star.
void claimSignal(Game& game, LocalScene& scene, int index, Hold* hold) {
  LocalSignal& sig = scene.signals[static_cast<size_t>(index)];
  std::string loot;
  bool refused = false;
  if (hold) {
    addMoney(game.agents[static_cast<size_t>(game.playerAgent)].credits, sig.credits);
    game.addResearch(sig.research, RESEARCH_SIGNALS);
    if (sig.element >= 0 && sig.amount > 0.0 && elementCount() > 0) {
      if (hold->fits(sig.element, sig.amount)) {
        loot = std::string(" +") + localWholeText(sig.amount) + " " + hold->add(sig.element, sig.amount);
      } else {
        refused = true;
      }
    }
  } else {
    game.addResearch(sig.research, RESEARCH_SIGNALS);
  }
  sig.claimed = true;
  game.markLocalRadioClaimed(scene.star, index);
  localShowAlert(scene,
                 sig.label + " CLAIMED +" + localWholeText(sig.credits) + " CR" + loot + (refused ? " CARGO FULL" : ""),
                 3.0);
  game.pushNews("Signal resolved: " + sig.label, 2);

  const double x = sig.x;
  const double y = sig.y;
  const double z = sig.z;
  LocalFx ring = fxAt(x, y, z, LocalFxKind::Ring);
  ring.life = ring.maxLife = 0.8;
  ring.size = 14.0;
  ring.color = {80, 255, 200, 255};
  localAddFx(scene, ring);
  localSparkBurst(scene, localHitSeed(scene, x, y, z), x, y, z, 6, {80, 255, 200, 255});
}

void signals(Game& game, LocalScene& scene, Hold* hold) {
  const double reveal = (1.0 + 0.6 * scene.detectorTier) * REVEAL_RANGE;
  for (size_t s = 0; s < scene.signals.size(); ++s) {
    LocalSignal& sig = scene.signals[s];
    if (sig.claimed) continue;
    const double d = distanceTo(scene.position, sig.x, sig.y, sig.z);
    if (scene.detectorTier >= sig.tier && d <= reveal) sig.revealed = true;
    if (!sig.revealed) continue;
    if (d <= CLAIM_RANGE && !scene.destroyed) claimSignal(game, scene, static_cast<int>(s), hold);
  }
}

}  // namespace

double rockGradeFactor(int rockClass) {
  switch (rockClass) {
    case RockClass::Ice:
      return 1.25;
    case RockClass::Carbon:
      return 0.65;
    case RockClass::Metal:
      return 1.6;
    default:
      return 1.0;
  }
}

const char* rockClassWord(int rockClass) {
  switch (rockClass) {
    case RockClass::Ice:
      return "ICE";
    case RockClass::Carbon:
      return "CARBON";
    case RockClass::Metal:
      return "METAL";
    default:
      return "SILICATE";
  }
}

std::string localWholeText(double value) {
  if (!std::isfinite(value)) return "0";
  char buf[400];  // the largest double has 309 digits
  std::snprintf(buf, sizeof buf, "%.0f", std::trunc(value) + 0.0);  // + 0.0 turns -0 into 0
  return buf;
}

int localNearestMinableRock(const LocalScene& scene) {
  int best = -1;
  double bestDistance = 0.0;
  for (size_t i = 0; i < scene.rocks.size(); ++i) {
    const LocalRock& r = scene.rocks[i];
    if (r.destroyed || !(r.ore > 0.0)) continue;
    const double d = distanceTo(scene.position, r.x, r.y, r.z);
    if (!(d <= r.radius + MINING_REACH)) continue;
    if (best < 0 || d < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = d;
    }
  }
  return best;
}

void localMiningStep(Game& game, LocalScene& scene, const LocalInput& input, double worldStep) {
  if (input.toggleMining && !scene.destroyed) {
    if (scene.miningRock != -1) {
      stopDrilling(scene, "MINING OFF", 2.0);
    } else if (const int rock = localNearestMinableRock(scene); rock >= 0) {
      scene.miningRock = rock;
      scene.minedFromRock = 0.0;
      std::string alert = "MINING";
      if (elementCount() > 0) {
        const int element = localClampedElement(scene.rocks[static_cast<size_t>(rock)].element);
        alert += std::string(" ") + symbolOf(element) + " " + rockClassWord(rockClass(element));
      }
      localShowAlert(scene, alert, 2.0);
    } else {
      // Nothing to drill here: the toggle says why nothing happened.
      localShowAlert(scene, LOCAL_NOTHING_TO_MINE, 2.0);
    }
  }
  drill(game, scene, worldStep);
}

void localProbeMinableRock(LocalScene& scene) {
  scene.minableRock = scene.destroyed ? -1 : localNearestMinableRock(scene);  // a wreck drills nothing
}

void localSalvageAndSignals(Game& game, LocalScene& scene, double worldStep) {
  std::optional<Hold> hold;
  if (Ship* ship = localPlayerShip(game)) hold.emplace(*ship);
  Hold* h = hold ? &*hold : nullptr;
  salvage(game, scene, worldStep, h);
  signals(game, scene, h);
}

void shatterRockFx(LocalScene& scene, const LocalRock& rock) {
  if (!localFxRoom(scene)) return;
  const double c = std::max(rock.radius, 0.5);
  const double x = rock.x;
  const double y = rock.y;
  const double z = rock.z;
  LocalRandom random = localGenerator(localSeedTerm(733.0 * scene.realTime) ^ localSalt(scene.fx.size()) ^
                                      localSeedTerm(16.0 * std::abs(x) + 4.0 * std::abs(y) + std::abs(z)));
  const LocalRgb& col = rock.color;

  LocalFx ring = fxAt(x, y, z, LocalFxKind::Ring);
  ring.life = ring.maxLife = 0.7;
  ring.size = 3.4 * c;
  ring.color = {col[0], col[1], col[2], 170};
  if (!localAddFx(scene, ring)) return;

  for (int i = 0; i < 14; ++i) {
    if (!localFxRoom(scene)) return;
    LocalFx d = fxAt(x, y, z, LocalFxKind::Debris);
    scatter(random, d, c, 0.5, 2.5, 6.0, 0.7);
    d.size = 0.5 + 0.9 * random.unit();
    d.life = d.maxLife = 0.9 + 0.7 * random.unit();
    const double k = 0.75 + 0.45 * random.unit();
    d.color = {localChannel(col[0] * k), localChannel(col[1] * k), localChannel(col[2] * k), 255};
    localAddFx(scene, d);
  }
  for (int i = 0; i < 10; ++i) {
    if (!localFxRoom(scene)) return;
    LocalFx p = fxAt(x, y, z, LocalFxKind::Smoke);
    scatter(random, p, c, 1.0, 0.8, 2.0, 0.6);
    p.size = (0.5 + 0.7 * random.unit()) * c;
    p.life = p.maxLife = 1.3 + 1.1 * random.unit();
    p.color = {col[0], col[1], col[2], 130};
    localAddFx(scene, p);
  }
  for (int i = 0; i < 6; ++i) {
    if (!localFxRoom(scene)) return;
    LocalFx f = fxAt(x, y, z, LocalFxKind::Flash);
    scatter(random, f, c, 0.0, 3.0, 7.0, 0.6);
    f.size = 0.7 + 0.8 * random.unit();
    f.life = f.maxLife = 0.16 + 0.2 * random.unit();
    f.color = {255, localChannel(160.0 + 70.0 * random.unit()), 70, 255};
    localAddFx(scene, f);
  }
}
