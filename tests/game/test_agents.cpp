// The agent tick: the flight law (arrival at rest and in passing, braking,
// drifting, stranding and the tow), arrival at a star, the two motion
// primitives, the distress beacons the tick raises and closes, and the
// rescue outcomes that come before travel.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "game/agents_internal.h"
#include "game/game.h"
#include "game/routecost.h"
#include "tests/game/hull_world.h"
#include "world/limits.h"

using namespace hullworld;

namespace {

// A computer hull in a leg toward `star`, at x with velocity vx. Its role
// word is one the role step leaves alone, so only the flight law moves it.
int hullInLeg(Game& g, int star, double x, double vx, const char* klass = "Hauler") {
  const int a = addHull(g, "loaded", klass, NORTH, 0);
  Agent& agent = g.agents[a];
  agent.ship.x = x;
  agent.ship.vx = vx;
  agent.ship.inTransit = true;
  agent.ship.destination = star;
  agent.journeyTarget = star;
  return a;
}

void dryTanks(Ship& s) {
  s.fuel.clear();
  s.propellant.clear();
}

std::string rngState() {
  std::ostringstream out;
  out << rng;
  return out.str();
}

}  // namespace

TEST(FlightLaw, DocksOnlyWhenSlowEnoughOrWhenPassingTheStar) {
  struct Case {
    const char* what;
    double x;   // position on the axis; the target star is at 2
    double vx;  // velocity along it
    bool docked;
  };
  const Case cases[] = {
      {"at the star and at rest", 2.0 - 5e-5, 0.0, true},
      {"at the star but too fast to stop in a tick", 2.0 - 5e-5, 0.002, false},
      {"passing the star, receding less than two ticks of travel", 2.0 - 1e-4, 0.05, true},
      {"closing in but not yet past", 2.0 - 0.02, 0.05, false},
      {"far out and cruising", 0.5, 0.05, false},
  };
  for (const Case& c : cases) {
    Game g = lineWorld(3, 2.0);
    const int a = hullInLeg(g, 1, c.x, c.vx);
    g.agents[a].ship.hull = 1.0;
    g.updateAgents(0.01);
    const Agent& agent = g.agents[a];
    EXPECT_EQ(!agent.ship.inTransit, c.docked) << c.what;
    if (c.docked) {
      EXPECT_EQ(agent.star, 1) << c.what;
      EXPECT_EQ(agent.ship.x, 2.0) << c.what;
      EXPECT_EQ(speedOf(agent.ship), 0.0) << c.what;
      EXPECT_EQ(agent.ship.destination, -1) << c.what;
      EXPECT_EQ(agent.ship.hull, agent.ship.maxHull) << c.what;  // repaired at an inhabited star
    } else {
      EXPECT_EQ(agent.star, 0) << c.what;
      EXPECT_GT(agent.ship.legDeltaVSpent, 0.0) << c.what;  // it burned: braking or accelerating
    }
  }
}

TEST(FlightLaw, AccelerationIsCappedAtCruiseAndBrakingStopsAtTheStar) {
  Game g = lineWorld(3, 2.0);
  const int a = hullInLeg(g, 1, 0.0, 0.0);
  const double cruise = shipCruiseSpeed(g.agents[a].ship);
  double fastest = 0.0;
  int ticks = 0;
  while (g.agents[a].ship.inTransit && ticks < 20000) {
    g.updateAgents(0.01);
    fastest = std::max(fastest, speedOf(g.agents[a].ship));
    ++ticks;
  }
  const Agent& agent = g.agents[a];
  EXPECT_FALSE(agent.ship.inTransit);
  EXPECT_EQ(agent.star, 1);
  EXPECT_LE(fastest, cruise * (1.0 + 1e-12));
  EXPECT_GT(fastest, 0.99 * cruise);
  // The trip takes about distance / cruise.
  EXPECT_NEAR(ticks * 0.01, 2.0 / cruise, 0.2 * 2.0 / cruise);
  // The ash of the burnt fuel sits in the hold.
  ASSERT_FALSE(agent.ship.cargo.empty());
  EXPECT_GT(agent.ship.cargo[0].amount, 0.0);
}

