/*
 * Prices journeys for ships and agents: distance, travel time, fuel and propellant masses, and
 * what the consumables cost at a star's market. Each planned figure first checks whether the tanks
 * carry the ship straight over the distance (shipCanFlyDirect). If so it prices one burn;
 * otherwise hopWalk walks the cached route and sums per-leg figures, falling back to the straight
 * figure when the walk does not reach the target. Agent queries first sort the ship with
 * whereabouts: in transit adds the current leg to the route onward from its destination, docked
 * plans from its star, and adrift uses the straight line. Planned masses carry
 * ROUTE_PLANNING_MARGIN and market prices carry CONSUMABLE_MARKUP.
 */
#include "game/routecost.h"

#include <algorithm>
#include <cmath>

#include "game/game.h"

namespace {

// The default-built cost, returned for a bad star; freeResult is the same value marked feasible,
// the starting point of a route's sum.
RouteCost zeroResult() { return RouteCost{}; }

RouteCost freeResult() {
  RouteCost r;
  r.feasible = true;
  return r;
}

// Feasible only if both are; the larger exhaust speed; the masses added.
RouteCost combine(const RouteCost& a, const RouteCost& b) {
  // Unlike addHop this adds no margin, because both inputs already carry it: the leg from
  // withPlanningMargin, the onward part from cachedRouteCost.
  RouteCost r;
  r.feasible = a.feasible && b.feasible;
  r.exhaustVelocity = std::max(a.exhaustVelocity, b.exhaustVelocity);
  r.propellantMass = a.propellantMass + b.propellantMass;
  r.fuelMass = a.fuelMass + b.fuelMass;
  return r;
}

// A hop's cost added to a route's, with the planning margin.
void addHop(RouteCost& total, const RouteCost& r) {
  // The margin is applied per hop, so a completed walk's total equals the margined plain sum and
  // matches the straight fallback; two hops of 10 fuel give 10.8 + 10.8 = 21.6.
  total.feasible = total.feasible && r.feasible;
  total.exhaustVelocity = std::max(total.exhaustVelocity, r.exhaustVelocity);
  total.propellantMass += ROUTE_PLANNING_MARGIN * r.propellantMass;
  total.fuelMass += ROUTE_PLANNING_MARGIN * r.fuelMass;
}

// False when the drive burns its fuel as propellant; propellant masses are then left out of every
// check and price.
bool separatePropellant(const Ship& ship) { return !driveUsesFuelAsPropellant(ship.driveIndex); }

double starDistance(const Game& game, int a, int b) {
  return distanceBetween(game.cluster.stars[a], game.cluster.stars[b]);
}

// Scratch of a walk: the route's stars. Reused from walk to walk on each
// thread, so that a walk allocates nothing once the list has grown; never
// state: every walk reads its route afresh.
struct HopWalkScratch {
  std::vector<int> route;
};
// Each thread has its own list, so walks on different threads never share it.
thread_local HopWalkScratch hopWalkScratch;

// Walks the cached route from `from` to `to` (valid and different), calling
// leg(distance) for each hop. True when the walk reaches `to`, false when the
// table breaks off or loops. Route costs are asked from a ship's star to
// many others (the trade planner, the contract boards, the windows), so a
// route not known yet is searched from the origin.
template <typename Leg>
bool hopWalk(const Game& game, int from, int to, Leg leg) {
  std::vector<int>& route = hopWalkScratch.route;
  const bool complete = routeStars(game, from, to, route, true);
  // n route stars give n - 1 legs, and an empty or one-star list gives none; legs are reported
  // even when the walk breaks off, so callers discard their sums when it returns false.
  for (size_t i = 1; i < route.size(); ++i) leg(starDistance(game, route[i - 1], route[i]));
  return complete;
}

// Where an agent's ship is, as the route functions see it.
enum class Whereabouts { InTransit, Docked, Adrift };

Whereabouts whereabouts(const Game& game, const Agent& agent) {
  const Ship& ship = agent.ship;
  // A ship in transit to an invalid destination fails both tests and counts as adrift.
  if (ship.inTransit && game.validStar(ship.destination)) return Whereabouts::InTransit;
  // A ship braking to a halt or answering a distress call has no leg star:
  // it is priced from where it is, not from the star it left.
  if (!ship.inTransit && game.validStar(agent.star)) return Whereabouts::Docked;
  return Whereabouts::Adrift;
}

double routeDistanceFor(const Game& game, const Agent& agent, const Ship& ship, int s) {
  const ClusterStar& target = game.cluster.stars[s];
  switch (whereabouts(game, agent)) {
    case Whereabouts::InTransit: {
      const int next = ship.destination;
      double d = distanceShipToStar(ship, game.cluster.stars[next]);
      if (s != next) {
        // plannedRouteDistance gives -1 for a bad star; the > 0 test keeps that from shortening
        // the total. Example: 3 to the next star plus 5 onward gives 8.
        const double rest = plannedRouteDistance(game, ship, next, s);
        if (rest > 0.0) d += rest;
      }
      return d;
    }
    case Whereabouts::Docked:
      return plannedRouteDistance(game, ship, agent.star, s);
    case Whereabouts::Adrift:
      break;
  }
  // Adrift: the straight line from the ship's position to the target.
  return distanceShipToStar(ship, target);
}

double routeTimeFor(const Game& game, const Agent& agent, const Ship& ship, int s, double straightDistance) {
  switch (whereabouts(game, agent)) {
    case Whereabouts::InTransit: {
      const int next = ship.destination;
      double t = travelTimeEstimate(distanceShipToStar(ship, game.cluster.stars[next]), ship);
      if (s != next) {
        const double rest = plannedRouteTravelTime(game, ship, next, s);
        if (rest > 0.0) t += rest;
      }
      return t;
    }
    case Whereabouts::Docked:
      return plannedRouteTravelTime(game, ship, agent.star, s);
    case Whereabouts::Adrift:
      break;
  }
  // straightDistance is used only here, for a ship with no usable leg or star.
  return travelTimeEstimate(straightDistance, ship);
}

RouteCost routeCostFor(const Game& game, const Agent& agent, const Ship& ship, int s, double straightDistance) {
  // Weights are priced at agent.star in every case; for a ship in transit whose star is invalid
  // they default to 1.0 and 1.0.
  const ConsumableWeights w = shipConsumableWeights(game, ship, agent.star);
  switch (whereabouts(game, agent)) {
    case Whereabouts::InTransit: {
      const int next = ship.destination;
      const double leg = distanceShipToStar(ship, game.cluster.stars[next]);
      RouteCost r = withPlanningMargin(shipEstimateRoute(ship, leg, w.propellant, w.fuel));
      // The onward part goes through cachedRouteCost, not plannedRouteCost, so it is walked hop by
      // hop even where a straight burn from `next` would do.
      if (s != next) r = combine(r, cachedRouteCost(game, ship, next, s, w.propellant, w.fuel));
      return r;
    }
    case Whereabouts::Docked:
      return plannedRouteCost(game, ship, agent.star, s);
    case Whereabouts::Adrift:
      break;
  }
  return withPlanningMargin(shipEstimateRoute(ship, straightDistance, w.propellant, w.fuel));
}

// Total mass of the mix aboard; compared against the planned masses in the direct-flight and
// shortfall checks.
double fuelAboard(const Ship& ship) { return shipFuelMix(ship).mass; }
double propellantAboard(const Ship& ship) { return shipPropellantMix(ship).mass; }

}  // namespace

