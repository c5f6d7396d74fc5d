// Ship commands: throttle and cruise fraction with their clamps and retune,
// the drive optimiser's 21 x 17 grid with its ties and its failure, the
// journey target, the emergency stop and jettisoning cargo; each refused in
// flight or for bad input without touching the hull.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "game/distress.h"
#include "game/game.h"
#include "game/routecost.h"
#include "tests/game/hull_world.h"
#include "tests/game/world_state_hash.h"
#include "world/element.h"

using namespace hullworld;

namespace {

const double kCommandNaN = std::numeric_limits<double>::quiet_NaN();

// Five stars 3 ly apart; the player's "Hauler" and a computer trader are
// docked at star 0.
struct CommandWorld {
  Game g = lineWorld(5, 3.0);
  int player = -1;
  int trader = -1;
  CommandWorld() {
    player = addHull(g, "player", "Hauler", PLAYER, 0, true);
    g.playerAgent = player;
    trader = addHull(g, "trader", "Hauler", NORTH, 0);
  }
  Agent& agent(int a) { return g.agents[a]; }
  Ship& ship(int a) { return g.agents[a].ship; }
};

uint64_t commandAgentHash(const Agent& a) {
  worldhash::Hasher h;
  worldhash::addAgent(h, a);
  return h.value();
}

// The exhaust speed a retune at the hull's local prices gives.
double retunedSpeed(const Game& g, const Agent& a) {
  Ship copy = a.ship;
  const ConsumableWeights w = shipConsumableWeights(g, copy, a.star);
  return shipTuneDrive(copy, w.propellant, w.fuel);
}

int iron() { return elementIndex("Fe"); }

}  // namespace

TEST(ShipCommands, ThrottleAndCruiseAreClampedAndRetuneTheDrive) {
  struct Case {
    bool throttle;
    double value, stored;
  };
  const Case cases[] = {{true, 1.7, 1.0},  {true, -0.2, 0.0},  {true, 0.3, 0.3},    {false, 0.1, 0.2},
                        {false, 1.5, 1.0}, {false, 0.65, 0.65}, {false, -3.0, 0.2}};
  for (const Case& c : cases) {
    CommandWorld w;
    Ship& s = w.ship(w.player);
    s.tunedExhaustVelocity = 0.0;
    if (c.throttle) {
      w.g.agentSetThrottle(w.player, c.value);
      EXPECT_EQ(s.throttle, c.stored) << c.value;
    } else {
      w.g.agentSetCruiseFraction(w.player, c.value);
      EXPECT_EQ(s.cruiseFraction, c.stored) << c.value;
    }
    EXPECT_GT(s.tunedExhaustVelocity, 0.0) << c.value;
    EXPECT_EQ(s.tunedExhaustVelocity, retunedSpeed(w.g, w.agent(w.player))) << c.value;
  }
  // The throttle moves the tuned exhaust speed.
  CommandWorld w;
  w.g.agentSetThrottle(w.player, 0.0);
  const double low = w.ship(w.player).tunedExhaustVelocity;
  w.g.agentSetThrottle(w.player, 1.0);
  EXPECT_GT(w.ship(w.player).tunedExhaustVelocity, low);
  // Away from any star the retune prices both consumables at 1.
  w.agent(w.player).star = -1;
  w.ship(w.player).x = 1.5;
  w.g.agentSetThrottle(w.player, 0.4);
  Ship copy = w.ship(w.player);
  EXPECT_EQ(w.ship(w.player).tunedExhaustVelocity, shipTuneDrive(copy, 1.0, 1.0));
}

