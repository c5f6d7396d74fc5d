// Journeys: a hull leaves the star where it is docked for a target star, one
// leg at a time. Starting a leg picks the cruise of a computer cargo run,
// tunes the drive, buys the route's consumables, chooses between a direct leg
// and the next hop of the cached route, checks the tanks and writes the leg
// bookkeeping the travel tick flies by. The travel command wraps it for the
// player with the route summary or the reason it was refused.
#include <algorithm>
#include <cmath>

#include "game/agents_internal.h"
#include "game/cargo_value.h"
#include "game/game.h"
#include "game/routecost.h"
#include "world/element.h"
#include "world/ship.h"

namespace {

// A hull that picks its own cruise and buys its own consumables: every
// computer hull, and a player-side one on auto-trade.
bool automaticHull(const Agent& agent) { return !agent.playerSide || agent.autoTrade; }

// The cruise fraction of five trials (0.2 .. 1.0) that earns the most per
// year from a cargo of value V delivered over distance d; the current one
// when none is feasible. A tie keeps the lower fraction.
void chooseCruise(Ship& ship, double value, double d, const ConsumableWeights& w) {
  const double before = ship.cruiseFraction;
  double best = -1e300;
  double choice = before;
  for (int i = 0; i < 5; ++i) {
    const double f = 0.2 + 0.2 * i;
    ship.cruiseFraction = f;
    shipTuneDrive(ship, w.propellant, w.fuel);
    const RouteCost est = shipEstimateRoute(ship, d, w.propellant, w.fuel);
    if (!est.feasible) continue;
    const double cost = ROUTE_PLANNING_MARGIN * est.propellantMass * w.propellant +
                        ROUTE_PLANNING_MARGIN * est.fuelMass * w.fuel;
    const double time = std::max(1e-9, d / std::max(1e-9, shipCruiseSpeed(ship)));
    const double score = (value - cost) / time;
    if (score > best) {
      best = score;
      choice = f;
    }
  }
  ship.cruiseFraction = best > -1e299 ? choice : before;
}

// Writes the leg's bookkeeping and puts the ship in transit.
void departOnLeg(Agent& agent, int legStar, int target, double legDistance, const RouteCost& leg) {
  Ship& ship = agent.ship;
  ship.destination = legStar;
  agent.journeyTarget = target;
  ship.inTransit = true;
  ship.legPropellantEstimate = leg.propellantMass;  // the estimate already carries the margin
  ship.legPropellantAtDeparture = shipPropellantMix(ship).mass;
  ship.legDistance = legDistance;
  const double mass = shipTotalMass(ship);
  const double a = std::max(0.001, std::min(ship.power / mass, ship.maxAcceleration));
  const double v = std::min({std::sqrt(a * legDistance), shipCruiseSpeed(ship), 0.999999});
  ship.legDeltaV = std::log((1.0 + v) / (1.0 - v));
  ship.legDeltaVSpent = 0.0;
  const double e = leg.exhaustVelocity;
  ship.legReactionMassEstimate =
      e <= 1e-9 ? 0.0 : mass * (1.0 - std::exp(-std::min(60.0, DELTAV_SCALE * ship.legDeltaV / e)));
}

}  // namespace

