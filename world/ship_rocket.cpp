// The relativistic rocket: the mass ratio of a burn is exp(dV / v) for exhaust
// speed v, and every unit of thrown mass carries (gamma - 1) units of
// mass-energy, paid by the fuel at its usable mass-energy fraction. Delta-v is
// a rapidity sum, scaled by DELTAV_SCALE before it enters the equation.
//
// Route planners call the estimates for every leg of every candidate route,
// so the estimate summarises each list once and allocates nothing.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "world/drive.h"
#include "world/element.h"
#include "world/ship.h"
#include "world/ship_elements.h"

namespace {

constexpr double MAX_EXPONENT = 60.0;
constexpr double SPEED_CAP = 0.999999;

// The scratch of the flight burns run on this thread (see BurnScratch).
thread_local BurnScratch burnScratch;

// Scratch of one reactor draw: the portions it burns, before their ash is
// spilled. Reused from draw to draw on each thread; never state: every draw
// empties it first.
struct ReactorDrawScratch {
  std::vector<Resource> burned;
};
thread_local ReactorDrawScratch reactorDrawScratch;

// Everything a burn needs to know about the ship, summarised once.
struct BurnTerms {
  MixSummary fuel;        // F, antimatter included
  MixSummary propellant;  // the tank, whatever the drive
  bool torch = false;
  double ceiling = 0.0;   // c
  double eta = 0.0;       // usable mass-energy fraction of the fuel
  double cargoMass = 0.0;
  double inertExoticMass = 0.0;
  double load = 0.0;      // L: neither fuel nor propellant
};

// holdMass: the hold's mass when the caller has it, else null; notes, when
// given, takes the tanks' element rows and consumable masses.
BurnTerms burnTerms(const Ship& s, const double* holdMass = nullptr, BurnScratch* notes = nullptr) {
  const ShipElementTable& t = shipElementTable();
  BurnTerms b;
  b.torch = shipIsTorch(s);
  if (notes != nullptr) {
    b.fuel = mixInAntimatter(s, summarizeNoting(s.fuel, s.driveIndex, notes->fuel));
    b.propellant = summarizeNoting(s.propellant, -1, notes->propellant);
  } else {
    b.fuel = shipFuelMix(s);
    b.propellant = shipPropellantMix(s);
  }
  const MixSummary& exhaust = b.torch ? b.fuel : b.propellant;
  b.ceiling = exhaust.mass > 0.0 ? driveExhaustCeiling(s.driveIndex, exhaust) : 0.0;
  b.eta = b.fuel.specificEnergy / NUCLEON_REST_MEV * driveJetEfficiency(s.driveIndex, exhaust);
  b.cargoMass = holdMass != nullptr ? *holdMass : shipCargoMass(s);
  b.inertExoticMass = s.neutronium * t.neutroniumUnitMass + s.condensate * t.condensateUnitMass;
  b.load = s.dryMass + b.cargoMass + b.inertExoticMass;
  return b;
}

// Same sum, in the same order, as shipTotalMass.
double totalMass(const Ship& s, const BurnTerms& b) {
  return std::max(1.0, s.dryMass + b.cargoMass + b.fuel.mass + b.propellant.mass + b.inertExoticMass);
}

double gammaOf(double v) {
  const double w = std::min(v, SPEED_CAP);
  return 1.0 / std::sqrt(1.0 - w * w);
}

}  // namespace

double exhaustGridSpeed(double ceiling, int i) {
  const double lo = std::max(0.02 * ceiling, 0.0001);
  return lo * std::pow(ceiling / lo, static_cast<double>(i) / static_cast<double>(EXHAUST_GRID_POINTS - 1));
}