TEST(FlightLaw, ABurnAsksTheRocketForTheChangeTimesTheDilationInALegAndInAChase) {
  // Each burn wants a velocity change D this tick (in a leg: toward the star
  // or against the motion, by min(room to cruise or the speed, a dt); in a
  // chase: toward the velocity it wants, by min(a dt, the gap)). It asks the
  // rocket for g |D|, g = 1 / (1 - v^2) at the speed before the burn, and
  // turns the velocity by what the rocket achieved over g. Full tanks
  // achieve all they are asked: the velocity turns by D exactly, a leg counts
  // g |D| as spent, and the tanks lose what the rocket takes for g |D|.
  // A Titan at its full cruise (0.49 c) flies at 0.9 of it, where g is 1.24:
  // a burn that asked for |D| alone would fall short by a fifth.
  enum Caller { Leg, Chase };
  struct Case {
    const char* what;
    Caller caller;
    const char* klass;
    double cruiseFraction;
    double x, y;    // the start
    double speed;   // along x, as a share of the hull's cruise speed
    bool braking;   // a leg: against the motion, else toward the star at (2, 0, 0)
    double tx, ty;  // a chase: the target's position,
    double tvx;     // its velocity along x, as a share of cruise,
    bool match;     // and whether the chase matches it
  };
  const Case cases[] = {
      {"a leg: a Titan speeding up far out", Leg, "Titan", 1.0, 0.0, 0.0, 0.9, false, 0, 0, 0, false},
      {"a leg: a Titan braking short of the star", Leg, "Titan", 1.0, 2.0 - 0.3, 0.0, 0.9, true, 0, 0, 0, false},
      {"a leg: a Hauler speeding up from rest off the axis", Leg, "Hauler", 0.5, 0.0, 1.0, 0.0, false, 0, 0, 0, false},
      {"a chase: a Titan turning back to a still point", Chase, "Titan", 1.0, 0.0, 0.0, 0.9, false, -5.0, 0.0, 0.0,
       false},
      {"a chase: a Titan matching a hull abeam", Chase, "Titan", 1.0, 0.0, 0.0, 0.9, false, 0.0, 3.0, 0.5, true},
  };
  const double dt = 0.01;
  for (const Case& c : cases) {
    Game g = lineWorld(3, 2.0);
    const int a = hullInLeg(g, 1, c.x, 0.0, c.klass);
    Ship& ship = g.agents[a].ship;
    ship.y = c.y;
    ship.cruiseFraction = c.cruiseFraction;
    const double cruise = shipCruiseSpeed(ship);
    const double u = c.speed * cruise;
    ship.vx = u;
    const Ship before = ship;
    const double accel = shipCurrentAcceleration(before);
    ASSERT_GT(accel, 0.0) << c.what;
    const double dilation = 1.0 / (1.0 - u * u);
    // The change wanted, (dx, dy).
    double dx = 0.0, dy = 0.0;
    if (c.caller == Leg && c.braking) {
      dx = -std::min(u, accel * dt);
    } else if (c.caller == Leg) {
      const double ex = 2.0 - c.x, ey = -c.y, length = std::hypot(ex, ey);
      const double step = std::min(cruise - u, accel * dt);
      dx = step * ex / length;
      dy = step * ey / length;
    } else {
      const double ex = c.tx - c.x, ey = c.ty - c.y, dist = std::hypot(ex, ey);
      const double tvx = c.tvx * cruise;
      const double headroom = cruise - std::abs(tvx);
      const double closing = c.match ? std::min(std::sqrt(2.0 * accel * dist), headroom) : headroom;
      const double wx = tvx + closing * ex / dist - u, wy = closing * ey / dist, gap = std::hypot(wx, wy);
      const double step = std::min(accel * dt, gap);
      dx = wx * step / gap;
      dy = wy * step / gap;
    }
    const double asked = dilation * std::hypot(dx, dy);
    ASSERT_GT(asked, 0.0) << c.what;

    if (c.caller == Leg) {
      g.updateAgents(dt);
      ASSERT_TRUE(ship.inTransit) << c.what;
      EXPECT_NEAR(ship.legDeltaVSpent, asked, 1e-12 * asked) << c.what;
    } else {
      EXPECT_FALSE(chaseShipToward(ship, c.tx, c.ty, 0.0, c.tvx * cruise, 0.0, 0.0, dt, c.match)) << c.what;
    }
    EXPECT_NEAR(ship.vx, u + dx, 1e-15) << c.what;
    EXPECT_NEAR(ship.vy, dy, 1e-15) << c.what;
    EXPECT_EQ(ship.vz, 0.0) << c.what;
    ASSERT_LT(speedOf(ship), cruise) << c.what;  // no cap at cruise hides the turn
    // The tanks as the rocket leaves them when asked for g |D| straight away.
    Ship rocket = before;
    ASSERT_EQ(shipConsumeForDeltaV(rocket, asked), asked) << c.what << ": the tanks are not full enough";
    EXPECT_DOUBLE_EQ(shipFuelMass(ship), shipFuelMass(rocket)) << c.what;
    EXPECT_DOUBLE_EQ(shipPropellantMass(ship), shipPropellantMass(rocket)) << c.what;
    EXPECT_LT(shipFuelMass(ship), shipFuelMass(before)) << c.what;
  }
}