bool startJourney(Game& game, Agent& agent, int target) {
  if (target < 0 || target == agent.star || target >= game.starCount()) return false;
  Ship& ship = agent.ship;
  // Prices and purchases come from the market of the star the ship is docked
  // at; a ship under way (or at rest in deep space) prices at 1 and buys
  // nothing.
  const bool market = !ship.inTransit && game.validStar(agent.star) &&
                      static_cast<size_t>(agent.star) < game.markets.size();
  const ConsumableWeights w = market ? shipConsumableWeights(game, ship, agent.star) : ConsumableWeights{};

  if (shipCargoOverload(ship) > 0.001) {
    agent.status = "overloaded";
    return false;
  }
  // An automatic hull picks its cruise and buys its consumables where it is docked.
  const bool buys = automaticHull(agent) && market;
  const ClusterStar& goal = game.cluster.stars[target];
  if (buys) {
    const double value = cargoValueAt(game, agent, target);
    if (value > 0.0) chooseCruise(ship, value, distanceShipToStar(ship, goal), w);
  }
  shipTuneDrive(ship, w.propellant, w.fuel);

  const double whole = distanceShipToStar(ship, goal);
  const RouteCost route = withPlanningMargin(shipEstimateRoute(ship, whole, w.propellant, w.fuel));
  if (buys && route.feasible) buyRouteConsumables(game, agent, agent.star, route);

  int legStar = target;
  if (market && !shipCanFlyDirect(ship, whole)) {
    legStar = game.routeNextStar(agent.star, target);
    if (legStar < 0) return false;
  }
  if (legStar >= game.starCount() || legStar == agent.star) return false;

  const double legDistance = distanceShipToStar(ship, game.cluster.stars[legStar]);
  const RouteCost leg = withPlanningMargin(shipEstimateRoute(ship, legDistance, w.propellant, w.fuel));
  if (!leg.feasible) {
    agent.status = "drive cannot reach";
    return false;
  }
  if (buys) buyRouteConsumables(game, agent, agent.star, leg);

  const double fuelAboard = shipFuelMix(ship).mass;
  const double propellantAboard = shipPropellantMix(ship).mass;
  const bool propellant = !shipIsTorch(ship);
  // A hull that bought here was topped up to the estimate made before its
  // purchases, which the added mass then raises a little; a shortfall below
  // the smallest amount a purchase takes (0.01 units) cannot be bought and
  // counts as covered.
  const double fuelSlack = buys ? 0.01 * elementUnitMass(shipDominantFuelElement(ship)) : 0.0;
  const double propellantSlack = buys ? 0.01 * elementUnitMass(shipDominantPropellantElement(ship)) : 0.0;
  const bool propellantEnough = !propellant || leg.propellantMass <= propellantAboard + propellantSlack;
  const bool fuelEnough = leg.fuelMass <= fuelAboard + fuelSlack;
  bool shoestring = false;
  if (!propellantEnough || !fuelEnough) {
    if (agent.playerSide) {
      agent.status = fuelEnough ? "need propellant" : "need fuel";
      return false;
    }
    if (!(fuelAboard > 0.0)) {
      agent.status = "need fuel";
      return false;
    }
    if (propellant && !(propellantAboard > 0.0)) {
      agent.status = "need propellant";
      return false;
    }
    shoestring = true;
  }
  departOnLeg(agent, legStar, target, legDistance, leg);
  agent.status = shoestring ? "departed on a shoestring" : "departed";
  return true;
}

bool Game::commandAgentToStar(int agent, int star) {
  if (!validAgent(agent) || !validStar(star)) return false;
  {
    Agent& a = agents[agent];
    if (shipCargoMass(a.ship) > a.ship.cargoCapacity + 0.01) {
      a.status = "overweight";
      if (a.playerSide) statusText = "route blocked: overweight";
      return false;
    }
    if (a.ship.inTransit) {
      if (a.playerSide) statusText = "route blocked: ship already en route";
      return false;
    }
    if (a.star == star) return false;
  }
  const double risk = agentRouteThreatRisk(agent, star);
  const bool departed = startJourney(*this, agents[agent], star);
  const Agent& a = agents[agent];
  if (!a.playerSide) return departed;

  const double years = agentRouteTravelTime(agent, star);
  const RouteCost cost = agentRouteCost(agent, star);
  const double fuelAboard = shipFuelMix(a.ship).mass;
  const double fuelNeeded = cost.feasible ? cost.fuelMass : -1.0;
  double fuelShort = 0.0;
  double propellantShort = 0.0;
  if (cost.feasible) {
    fuelShort = std::max(0.0, cost.fuelMass - fuelAboard);
    if (!shipIsTorch(a.ship)) propellantShort = std::max(0.0, cost.propellantMass - shipPropellantMix(a.ship).mass);
  }
  const auto up = [](double x) { return wholeNumberText(std::ceil(x)); };
  if (departed) {
    statusText = "route set: " + cluster.stars[star].name + " " + up(years) + "Y fuel " + up(fuelNeeded) + " risk " +
                 up(100.0 * risk) + "%";
    return true;
  }
  const double overload = shipCargoOverload(a.ship);
  if (overload > 0.001) {
    statusText = "route blocked: overloaded by " + up(overload) + " over rated hold";
  } else if (!cost.feasible) {
    statusText = "route blocked: drive cannot reach on this propellant";
  } else if (propellantShort > fuelShort) {
    statusText = "route blocked: propellant short " + up(propellantShort);
  } else {
    statusText = "route blocked: fuel " + wholeNumberText(fuelAboard) + "/" + up(fuelNeeded) + " short " + up(fuelShort);
  }
  return false;
}