namespace {

// The candidate exhaust speeds of chooseSpeed with gamma and the mass ratio
// r of each, for a ceiling c and a trip's rapidity dr: the same for every
// load and fuel of one drive and propellant. A hull choosing its cruise asks
// for five trips in a row and hulls of one class and tanks ask for the same
// ones, so the last few grids made are kept (per thread), and the speeds and
// their gamma, which hang on the ceiling alone, are kept apart for the next
// trip at that ceiling. A cache, never state: a grid holds what its keys
// alone give, so an answer is the same whether it was kept or made anew.
// An unused slot's keys are NaN, which no key asked for equals.
constexpr double NO_KEY = std::numeric_limits<double>::quiet_NaN();

struct SpeedRow {
  double c = NO_KEY;
  double w[EXHAUST_GRID_POINTS] = {}, gamma[EXHAUST_GRID_POINTS] = {};
};

// k, the fuel per unit of end mass of each speed, is kept for the last
// usable energy fraction eta asked of the grid.
struct SpeedGrid {
  double c = NO_KEY, dr = NO_KEY, eta = NO_KEY;
  double w[EXHAUST_GRID_POINTS] = {}, gamma[EXHAUST_GRID_POINTS] = {}, r[EXHAUST_GRID_POINTS] = {},
         k[EXHAUST_GRID_POINTS] = {};
};

constexpr int KEPT_SPEED_GRIDS = 8;
constexpr int KEPT_SPEED_ROWS = 4;

struct SpeedGridCache {
  SpeedGrid grids[KEPT_SPEED_GRIDS];
  SpeedRow rows[KEPT_SPEED_ROWS];
  int nextGrid = 0;
  int nextRow = 0;
};

const SpeedRow& speedRow(SpeedGridCache& cache, double c) {
  for (const SpeedRow& row : cache.rows) {
    if (row.c == c) return row;
  }
  SpeedRow& row = cache.rows[cache.nextRow];
  cache.nextRow = (cache.nextRow + 1) % KEPT_SPEED_ROWS;
  row.c = c;
  for (int i = 0; i < EXHAUST_GRID_POINTS; ++i) {
    const double w = exhaustGridSpeed(c, i);
    row.w[i] = w;
    row.gamma[i] = w > 0.0 ? gammaOf(w) : 1.0;
  }
  return row;
}

SpeedGrid& speedGridOfTrip(SpeedGridCache& cache, double c, double dr) {
  for (SpeedGrid& grid : cache.grids) {
    if (grid.c == c && grid.dr == dr) return grid;
  }
  const SpeedRow& row = speedRow(cache, c);
  SpeedGrid& grid = cache.grids[cache.nextGrid];
  cache.nextGrid = (cache.nextGrid + 1) % KEPT_SPEED_GRIDS;
  grid.c = c, grid.dr = dr, grid.eta = NO_KEY;
  for (int i = 0; i < EXHAUST_GRID_POINTS; ++i) {
    const double w = row.w[i];
    grid.w[i] = w;
    grid.gamma[i] = row.gamma[i];
    grid.r[i] = std::exp(std::min(dr / w, MAX_EXPONENT));
  }
  return grid;
}

const SpeedGrid& speedGrid(double c, double dr, double eta) {
  thread_local SpeedGridCache cache;
  SpeedGrid& grid = speedGridOfTrip(cache, c, dr);
  if (!(grid.eta == eta)) {
    grid.eta = eta;
    for (int i = 0; i < EXHAUST_GRID_POINTS; ++i) grid.k[i] = (grid.gamma[i] - 1.0) * (grid.r[i] - 1.0) / eta;
  }
  return grid;
}

double chooseSpeed(const Ship& s, const BurnTerms& b, double pw, double fw, double c, double eta,
                   double endMass) {
  // The choice is made for a trip to cruise speed and back, not for the leg at hand.
  const double u = std::clamp(s.maxSpeed * std::clamp(s.cruiseFraction, 0.2, 1.0), 0.02, SPEED_CAP);
  const double dr = DELTAV_SCALE * std::max(std::log((1.0 + u) / (1.0 - u)), 1e-6);
  pw = std::max(pw, 0.0);
  fw = std::max(fw, 0.0);

  const MixSummary& reaction = b.torch ? b.fuel : b.propellant;
  const double reactionVolumePerMass = reaction.mass > 0.0 ? reaction.volume / reaction.mass : 1.0;
  const double fuelVolumePerMass = b.fuel.mass > 0.0 ? b.fuel.volume / b.fuel.mass : 1.0;
  const double bunkerRoom =
      std::max(b.torch ? s.fuelVolume + s.propellantVolume : s.fuelVolume, 1e-6);
  const double tankRoom = std::max(s.propellantVolume, 1e-6);
  const double lo = std::max(0.02 * c, 0.0001);

  bool anyFill = false;
  double minFill = 0.0;
  double minFillSpeed = 0.0;
  bool anyFit = false;
  double lowEnd = 0.0;
  double highEnd = 0.0;
  double best = 0.0;
  double bestCost = 0.0;
  const SpeedGrid& grid = speedGrid(c, dr, eta);
  for (int i = 0; i < EXHAUST_GRID_POINTS; ++i) {
    const double w = grid.w[i];
    const double r = grid.r[i];
    const double k = grid.k[i];
    if (k >= 0.999) continue;
    const double fuel = k * endMass / (1.0 - k);
    const double propellant = (endMass + fuel) * (r - 1.0);
    if (!std::isfinite(propellant)) continue;
    const double fill = std::max(fuelVolumePerMass * fuel / bunkerRoom,
                                 reactionVolumePerMass * propellant / tankRoom);
    if (!anyFill || fill < minFill) {
      minFill = fill;
      minFillSpeed = w;
      anyFill = true;
    }
    if (fill > 1.0) continue;
    if (!anyFit) lowEnd = w;
    highEnd = w;
    const double cost = pw * propellant + fw * fuel;
    if (!anyFit || cost < bestCost) {
      best = w;
      bestCost = cost;
    }
    anyFit = true;
  }
  if (!anyFit) {
    if (!anyFill) return 0.0;
    best = minFillSpeed;
  }
  const double low = std::min(anyFit ? lowEnd : lo, best);
  const double high = std::max(anyFit ? highEnd : c, best);
  const double t = s.throttle;
  if (t <= 0.0) return low;
  if (t <= 0.5) return low * std::pow(best / std::max(low, 1e-9), 2.0 * t);
  if (t < 1.0) return best * std::pow(high / std::max(best, 1e-9), 2.0 * t - 1.0);
  return best * high / std::max(best, 1e-9);
}

// The exhaust speed of a non-torch ship for a burn: the tuned one, else the
// one chosen for these weights; 0 when there is none.
double burnSpeed(const Ship& s, const BurnTerms& b, double pw, double fw) {
  if (s.tunedExhaustVelocity > 1e-9) return std::min(b.ceiling, s.tunedExhaustVelocity);
  const double v = chooseSpeed(s, b, pw, fw, b.ceiling, b.eta, std::max(b.load, 1.0));
  return v <= 1e-9 ? 0.0 : v;
}

// rocketBurnCost with gamma - 1 of the exhaust speed given.
RouteCost rocketBurn(double deltaV, double v, double gammaLess1, double energyFraction, double load,
                     double fuelMass) {
  RouteCost result;
  const double r = std::exp(std::min(DELTAV_SCALE * deltaV / v, MAX_EXPONENT));
  const double k = gammaLess1 * (r - 1.0) / energyFraction;  // fuel per unit of end mass
  if (k >= 0.999) return result;
  const double endWithFuel = std::max(load + fuelMass, 1.0);
  const double extraFuel = std::max(0.0, (k * endWithFuel - fuelMass) / (1.0 - k));
  const double endMass = endWithFuel + extraFuel;
  const double propellant = (r - 1.0) * endMass;
  const double fuel = k * endMass;
  if (!std::isfinite(propellant) || !std::isfinite(fuel)) return result;
  result.feasible = true;
  result.exhaustVelocity = v;
  result.propellantMass = propellant;
  result.fuelMass = fuel;
  return result;
}

// The burn of deltaV for a ship whose terms are summarised in b, at exhaust
// speed v (burnSpeed; unused by a torch) with gamma - 1 of v given.
RouteCost burnFor(const RouteEstimator::Terms& b, double v, double gammaLess1, double deltaV) {
  RouteCost result;
  if (deltaV <= 0.0) {
    result.feasible = true;
    return result;
  }
  const double c = b.ceiling;
  if (c <= 1e-6 || b.eta <= 1e-12) return result;
  const double d = DELTAV_SCALE * deltaV;
  if (b.torch) {
    // The exhaust speed of a torch ship is always its ceiling.
    const double r = std::exp(std::min(d / c, MAX_EXPONENT));
    const double fuel = std::max(b.load + b.propellantMass, 1.0) * (r - 1.0);
    if (!std::isfinite(fuel)) return result;
    result.feasible = true;
    result.exhaustVelocity = c;
    result.fuelMass = fuel;
    return result;
  }
  if (v <= 0.0) return result;
  return rocketBurn(deltaV, v, gammaLess1, b.eta, b.load, b.fuelMass);
}

RouteEstimator::Terms termsOf(const BurnTerms& b) {
  return RouteEstimator::Terms{b.torch, b.ceiling, b.eta, b.load, b.fuel.mass, b.propellant.mass};
}

// Whether a burn would ask for an exhaust speed at all.
bool needsSpeed(const BurnTerms& b) { return !b.torch && b.ceiling > 1e-6 && b.eta > 1e-12; }

// The burn's cost; gammaLess1, when given, takes gamma - 1 of the exhaust
// speed of a non-torch burn (0 when there is none).
RouteCost routeCost(const Ship& s, const BurnTerms& b, double deltaV, double pw, double fw,
                    double* gammaLess1 = nullptr) {
  const double v = deltaV > 0.0 && needsSpeed(b) ? burnSpeed(s, b, pw, fw) : 0.0;
  const double g = v > 0.0 ? gammaOf(v) - 1.0 : 0.0;
  if (gammaLess1 != nullptr) *gammaLess1 = g;
  return burnFor(termsOf(b), v, g, deltaV);
}

}  // namespace