RouteCost withPlanningMargin(RouteCost r) {
  // Example: 100 fuel becomes 108, 50 propellant becomes 54.
  r.propellantMass *= ROUTE_PLANNING_MARGIN;
  r.fuelMass *= ROUTE_PLANNING_MARGIN;
  return r;
}

double distanceShipToStar(const Ship& ship, const ClusterStar& star) {
  return separation(ship.x - star.x, ship.y - star.y, ship.z - star.z);
}

DriveFigures shipDriveFigures(const Ship& ship) {
  // Power over total mass, capped at the drive's maximum; the floors keep travelTimeWith's
  // divisions finite.
  return {std::max(0.001, std::min(ship.power / shipTotalMass(ship), ship.maxAcceleration)),
          std::max(ship.maxSpeed, 0.1)};
}

double travelTimeWith(double distance, const DriveFigures& drive) {
  // The negated test also returns 0 for a NaN distance.
  if (!(distance > 0.0)) return 0.0;
  const double a = drive.acceleration;
  const double v = drive.topSpeed;
  // v*v/a is the distance to reach top speed and brake back. Shorter trips accelerate halfway then
  // brake: 2*sqrt(d/a). Longer ones add a cruise: d/v + v/a. With a = 1, v = 2 the threshold is 4;
  // d = 1 takes 2, d = 8 takes 6, and both formulas give 4 at d = 4.
  if (distance <= v * v / a) return 2.0 * std::sqrt(distance / a);
  return distance / v + v / a;
}