// In flight only the emergency stop and jettison act; the player's hull
// says why, a computer hull gets no text. Bad input changes nothing.
TEST(ShipCommands, RefusalsLeaveTheHullAsItWas) {
  struct Case {
    const char* name;
    bool inFlight;
    bool playerSide;
    std::function<bool(Game&, int)> act;  // true when the command reported success
    const char* status;                   // null: no text
  };
  const auto throttle = [](double v) { return [v](Game& g, int a) { g.agentSetThrottle(a, v); return false; }; };
  const auto cruise = [](double v) { return [v](Game& g, int a) { g.agentSetCruiseFraction(a, v); return false; }; };
  const auto optimise = [](int s) { return [s](Game& g, int a) { return g.agentOptimiseForTarget(a, s); }; };
  const auto destination = [](int s) { return [s](Game& g, int a) { return g.setAgentDestination(a, s); }; };
  const auto jettison = [](int e, double v) {
    return [e, v](Game& g, int a) { return g.agentJettisonCargo(a, e, v) != 0.0; };
  };
  const Case cases[] = {
      {"throttle in flight", true, true, throttle(0.9), "drive locked in flight - STOP first"},
      {"throttle in flight, computer", true, false, throttle(0.9), nullptr},
      {"cruise in flight", true, true, cruise(0.9), "cruise locked in flight - STOP first"},
      {"cruise in flight, computer", true, false, cruise(0.9), nullptr},
      {"optimise in flight", true, true, optimise(2), "drive locked in flight - STOP first"},
      {"optimise in flight, computer", true, false, optimise(2), nullptr},
      {"retarget in flight", true, true, destination(3), "cannot retarget in transit"},
      {"retarget in flight, computer", true, false, destination(3), nullptr},
      {"NaN throttle", false, true, throttle(kCommandNaN), nullptr},
      {"NaN cruise", false, true, cruise(kCommandNaN), nullptr},
      {"optimise for star -1", false, true, optimise(-1), nullptr},
      {"optimise for star past the list", false, true, optimise(5), nullptr},
      {"destination -1", false, true, destination(-1), nullptr},
      {"destination past the list", false, true, destination(5), nullptr},
      {"stop while docked", false, true, [](Game& g, int a) { return g.abortAgentRoute(a); },
       "stop: ship is not under way"},
      {"jettison element -1", false, true, jettison(-1, 5.0), nullptr},
      {"jettison element past the catalogue", false, true, jettison(static_cast<int>(elementCount()), 5.0),
       nullptr},
      {"jettison 0", false, true, jettison(iron(), 0.0), nullptr},
      {"jettison a negative amount", false, true, jettison(iron(), -4.0), nullptr},
      {"jettison NaN", false, true, jettison(iron(), kCommandNaN), nullptr},
      {"jettison what is not aboard", false, true, jettison(elementIndex("Au"), 5.0), nullptr},
  };
  for (const Case& c : cases) {
    CommandWorld w;
    const int a = c.playerSide ? w.player : w.trader;
    w.ship(a).cargo = {Resource("Fe", 10.0)};
    if (c.inFlight) {
      w.ship(a).inTransit = true;
      w.ship(a).destination = 2;
    }
    w.g.statusText = "before";
    const uint64_t before = commandAgentHash(w.agent(a));
    EXPECT_FALSE(c.act(w.g, a)) << c.name;
    EXPECT_EQ(w.g.statusText, c.status ? c.status : "before") << c.name;
    EXPECT_EQ(commandAgentHash(w.agent(a)), before) << c.name;
  }
  // A bad agent index: every command returns its neutral value.
  CommandWorld w;
  const uint64_t world = worldhash::worldStateHash(w.g);
  for (const int bad : {-1, 2, 1000}) {
    w.g.agentSetThrottle(bad, 0.9);
    w.g.agentSetCruiseFraction(bad, 0.9);
    EXPECT_FALSE(w.g.agentOptimiseForTarget(bad, 2));
    EXPECT_FALSE(w.g.setAgentDestination(bad, 2));
    EXPECT_FALSE(w.g.abortAgentRoute(bad));
    EXPECT_EQ(w.g.agentJettisonCargo(bad, iron(), 1.0), 0.0);
  }
  EXPECT_EQ(worldhash::worldStateHash(w.g), world);
}

// Every setting of the grid, costed as the hull would fly it from star 0:
// infinite where the route is infeasible or needs more than a tank holds.
double gridCost(const Game& g, const Ship& ship, int target, double throttle, double cruise) {
  const ConsumableWeights prices = shipConsumableWeights(g, ship, 0);
  const MixSummary propellant = shipPropellantMix(ship);
  const MixSummary fuel = shipFuelMix(ship);
  Ship s = ship;
  s.throttle = throttle;
  s.cruiseFraction = cruise;
  shipTuneDrive(s, prices.propellant, prices.fuel);
  const RouteCost r = plannedRouteCost(g, s, 0, target);
  if (!r.feasible || r.propellantMass * propellant.volume / propellant.mass > s.propellantVolume ||
      r.fuelMass * fuel.volume / fuel.mass > shipFuelTankVolume(s)) {
    return std::numeric_limits<double>::infinity();
  }
  return r.fuelMass * prices.fuel + r.propellantMass * prices.propellant;
}