RouteCost rocketBurnCost(double deltaV, double exhaustVelocity, double energyFraction, double load,
                         double fuelMass) {
  return rocketBurn(deltaV, exhaustVelocity, gammaOf(exhaustVelocity) - 1.0, energyFraction, load, fuelMass);
}

double chosenExhaustVelocity(const Ship& s, double propellantWeight, double fuelWeight, double ceiling,
                             double energyFraction, double endMass) {
  return chooseSpeed(s, burnTerms(s), propellantWeight, fuelWeight, ceiling, energyFraction, endMass);
}

RouteCost shipRouteCost(const Ship& s, double deltaV, double propellantWeight, double fuelWeight) {
  if (deltaV <= 0.0) return RouteCost{true, 0.0, 0.0, 0.0};
  return routeCost(s, burnTerms(s), deltaV, propellantWeight, fuelWeight);
}

RouteEstimator::RouteEstimator(const Ship& s, double propellantWeight, double fuelWeight) {
  const BurnTerms b = burnTerms(s);
  terms_ = termsOf(b);
  // Plain power-to-mass ratio, without the drive's thrust factor.
  acceleration_ = std::max(0.001, std::min(s.power / totalMass(s, b), s.maxAcceleration));
  cruise_ = shipCruiseSpeed(s);
  if (needsSpeed(b)) {
    speed_ = burnSpeed(s, b, propellantWeight, fuelWeight);
    if (speed_ > 0.0) gammaLess1_ = gammaOf(speed_) - 1.0;
  }
}