double travelTimeEstimate(double distance, const Ship& ship) {
  // Returns before the drive figures are computed.
  if (!(distance > 0.0)) return 0.0;
  return travelTimeWith(distance, shipDriveFigures(ship));
}

// Both weights 1.0; canFly reads only masses from the estimate, not prices.
DirectFlight::DirectFlight(const Ship& ship)
    : estimate_(ship, 1.0, 1.0),
      fuelAboard_(fuelAboard(ship)),
      propellantAboard_(propellantAboard(ship)),
      separate_(separatePropellant(ship)) {}

bool DirectFlight::canFly(double distance) const {
  if (distance < 0.0) return false;
  const RouteCost e = estimate_.estimate(distance);
  if (!e.feasible) return false;
  // The 1e-6 tolerance lets tanks that hold exactly the margined need pass: a need of 10 fuel
  // requires 10.8 aboard.
  if (ROUTE_PLANNING_MARGIN * e.fuelMass > fuelAboard_ + 1e-6) return false;
  // With fuel as propellant, the fuel test above already covers the whole burn.
  if (!separate_) return true;
  return !(ROUTE_PLANNING_MARGIN * e.propellantMass > propellantAboard_ + 1e-6);
}

bool shipCanFlyDirect(const Ship& ship, double distance) {
  // A negative distance is rejected before the ship is summarised.
  if (distance < 0.0) return false;
  return DirectFlight(ship).canFly(distance);
}

double mixPricePerMass(const Market& market, const std::vector<Resource>& mix, int element) {
  double value = 0.0;
  double mass = 0.0;
  // The mix's price is its market value over its mass; entries whose element has no price are
  // skipped. Example: 2 units at price 3, mass 1 and 1 unit at price 6, mass 2 give 12 / 4 = 3.
  for (const Resource& r : mix) {
    const int e = elementIndex(r.name);
    if (e < 0 || static_cast<size_t>(e) >= market.prices.size()) continue;
    value += market.prices[e] * r.amount;
    mass += r.amount * elementUnitMass(e);
  }
  if (mass > 0.0) return std::max(0.01, value / mass);
  // An empty or unpriced mix falls back to the dominant element's price per unit mass, and then to
  // 1.0; both results are floored at 0.01.
  if (element >= 0 && static_cast<size_t>(element) < market.prices.size()) {
    return std::max(0.01, market.prices[element] / std::max(elementUnitMass(element), 1e-6));
  }
  return 1.0;
}

ConsumableWeights shipConsumableWeights(const Game& game, const Ship& ship, int star) {
  ConsumableWeights w;
  // A bad star or one with no market keeps the weights at 1.0 and 1.0.
  if (!game.validStar(star) || static_cast<size_t>(star) >= game.markets.size()) return w;
  const Market& market = game.markets[star];
  w.propellant = mixPricePerMass(market, ship.propellant, shipDominantPropellantElement(ship));
  w.fuel = mixPricePerMass(market, ship.fuel, shipDominantFuelElement(ship));
  return w;
}