TEST(FlightLaw, ADryShipCoastsPastRaisesOneBeaconAndIsTowedAfterACentury) {
  Game g = lineWorld(3, 2.0);
  const int a = hullInLeg(g, 1, 1.9, 0.05);
  dryTanks(g.agents[a].ship);
  g.updateAgents(0.01);
  ASSERT_EQ(g.distressBeacons.size(), 1u);
  EXPECT_EQ(g.distressBeacons[0].strandedAgent, a);
  EXPECT_DOUBLE_EQ(g.distressBeacons[0].vx, 0.05);
  for (int i = 0; i < 500; ++i) g.updateAgents(0.01);  // coasts past star 1 without docking
  EXPECT_TRUE(g.agents[a].ship.inTransit);
  EXPECT_GT(g.agents[a].ship.x, 2.0);
  EXPECT_EQ(g.distressBeacons.size(), 1u);
  EXPECT_NEAR(g.agents[a].strandedTime, 5.01, 1e-9);

  // The tow time adrift: towed to the nearest star, tanks primed, beacon
  // closed.
  g.agents[a].strandedTime = TOW_TIME - 0.005;
  g.updateAgents(0.01);
  const Agent& towed = g.agents[a];
  EXPECT_FALSE(towed.ship.inTransit);
  EXPECT_EQ(towed.star, 1);
  EXPECT_EQ(towed.journeyTarget, 1);
  EXPECT_EQ(towed.ship.x, 2.0);
  EXPECT_EQ(speedOf(towed.ship), 0.0);
  EXPECT_EQ(towed.strandedTime, 0.0);
  EXPECT_EQ(towed.status, "towed in");
  EXPECT_GT(shipCurrentAcceleration(towed.ship), 0.0);
  EXPECT_TRUE(g.distressBeacons.empty());
}

TEST(FlightLaw, APlayerHullAdriftHearsAboutItsBeaconAndItsTow) {
  Game g = lineWorld(3, 2.0);
  const int a = hullInLeg(g, 1, 1.0, 0.05);
  g.agents[a].playerSide = true;
  g.playerAgent = a;
  dryTanks(g.agents[a].ship);
  g.updateAgents(0.01);
  EXPECT_EQ(g.statusText, "distress beacon raised");
  ASSERT_EQ(g.news.size(), 1u);
  EXPECT_EQ(g.news[0].text, "Distress beacon raised - adrift with dead engines");
  EXPECT_EQ(g.news[0].kind, 2);
  towStrandedShip(g, a);
  EXPECT_EQ(g.statusText, "rescued - brought in to L1");
  EXPECT_EQ(g.news.back().text, "Distress call answered: towed to L1");
  EXPECT_EQ(g.news.back().kind, 0);
}

