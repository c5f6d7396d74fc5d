#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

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

Ship hullOfClass(const char* name, double x = 0.0) {
  const ShipClass& k = shipClasses()[classIndex(name)];
  Ship s(name, x, 0.0, 0.0, shipClassMaxSpeed(k), -1);
  shipApplyClass(s, k);
  return s;
}

// Stars on a line, five light years apart, each with a seeded market.
Game lineWorld(int n, double spacing = 5.0) {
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
  Ship s = hullOfClass("Hauler");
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
  Game g = lineWorld(4);
  const Ship s = hullOfClass("Hauler");
  EXPECT_EQ(plannedRouteTravelTime(g, s, 2, 2), 0.0);
  EXPECT_EQ(plannedRouteDistance(g, s, 2, 2), 0.0);
  for (const RouteCost& c : {plannedRouteCost(g, s, 2, 2), cachedRouteCost(g, s, 2, 2, 1.0, 1.0)}) {
    EXPECT_TRUE(c.feasible);
    EXPECT_EQ(c.fuelMass, 0.0);
    EXPECT_EQ(c.propellantMass, 0.0);
  }
}

TEST(RouteCost, BadIndicesGiveTheFailureValues) {
  Game g = lineWorld(3);
  const Ship s = hullOfClass("Hauler");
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
  Game g = lineWorld(6);
  const Ship full = hullOfClass("Hauler");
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

TEST(RouteCost, RefillAndBurnCosts) {
  Game g = lineWorld(3);
  const Ship s = hullOfClass("Hauler");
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
  Game g = lineWorld(5);
  const Ship hauler = hullOfClass("Hauler");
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
  Game g = lineWorld(4);
  g.agents.push_back(agentAt(g, 0, hullOfClass("Hauler")));
  g.agents.push_back(agentAt(g, 1, hullOfClass("Hauler")));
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

}  // namespace