double burnCost(const Game& game, const Ship& ship, int star, const RouteCost& cost) {
  if (!cost.feasible || !game.validStar(star)) return 0.0;
  const ConsumableWeights w = shipConsumableWeights(game, ship, star);
  // Prices the whole burn, not only what the tanks lack, unlike refillCost.
  double sum = cost.fuelMass * w.fuel;
  if (separatePropellant(ship)) sum += cost.propellantMass * w.propellant;
  return CONSUMABLE_MARKUP * sum;
}

double refillCost(const Game& game, const Ship& ship, int star, const RouteCost& cost) {
  if (!cost.feasible || !game.validStar(star)) return 0.0;
  return refillCostWith(ship, shipConsumableWeights(game, ship, star), cost);
}

double refillCostWith(const Ship& ship, const ConsumableWeights& w, const RouteCost& cost) {
  if (!cost.feasible) return 0.0;
  return RefillPricer(ship, w).cost(cost);
}

RefillPricer::RefillPricer(const Ship& ship, const ConsumableWeights& weights)
    : weights_(weights),
      fuelAboard_(fuelAboard(ship)),
      propellantAboard_(propellantAboard(ship)),
      separate_(separatePropellant(ship)) {}

double RefillPricer::cost(const RouteCost& cost) const {
  if (!cost.feasible) return 0.0;
  // Only what the tanks lack is bought: a need of 12 fuel, 5 aboard and weight 2 gives 7 * 2 * 1.9
  // = 26.6.
  double sum = std::max(0.0, cost.fuelMass - fuelAboard_) * weights_.fuel;
  if (separate_) sum += std::max(0.0, cost.propellantMass - propellantAboard_) * weights_.propellant;
  return CONSUMABLE_MARKUP * sum;
}

double hopTravelTime(const Game& game, const DriveFigures& drive, int from, int to, double d) {
  // Same star is answered here because hopWalk needs two different stars.
  if (from == to) return 0.0;
  double sum = 0.0;
  const bool complete = hopWalk(game, from, to, [&](double leg) { sum += travelTimeWith(leg, drive); });
  // An incomplete walk prices the whole trip as one straight flight of d.
  return complete ? sum : travelTimeWith(d, drive);
}

double plannedRouteDistance(const Game& game, const Ship& ship, int from, int to) {
  // -1 marks a bad star; a flyable direct hop returns the straight distance.
  if (!game.validStar(from) || !game.validStar(to)) return -1.0;
  const double d = starDistance(game, from, to);
  if (shipCanFlyDirect(ship, d)) return d;
  return cachedRouteDistanceFrom(game, from, to);
}

double plannedRouteTravelTime(const Game& game, const Ship& ship, int from, int to) {
  if (!game.validStar(from) || !game.validStar(to)) return -1.0;
  const double d = starDistance(game, from, to);
  if (shipCanFlyDirect(ship, d)) return travelTimeEstimate(d, ship);
  return hopTravelTime(game, shipDriveFigures(ship), from, to, d);
}

RouteCost cachedRouteCost(const Game& game, const Ship& ship, int from, int to, double propellantWeight,
                          double fuelWeight) {
  // Builds a fresh estimator on every call; the other overload lets a caller reuse one across many
  // trips.
  return cachedRouteCost(game, RouteEstimator(ship, propellantWeight, fuelWeight), from, to);
}

RouteCost cachedRouteCost(const Game& game, const RouteEstimator& estimator, int from, int to) {
  if (!game.validStar(from) || !game.validStar(to)) return zeroResult();
  if (from == to) return freeResult();
  RouteCost total = freeResult();
  const bool complete = hopWalk(game, from, to, [&](double leg) { addHop(total, estimator.estimate(leg)); });
  if (complete) return total;
  // Fallback matches plannedRouteCost's straight branch: one estimate with the margin.
  return withPlanningMargin(estimator.estimate(starDistance(game, from, to)));
}

RouteCost plannedRouteCost(const Game& game, const Ship& ship, int from, int to) {
  if (!game.validStar(from) || !game.validStar(to)) return zeroResult();
  // Weights are priced at the origin's market.
  const ConsumableWeights w = shipConsumableWeights(game, ship, from);
  const double d = starDistance(game, from, to);
  if (shipCanFlyDirect(ship, d)) return withPlanningMargin(shipEstimateRoute(ship, d, w.propellant, w.fuel));
  return cachedRouteCost(game, ship, from, to, w.propellant, w.fuel);
}