TEST(ShipCommands, TheOptimiserKeepsTheCheapestSettingOfTheGrid) {
  // With the tanks as built, and with a propellant tank so small that the
  // cheapest setting of the full tank no longer fits.
  double chosen[2] = {};
  for (const double propellantVolume : {240.0, 2.0}) {
    CommandWorld w;
    Agent& a = w.agent(w.player);
    a.ship.propellantVolume = propellantVolume;
    ASSERT_TRUE(w.g.agentOptimiseForTarget(w.player, 4)) << propellantVolume;
    EXPECT_EQ(w.g.statusText, "drive tuned for L4");
    const double throttle = a.ship.throttle;
    const double cruise = a.ship.cruiseFraction;
    chosen[propellantVolume < 100.0 ? 1 : 0] = throttle;
    EXPECT_EQ(a.ship.tunedExhaustVelocity, retunedSpeed(w.g, a));

    // None is cheaper, and an equally cheap one comes later in the grid.
    const double best = gridCost(w.g, a.ship, 4, throttle, cruise);
    ASSERT_TRUE(std::isfinite(best));
    int skipped = 0;
    for (int m = 0; m <= 20; ++m) {
      for (int i = 0; i <= 16; ++i) {
        const double t = m / 20.0, c = 0.2 + 0.05 * i;
        const double cost = gridCost(w.g, a.ship, 4, t, c);
        skipped += std::isinf(cost) ? 1 : 0;
        if (t < throttle || (t == throttle && c < cruise)) {
          EXPECT_GT(cost, best) << t << " " << c;
        } else {
          EXPECT_GE(cost, best) << t << " " << c;
        }
      }
    }
    EXPECT_EQ(skipped > 0, propellantVolume < 100.0) << propellantVolume;
  }
  // The small tank pushed the choice to a higher exhaust speed.
  EXPECT_GT(chosen[1], chosen[0]);
}

TEST(ShipCommands, TheOptimiserBreaksTiesTowardLowThrottleAndCruise) {
  // Toward its own star every setting costs nothing: the first one wins.
  CommandWorld w;
  w.ship(w.player).throttle = 0.7;
  w.ship(w.player).cruiseFraction = 0.9;
  ASSERT_TRUE(w.g.agentOptimiseForTarget(w.player, 0));
  EXPECT_EQ(w.ship(w.player).throttle, 0.0);
  EXPECT_EQ(w.ship(w.player).cruiseFraction, 0.2);
  EXPECT_EQ(w.g.statusText, "drive tuned for L0");
}

TEST(ShipCommands, AnOptimiserThatFindsNothingKeepsTheOldSetting) {
  CommandWorld w;
  Ship& s = w.ship(w.player);
  s.throttle = 0.35;
  s.cruiseFraction = 0.45;
  // Tanks too small for even the cheapest setting.
  s.propellantVolume *= 1e-4;
  s.fuelVolume *= 1e-4;
  shipTrimTanks(s);
  EXPECT_FALSE(w.g.agentOptimiseForTarget(w.player, 4));
  EXPECT_EQ(w.g.statusText, "no drive setting reaches that system");
  EXPECT_EQ(s.throttle, 0.35);
  EXPECT_EQ(s.cruiseFraction, 0.45);
  EXPECT_EQ(s.tunedExhaustVelocity, retunedSpeed(w.g, w.agent(w.player)));
}

TEST(ShipCommands, TheOptimiserAwayFromAnyStarCostsTheStraightLine) {
  CommandWorld w;
  Agent& a = w.agent(w.player);
  a.star = -1;
  a.ship.x = 4.5;
  ASSERT_TRUE(w.g.agentOptimiseForTarget(w.player, 4));
  // The chosen setting is as cheap as any at prices of 1 over the 7.5 ly.
  auto costOf = [&](double t, double c) {
    Ship s = a.ship;
    s.throttle = t;
    s.cruiseFraction = c;
    shipTuneDrive(s, 1.0, 1.0);
    const RouteCost r = shipEstimateRoute(s, 7.5, 1.0, 1.0);
    return r.feasible ? r.fuelMass + r.propellantMass : std::numeric_limits<double>::infinity();
  };
  const double chosen = costOf(a.ship.throttle, a.ship.cruiseFraction);
  EXPECT_LE(chosen, costOf(0.5, 0.5));
  EXPECT_LE(chosen, costOf(1.0, 1.0));
  EXPECT_LE(chosen, costOf(0.0, 0.2));
}