TEST(FlightLaw, ADriftingShipBrakesToAHaltInDeepSpace) {
  Game g = lineWorld(3, 2.0);
  const int a = hullInLeg(g, 1, 1.0, 0.0);
  Agent& agent = g.agents[a];
  agent.ship.vx = 0.03;
  agent.ship.vy = 0.04;
  agent.ship.destination = -2;
  agent.waitTimer = 3.0;
  double last = speedOf(agent.ship);
  int ticks = 0;
  while (g.agents[a].ship.inTransit && ticks < 1000) {
    g.updateAgents(0.01);
    const double now = speedOf(g.agents[a].ship);
    if (g.agents[a].ship.inTransit) {
      EXPECT_LT(now, last);
    }
    last = now;
    ++ticks;
  }
  const Agent& stopped = g.agents[a];
  EXPECT_FALSE(stopped.ship.inTransit);
  EXPECT_EQ(stopped.star, -1);
  EXPECT_EQ(stopped.ship.destination, -1);
  EXPECT_EQ(speedOf(stopped.ship), 0.0);
  EXPECT_EQ(stopped.status, "stopped in deep space");
  EXPECT_EQ(stopped.waitTimer, 0.0);
  EXPECT_TRUE(g.distressBeacons.empty());
}

TEST(FlightLaw, ADriftingShipWithoutThrustCallsForHelp) {
  Game g = lineWorld(3, 2.0);
  const int a = hullInLeg(g, 1, 1.0, 0.02);
  g.agents[a].ship.destination = -2;
  dryTanks(g.agents[a].ship);
  g.updateAgents(0.01);
  g.updateAgents(0.01);
  EXPECT_EQ(g.distressBeacons.size(), 1u);
  EXPECT_NEAR(g.agents[a].ship.x, 1.0004, 1e-12);
  EXPECT_NEAR(g.agents[a].strandedTime, 0.02, 1e-12);
}

// Adrift without thrust, in a leg or drifting to a halt, a hull is towed in
// on the tick its time adrift reaches the tow time, and not one tick before.
TEST(FlightLaw, AHullWithoutThrustIsTowedInAtTheTowTime) {
  for (const int destination : {1, -2}) {
    for (const double adrift : {TOW_TIME - 0.015, TOW_TIME - 0.005}) {
      Game g = lineWorld(3, 2.0);
      const int a = hullInLeg(g, 1, 1.0, 0.02);
      g.agents[a].ship.destination = destination;
      dryTanks(g.agents[a].ship);
      g.agents[a].strandedTime = adrift;
      g.updateAgents(0.01);
      const bool towed = adrift + 0.01 >= TOW_TIME;
      EXPECT_EQ(g.agents[a].status == "towed in", towed) << destination << " " << adrift;
      EXPECT_EQ(g.agents[a].ship.inTransit, !towed) << destination << " " << adrift;
    }
  }
}

TEST(FlightLaw, AShipWithoutALegComesToRestWhereItIs) {
  struct Case {
    int destination;
    double x;
    int star;  // Agent::star afterwards
  };
  // Codes that are no leg, stars beyond the cluster; the hull keeps its star
  // only when it still stands at it.
  for (const Case& c : {Case{-1, 0.0, 0}, Case{-7, 0.0, 0}, Case{-3, 0.5, -1}, Case{3, 0.005, 0}, Case{99, 1.0, -1}}) {
    Game g = lineWorld(3, 2.0);
    const int a = hullInLeg(g, 1, c.x, 0.04);
    g.agents[a].ship.destination = c.destination;
    g.updateAgents(0.01);
    const Agent& agent = g.agents[a];
    EXPECT_FALSE(agent.ship.inTransit) << c.destination;
    EXPECT_EQ(agent.ship.destination, -1) << c.destination;
    EXPECT_EQ(speedOf(agent.ship), 0.0) << c.destination;
    EXPECT_EQ(agent.ship.x, c.x) << c.destination;
    EXPECT_EQ(agent.star, c.star) << c.destination;
  }
}

TEST(FlightLaw, AnIntermediateStarStartsTheNextLegInTheSameTickOrHoldsTheShip) {
  for (bool fuelled : {true, false}) {
    Game g = lineWorld(3, 2.0);
    const int a = hullInLeg(g, 1, 2.0 - 5e-5, 0.0);
    Agent& agent = g.agents[a];
    agent.journeyTarget = 2;
    agent.ship.hull = 5.0;
    agent.playerSide = true;  // without auto-trade: flies on what it carries
    if (!fuelled) agent.ship.fuel[0].amount = 0.01;
    g.updateAgents(0.01);
    const Agent& after = g.agents[a];
    EXPECT_EQ(after.star, 1);
    EXPECT_EQ(after.ship.hull, after.ship.maxHull);  // repaired in passing
    if (fuelled) {
      EXPECT_TRUE(after.ship.inTransit);
      EXPECT_EQ(after.ship.destination, 2);
      EXPECT_EQ(after.status, "departed");
    } else {
      EXPECT_FALSE(after.ship.inTransit);
      EXPECT_EQ(after.status, "need fuel");
      EXPECT_EQ(after.journeyTarget, 2);
    }
  }
}