PlannedTrip plannedTrip(const Game& game, const Ship& ship, int from, int to, const ConsumableWeights& w) {
  PlannedTrip trip;
  if (!game.validStar(from) || !game.validStar(to)) return trip;
  const double d = starDistance(game, from, to);
  // Checked before from == to, so a same-star trip reaches the free branch only when the direct
  // check at distance 0 fails.
  if (shipCanFlyDirect(ship, d)) {
    trip.distance = d;
    trip.time = travelTimeEstimate(d, ship);
    trip.cost = withPlanningMargin(shipEstimateRoute(ship, d, w.propellant, w.fuel));
  } else if (from == to) {
    trip.distance = 0.0;
    trip.time = 0.0;
    trip.cost = freeResult();
  } else {
    // One walk of the cached route for all three figures, each summed leg
    // by leg from the origin as its own walk would: the route read from the
    // origin's row, or the destination's row followed to where it breaks
    // off and then straight on; a route that loops, straight.
    const DriveFigures drive = shipDriveFigures(ship);
    const RouteEstimator estimator(ship, w.propellant, w.fuel);
    double distance = 0.0;
    double time = 0.0;
    RouteCost total = freeResult();
    const bool complete = hopWalk(game, from, to, [&](double leg) {
      distance += leg;
      time += travelTimeWith(leg, drive);
      addHop(total, estimator.estimate(leg));
    });
    trip.distance = complete ? distance : d;
    trip.time = complete ? time : travelTimeWith(d, drive);
    trip.cost = complete ? total : withPlanningMargin(estimator.estimate(d));
  }
  return trip;
}

Ship contractRouteShip(const Agent& agent, const Contract& contract) {
  Ship ship = agent.ship;
  const int e = contract.element;
  // Only an untaken cargo contract for a known element with a positive amount changes the ship;
  // any other returns the agent's ship as it is.
  if (contract.takerAgent < 0 && contractTypeIsCargo(static_cast<ContractType>(contract.type)) && e >= 0 &&
      static_cast<size_t>(e) < elementCount() && contract.amount > 0.0) {
    // Example: a capacity of 100 and unit mass 2 give room for 50, so a contract for 80 loads 50;
    // the old cargo is dropped first.
    const double room = ship.cargoCapacity / std::max(elementUnitMass(e), 0.001);
    ship.cargo.clear();
    ship.cargo.emplace_back(elementDefinitions()[e].symbol, std::min(contract.amount, room));
  }
  return ship;
}

// ---- agent routes -----------------------------------------------------------

double Game::agentRouteDistance(int a, int s) const {
  // -1 marks a bad agent or star.
  if (!validAgent(a) || !validStar(s)) return -1.0;
  return routeDistanceFor(*this, agents[a], agents[a].ship, s);
}

double Game::agentRouteTravelTime(int a, int s) const {
  if (!validAgent(a) || !validStar(s)) return -1.0;
  const Agent& agent = agents[a];
  // The straight line from the ship is passed for the adrift case.
  return routeTimeFor(*this, agent, agent.ship, s, distanceShipToStar(agent.ship, cluster.stars[s]));
}

RouteCost Game::agentRouteCost(int a, int s) const {
  if (!validAgent(a) || !validStar(s)) return zeroResult();
  const Agent& agent = agents[a];
  return routeCostFor(*this, agent, agent.ship, s, distanceShipToStar(agent.ship, cluster.stars[s]));
}

double Game::agentRouteFuelNeeded(int a, int s) const {
  const RouteCost c = agentRouteCost(a, s);
  // -1 for an infeasible route, keeping it apart from a route that needs no fuel.
  return c.feasible ? c.fuelMass : -1.0;
}

double Game::agentRouteFuelShortfall(int a, int s) const {
  const RouteCost c = agentRouteCost(a, s);
  // An infeasible route reports a shortfall of 0, not -1.
  if (!c.feasible) return 0.0;
  return std::max(0.0, c.fuelMass - fuelAboard(agents[a].ship));
}