RouteCost RouteEstimator::estimate(double distance) const {
  if (distance <= 0.0) return RouteCost{true, 0.0, 0.0, 0.0};
  // Accelerate over half the leg and brake over the other half.
  const double u = std::min(std::min(std::sqrt(acceleration_ * distance), cruise_), SPEED_CAP);
  const double deltaV = std::log((1.0 + u) / (1.0 - u));
  return burnFor(terms_, speed_, gammaLess1_, deltaV);
}

RouteCost shipEstimateRoute(const Ship& s, double distance, double propellantWeight, double fuelWeight) {
  if (distance <= 0.0) return RouteCost{true, 0.0, 0.0, 0.0};
  return RouteEstimator(s, propellantWeight, fuelWeight).estimate(distance);
}

bool shipCanFlyDistance(const Ship& s, double distance) {
  if (distance <= 0.0) return true;
  const RouteCost r = shipEstimateRoute(s, distance, 1.0, 1.0);
  if (!r.feasible) return false;
  if (r.fuelMass > shipFuelMass(s) + 1e-6) return false;
  if (shipIsTorch(s)) return true;
  return !(r.propellantMass > shipPropellantMass(s) + 1e-6);
}

double shipTuneDrive(Ship& s, double propellantWeight, double fuelWeight) {
  s.tunedExhaustVelocity = 0.0;
  const BurnTerms b = burnTerms(s);
  if (b.ceiling <= 1e-6 || b.eta <= 1e-12) return 0.0;
  s.tunedExhaustVelocity =
      chooseSpeed(s, b, propellantWeight, fuelWeight, b.ceiling, b.eta, std::max(b.load, 1.0));
  return s.tunedExhaustVelocity;
}

