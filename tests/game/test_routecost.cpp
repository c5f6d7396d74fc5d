#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/routecost.h"

namespace {

int classIndex(const char* name) {
  const auto& classes = shipClasses();
  for (size_t i = 0; i < classes.size(); ++i) {
    if (std::strcmp(classes[i].name, name) == 0) return static_cast<int>(i);
  }
  return -1;
}

Ship routeHullOfClass(const char* name, double x = 0.0) {
  const ShipClass& k = shipClasses()[classIndex(name)];
  Ship s(name, x, 0.0, 0.0, shipClassMaxSpeed(k), -1);
  shipApplyClass(s, k);
  return s;
}

// Stars on a line, five light years apart, each with a seeded market.
Game routeLineWorld(int n, double spacing = 5.0) {
  Game g;
  for (int i = 0; i < n; ++i) g.cluster.stars.emplace_back(i * spacing, 0.0, 0.0, "L" + std::to_string(i));
  std::vector<Resource> deposits;
  for (const ElementDefinition& d : elementDefinitions()) deposits.emplace_back(d.symbol, d.abundance);
  for (int i = 0; i < n; ++i) {
    Market m;
    m.seed(deposits, {}, "refinery", 2e7, 1.0);
    g.markets.push_back(m);
  }
  g.rebuildRouteCache();
  return g;
}

Agent agentAt(const Game& g, int star, const Ship& ship) {
  Agent a("trader", ship);
  a.star = star;
  a.ship.x = g.cluster.stars[star].x;
  a.ship.y = g.cluster.stars[star].y;
  a.ship.z = g.cluster.stars[star].z;
  return a;
}

TEST(RouteCost, TravelTimeEstimate) {
  Ship s = routeHullOfClass("Hauler");
  EXPECT_EQ(travelTimeEstimate(0.0, s), 0.0);
  EXPECT_EQ(travelTimeEstimate(-3.0, s), 0.0);
  const double a = std::max(0.001, std::min(s.power / shipTotalMass(s), s.maxAcceleration));
  const double v = std::max(s.maxSpeed, 0.1);
  const double shortTrip = 0.5 * v * v / a;
  EXPECT_DOUBLE_EQ(travelTimeEstimate(shortTrip, s), 2.0 * std::sqrt(shortTrip / a));
  EXPECT_DOUBLE_EQ(travelTimeEstimate(100.0, s), 100.0 / v + v / a);

  Ship slow = s;
  slow.maxSpeed = 0.05;  // timed as if it reached 0.1
  EXPECT_DOUBLE_EQ(travelTimeEstimate(100.0, slow), 100.0 / 0.1 + 0.1 / std::max(0.001, std::min(slow.power / shipTotalMass(slow), slow.maxAcceleration)));
  Ship dead = s;
  dead.power = 0.0;  // the acceleration floor
  const double vd = std::max(dead.maxSpeed, 0.1);
  EXPECT_DOUBLE_EQ(travelTimeEstimate(1000.0, dead), 1000.0 > vd * vd / 0.001 ? 1000.0 / vd + vd / 0.001 : 2.0 * std::sqrt(1000.0 / 0.001));
}

TEST(RouteCost, MixPricePerMass) {
  Market m;
  m.seed({}, {}, "habitat", 1e7, 1.0);
  const int fe = elementIndex("Fe");
  const int h = elementIndex("H");
  // An empty tank falls back to the dominant element's price per mass.
  EXPECT_DOUBLE_EQ(mixPricePerMass(m, {}, fe), std::max(0.01, m.prices[fe] / elementUnitMass(fe)));
  // Names outside the catalogue with no usable fallback: 1.
  EXPECT_EQ(mixPricePerMass(m, {Resource("Module: Drill", 3.0)}, -1), 1.0);
  EXPECT_EQ(mixPricePerMass(m, {}, 500), 1.0);
  // A mix is priced by its mass.
  const std::vector<Resource> mix = {Resource("H", 10.0), Resource("Fe", 2.0)};
  const double value = m.prices[h] * 10.0 + m.prices[fe] * 2.0;
  const double mass = 10.0 * elementUnitMass(h) + 2.0 * elementUnitMass(fe);
  EXPECT_DOUBLE_EQ(mixPricePerMass(m, mix, -1), std::max(0.01, value / mass));
  // A tiny price is floored at 0.01 per mass unit.
  Market cheap = m;
  cheap.prices[fe] = 1e-9;
  EXPECT_EQ(mixPricePerMass(cheap, {Resource("Fe", 5.0)}, -1), 0.01);
}

TEST(RouteCost, FromAStarToItself) {
  Game g = routeLineWorld(4);
  const Ship s = routeHullOfClass("Hauler");
  EXPECT_EQ(plannedRouteTravelTime(g, s, 2, 2), 0.0);
  EXPECT_EQ(plannedRouteDistance(g, s, 2, 2), 0.0);
  for (const RouteCost& c : {plannedRouteCost(g, s, 2, 2), cachedRouteCost(g, s, 2, 2, 1.0, 1.0)}) {
    EXPECT_TRUE(c.feasible);
    EXPECT_EQ(c.fuelMass, 0.0);
    EXPECT_EQ(c.propellantMass, 0.0);
  }
}

TEST(RouteCost, BadIndicesGiveTheFailureValues) {
  Game g = routeLineWorld(3);
  const Ship s = routeHullOfClass("Hauler");
  EXPECT_EQ(plannedRouteDistance(g, s, -1, 2), -1.0);
  EXPECT_EQ(plannedRouteTravelTime(g, s, 0, 3), -1.0);
  EXPECT_FALSE(plannedRouteCost(g, s, 0, 3).feasible);
  EXPECT_FALSE(cachedRouteCost(g, s, -2, 0, 1.0, 1.0).feasible);
  EXPECT_EQ(cachedRouteCost(g, s, -2, 0, 1.0, 1.0).fuelMass, 0.0);
  EXPECT_EQ(g.agentRouteDistance(0, 1), -1.0);
  EXPECT_EQ(g.agentRouteTravelTime(0, 1), -1.0);
  EXPECT_FALSE(g.agentRouteCost(0, 1).feasible);
  EXPECT_EQ(g.agentRouteFuelNeeded(0, 1), -1.0);
  EXPECT_EQ(g.agentRouteFuelShortfall(0, 1), 0.0);
  EXPECT_EQ(g.agentRoutePropellantShortfall(0, 1), 0.0);
  EXPECT_EQ(g.agentContractRoadCost(0, 1), -1.0);
  EXPECT_FALSE(shipCanFlyDirect(s, -1.0));
  EXPECT_EQ(burnCost(g, s, 7, RouteCost{true, 0.01, 1.0, 1.0}), 0.0);
}

TEST(RouteCost, FullTanksFlyStraightAndShortTanksFollowTheHops) {
  // A leg's burn does not depend on its length (accelerate to the cruise
  // speed, brake again), so a hull either reaches any star in one burn or
  // none: then it plans hop by hop along the cached route.
  Game g = routeLineWorld(6);
  const Ship full = routeHullOfClass("Hauler");
  ASSERT_TRUE(shipCanFlyDirect(full, 25.0));
  EXPECT_DOUBLE_EQ(plannedRouteDistance(g, full, 0, 5), 25.0);
  EXPECT_DOUBLE_EQ(plannedRouteTravelTime(g, full, 0, 5), travelTimeEstimate(25.0, full));
  Ship dry = full;
  for (Resource& r : dry.fuel) r.amount *= 0.01;
  for (Resource& r : dry.propellant) r.amount *= 0.01;
  ASSERT_FALSE(shipCanFlyDirect(dry, 1.0));

  // Hop by hop along the table: each leg is its own accelerate-cruise-brake trip.
  double hops = 0.0;
  for (int cur = 0; cur != 5;) {
    const int next = g.routeNextStar(cur, 5);
    hops += travelTimeEstimate(distanceBetween(g, cur, next), dry);
    cur = next;
  }
  EXPECT_NEAR(plannedRouteDistance(g, dry, 0, 5), cachedRouteDistance(g, 0, 5), 1e-12);
  EXPECT_NEAR(plannedRouteTravelTime(g, dry, 0, 5), hops, 1e-9);
  // The summed hop masses may exceed what the tanks hold.
  const RouteCost c = plannedRouteCost(g, dry, 0, 5);
  const ConsumableWeights w = shipConsumableWeights(g, dry, 0);
  RouteCost expected = cachedRouteCost(g, dry, 0, 5, w.propellant, w.fuel);
  EXPECT_EQ(c.feasible, expected.feasible);
  EXPECT_DOUBLE_EQ(c.fuelMass, expected.fuelMass);
  EXPECT_GT(c.fuelMass, 0.0);
}

TEST(RouteCost, OneTripCostingGivesTheThreeFigures) {
  // The planner's single costing of a trip answers as the three functions
  // do, straight or hop by hop, and the refill with the weights handed in
  // as the refill that looks them up.
  Game g = routeLineWorld(6);
  const Ship full = routeHullOfClass("Hauler");
  Ship dry = full;
  for (Resource& r : dry.fuel) r.amount *= 0.01;
  for (Resource& r : dry.propellant) r.amount *= 0.01;
  Ship laden = full;
  laden.cargo.emplace_back("Fe", 40.0);
  const struct {
    int from, to;
  } trips[] = {{0, 5}, {2, 1}, {3, 3}, {-1, 2}, {0, 6}};
  for (const Ship* ship : {&full, static_cast<const Ship*>(&dry), static_cast<const Ship*>(&laden)}) {
    const ConsumableWeights w = shipConsumableWeights(g, *ship, 0);
    for (const auto& t : trips) {
      const std::string where = std::to_string(t.from) + " -> " + std::to_string(t.to);
      const ConsumableWeights here = g.validStar(t.from) ? shipConsumableWeights(g, *ship, t.from) : w;
      const PlannedTrip trip = plannedTrip(g, *ship, t.from, t.to, here);
      EXPECT_EQ(trip.distance, plannedRouteDistance(g, *ship, t.from, t.to)) << where;
      EXPECT_EQ(trip.time, plannedRouteTravelTime(g, *ship, t.from, t.to)) << where;
      const RouteCost cost = plannedRouteCost(g, *ship, t.from, t.to);
      EXPECT_EQ(trip.cost.feasible, cost.feasible) << where;
      EXPECT_EQ(trip.cost.fuelMass, cost.fuelMass) << where;
      EXPECT_EQ(trip.cost.propellantMass, cost.propellantMass) << where;
      EXPECT_EQ(trip.cost.exhaustVelocity, cost.exhaustVelocity) << where;
      if (g.validStar(t.from)) {
        EXPECT_EQ(refillCostWith(*ship, here, cost), refillCost(g, *ship, t.from, cost)) << where;
      }
    }
  }
  EXPECT_GT(plannedTrip(g, dry, 0, 5, shipConsumableWeights(g, dry, 0)).cost.fuelMass, 0.0);
}

TEST(RouteCost, RefillAndBurnCosts) {
  Game g = routeLineWorld(3);
  const Ship s = routeHullOfClass("Hauler");
  const RouteCost c = plannedRouteCost(g, s, 0, 1);
  ASSERT_TRUE(c.feasible);
  // Full tanks cover a short hop: nothing to buy, but the burn has a price.
  EXPECT_EQ(refillCost(g, s, 0, c), 0.0);
  EXPECT_GT(burnCost(g, s, 0, c), 0.0);
  Ship dry = s;
  dry.fuel.clear();
  dry.propellant.clear();
  EXPECT_GT(refillCost(g, dry, 0, c), 0.0);
  EXPECT_GE(burnCost(g, dry, 0, c), refillCost(g, dry, 0, c));
  RouteCost infeasible = c;
  infeasible.feasible = false;
  EXPECT_EQ(burnCost(g, s, 0, infeasible), 0.0);
  EXPECT_EQ(refillCost(g, dry, 0, infeasible), 0.0);
}

TEST(RouteCost, AgentRoutesByWhereTheShipIs) {
  Game g = routeLineWorld(5);
  const Ship hauler = routeHullOfClass("Hauler");
  g.agents.push_back(agentAt(g, 0, hauler));
  // Docked: the planned route from its star.
  EXPECT_DOUBLE_EQ(g.agentRouteDistance(0, 2), plannedRouteDistance(g, g.agents[0].ship, 0, 2));
  EXPECT_DOUBLE_EQ(g.agentRouteTravelTime(0, 2), plannedRouteTravelTime(g, g.agents[0].ship, 0, 2));

  // In transit toward star 1, halfway there: the leg, then the rest.
  Agent& a = g.agents[0];
  a.ship.inTransit = true;
  a.ship.destination = 1;
  a.ship.x = 2.5;
  const double rest = plannedRouteDistance(g, a.ship, 1, 3);
  EXPECT_DOUBLE_EQ(g.agentRouteDistance(0, 3), 2.5 + rest);
  EXPECT_DOUBLE_EQ(g.agentRouteDistance(0, 1), 2.5);

  // Braking to a halt: no leg star, so priced straight from where it is,
  // not from the star it left.
  a.ship.destination = -2;
  a.ship.x = 12.0;
  EXPECT_DOUBLE_EQ(g.agentRouteDistance(0, 4), 8.0);
  EXPECT_DOUBLE_EQ(g.agentRouteTravelTime(0, 4), travelTimeEstimate(8.0, a.ship));
  const RouteCost straight = g.agentRouteCost(0, 4);
  const ConsumableWeights w = shipConsumableWeights(g, a.ship, a.star);
  const RouteCost raw = shipEstimateRoute(a.ship, 8.0, w.propellant, w.fuel);
  EXPECT_DOUBLE_EQ(straight.fuelMass, raw.fuelMass * 1.08);

  // Adrift in deep space.
  a.ship.inTransit = false;
  a.star = -1;
  EXPECT_DOUBLE_EQ(g.agentRouteDistance(0, 4), 8.0);
}

TEST(RouteCost, ContractRoutes) {
  Game g = routeLineWorld(4);
  g.agents.push_back(agentAt(g, 0, routeHullOfClass("Hauler")));
  g.agents.push_back(agentAt(g, 1, routeHullOfClass("Hauler")));
  Contract job;
  job.id = 5;
  job.type = ContractType::Delivery;
  job.originStar = 0;
  job.targetStar = 2;
  job.element = elementIndex("Fe");
  job.amount = 1e6;  // more than the hold takes
  g.contracts.push_back(job);

  const Ship loaded = contractRouteShip(g.agents[0], g.contracts[0]);
  ASSERT_EQ(loaded.cargo.size(), 1u);
  EXPECT_EQ(loaded.cargo[0].name, "Fe");
  EXPECT_DOUBLE_EQ(loaded.cargo[0].amount, loaded.cargoCapacity / elementUnitMass(job.element));

  EXPECT_DOUBLE_EQ(g.agentContractRouteDistance(0, 5), g.agentRouteDistance(0, 2));
  EXPECT_GT(g.agentContractRouteTravelTime(0, 5), 0.0);
  EXPECT_TRUE(g.agentContractRouteCost(0, 5).feasible);
  // A full hold burns more than an empty one.
  EXPECT_GT(g.agentContractRouteCost(0, 5).fuelMass, g.agentRouteCost(0, 2).fuelMass);
  EXPECT_GT(g.agentContractRoadCost(0, 5), 0.0);

  struct Case {
    const char* what;
    void (*change)(Contract&);
  };
  const Case failing[] = {
      {"held by another", [](Contract& c) { c.takerAgent = 1; }},
      {"completed", [](Contract& c) { c.completed = true; }},
      {"failed", [](Contract& c) { c.failed = true; }},
      {"bad target", [](Contract& c) { c.targetStar = 9; }},
      {"unknown id", [](Contract& c) { c.id = 77; }},
  };
  for (const Case& k : failing) {
    Game h = g;
    k.change(h.contracts[0]);
    EXPECT_EQ(h.agentContractRouteDistance(0, 5), -1.0) << k.what;
    EXPECT_EQ(h.agentContractRouteTravelTime(0, 5), -1.0) << k.what;
    EXPECT_FALSE(h.agentContractRouteCost(0, 5).feasible) << k.what;
    EXPECT_EQ(h.agentContractRouteFuelNeeded(0, 5), -1.0) << k.what;
    EXPECT_EQ(h.agentContractRouteFuelShortfall(0, 5), 0.0) << k.what;
    EXPECT_EQ(h.agentContractRoutePropellantShortfall(0, 5), 0.0) << k.what;
    EXPECT_EQ(h.agentContractRoadCost(0, 5), -1.0) << k.what;
  }
  // Held by the asking agent: its cargo is already aboard, the ship unchanged.
  g.contracts[0].takerAgent = 0;
  EXPECT_TRUE(contractRouteShip(g.agents[0], g.contracts[0]).cargo.empty());
  EXPECT_GE(g.agentContractRouteDistance(0, 5), 0.0);
}

// A tight ball of 40 stars with one star just outside it and one far away:
// neither outsider is among the other's 32 nearest neighbours, so the route
// between them runs through the ball, with a short first hop and a long last
// one.
Game ballWorld() {
  Game g;
  for (int i = 0; i < 40; ++i) {
    g.cluster.stars.emplace_back(0.02 * (i % 4), 0.02 * ((i / 4) % 4), 0.02 * (i / 16), "B" + std::to_string(i));
  }
  g.cluster.stars.emplace_back(-0.4, 0.0, 0.0, "Near");
  g.cluster.stars.emplace_back(6.0, 0.0, 0.0, "Far");
  g.rebuildRouteCache();
  return g;
}

// The legs of the cached route, as straight distances.
std::vector<double> legsOf(const Game& g, int from, int to) {
  std::vector<double> legs;
  for (int cur = from; cur != to;) {
    const int next = g.routeNextStar(cur, to);
    legs.push_back(distanceBetween(g, cur, next));
    cur = next;
  }
  return legs;
}

// Peak-speed rapidity of a leg estimate.
double legDeltaV(const Ship& s, double d) {
  const double a = std::max(0.001, std::min(s.power / shipTotalMass(s), s.maxAcceleration));
  const double u = std::min(std::min(std::sqrt(a * d), shipCruiseSpeed(s)), 0.999999);
  return std::log((1.0 + u) / (1.0 - u));
}

TEST(RouteCost, CachedCostSumsEveryLegWithTheMarginPastAHopTheDriveCannotMake) {
  const Game g = ballWorld();
  const int near = 40, far = 41;
  const std::vector<double> legs = legsOf(g, near, far);
  ASSERT_GE(legs.size(), 2u);

  // A fast hull whose acceleration is its cap, with a fixed exhaust speed.
  Ship base = routeHullOfClass("Hauler");
  base.power = 1e6;
  base.maxSpeed = 0.5;
  base.cruiseFraction = 1.0;
  const double v = 0.5 * shipMaxExhaustVelocity(base);
  ASSERT_GT(v, 0.0);
  base.tunedExhaustVelocity = v;
  const double g1 = 1.0 / std::sqrt(1.0 - v * v) - 1.0;
  auto kPerEta = [&](double dv) { return g1 * (std::exp(0.004 * dv / v) - 1.0); };
  double dvLong = 0.0, dvShort = 0.0;
  for (double d : legs) dvLong = std::max(dvLong, legDeltaV(base, d));
  for (double d : legs) {
    if (legDeltaV(base, d) < dvLong) dvShort = std::max(dvShort, legDeltaV(base, d));
  }
  ASSERT_GT(dvShort, 0.0);

  // Dilute the fuel with an element that yields nothing in this drive, so
  // that the usable energy lies between what the short hops and the long hop
  // need: the long hop becomes impossible, the short ones stay possible.
  const int drive = base.driveIndex;
  const int fuel = driveBestFuelElement(drive);
  int inert = -1;
  for (int i = 0; i < static_cast<int>(elementCount()) && inert < 0; ++i) {
    if (i != fuel && driveIgnitionFraction(drive, i) * elementSpecificEnergy(i) == 0.0) inert = i;
  }
  ASSERT_GE(inert, 0);
  const double etaTarget = std::sqrt(kPerEta(dvShort) * kPerEta(dvLong)) / 0.999;
  const double jet = driveJetEfficiency(drive, shipExhaustMix(base));
  const double energyTarget = etaTarget * NUCLEON_REST_MEV / jet;
  const double pureEnergy = elementSpecificEnergy(fuel) * driveIgnitionFraction(drive, fuel);
  ASSERT_GT(pureEnergy, energyTarget);
  const double fuelMass = 10.0 * elementUnitMass(fuel);
  const double inertMass = fuelMass * (pureEnergy / energyTarget - 1.0);
  Ship weak = base;
  weak.fuel = {Resource(elementDefinitions()[fuel].symbol, 10.0),
               Resource(elementDefinitions()[inert].symbol, inertMass / elementUnitMass(inert))};

  for (const Ship* ship : {&base, &weak}) {
    const Ship& s = *ship;
    bool feasible = true;
    int feasibleLegs = 0;
    double exhaust = 0.0, propellant = 0.0, fuelSum = 0.0;
    for (double d : legs) {
      const RouteCost r = shipEstimateRoute(s, d, 2.0, 3.0);
      feasible = feasible && r.feasible;
      feasibleLegs += r.feasible ? 1 : 0;
      exhaust = std::max(exhaust, r.exhaustVelocity);
      propellant += 1.08 * r.propellantMass;
      fuelSum += 1.08 * r.fuelMass;
    }
    if (ship == &weak) {
      ASSERT_FALSE(feasible);
      ASSERT_GT(feasibleLegs, 0);
    } else {
      ASSERT_TRUE(feasible);
    }
    const RouteCost c = cachedRouteCost(g, s, near, far, 2.0, 3.0);
    EXPECT_EQ(c.feasible, feasible);
    EXPECT_DOUBLE_EQ(c.exhaustVelocity, exhaust);
    EXPECT_GT(c.propellantMass, 0.0);
    EXPECT_DOUBLE_EQ(c.propellantMass, propellant);
    EXPECT_DOUBLE_EQ(c.fuelMass, fuelSum);
  }

  // A table that points a star back at itself breaks the walk: the whole
  // straight distance is estimated as one leg instead.
  Game broken = g;
  std::vector<uint16_t> entries = g.routeTableEntries(1);
  entries[static_cast<size_t>(near) * broken.starCount() + far] = static_cast<uint16_t>(near);
  broken.setRouteTable(entries);
  const double straight = distanceBetween(g, near, far);
  const RouteCost one = shipEstimateRoute(base, straight, 2.0, 3.0);
  const RouteCost c = cachedRouteCost(broken, base, near, far, 2.0, 3.0);
  EXPECT_EQ(c.feasible, one.feasible);
  EXPECT_DOUBLE_EQ(c.propellantMass, 1.08 * one.propellantMass);
  EXPECT_DOUBLE_EQ(c.fuelMass, 1.08 * one.fuelMass);
  Ship dry = base;
  for (Resource& r : dry.fuel) r.amount *= 1e-6;
  ASSERT_FALSE(shipCanFlyDirect(dry, straight));
  EXPECT_DOUBLE_EQ(plannedRouteTravelTime(broken, dry, near, far), travelTimeEstimate(straight, dry));
}

TEST(RouteCost, ConsumablePricesTakeTheMarkupAndNoPropellantForATorch) {
  Game g = routeLineWorld(3);
  Ship s = routeHullOfClass("Hauler");
  const ConsumableWeights w = shipConsumableWeights(g, s, 0);
  const double fuelAboard = shipFuelMix(s).mass;
  const double propAboard = shipPropellantMix(s).mass;
  const RouteCost cost{true, 0.01, propAboard + 30.0, fuelAboard + 1.5};
  EXPECT_DOUBLE_EQ(burnCost(g, s, 0, cost), 1.9 * (cost.fuelMass * w.fuel + cost.propellantMass * w.propellant));
  EXPECT_NEAR(refillCost(g, s, 0, cost), 1.9 * (1.5 * w.fuel + 30.0 * w.propellant), 1e-9);
  EXPECT_EQ(refillCost(g, s, 0, RouteCost{true, 0.01, propAboard, fuelAboard}), 0.0);

  // A torch ship throws its fuel: a propellant figure handed in is never priced.
  Ship torch = s;
  torch.driveIndex = 5;
  ASSERT_TRUE(driveUsesFuelAsPropellant(torch.driveIndex));
  torch.propellant.clear();
  const ConsumableWeights wt = shipConsumableWeights(g, torch, 0);
  EXPECT_DOUBLE_EQ(burnCost(g, torch, 0, cost), 1.9 * (cost.fuelMass * wt.fuel));
  EXPECT_NEAR(refillCost(g, torch, 0, cost), 1.9 * (1.5 * wt.fuel), 1e-9);

  // The road cost of a job prices the contract route at the agent's star.
  g.agents.push_back(agentAt(g, 0, s));
  Contract job;
  job.id = 3;
  job.type = ContractType::Courier;
  job.originStar = 0;
  job.targetStar = 2;
  g.contracts.push_back(job);
  const RouteCost road = g.agentContractRouteCost(0, 3);
  ASSERT_TRUE(road.feasible);
  EXPECT_DOUBLE_EQ(g.agentContractRoadCost(0, 3),
                   1.9 * (road.fuelMass * w.fuel + road.propellantMass * w.propellant));
  g.agents[0].star = -1;
  EXPECT_EQ(g.agentContractRoadCost(0, 3), -1.0);
}

TEST(RouteCost, InTransitCostIsTheLegWithTheMarginThenTheCachedRoute) {
  Game g = routeLineWorld(5);
  g.agents.push_back(agentAt(g, 0, routeHullOfClass("Hauler")));
  Agent& a = g.agents[0];
  a.ship.inTransit = true;
  a.ship.destination = 1;
  a.ship.x = 2.0;
  const ConsumableWeights w = shipConsumableWeights(g, a.ship, a.star);  // the star it left
  const RouteCost leg = shipEstimateRoute(a.ship, 3.0, w.propellant, w.fuel);
  const RouteCost rest = cachedRouteCost(g, a.ship, 1, 4, w.propellant, w.fuel);
  ASSERT_TRUE(leg.feasible);
  const RouteCost c = g.agentRouteCost(0, 4);
  EXPECT_EQ(c.feasible, rest.feasible);
  EXPECT_DOUBLE_EQ(c.exhaustVelocity, std::max(leg.exhaustVelocity, rest.exhaustVelocity));
  EXPECT_DOUBLE_EQ(c.fuelMass, 1.08 * leg.fuelMass + rest.fuelMass);
  EXPECT_DOUBLE_EQ(c.propellantMass, 1.08 * leg.propellantMass + rest.propellantMass);
  // Toward the leg's own star only the leg counts.
  const RouteCost only = g.agentRouteCost(0, 1);
  EXPECT_DOUBLE_EQ(only.fuelMass, 1.08 * leg.fuelMass);
  EXPECT_DOUBLE_EQ(only.propellantMass, 1.08 * leg.propellantMass);
  EXPECT_DOUBLE_EQ(g.agentRouteFuelNeeded(0, 1), 1.08 * leg.fuelMass);
  EXPECT_DOUBLE_EQ(g.agentRouteFuelShortfall(0, 1), std::max(0.0, 1.08 * leg.fuelMass - shipFuelMix(a.ship).mass));
}

}  // namespace