double Game::agentRoutePropellantShortfall(int a, int s) const {
  const RouteCost c = agentRouteCost(a, s);
  // A fuel-as-propellant drive has no separate propellant, so its shortfall is 0.
  if (!c.feasible || !separatePropellant(agents[a].ship)) return 0.0;
  return std::max(0.0, c.propellantMass - propellantAboard(agents[a].ship));
}

// ---- routes of an agent carrying a contract ---------------------------------

const Contract* Game::contractRouteTarget(int a, int c, int& target) const {
  // Set first so that every early return leaves it at -1.
  target = -1;
  if (!validAgent(a)) return nullptr;
  const Contract* found = nullptr;
  for (const Contract& k : contracts) {
    // The first contract with the id is used.
    if (k.id == c) {
      found = &k;
      break;
    }
  }
  if (found == nullptr || found->completed || found->failed || !validStar(found->targetStar)) return nullptr;
  // A contract taken by another agent is refused; an untaken one is open to any agent.
  if (found->takerAgent >= 0 && found->takerAgent != a) return nullptr;
  // Drops a target the agent's route cannot reach (distance -1).
  if (agentRouteDistance(a, found->targetStar) < 0.0) return nullptr;
  target = found->targetStar;
  return found;
}

double Game::agentContractRouteDistance(int a, int c) const {
  int target;
  if (contractRouteTarget(a, c, target) == nullptr) return -1.0;
  return agentRouteDistance(a, target);
}

double Game::agentContractRouteTravelTime(int a, int c) const {
  int target;
  const Contract* k = contractRouteTarget(a, c, target);
  if (k == nullptr) return -1.0;
  const Ship ship = contractRouteShip(agents[a], *k);
  // Adrift, agentRouteDistance is the straight line from the ship, which matches this copy's
  // position, so the adrift fallback stays straight.
  return routeTimeFor(*this, agents[a], ship, target, agentRouteDistance(a, target));
}

RouteCost Game::agentContractRouteCost(int a, int c) const {
  int target;
  const Contract* k = contractRouteTarget(a, c, target);
  if (k == nullptr) return zeroResult();
  const Ship ship = contractRouteShip(agents[a], *k);
  // The copy's loaded cargo changes its mass and so the masses costed; whereabouts still comes
  // from the agent.
  return routeCostFor(*this, agents[a], ship, target, agentRouteDistance(a, target));
}

double Game::agentContractRouteFuelNeeded(int a, int c) const {
  const RouteCost r = agentContractRouteCost(a, c);
  return r.feasible ? r.fuelMass : -1.0;
}

double Game::agentContractRouteFuelShortfall(int a, int c) const {
  const RouteCost r = agentContractRouteCost(a, c);
  if (!r.feasible) return 0.0;
  // The shortfall is measured against the agent's real tanks; contractRouteShip changes only the
  // cargo.
  return std::max(0.0, r.fuelMass - fuelAboard(agents[a].ship));
}

double Game::agentContractRoutePropellantShortfall(int a, int c) const {
  const RouteCost r = agentContractRouteCost(a, c);
  if (!r.feasible || !separatePropellant(agents[a].ship)) return 0.0;
  return std::max(0.0, r.propellantMass - propellantAboard(agents[a].ship));
}

double Game::agentContractRoadCost(int a, int c) const {
  // Needs a valid agent star because the weights are priced there, even for a ship in transit.
  if (!validAgent(a) || !validStar(agents[a].star)) return -1.0;
  const RouteCost r = agentContractRouteCost(a, c);
  if (!r.feasible) return -1.0;
  const Ship& ship = agents[a].ship;
  const ConsumableWeights w = shipConsumableWeights(*this, ship, agents[a].star);
  double sum = r.fuelMass * w.fuel;
  if (separatePropellant(ship)) sum += r.propellantMass * w.propellant;
  // The whole route's burn at the agent's market, marked up as in burnCost; -1 marks an infeasible
  // route.
  return CONSUMABLE_MARKUP * sum;
}