TEST(ShipCommands, TheJourneyTargetIsSetOnlyWhileDocked) {
  CommandWorld w;
  EXPECT_TRUE(w.g.setAgentDestination(w.player, 3));
  EXPECT_EQ(w.agent(w.player).journeyTarget, 3);
  EXPECT_EQ(w.g.statusText, "destination: L3");
  EXPECT_FALSE(w.agent(w.player).ship.inTransit);  // no departure
  w.g.statusText.clear();
  EXPECT_TRUE(w.g.setAgentDestination(w.trader, 4));
  EXPECT_EQ(w.agent(w.trader).journeyTarget, 4);
  EXPECT_EQ(w.g.statusText, "");
}

TEST(ShipCommands, TheEmergencyStopBrakesTheHullToRestInOpenSpace) {
  CommandWorld w;
  Agent& a = w.agent(w.player);
  shipEmergencyPrime(a.ship, 1.0);
  ASSERT_TRUE(w.g.commandAgentToStar(w.player, 4));
  ASSERT_TRUE(a.ship.inTransit);
  for (int i = 0; i < 400 && speedOf(a.ship) < 0.5 * a.ship.maxSpeed * a.ship.cruiseFraction; ++i) {
    w.g.updateAgents(0.05);
  }
  ASSERT_TRUE(a.ship.inTransit);
  ASSERT_GT(speedOf(a.ship), 0.0);
  w.g.statusText = "before";
  EXPECT_TRUE(w.g.abortAgentRoute(w.player));
  EXPECT_EQ(a.ship.destination, -2);
  EXPECT_EQ(a.status, "emergency braking");
  EXPECT_EQ(w.g.statusText, "emergency braking");
  for (int i = 0; i < 2000 && a.ship.inTransit; ++i) w.g.updateAgents(0.05);
  EXPECT_FALSE(a.ship.inTransit);
  EXPECT_EQ(speedOf(a.ship), 0.0);
  EXPECT_EQ(a.star, -1);
  EXPECT_LT(a.ship.x, 12.0);  // it never reached the target
}