double shipConsumeForDeltaV(Ship& s, double deltaV, std::vector<Resource>* ashList, const double* holdMass) {
  if (deltaV <= 0.0) return 0.0;
  BurnScratch& notes = burnScratch;
  const BurnTerms b = burnTerms(s, holdMass, &notes);
  if (b.fuel.mass <= 0.0) return 0.0;
  if (!b.torch && b.propellant.mass <= 0.0) return 0.0;
  double speedGammaLess1 = 0.0;
  const RouteCost r = routeCost(s, b, deltaV, 1.0, 1.0, &speedGammaLess1);
  if (!r.feasible) return 0.0;
  const double v = r.exhaustVelocity;
  if (v <= 1e-9 || b.eta <= 1e-12) return 0.0;

  const double d = DELTAV_SCALE * deltaV;
  const double m = totalMass(s, b);
  const double need = (1.0 - std::exp(-std::min(d / v, MAX_EXPONENT))) * m;  // mass to throw
  // A non-torch burn runs at the speed it was costed at, v.
  const double g = b.torch ? gammaOf(v) - 1.0 : speedGammaLess1;
  const double throwable =
      b.torch ? b.fuel.mass : std::min(b.propellant.mass, b.eta * b.fuel.mass / std::max(g, 1e-12));
  const double thrown = std::min(std::min(0.999 * m, throwable), need);
  if (thrown <= 1e-12) return 0.0;
  const double achieved = thrown >= need - 1e-12
                              ? deltaV
                              : -std::log(std::max(1.0 - thrown / m, 1e-12)) * v / DELTAV_SCALE;
  // The tanks are as the terms noted them: the propellant is taken before the
  // bunker is touched.
  if (b.torch) {
    // The fuel leaves as exhaust: no ash.
    consumeNotedBunker(s, notes, thrown, nullptr);
  } else {
    consumeNotedTank(s.propellant, notes.propellant, thrown);
    consumeNotedBunker(s, notes, std::min(g * thrown / b.eta, b.fuel.mass), ashList);
  }
  return achieved;
}

double shipDrawReactorEnergy(Ship& s, double energy, std::vector<Resource>* ashList) {
  if (energy <= 0.0) return 0.0;
  const MixSummary mix = summarize(s.fuel, s.driveIndex);  // antimatter not included
  if (mix.mass <= 0.0) return 0.0;
  const double e = mix.specificEnergy / NUCLEON_REST_MEV;
  if (e <= 1e-12) return 0.0;
  const double burn = std::min(mix.mass, energy / e);
  if (burn <= 1e-12) return 0.0;
  std::vector<Resource>& burned = reactorDrawScratch.burned;
  burned.clear();
  listConsumeMassInto(s.fuel, burn, &burned);
  spillAsh(burned, ashList);
  return e * burn;
}