TEST(FlightLaw, ArrivalSendsOwnerAndMarketReportsHome) {
  Game g = lineWorld(3, 2.0);
  g.factions[NORTH].homeStar = 0;
  const int a = hullInLeg(g, 1, 2.0 - 5e-5, 0.0);
  const size_t before = g.pendingSignals.size();
  g.updateAgents(0.01);
  int owner = 0;
  int market = 0;
  for (const SignalPacket& p : g.pendingSignals) {
    if (p.subjectStar != 1 || p.addresseeFaction != NORTH) continue;
    owner += p.type == SignalType::OwnerReport;
    market += p.type == SignalType::MarketReport;
  }
  EXPECT_EQ(owner, 1);
  EXPECT_EQ(market, 1);
  EXPECT_GE(g.pendingSignals.size(), before + 2);
  EXPECT_EQ(g.agents[a].star, 1);
}

TEST(FlightLaw, BadStepsMoveNothing) {
  Game g = lineWorld(3, 2.0);
  const int a = hullInLeg(g, 1, 0.5, 0.05);
  for (double dt : {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    g.updateAgents(dt);
    EXPECT_EQ(g.agents[a].ship.x, 0.5) << dt;
  }
  // A whole year in one step is a valid step too.
  g.updateAgents(1.0);
  EXPECT_TRUE(std::isfinite(g.agents[a].ship.x));
  EXPECT_GT(g.agents[a].ship.x, 0.5);
}

TEST(PlayerJourney, SeveralHopsReportEveryStarAndDrawNothingFromRng) {
  // Stars 0.02 ly apart and a slow hull that never reaches cruise on a hop:
  // tanks sized for a hop (lighter once trimmed) carry it hop by hop, never the whole way.
  Game g = lineWorld(9, 0.02);
  // The route runs star by star along the line (collinear stars tie).
  std::vector<uint16_t> hops(81);
  for (int from = 0; from < 9; ++from) {
    for (int to = 0; to < 9; ++to) hops[from * 9 + to] = static_cast<uint16_t>(to > from ? from + 1 : to);
  }
  g.setRouteTable(hops);
  const int p = addHull(g, "player", "Hauler", PLAYER, 0, true);
  g.playerAgent = p;
  Agent& hull = g.agents[p];
  hull.autoTrade = true;  // buys the consumables for every leg
  hull.ship.maxAcceleration = 0.005;
  // A little gold aboard, worth less than any trip costs: the cruise choice
  // of an automatic hull keeps picking the cheapest cruise.
  hull.ship.cargo = {Resource("Au", 5.0)};
  hull.ship.cruiseFraction = 0.2;
  const ConsumableWeights w = shipConsumableWeights(g, hull.ship, 0);
  shipTuneDrive(hull.ship, w.propellant, w.fuel);
  const RouteCost hop = shipEstimateRoute(hull.ship, 0.02, w.propellant, w.fuel);
  const MixSummary fuel = shipFuelMix(hull.ship);
  const MixSummary propellant = shipPropellantMix(hull.ship);
  hull.ship.fuelVolume = fuel.volume * 1.2 * hop.fuelMass / fuel.mass;
  hull.ship.propellantVolume = propellant.volume * 1.2 * hop.propellantMass / propellant.mass;
  shipTrimTanks(hull.ship);
  ASSERT_FALSE(shipCanFlyDirect(hull.ship, 0.16));
  ASSERT_TRUE(shipCanFlyDirect(hull.ship, 0.02));
  const std::string rngBefore = rngState();

  ASSERT_TRUE(g.commandAgentToStar(p, 8));
  EXPECT_EQ(g.statusText.rfind("route set: L8 ", 0), 0u) << g.statusText;
  EXPECT_EQ(g.agents[p].ship.destination, 1);
  std::vector<int> docked;
  double spent = 0.0;
  for (int t = 0; t < 20000 && !(docked.size() >= 1 && docked.back() == 8); ++t) {
    const int before = g.agents[p].star;
    g.time += 0.01;
    g.updateAgents(0.01);
    g.processSignals();
    spent = std::max(spent, g.agents[p].ship.legDeltaVSpent);
    if (g.agents[p].star != before) docked.push_back(g.agents[p].star);
  }
  EXPECT_EQ(docked, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8})) << g.agents[p].status;
  EXPECT_FALSE(g.agents[p].ship.inTransit);
  EXPECT_GT(spent, 0.0);
  // Every star on the way told the player's faction its owner and market.
  for (int s = 1; s <= 8; ++s) {
    EXPECT_TRUE(g.factionMarketKnowledge[PLAYER * 9 + s].known) << s;
    EXPECT_GE(g.factionStarKnowledge[PLAYER * 9 + s].time, 0.0) << s;
  }
  EXPECT_EQ(rngState(), rngBefore);
}