// X at once after G: a player's hull that has not yet moved off its star
// stays docked there, and one that comes to rest within the star's docking
// range docks again; a computer hull keeps the plain stop in open space.
TEST(ShipCommands, APlayersHullStoppedBeforeItLeavesItsStarStaysDocked) {
  struct Case {
    const char* name;
    bool player;
    bool answeringACall;  // sent to a beacon rather than to a star
    int ticksFlown;       // of 0.01 years between the order and X
    bool dockedAtOnce;
  };
  const Case cases[] = {
      {"no time flown", true, false, 0, true},
      {"answering a call, no time flown", true, true, 0, true},
      {"three ticks flown", true, false, 3, false},
      {"computer hull, no time flown", false, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandWorld w;
    const int a = c.player ? w.player : w.trader;
    Agent& hull = w.agent(a);
    shipEmergencyPrime(hull.ship, 1.0);
    if (c.answeringACall) {
      // A computer hull adrift 1 ly out, its call answered by the player.
      w.g.distressBeacons.push_back(DistressBeacon{w.trader, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, a, false, false});
      hull.rescueTarget = 0;
      hull.ship.inTransit = true;
      hull.ship.destination = -3;
    } else {
      ASSERT_TRUE(w.g.commandAgentToStar(a, 4));
    }
    for (int i = 0; i < c.ticksFlown; ++i) w.g.updateAgents(0.01);
    ASSERT_TRUE(hull.ship.inTransit);
    w.g.statusText = "before";
    EXPECT_TRUE(w.g.abortAgentRoute(a));
    if (!c.dockedAtOnce) {
      EXPECT_EQ(hull.ship.destination, -2);
      EXPECT_EQ(hull.status, "emergency braking");
      if (!c.player) continue;  // a computer hull's stop is the travel tick's own
      for (int i = 0; i < 400 && hull.ship.inTransit; ++i) w.g.updateAgents(0.01);
    }
    const ClusterStar& star = w.g.cluster.stars[0];
    EXPECT_FALSE(hull.ship.inTransit);
    EXPECT_EQ(hull.star, 0);
    EXPECT_EQ(hull.ship.destination, -1);
    EXPECT_EQ(speedOf(hull.ship), 0.0);
    EXPECT_EQ(hull.ship.x, star.x);
    EXPECT_EQ(hull.ship.y, star.y);
    EXPECT_EQ(hull.status, "stayed docked");
    EXPECT_EQ(w.g.statusText, "stop: still docked at L0");
    EXPECT_EQ(hull.rescueTarget, -1);
    if (c.answeringACall) {
      EXPECT_EQ(w.g.distressBeacons[0].rescuerAgent, -1);
    }
    // Docked: the next order finds the ship at its star.
    EXPECT_TRUE(w.g.commandAgentToStar(a, 4));
  }
}

// A stop that keeps the player's hull at its star ends the trip that never
// started: the hull is bound for its own star again, as before the order,
// whether it stays docked at once or brakes back into the docking range.
TEST(ShipCommands, AStopThatKeepsTheHullDockedClearsItsTarget) {
  struct Case {
    const char* name;
    int ticksFlown;  // of 0.01 years between the order and X
  };
  const Case cases[] = {{"stopped at once", 0}, {"braked back to the star", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandWorld w;
    Agent& hull = w.agent(w.player);
    shipEmergencyPrime(hull.ship, 1.0);
    ASSERT_EQ(hull.journeyTarget, 0);
    ASSERT_TRUE(w.g.commandAgentToStar(w.player, 4));
    ASSERT_EQ(hull.journeyTarget, 4);
    for (int i = 0; i < c.ticksFlown; ++i) w.g.updateAgents(0.01);
    ASSERT_TRUE(w.g.abortAgentRoute(w.player));
    EXPECT_EQ(hull.ship.inTransit, c.ticksFlown > 0);  // braking, or docked at once
    for (int i = 0; i < 400 && hull.ship.inTransit; ++i) w.g.updateAgents(0.01);
    ASSERT_FALSE(hull.ship.inTransit);
    ASSERT_EQ(hull.star, 0);
    EXPECT_EQ(w.g.statusText, "stop: still docked at L0");
    EXPECT_EQ(hull.journeyTarget, 0);
  }
}

TEST(ShipCommands, JettisonThrowsTheFirstParcelOverboard) {
  struct Case {
    double amount, returned, left;  // left: the first Fe parcel, -1 when removed
    const char* status;
  };
  const Case cases[] = {{2.6, 2.6, 7.4, "jettisoned 2 Fe"},
                        {25.0, 10.0, -1.0, "jettisoned 10 Fe"},
                        {10.0 - 5e-10, 10.0 - 5e-10, -1.0, "jettisoned 9 Fe"},
                        {0.4, 0.4, 9.6, "jettisoned 0 Fe"}};
  for (const Case& c : cases) {
    for (const bool inFlight : {false, true}) {
      CommandWorld w;
      Agent& a = w.agent(w.player);
      a.ship.cargo = {Resource("Ni", 3.0), Resource("Fe", 10.0), Resource("Fe", 4.0)};
      a.cargoCost = 800.0;
      a.ship.inTransit = inFlight;
      const double credits = a.credits;
      EXPECT_DOUBLE_EQ(w.g.agentJettisonCargo(w.player, iron(), c.amount), c.returned) << c.amount;
      EXPECT_EQ(w.g.statusText, c.status) << c.amount;
      EXPECT_EQ(a.status, "jettisoned Fe") << c.amount;
      ASSERT_EQ(a.ship.cargo.size(), c.left < 0.0 ? 2u : 3u) << c.amount;
      if (c.left >= 0.0) {
        EXPECT_DOUBLE_EQ(a.ship.cargo[1].amount, c.left) << c.amount;
      }
      EXPECT_EQ(a.ship.cargo.back().amount, 4.0) << c.amount;  // the second Fe parcel is untouched
      EXPECT_EQ(a.ship.cargo.front().name, "Ni") << c.amount;
      EXPECT_EQ(a.cargoCost, 800.0) << c.amount;
      EXPECT_EQ(a.credits, credits) << c.amount;
    }
  }
  // A parcel that holds nothing has nothing to throw.
  CommandWorld w;
  w.ship(w.player).cargo = {Resource("Fe", -3.0)};
  w.g.statusText = "before";
  EXPECT_EQ(w.g.agentJettisonCargo(w.player, iron(), 5.0), 0.0);
  EXPECT_EQ(w.ship(w.player).cargo.front().amount, -3.0);
  EXPECT_EQ(w.g.statusText, "before");
}
