// Rocket physics: route costs, the exhaust-speed choice, leg estimates,
// tuning and the two burns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "world/drive.h"
#include "world/element.h"
#include "world/exotic.h"
#include "world/ship.h"

namespace {

constexpr int H = 0;
// Drive index the tests treat as a torch: every torch case expects the tank's propellant to be
// neither needed nor drawn.
constexpr int ROCKET_TORCH = 5;

// Fresh hull for each test. Several tests rely on it starting with fuel and propellant aboard and
// an already positive tuned exhaust speed.
Ship hauler() { return Ship("Hauler", 0, 0, 0, 0.25, 0); }

// Sums every entry carrying the name, so duplicates add up; an absent name gives 0.
double amountOf(const std::vector<Resource>& list, const std::string& name) {
  double a = 0.0;
  for (const Resource& r : list)
    if (r.name == name) a += r.amount;
  return a;
}

// The terms the rocket equation sees, taken from the public queries.
struct Terms {
  // ceiling is the highest exhaust speed the drive allows. eta is the fuel's usable energy as a
  // fraction of its rest mass, times jet efficiency. load is the mass carried besides fuel and
  // propellant.
  double ceiling, eta, load;
};

// Rebuilds the planner's inputs from the public queries only, so a test compares against the same
// numbers the planner sees. eta is dimensionless because specific energy is divided by the nucleon
// rest energy.
Terms termsOf(const Ship& s) {
  const double load = s.dryMass + shipCargoMass(s) + shipInertExoticMass(s);
  const double eta = shipFuelMix(s).specificEnergy / NUCLEON_REST_MEV *
                     driveJetEfficiency(s.driveIndex, shipExhaustMix(s));
  return {shipMaxExhaustVelocity(s), eta, load};
}

// An independent walk over the candidate grid, as the planner describes it.
struct Candidate {
  // speed is the exhaust speed; fuel and propellant are the masses a leg at that speed burns and
  // throws. fill is the fuller of the two tanks as a fraction, where anything above 1 does not
  // fit.
  double speed, fuel, propellant, fill;
};

// Walks the exhaust speeds geometrically from lo up to the ceiling and turns each into a mass
// ratio r = exp(dr / w). Fuel follows from k = (gamma − 1)(r − 1) / eta per unit of end mass, and
// propellant from (end mass + fuel)(r − 1).
std::vector<Candidate> gridCandidates(const Ship& s, const Terms& t) {
  // cruiseFraction is held to [0.2, 1] and the speed to [0.02, 0.999999], so the log below stays
  // finite. Example: maxSpeed 0.25 at fraction 0.5 gives u = 0.125.
  const double u = std::clamp(s.maxSpeed * std::clamp(s.cruiseFraction, 0.2, 1.0), 0.02, 0.999999);
  // ln((1 + u) / (1 − u)) is twice the rapidity of u, so the trip's cost grows without bound as u
  // nears 1.
  const double dr = 0.004 * std::log((1 + u) / (1 - u));
  const MixSummary fuelMix = shipFuelMix(s);
  const MixSummary reaction = shipExhaustMix(s);
  const double fuelSv = fuelMix.volume / fuelMix.mass;
  const double reactionSv = reaction.volume / reaction.mass;
  // End mass is floored at 1, so a near-empty hull still yields finite, nonzero fuel.
  const double endMass = std::max(t.load, 1.0);
  std::vector<Candidate> out;
  for (int i = 0; i < 48; ++i) {
    const double lo = std::max(0.02 * t.ceiling, 0.0001);
    // Index 0 is lo and index 47 is the ceiling, each step a constant factor (ceiling /
    // lo)^(1/47).
    const double w = lo * std::pow(t.ceiling / lo, i / 47.0);
    const double r = std::exp(dr / w);
    const double k = (1 / std::sqrt(1 - w * w) - 1) * (r - 1) / t.eta;
    // fuel = k / (1 − k) × end mass diverges as k nears 1, so such speeds are dropped rather than
    // listed.
    if (k >= 0.999) continue;
    const double fuel = k * endMass / (1 - k);
    const double propellant = (endMass + fuel) * (r - 1);
    const double fill = std::max(fuelSv * fuel / shipFuelTankVolume(s), reactionSv * propellant / s.propellantVolume);
    out.push_back({w, fuel, propellant, fill});
  }
  return out;
}

// Takes the ship by value so the throttle set here never reaches the caller's hull; load gets the
// same floor of 1 as in gridCandidates.
double chosen(Ship s, double throttle, double pw, double fw) {
  s.throttle = throttle;
  const Terms t = termsOf(s);
  return chosenExhaustVelocity(s, pw, fw, t.ceiling, t.eta, std::max(t.load, 1.0));
}

TEST(ShipRocket, WorkedRouteCost) {
  const RouteCost full = rocketBurnCost(0.5, 0.02, 0.005, 100.0, 10.0);
  ASSERT_TRUE(full.feasible);
  EXPECT_DOUBLE_EQ(full.exhaustVelocity, 0.02);
  EXPECT_NEAR(full.propellantMass, 11.5688, 1e-4);
  EXPECT_NEAR(full.fuelMass, 0.46289, 1e-5);

  // With 0.1 of fuel aboard the burn takes on 0.32259 more: end mass 100.42259.
  const RouteCost lean = rocketBurnCost(0.5, 0.02, 0.005, 100.0, 0.1);
  ASSERT_TRUE(lean.feasible);
  EXPECT_NEAR(lean.propellantMass, 10.5615, 1e-4);
  EXPECT_NEAR(lean.fuelMass, 0.42259, 1e-5);
  EXPECT_NEAR(lean.propellantMass / (std::exp(0.1) - 1.0), 100.42259, 1e-5);
}

TEST(ShipRocket, FuelPerEndMassAtTheLimit) {
  // v = 0.6 (gamma 1.25), eta = 0.001: k = 250 (R - 1), so R >= 1.004 is out of reach.
  const auto deltaVFor = [](double ratio) { return std::log(ratio) * 0.6 / 0.004; };
  // deltaVFor inverts the mass ratio: a deltaV d gives R = exp(0.004 d / 0.6).
  EXPECT_TRUE(rocketBurnCost(deltaVFor(1.003), 0.6, 0.001, 100.0, 1e6).feasible);
  EXPECT_FALSE(rocketBurnCost(deltaVFor(1.0041), 0.6, 0.001, 100.0, 1e6).feasible);
  // An infeasible burn reports zero masses rather than the unreachable amounts.
  const RouteCost none = rocketBurnCost(deltaVFor(1.01), 0.6, 0.001, 100.0, 1e6);
  EXPECT_EQ(none.propellantMass, 0.0);
  EXPECT_EQ(none.fuelMass, 0.0);
}

// With ceiling 0.05, lo is 2% of it, 0.001. Every step up the grid multiplies by 50^(1/47).
TEST(ShipRocket, CandidateGrid) {
  EXPECT_NEAR(exhaustGridSpeed(0.05, 0), 0.001, 1e-15);
  EXPECT_NEAR(exhaustGridSpeed(0.05, 47), 0.05, 1e-15);
  const double step = std::pow(50.0, 1.0 / 47.0);
  EXPECT_NEAR(step, 1.0868, 1e-4);
  for (int i = 1; i < EXHAUST_GRID_POINTS; ++i) {
    EXPECT_NEAR(exhaustGridSpeed(0.05, i) / exhaustGridSpeed(0.05, i - 1), step, 1e-12);
  }
  EXPECT_NEAR(exhaustGridSpeed(0.001, 0), 0.0001, 1e-15);  // the floor of the low end
}

// Zero and negative deltas cost nothing and report exhaust speed 0; a zero distance is always
// flyable.
TEST(ShipRocket, ZeroBurnsAreFreeAndFeasible) {
  const Ship s = hauler();
  for (const RouteCost& r : {shipRouteCost(s, 0.0, 1, 1), shipRouteCost(s, -3.0, 1, 1),
                             shipEstimateRoute(s, 0.0, 1, 1), shipEstimateRoute(s, -1.0, 1, 1)}) {
    EXPECT_TRUE(r.feasible);
    EXPECT_EQ(r.exhaustVelocity, 0.0);
    EXPECT_EQ(r.propellantMass, 0.0);
    EXPECT_EQ(r.fuelMass, 0.0);
  }
  EXPECT_TRUE(shipCanFlyDistance(s, 0.0));
}

// Either empty tank makes every leg infeasible. Tuning then returns 0 and also stores 0 on the
// hull.
TEST(ShipRocket, EmptyTanksMakeEveryBurnInfeasible) {
  Ship noFuel = hauler();
  noFuel.fuel.clear();
  noFuel.antimatter = 50.0;  // antimatter alone is no fuel
  Ship noPropellant = hauler();
  noPropellant.propellant.clear();
  for (const Ship& s : {noFuel, noPropellant}) {
    EXPECT_FALSE(shipRouteCost(s, 0.5, 1, 1).feasible);
    EXPECT_FALSE(shipEstimateRoute(s, 1.0, 1, 1).feasible);
    EXPECT_FALSE(shipCanFlyDistance(s, 1.0));
    Ship t = s;
    EXPECT_EQ(shipTuneDrive(t, 1, 1), 0.0);
    EXPECT_EQ(t.tunedExhaustVelocity, 0.0);
  }
  // A torch ship needs no propellant.
  Ship torch = noPropellant;
  torch.driveIndex = ROCKET_TORCH;
  torch.fuel = {Resource("H", 1000.0)};
  EXPECT_TRUE(shipRouteCost(torch, 0.5, 1, 1).feasible);
}

// Once tuned, the route cost is rocketBurnCost at the tuned speed with the fuel actually aboard,
// whatever the weights.
TEST(ShipRocket, RouteCostOfATunedShip) {
  Ship s = hauler();
  s.cargo = {Resource("Fe", 40.0), Resource("Module: Survey Array", 1.0)};
  s.neutronium = 2.0;
  s.antimatter = 5.0;
  const double tuned = shipTuneDrive(s, 1.0, 1.0);
  ASSERT_GT(tuned, 0.0);
  EXPECT_EQ(s.tunedExhaustVelocity, tuned);
  const Terms t = termsOf(s);
  ASSERT_LE(tuned, t.ceiling);
  for (double dv : {0.05, 0.5, 2.0}) {
    const RouteCost r = shipRouteCost(s, dv, 7.0, 3.0);  // weights do not matter once tuned
    const RouteCost expected = rocketBurnCost(dv, tuned, t.eta, t.load, shipFuelMass(s));
    ASSERT_TRUE(r.feasible);
    EXPECT_EQ(r.exhaustVelocity, tuned);
    EXPECT_DOUBLE_EQ(r.propellantMass, expected.propellantMass);
    EXPECT_DOUBLE_EQ(r.fuelMass, expected.fuelMass);
  }

  // A stored speed above the present ceiling is cut to the ceiling.
  s.tunedExhaustVelocity = 5.0;
  EXPECT_EQ(shipRouteCost(s, 0.5, 1, 1).exhaustVelocity, t.ceiling);

  // Untuned, the estimate chooses with the weights it is given.
  s.tunedExhaustVelocity = 0.0;
  const RouteCost untuned = shipRouteCost(s, 0.5, 2.0, 5.0);
  ASSERT_TRUE(untuned.feasible);
  EXPECT_EQ(untuned.exhaustVelocity, chosenExhaustVelocity(s, 2.0, 5.0, t.ceiling, t.eta, std::max(t.load, 1.0)));
}

// A torch throws its fuel, so the burn costs no propellant. Whatever is in the propellant tank
// only adds to the mass the fuel must push, floored at 1.
TEST(ShipRocket, TorchRouteCostRunsAtTheCeiling) {
  Ship s = hauler();
  s.driveIndex = ROCKET_TORCH;
  s.fuel = {Resource("H", 5000.0)};
  shipTuneDrive(s, 1.0, 1.0);
  const Terms t = termsOf(s);
  ASSERT_GT(t.ceiling, 0.0);
  const RouteCost r = shipRouteCost(s, 1.0, 1.0, 1.0);
  ASSERT_TRUE(r.feasible);
  EXPECT_EQ(r.exhaustVelocity, t.ceiling);
  EXPECT_EQ(r.propellantMass, 0.0);
  EXPECT_NEAR(r.fuelMass, std::max(t.load + shipPropellantMass(s), 1.0) * (std::exp(0.004 / t.ceiling) - 1.0),
              1e-9);
}

// With a small bunker only some grid speeds fit. Throttle 0.5 takes the cheapest fitting speed by
// the weights, at most 0 takes the lowest, at least 1 takes the highest, and other values
// interpolate geometrically either side of the cheapest.
TEST(ShipRocket, ThrottleMovesAlongTheFittingSpeeds) {
  Ship s = hauler();
  s.fuelVolume = 3.0;  // a small bunker so that the fastest speeds do not fit
  s.tunedExhaustVelocity = 0.0;
  const Terms t = termsOf(s);
  const std::vector<Candidate> grid = gridCandidates(s, t);
  // The −1 and 1e300 sentinels mark "none seen yet"; with at least one fitting candidate they are
  // always replaced.
  double lowest = -1, highest = -1, cheapest = -1, cheapestCost = 1e300;
  int fitting = 0;
  for (const Candidate& c : grid) {
    if (c.fill > 1.0) continue;
    ++fitting;
    if (lowest < 0) lowest = c.speed;
    highest = c.speed;
    const double cost = 1.0 * c.propellant + 4.0 * c.fuel;
    if (cost < cheapestCost) {
      cheapestCost = cost;
      cheapest = c.speed;
    }
  }
  // At least two speeds must fit and at least one must not, or the throttle ends would coincide
  // and prove nothing.
  ASSERT_GT(fitting, 1);
  ASSERT_LT(fitting, static_cast<int>(grid.size()));

  EXPECT_NEAR(chosen(s, 0.5, 1.0, 4.0), cheapest, 1e-12);
  EXPECT_NEAR(chosen(s, 0.0, 1.0, 4.0), lowest, 1e-12);
  EXPECT_NEAR(chosen(s, -2.0, 1.0, 4.0), lowest, 1e-12);
  EXPECT_NEAR(chosen(s, 1.0, 1.0, 4.0), highest, 1e-12);
  EXPECT_NEAR(chosen(s, 3.0, 1.0, 4.0), highest, 1e-12);
  // Geometric in between.
  EXPECT_NEAR(chosen(s, 0.25, 1.0, 4.0), lowest * std::sqrt(cheapest / lowest), 1e-12);
  EXPECT_NEAR(chosen(s, 0.75, 1.0, 4.0), cheapest * std::sqrt(highest / cheapest), 1e-12);
  // Free propellant and fuel: the lowest fitting speed is the cheapest.
  EXPECT_NEAR(chosen(s, 0.5, 0.0, 0.0), lowest, 1e-12);
  EXPECT_NEAR(chosen(s, 0.5, -5.0, -5.0), lowest, 1e-12);
}

// When no speed fits, throttle 0.5 takes the candidate needing the least room, 0 takes the grid
// floor and 1 the ceiling. A quarter lands strictly between the floor and that candidate.
TEST(ShipRocket, NothingFitsBendsAroundTheLeastRoom) {
  Ship s = hauler();
  s.fuelVolume = 1e-4;
  s.propellantVolume = 1e-4;
  const Terms t = termsOf(s);
  const std::vector<Candidate> grid = gridCandidates(s, t);
  ASSERT_FALSE(grid.empty());
  Candidate least = grid[0];
  for (const Candidate& c : grid) {
    EXPECT_GT(c.fill, 1.0);
    if (c.fill < least.fill) least = c;
  }
  const double lo = std::max(0.02 * t.ceiling, 0.0001);
  EXPECT_NEAR(chosen(s, 0.5, 1, 1), least.speed, 1e-12);
  EXPECT_NEAR(chosen(s, 0.0, 1, 1), lo, 1e-12);
  EXPECT_NEAR(chosen(s, 1.0, 1, 1), t.ceiling, 1e-12);
  const double quarter = chosen(s, 0.25, 1, 1);
  EXPECT_GT(quarter, lo);
  EXPECT_LT(quarter, least.speed);
}

// With eta 1e-30 every k exceeds 0.999, so no candidate survives and the chosen speed is 0.
TEST(ShipRocket, NoSpeedAtAllWithoutEnergy) {
  Ship s = hauler();
  s.tunedExhaustVelocity = 0.0;
  EXPECT_EQ(chosenExhaustVelocity(s, 1, 1, 0.3, 1e-30, 100.0), 0.0);
}

TEST(ShipRocket, LegEstimate) {
  Ship s = hauler();
  s.power = 18.0;
  s.maxAcceleration = 0.18;
  s.maxSpeed = 0.5;
  s.cruiseFraction = 0.5;
  // dryMass is set so that the total mass comes out exactly 100 with the hauler's tanks as they
  // are, which the assert below checks.
  s.dryMass = 100.0 - shipFuelMass(s) - shipPropellantMass(s);
  ASSERT_NEAR(shipTotalMass(s), 100.0, 1e-9);
  // Over 1 ly the peak would be sqrt(0.18) = 0.424: the cruise speed 0.25 caps it.
  const RouteCost capped = shipEstimateRoute(s, 1.0, 1, 1);
  const RouteCost atCruise = shipRouteCost(s, std::log(1.25 / 0.75), 1, 1);
  EXPECT_NEAR(std::log(1.25 / 0.75), 0.511, 1e-3);
  ASSERT_TRUE(capped.feasible);
  EXPECT_EQ(capped.propellantMass, atCruise.propellantMass);
  EXPECT_EQ(capped.fuelMass, atCruise.fuelMass);
  // Over 0.1 ly it peaks at sqrt(0.018).
  const double u = std::sqrt(0.18 * 0.1);
  EXPECT_DOUBLE_EQ(shipEstimateRoute(s, 0.1, 1, 1).propellantMass,
                   shipRouteCost(s, std::log((1 + u) / (1 - u)), 1, 1).propellantMass);
  // No power: the acceleration floor 0.001.
  s.power = 0.0;
  // With no power the leg uses the floor acceleration 0.001, so over 1 ly the peak is sqrt(0.001)
  // ≈ 0.0316.
  const double slow = std::sqrt(0.001 * 1.0);
  EXPECT_DOUBLE_EQ(shipEstimateRoute(s, 1.0, 1, 1).propellantMass,
                   shipRouteCost(s, std::log((1 + slow) / (1 - slow)), 1, 1).propellantMass);
}

TEST(ShipRocket, CanFlyDistanceComparesWithTheTanks) {
  Ship s = hauler();
  EXPECT_TRUE(shipCanFlyDistance(s, 0.5));
  const RouteCost r = shipEstimateRoute(s, 0.5, 1, 1);
  // Keep just under what the leg throws.
  s.propellant = {Resource("H", 0.9 * r.propellantMass / elementUnitMass(H))};
  EXPECT_FALSE(shipCanFlyDistance(s, 0.5));
  // Switching to a torch makes the short propellant tank irrelevant; only the large fuel load
  // counts.
  s.driveIndex = ROCKET_TORCH;  // propellant does not count for a torch ship
  s.fuel = {Resource("H", 20000.0)};
  EXPECT_TRUE(shipCanFlyDistance(s, 0.5));
}

TEST(ShipRocket, TuningFollowsTheLoad) {
  Ship s = hauler();
  // A new hauler is already tuned, and tuning an identical copy must return the same double.
  const double tuned = s.tunedExhaustVelocity;
  ASSERT_GT(tuned, 0.0);
  Ship again = s;
  EXPECT_EQ(shipTuneDrive(again, 1.0, 1.0), tuned);  // deterministic
  again.cargo = {Resource("H", 10.0)};
  // Changing the tank through shipLoadPropellant clears the stored tuning to 0.
  shipLoadPropellant(again, H, 1.0);
  EXPECT_EQ(again.tunedExhaustVelocity, 0.0);
  // A torch ship is tuned the same way, within its ceiling.
  Ship torch = hauler();
  torch.driveIndex = ROCKET_TORCH;
  torch.fuel = {Resource("H", 5000.0)};
  EXPECT_GT(shipTuneDrive(torch, 1.0, 1.0), 0.0);
}

TEST(ShipRocket, TuningIsTheSameWhateverWasTunedBefore) {
  // More trips and exhaust ceilings than a thread keeps grids of, tuned in
  // one order and then in the other: every hull gets the same double as a
  // copy of it tuned alone on a thread of its own, which keeps no grid yet.
  std::vector<Ship> ships;
  // Six propellants times five cruise fractions make 30 hulls, enough trips and ceilings to
  // exercise whatever per-thread grids tuning keeps.
  for (const char* propellant : {"H", "He", "Li", "C", "N", "O"}) {
    for (const double cruise : {0.2, 0.4, 0.6, 0.8, 1.0}) {
      Ship s = hauler();
      s.propellant = {Resource(propellant, 150.0)};
      s.cruiseFraction = cruise;
      ships.push_back(s);
    }
  }
  std::vector<double> alone(ships.size(), 0.0);
  for (size_t i = 0; i < ships.size(); ++i) {
    Ship copy = ships[i];
    // The thread is joined at once, so copy and alone outlive it; a fresh thread starts with
    // nothing kept.
    std::thread([&copy, &alone, i] { alone[i] = shipTuneDrive(copy, 1.3, 2.1); }).join();
    EXPECT_GT(alone[i], 0.0) << i;
  }
  std::vector<double> ceilings;
  for (const Ship& s : ships) ceilings.push_back(shipMaxExhaustVelocity(s));
  std::sort(ceilings.begin(), ceilings.end());
  // More than four distinct ceilings are required, or the order test would reuse one grid.
  EXPECT_GT(std::unique(ceilings.begin(), ceilings.end()) - ceilings.begin(), 4);
  // Tuning forward and then in reverse must reproduce each isolated result bit for bit.
  for (size_t i = 0; i < ships.size(); ++i) EXPECT_EQ(shipTuneDrive(ships[i], 1.3, 2.1), alone[i]) << i;
  for (size_t i = ships.size(); i-- > 0;) EXPECT_EQ(shipTuneDrive(ships[i], 1.3, 2.1), alone[i]) << i;
}

TEST(ShipRocket, OddCeilingsAndEnergyFractionsAreWorkedOutAfresh) {
  // Ceilings and energy fractions no hull has, asked one after the other at
  // one ceiling and trip: each answer is the one a thread of its own gives.
  const Ship s = hauler();
  const struct {
    double ceiling, eta;
  } cases[] = {{0.05, 0.01}, {0.05, -1.0}, {0.05, 0.0}, {0.05, 0.01}, {-1.0, 0.01}, {-1.0, -1.0}, {0.0, 0.01}};
  for (const auto& c : cases) {
    double alone = 0.0;
    std::thread([&] { alone = chosenExhaustVelocity(s, 1.0, 1.0, c.ceiling, c.eta, 100.0); }).join();
    const double here = chosenExhaustVelocity(s, 1.0, 1.0, c.ceiling, c.eta, 100.0);
    // NaN never equals itself, so NaN-ness is compared first and values only when they are
    // numbers.
    EXPECT_EQ(std::isnan(here), std::isnan(alone)) << c.ceiling << " " << c.eta;
    if (!std::isnan(alone)) {
      EXPECT_EQ(here, alone) << c.ceiling << " " << c.eta;
    }
  }
}

TEST(ShipRocket, FlightBurnShortOfPropellant) {
  Ship s = hauler();
  s.fuel = {Resource("H", 2000.0)};
  s.propellant = {Resource("H", 50.0)};  // half a mass unit
  shipTuneDrive(s, 1.0, 1.0);
  const double v = shipRouteCost(s, 1.0, 1, 1).exhaustVelocity;
  ASSERT_GT(v, 0.0);
  const double m = shipTotalMass(s);
  const double thrown = shipPropellantMass(s);
  // Ask for twice what the tank can throw.
  const double deltaV = -v * std::log(1.0 - 2.0 * thrown / m) / 0.004;
  std::vector<Resource> ash;
  const double fuelBefore = shipFuelMass(s);
  const double achieved = shipConsumeForDeltaV(s, deltaV, &ash);
  EXPECT_TRUE(s.propellant.empty());
  // The burn throws the whole tank and reports the deltaV that mass actually buys, less than
  // asked.
  EXPECT_NEAR(achieved, -std::log(1.0 - thrown / m) * v / 0.004, 1e-9);
  EXPECT_LT(achieved, deltaV);
  EXPECT_LT(shipFuelMass(s), fuelBefore);
  ASSERT_EQ(ash.size(), 1u);
  EXPECT_EQ(ash[0].name, "He");  // burned hydrogen leaves helium
  EXPECT_GT(ash[0].amount, 0.0);
}

TEST(ShipRocket, FlightBurnInFull) {
  Ship s = hauler();
  const double propellantBefore = shipPropellantMass(s);
  const double m = shipTotalMass(s);
  const double v = shipRouteCost(s, 0.1, 1, 1).exhaustVelocity;
  EXPECT_EQ(shipConsumeForDeltaV(s, 0.1), 0.1);
  // The rocket equation read backwards: the mass thrown is (1 − exp(−0.004 × deltaV / v)) × m.
  const double need = (1.0 - std::exp(-0.004 * 0.1 / v)) * m;
  EXPECT_NEAR(propellantBefore - shipPropellantMass(s), need, 1e-9);
  // Zero or negative deltaV burns nothing, and a hull with no fuel achieves nothing.
  EXPECT_EQ(shipConsumeForDeltaV(s, 0.0), 0.0);
  EXPECT_EQ(shipConsumeForDeltaV(s, -1.0), 0.0);
  Ship empty = hauler();
  empty.fuel.clear();
  EXPECT_EQ(shipConsumeForDeltaV(empty, 0.1), 0.0);
}

TEST(ShipRocket, TorchBurnLeavesNoAsh) {
  Ship s = hauler();
  s.driveIndex = ROCKET_TORCH;
  s.fuel = {Resource("H", 5000.0)};
  s.antimatter = 10.0;
  shipTuneDrive(s, 1.0, 1.0);
  const std::vector<Resource> tank = s.propellant;
  const double fuelBefore = shipFuelMass(s);
  const double antimatterBefore = s.antimatter;
  std::vector<Resource> ash;
  EXPECT_EQ(shipConsumeForDeltaV(s, 0.5, &ash), 0.5);
  EXPECT_TRUE(ash.empty());
  EXPECT_LT(shipFuelMass(s), fuelBefore);
  EXPECT_LT(s.antimatter, antimatterBefore);
  EXPECT_NEAR(s.antimatter / antimatterBefore, amountOf(s.fuel, "H") / 5000.0, 1e-12);
  ASSERT_EQ(s.propellant.size(), tank.size());
  EXPECT_EQ(s.propellant[0].amount, tank[0].amount);
}

// Energy is in rest-mass units: drawing 1e-4 burns 1e-4 / e of fuel mass, which becomes hydrogen
// units through elementUnitMass(H).
TEST(ShipRocket, ReactorEnergy) {
  Ship s = hauler();
  s.fuel = {Resource("H", 100.0)};
  s.antimatter = 50.0;  // not drawn on by the reactor
  const MixSummary mix = summarize(s.fuel, s.driveIndex);
  const double e = mix.specificEnergy / NUCLEON_REST_MEV;
  std::vector<Resource> ash;
  EXPECT_NEAR(shipDrawReactorEnergy(s, 1e-4, &ash), 1e-4, 1e-15);
  EXPECT_NEAR(amountOf(s.fuel, "H"), 100.0 - 1e-4 / e / elementUnitMass(H), 1e-9);
  ASSERT_EQ(ash.size(), 1u);
  EXPECT_EQ(ash[0].name, "He");
  EXPECT_EQ(s.antimatter, 50.0);
  // More than the bunker holds: everything burns.
  const double rest = summarize(s.fuel, s.driveIndex).mass;
  // Asking for more than the bunker holds burns all of it and returns e × remaining mass. After
  // that, any request returns 0.
  EXPECT_NEAR(shipDrawReactorEnergy(s, 1e9, nullptr), e * rest, 1e-12);
  EXPECT_TRUE(s.fuel.empty());
  EXPECT_EQ(shipDrawReactorEnergy(s, 1.0, nullptr), 0.0);
  EXPECT_EQ(shipDrawReactorEnergy(s, 0.0, nullptr), 0.0);
}

}  // namespace