TEST(MotionPrimitives, BurningKeepsTheAshInTheHold) {
  Ship s = hullOfClass("Hauler", -1);
  s.cargo.clear();
  const double fuel = shipFuelMix(s).mass;
  const double achieved = consumeAndStoreAsh(s, 0.05);
  EXPECT_DOUBLE_EQ(achieved, 0.05);
  EXPECT_LT(shipFuelMix(s).mass, fuel);
  ASSERT_EQ(s.cargo.size(), 1u);
  const std::string ash = s.cargo[0].name;
  const double first = s.cargo[0].amount;
  EXPECT_GT(first, 0.0);
  consumeAndStoreAsh(s, 0.05);
  ASSERT_EQ(s.cargo.size(), 1u);  // the same element joins its entry
  EXPECT_GT(s.cargo[0].amount, first);
  // Dry tanks burn nothing.
  s.fuel.clear();
  EXPECT_EQ(consumeAndStoreAsh(s, 0.05), 0.0);
}

TEST(MotionPrimitives, BurningWithTheHoldSummedKeepsItsMassCurrent) {
  Ship s = hullOfClass("Hauler", -1);
  s.cargo.clear();
  s.cargo.emplace_back("Fe", 5.0);
  for (const double room : {1e6, 0.0}) {
    s.cargoCapacity = room > 0.0 ? room : shipCargoMass(s);  // none: the ash is vented
    Ship plain = s;
    double hold = shipCargoMass(s);
    const double achieved = consumeAndStoreAsh(s, 0.05, hold);
    EXPECT_EQ(achieved, consumeAndStoreAsh(plain, 0.05)) << room;
    EXPECT_EQ(hold, shipCargoMass(s)) << room;
    EXPECT_EQ(s.cargo.size(), plain.cargo.size()) << room;
    EXPECT_EQ(shipFuelMix(s).mass, shipFuelMix(plain).mass) << room;
  }
}

TEST(MotionPrimitives, ChasingCatchesWithinReachAndMatchesVelocityWhenAsked) {
  Ship s = hullOfClass("Hauler", -1);
  const double a = shipCurrentAcceleration(s);
  // Within 0.01 ly: caught at once without matching.
  EXPECT_TRUE(chaseShipToward(s, 0.009, 0, 0, 0.0, 0.0, 0.0, 0.01, false));
  EXPECT_EQ(s.x, 0.0);
  // With matching, a target drifting away too fast is not caught yet.
  s.x = 0.0;
  EXPECT_FALSE(chaseShipToward(s, 0.005, 0, 0, 0.04, 0.0, 0.0, 0.01, true));
  EXPECT_GT(s.vx, 0.0);
  // Close enough and slow enough relative to it: takes its position and velocity.
  Ship t = hullOfClass("Hauler", -1);
  t.vx = 0.01;
  EXPECT_TRUE(chaseShipToward(t, 0.004, 0.001, 0.0, 0.01 + 0.5 * a * 0.01, 0.0, 0.0, 0.01, true));
  EXPECT_EQ(t.x, 0.004);
  EXPECT_EQ(t.y, 0.001);
  EXPECT_EQ(t.vx, 0.01 + 0.5 * a * 0.01);
  // Far away: one burn toward the point, never above cruise.
  Ship far = hullOfClass("Hauler", -1);
  far.vx = 10.0 * shipCruiseSpeed(far);
  EXPECT_FALSE(chaseShipToward(far, 5.0, 0, 0, 0, 0, 0, 0.01, false));
  EXPECT_LE(speedOf(far), shipCruiseSpeed(far) * (1.0 + 1e-12));
}

TEST(Distress, ClosingTheFirstOfThreeBeaconsRenumbersTheLaterCalls) {
  Game g = lineWorld(3, 2.0);
  for (int i = 0; i < 3; ++i) {
    const int a = hullInLeg(g, 1, 0.5 + i, 0.0);
    dryTanks(g.agents[a].ship);
    raiseDistress(g, a);
    raiseDistress(g, a);  // one beacon per hull
  }
  ASSERT_EQ(g.distressBeacons.size(), 3u);
  const int first = addHull(g, "rescue", "Hauler", AUTHORITY, 0);
  const int third = addHull(g, "rescue", "Hauler", AUTHORITY, 0);
  g.agents[first].rescueTarget = 0;
  g.agents[first].rescueReached = true;
  g.agents[first].ship.inTransit = true;
  g.agents[first].ship.destination = -3;
  g.agents[first].ship.x = 0.3;
  g.agents[first].ship.vx = 0.02;
  g.agents[third].rescueTarget = 2;
  closeDistress(g, 0);
  ASSERT_EQ(g.distressBeacons.size(), 2u);
  EXPECT_EQ(g.distressBeacons[0].strandedAgent, 1);
  EXPECT_EQ(g.agents[third].rescueTarget, 1);
  const Agent& released = g.agents[first];
  EXPECT_EQ(released.rescueTarget, -1);
  EXPECT_FALSE(released.rescueReached);
  EXPECT_FALSE(released.ship.inTransit);
  EXPECT_EQ(released.ship.destination, -1);
  EXPECT_EQ(speedOf(released.ship), 0.0);
  EXPECT_EQ(released.star, -1);  // 0.3 ly from the star it had
  closeDistress(g, 7);           // no such beacon
  EXPECT_EQ(g.distressBeacons.size(), 2u);
}

TEST(Distress, AnsweringAgentsDropGoneCallsBreakOffWhenDriftingAndElseChase) {
  Game g = lineWorld(3, 2.0);
  const int adrift = hullInLeg(g, 1, 1.0, 0.01);
  raiseDistress(g, adrift);
  const int lost = addHull(g, "rescue", "Hauler", AUTHORITY, 0);
  const int stopped = addHull(g, "rescue", "Hauler", AUTHORITY, 0);
  const int chasing = addHull(g, "rescue", "Hauler", AUTHORITY, 0);
  for (int a : {lost, stopped, chasing}) {
    g.agents[a].ship.inTransit = true;
    g.agents[a].ship.destination = -3;
    g.agents[a].ship.vx = 0.02;
    g.agents[a].rescueTarget = 0;
  }
  g.agents[lost].rescueTarget = 4;  // a beacon that no longer exists
  g.agents[stopped].ship.destination = -2;
  g.distressBeacons[0].rescuerAgent = stopped;
  g.updateAgents(0.01);

  EXPECT_EQ(g.agents[lost].rescueTarget, -1);
  EXPECT_FALSE(g.agents[lost].ship.inTransit);
  EXPECT_EQ(speedOf(g.agents[lost].ship), 0.0);
  EXPECT_EQ(g.agents[lost].star, 0);  // still at its star

  EXPECT_EQ(g.agents[stopped].rescueTarget, -1);
  EXPECT_EQ(g.agents[stopped].status, "broke off the call");
  EXPECT_EQ(g.distressBeacons[0].rescuerAgent, -1);
  EXPECT_LT(speedOf(g.agents[stopped].ship), 0.02);  // braking

  EXPECT_EQ(g.agents[chasing].rescueTarget, 0);
  EXPECT_GT(g.agents[chasing].ship.x, 0.0);  // flies toward the broadcast point
}
