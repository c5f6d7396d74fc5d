#include "game/distress.h"

#include <gtest/gtest.h>

namespace {

TEST(DistressBeaconRecord, ANewBeaconHasNoHullNoRescuerAndNoFlags) {
  const DistressBeacon b;
  EXPECT_EQ(b.strandedAgent, -1);
  EXPECT_EQ(b.rescuerAgent, -1);
  EXPECT_FALSE(b.cutterDispatched);
  EXPECT_FALSE(b.looted);
  EXPECT_EQ(b.raisedTime, 0.0);
  EXPECT_EQ(b.x, 0.0);
  EXPECT_EQ(b.vz, 0.0);
}

TEST(DistressBeaconRecord, AggregateInitialisationFollowsTheSavedFieldOrder) {
  // The save file stores the eleven values in member order.
  const DistressBeacon b{5, 1.0, 2.0, 3.0, 0.1, 0.2, 0.3, 44.5, 8, true, false};
  EXPECT_EQ(b.strandedAgent, 5);
  EXPECT_EQ(b.x, 1.0);
  EXPECT_EQ(b.y, 2.0);
  EXPECT_EQ(b.z, 3.0);
  EXPECT_EQ(b.vx, 0.1);
  EXPECT_EQ(b.vy, 0.2);
  EXPECT_EQ(b.vz, 0.3);
  EXPECT_EQ(b.raisedTime, 44.5);
  EXPECT_EQ(b.rescuerAgent, 8);
  EXPECT_TRUE(b.cutterDispatched);
  EXPECT_FALSE(b.looted);
}

}  // namespace

// ---- distress calls and rescue ------------------------------------------------

#include <cmath>
#include <string>

#include "game/agents_internal.h"
#include "game/game.h"
#include "hull_world.h"

namespace {

using namespace hullworld;

// A hull adrift on the axis at x with drift vx and dry tanks, and its beacon
// raised at the game's time; returns the agent.
int adriftHull(Game& g, double x, double vx, int owner = NORTH) {
  const int a = addHull(g, "trader", "Hauler", owner, 0);
  Ship& s = g.agents[a].ship;
  s.x = x;
  s.vx = vx;
  s.inTransit = true;
  s.destination = 1;
  s.fuel.clear();
  s.propellant.clear();
  raiseDistress(g, a);
  return a;
}

int beaconOf(const Game& g, int agent) {
  for (size_t b = 0; b < g.distressBeacons.size(); ++b) {
    if (g.distressBeacons[b].strandedAgent == agent) return static_cast<int>(b);
  }
  return -1;
}

bool atRest(const Game& g, const Agent& a) {
  if (a.ship.inTransit || speedOf(a.ship) != 0.0 || a.ship.destination != -1) return false;
  if (a.star < 0) return true;
  const ClusterStar& s = g.cluster.stars[a.star];
  return std::hypot(a.ship.x - s.x, a.ship.y - s.y, a.ship.z - s.z) <= 0.01;
}

TEST(DistressGeometry, HearingPredictionAndTheRescueTime) {
  const DistressBeacon b{0, 0.0, 0.0, 0.0, 0.1, 0.0, 0.0, 4.0, -1, false, false};
  // Ten light years out: heard ten years after the broadcast, not before.
  EXPECT_FALSE(distressHeardAt(b, 13.999, 10.0, 0.0, 0.0));
  EXPECT_TRUE(distressHeardAt(b, 14.0, 0.0, 10.0, 0.0));
  double x, y, z;
  beaconPredictedPosition(b, 9.0, x, y, z);
  EXPECT_DOUBLE_EQ(x, 0.5);
  beaconPredictedPosition(b, 1.0, x, y, z);  // before the broadcast: where it was
  EXPECT_EQ(x, 0.0);

  Game g = lineWorld(2, 2.0);
  g.time = 8.0;  // the beacon is 4 years old
  const int a = addHull(g, "trader", "Hauler", NORTH, 0);
  Agent& r = g.agents[a];
  r.ship.x = 5.0;
  r.ship.maxSpeed = 0.5;
  // 5 ly at 0.5: 10 years, then 14 years of drift at 0.1 closed at 0.4.
  EXPECT_DOUBLE_EQ(rescueEtaYears(g, r, b, 0.1), 13.5);
  EXPECT_DOUBLE_EQ(distanceShipToPoint(r.ship, 2.0, 4.0, 0.0), 5.0);
  // No faster than the drift (top speed at least 0.02): never.
  r.ship.maxSpeed = 0.0;
  EXPECT_EQ(rescueEtaYears(g, r, b, 0.02), 1e300);
  EXPECT_LT(rescueEtaYears(g, r, b, 0.0199), 1e300);
}

TEST(DistressGeometry, HullClassPriceByNameContainedNameOrDryMass) {
  const std::vector<ShipClass>& k = shipClasses();
  Ship s = hullOfClass("Hauler", NORTH);
  const ShipClass& hauler = hullClass("Hauler");
  EXPECT_EQ(hullClassPrice(s), hauler.price);
  s.name = "Old Hauler 7";
  EXPECT_EQ(hullClassPrice(s), hauler.price);
  s.name = "Escape Pod";  // priced 0: the nearest priced dry mass
  s.dryMass = hauler.dryMass + 1e-3;
  const ShipClass* nearest = nullptr;
  for (const ShipClass& c : k) {
    if (c.price > 0.0 && (nearest == nullptr || std::fabs(c.dryMass - s.dryMass) < std::fabs(nearest->dryMass - s.dryMass))) {
      nearest = &c;
    }
  }
  ASSERT_NE(nearest, nullptr);
  EXPECT_EQ(hullClassPrice(s), nearest->price);
  EXPECT_GT(hullClassPrice(s), 0.0);
}

TEST(DistressCommand, RefusalsAndTheAnswer) {
  Game g = lineWorld(3, 2.0);
  g.time = 1.0;
  const int adrift = adriftHull(g, 10.0, 0.01);
  const int player = addHull(g, "player", "Hauler", PLAYER, 0, true);
  const int other = addHull(g, "trader", "Hauler", NORTH, 0);
  // Bad indices and the hull itself: silent.
  g.statusText = "";
  EXPECT_FALSE(g.commandAgentToDistress(player, 5));
  EXPECT_FALSE(g.commandAgentToDistress(99, 0));
  EXPECT_FALSE(g.commandAgentToDistress(adrift, 0));
  EXPECT_EQ(g.statusText, "");
  // The signal needs ten years to reach star 0.
  EXPECT_FALSE(g.commandAgentToDistress(player, 0));
  EXPECT_EQ(g.statusText, "rescue blocked: signal has not arrived yet");
  g.time = 11.0;
  Game w = g;
  w.agents[player].ship.inTransit = true;
  EXPECT_FALSE(w.commandAgentToDistress(player, 0));
  EXPECT_EQ(w.statusText, "rescue blocked: ship already en route");
  w = g;
  w.agents[player].ship.fuel.clear();
  EXPECT_FALSE(w.commandAgentToDistress(player, 0));
  EXPECT_EQ(w.statusText, "rescue blocked: no thrust");
  w = g;
  w.agents[adrift].ship.vx = shipCruiseSpeed(w.agents[player].ship) / 1.15;
  EXPECT_FALSE(w.commandAgentToDistress(player, 0));
  EXPECT_EQ(w.statusText, "rescue blocked: cruise too slow to overhaul the drift");
  // A computer hull's refusal writes no status text.
  w = g;
  w.statusText = "";
  w.agents[other].ship.fuel.clear();
  EXPECT_FALSE(w.commandAgentToDistress(other, 0));
  EXPECT_EQ(w.statusText, "");

  // The answer: another hull answering stands down.
  ASSERT_TRUE(g.commandAgentToDistress(other, 0));
  EXPECT_EQ(g.distressBeacons[0].rescuerAgent, other);
  g.agents[other].ship.x = 0.5;  // it has flown some way
  g.agents[player].journeyTarget = 2;
  const double credits = g.agents[player].credits;
  const double fraction = g.agents[player].ship.cruiseFraction;
  ASSERT_TRUE(g.commandAgentToDistress(player, 0));
  EXPECT_EQ(g.statusText, "rescue set: beacon 10 ly out");
  const Agent& p = g.agents[player];
  EXPECT_EQ(p.rescueTarget, 0);
  EXPECT_EQ(p.rescueAux, 2);
  EXPECT_TRUE(p.ship.inTransit);
  EXPECT_EQ(p.ship.destination, -3);
  EXPECT_EQ(p.status, "answering a distress call");
  EXPECT_EQ(p.credits, credits);  // nothing bought
  EXPECT_EQ(p.ship.cruiseFraction, fraction);
  EXPECT_EQ(g.distressBeacons[0].rescuerAgent, player);
  const Agent& o = g.agents[other];
  EXPECT_EQ(o.rescueTarget, -1);
  EXPECT_EQ(o.status, "stood down from the call");
  EXPECT_TRUE(atRest(g, o));
  EXPECT_EQ(o.star, -1);  // half a light year from its star
}

TEST(DistressCommand, AudibleBeaconsNewestFirstTiesByIndexNotItsOwn) {
  Game g = lineWorld(3, 2.0);
  const int listener = addHull(g, "player", "Hauler", PLAYER, 0, true);
  g.time = 2.0;
  adriftHull(g, 1.0, 0.0);   // 0: t 2
  g.time = 3.0;
  adriftHull(g, 1.0, 0.0);   // 1: t 3
  adriftHull(g, -1.0, 0.0);  // 2: t 3
  g.time = 4.0;
  adriftHull(g, 30.0, 0.0);  // 3: not heard for 30 years
  g.agents[listener].ship.fuel.clear();
  g.agents[listener].ship.inTransit = true;
  raiseDistress(g, listener);  // 4: its own
  g.time = 5.0;
  EXPECT_EQ(g.audibleDistress(listener), (std::vector<int>{1, 2, 0}));
  EXPECT_TRUE(g.audibleDistress(-1).empty());
  g.time = 40.0;
  EXPECT_EQ(g.audibleDistress(listener), (std::vector<int>{3, 1, 2, 0}));
}

// A lawful hull docked at star 0 and a hull adrift 0.6 ly out, slowly
// drifting; the authority owns star 1 and has money.
struct RescueWorld : ::testing::Test {
  Game g = lineWorld(3, 2.0);
  int adrift = -1;
  int helper = -1;
  void SetUp() override {
    g.factions[AUTHORITY].controlled = {1};
    g.cluster.stars[1].owner = AUTHORITY;
    g.factions[AUTHORITY].treasury = 1e6;
    g.time = 1.0;
    adrift = adriftHull(g, 0.6, 0.004);
    g.agents[adrift].ship.cargo = {Resource("Fe", 20.0), Resource("Module: Scanner", 1.0), Resource("Cu", 5.0)};
    g.agents[adrift].cargoCost = 300.0;
    helper = addHull(g, "trader", "Hauler", SOUTH, 0);
    g.time = 2.0;  // heard at star 0
  }
  // Runs the world's agent and distress passes for some years in 0.05 steps.
  void run(double years) {
    for (double t = 0.0; t < years; t += 0.05) {
      g.time += 0.05;
      g.updateAgents(0.05);
      g.updateDistress(0.05);
    }
  }
};

TEST_F(RescueWorld, TheNearestLawfulHullTowsTheHullInAndIsPaid) {
  g.agents[helper].journeyTarget = 2;
  const double treasury = g.factions[AUTHORITY].treasury;
  const double bounty = 0.1 * hullClassPrice(g.agents[adrift].ship);
  g.updateDistress(0.25);
  ASSERT_EQ(g.agents[helper].rescueTarget, 0);
  EXPECT_EQ(g.distressBeacons[0].rescuerAgent, helper);
  EXPECT_EQ(g.agents[helper].ship.cruiseFraction, 1.0);
  EXPECT_EQ(g.agents[helper].status, "answering a distress call");
  // From here both hulls only fly: as traders their role steps would trade
  // at the star once docked, over the statuses and wallets checked below.
  g.agents[helper].role = "loaded";
  g.agents[adrift].role = "loaded";
  run(40.0);
  ASSERT_TRUE(g.distressBeacons.empty());
  const Agent& towed = g.agents[adrift];
  EXPECT_EQ(towed.status, "towed in");
  EXPECT_FALSE(towed.ship.inTransit);
  EXPECT_EQ(towed.star, 0);
  const Agent& r = g.agents[helper];
  EXPECT_EQ(r.status, "answered a distress call");
  EXPECT_EQ(r.star, 0);
  EXPECT_EQ(r.journeyTarget, 2);  // back to the journey it had
  EXPECT_EQ(r.rescueAux, -1);
  EXPECT_TRUE(atRest(g, r));
  EXPECT_NEAR(r.credits, 5000.0 + bounty, 1e-6);
  EXPECT_LT(g.factions[AUTHORITY].treasury, treasury - bounty);  // the refill too
  EXPECT_EQ(shipPropellantFill(r.ship), 1.0);
}

TEST_F(RescueWorld, APirateStripsTheHoldThenOnlyLawfulHullsAnswer) {
  g.agents[helper].role = "pirate";
  g.agents[helper].ship.cargo = {Resource("Fe", 1.0)};
  const int aggressive = addHull(g, "trader", "Hauler", SOUTH, 0);
  g.agents[aggressive].aggression = 0.6;
  g.agents[aggressive].ship.x = 50.0;  // far: not the first choice
  g.updateDistress(0.25);
  ASSERT_EQ(g.agents[helper].rescueTarget, 0);
  for (int i = 0; i < 400 && !g.distressBeacons[0].looted; ++i) {
    g.time += 0.05;
    g.updateAgents(0.05);
  }
  const DistressBeacon& b = g.distressBeacons[0];
  ASSERT_TRUE(b.looted);
  EXPECT_EQ(b.rescuerAgent, -1);
  EXPECT_TRUE(g.agents[adrift].ship.cargo.empty());
  EXPECT_EQ(g.agents[adrift].cargoCost, 0.0);
  const Agent& pirate = g.agents[helper];
  // Element by element, into the entry of the same element; the module is
  // no element and stays behind (and goes with the emptied hold).
  const auto held = [&](const char* name) {
    double units = 0.0;
    for (const Resource& r : pirate.ship.cargo) units += r.name == name ? r.amount : 0.0;
    return units;
  };
  EXPECT_DOUBLE_EQ(held("Fe"), 21.0);
  EXPECT_DOUBLE_EQ(held("Cu"), 5.0);
  EXPECT_EQ(held("Module: Scanner"), 0.0);
  EXPECT_EQ(pirate.ship.cargo[0].name, "Fe");
  EXPECT_EQ(pirate.status, "stripped a distress call");
  EXPECT_TRUE(atRest(g, pirate));
  EXPECT_EQ(pirate.star, -1);

  // The next pass passes over the pirate and the aggressive trader (and the
  // authority, without a star, sends no cutter); a lawful hull that has
  // heard the call gets it.
  g.factions[AUTHORITY].controlled.clear();
  g.agents[aggressive].ship.x = 0.0;
  g.time += 1.0;
  g.updateDistress(0.25);
  EXPECT_EQ(g.distressBeacons[0].rescuerAgent, -1);
  const int lawful = addHull(g, "trader", "Hauler", NORTH, 2);
  g.updateDistress(0.25);
  EXPECT_EQ(g.distressBeacons[0].rescuerAgent, lawful);
}

TEST_F(RescueWorld, APlayerHullStrippedWhileAdriftHearsOfIt) {
  g.agents[adrift].playerSide = true;
  g.agents[helper].role = "pirate";
  g.distressBeacons[0].rescuerAgent = helper;
  g.agents[helper].rescueTarget = 0;
  g.agents[helper].rescueReached = true;
  g.agents[helper].ship.x = g.agents[adrift].ship.x;
  g.agents[helper].ship.vx = g.agents[adrift].ship.vx;
  g.agents[helper].ship.inTransit = true;
  g.agents[helper].ship.destination = -3;
  g.updateAgents(0.01);
  EXPECT_EQ(g.statusText, "boarded while adrift - hold stripped");
  EXPECT_EQ(g.news.back().text, "Raiders answered your beacon first: hold stripped");
  EXPECT_EQ(g.news.back().kind, 2);
}

TEST_F(RescueWorld, ThePlayersRescueReportsTheBountyActuallyPaid) {
  g.agents[helper].playerSide = true;
  g.agents[helper].ship.x = g.agents[adrift].ship.x;
  g.agents[helper].ship.vx = g.agents[adrift].ship.vx;
  g.agents[helper].rescueTarget = 0;
  g.agents[helper].rescueReached = true;
  g.agents[helper].ship.inTransit = true;
  g.agents[helper].ship.destination = -3;
  g.distressBeacons[0].rescuerAgent = helper;
  g.factions[AUTHORITY].treasury = 123.9;  // less than the bounty
  ASSERT_GT(0.1 * hullClassPrice(g.agents[adrift].ship), 123.9);
  g.updateAgents(0.01);
  EXPECT_EQ(g.statusText, "rescue complete - bounty paid");
  EXPECT_EQ(g.news.back().text, "Rescue complete: 123 Cr and a full tank");
  EXPECT_NEAR(g.agents[helper].credits, 5000.0 + 123.9, 1e-9);
  EXPECT_EQ(g.factions[AUTHORITY].treasury, 0.0);
}

TEST_F(RescueWorld, TheAuthorityCommissionsACutterUpToTheAgentCap) {
  g.agents[helper].ship.fuel.clear();  // no thrust: no candidate
  ASSERT_EQ(g.agentCap(), 60.0);
  Game full = g;
  while (full.agents.size() < 60) full.agents.push_back(full.agents[helper]);
  full.updateDistress(0.25);
  EXPECT_EQ(full.agents.size(), 60u);
  EXPECT_EQ(full.distressBeacons[0].rescuerAgent, -1);

  // Star 1 lies 1.4 ly from the broadcast: heard once a year and a half has passed.
  const size_t before = g.agents.size();
  const int index = static_cast<int>(before);
  g.time = 1.0 + 1.3;
  g.updateDistress(0.25);
  EXPECT_EQ(g.agents.size(), before);
  g.time = 1.0 + 1.5;
  const double treasury = g.factions[AUTHORITY].treasury;
  g.updateDistress(0.25);
  ASSERT_EQ(g.agents.size(), before + 1);
  const Agent& cutter = g.agents[index];
  EXPECT_EQ(cutter.role, "rescue");
  EXPECT_EQ(cutter.ship.owner, AUTHORITY);
  EXPECT_EQ(cutter.homeStar, 1);
  EXPECT_EQ(cutter.credits, 0.0);
  EXPECT_EQ(cutter.rescueTarget, 0);
  EXPECT_TRUE(g.distressBeacons[0].cutterDispatched);
  EXPECT_EQ(g.distressBeacons[0].rescuerAgent, index);
  EXPECT_LT(g.factions[AUTHORITY].treasury, treasury);
  EXPECT_TRUE(g.factions[AUTHORITY].fleets.empty());
  EXPECT_EQ(hullClassPrice(cutter.ship), treasury - g.factions[AUTHORITY].treasury);
  // A second call takes the idle cutter once this one is over: no new hull.
  run(60.0);
  ASSERT_TRUE(g.distressBeacons.empty());
  g.time += 1.0;
  const int second = adriftHull(g, 3.0, 0.0);
  g.time += 5.0;
  g.updateDistress(0.25);
  EXPECT_EQ(g.agents.size(), before + 2);  // the new hull adrift only
  EXPECT_EQ(g.distressBeacons[0].strandedAgent, second);
  EXPECT_EQ(g.distressBeacons[0].rescuerAgent, index);
}

TEST(DistressPass, AGainingChaseIsKeptAndASlowOneLost) {
  // Drift 0.1, top speed 0.12: at beacon age 12 the responder runs 0.33 ly
  // behind the hull. From the broadcast point the estimate is above 100
  // years; from where the hull is, 16.5.
  Game g = lineWorld(2, 2.0);
  const int adrift = adriftHull(g, 0.0, 0.1);
  g.time = 12.0;
  g.agents[adrift].ship.x = 1.2;
  const int r = addHull(g, "trader", "Hauler", SOUTH, 0);
  Agent& a = g.agents[r];
  a.ship.maxSpeed = 0.12;
  a.ship.x = 0.87;
  a.ship.vx = 0.12;
  a.ship.inTransit = true;
  a.ship.destination = -3;
  a.rescueTarget = 0;
  g.distressBeacons[0].rescuerAgent = r;
  EXPECT_GT(rescueEtaYears(g, a, g.distressBeacons[0], 0.1), 100.0);
  a.rescueReached = true;
  g.updateDistress(0.25);
  EXPECT_EQ(g.agents[r].rescueTarget, 0);
  // Not yet at the broadcast point, the estimate from there decides.
  g.agents[r].rescueReached = false;
  g.updateDistress(0.25);
  const Agent& lost = g.agents[r];
  EXPECT_EQ(lost.rescueTarget, -1);
  EXPECT_EQ(lost.status, "lost the chase");
  EXPECT_TRUE(atRest(g, lost));
  EXPECT_EQ(lost.star, -1);
}

TEST(DistressPass, BadIndicesFromALoadedGame) {
  Game g = lineWorld(2, 2.0);
  const int adrift = adriftHull(g, 0.5, 0.0);
  g.distressBeacons.push_back(g.distressBeacons[0]);
  g.distressBeacons[1].strandedAgent = 77;  // no such hull: closed
  g.distressBeacons[0].rescuerAgent = 1000;  // no such hull: cleared
  const int r = addHull(g, "trader", "Hauler", SOUTH, 0);
  g.agents[r].rescueTarget = 9;  // no such beacon: the call is over
  g.agents[r].ship.inTransit = true;
  g.agents[r].ship.destination = -3;
  g.time = 3.0;
  g.updateAgents(0.01);
  EXPECT_EQ(g.agents[r].rescueTarget, -1);
  EXPECT_FALSE(g.agents[r].ship.inTransit);
  g.updateDistress(0.25);
  ASSERT_EQ(g.distressBeacons.size(), 1u);
  EXPECT_EQ(g.distressBeacons[0].strandedAgent, adrift);
  EXPECT_EQ(g.distressBeacons[0].rescuerAgent, r);
  // The timer: below 0.25 nothing runs; without beacons it resets.
  g.updateDistress(0.1);
  EXPECT_DOUBLE_EQ(g.distressTimer, 0.1);
  g.distressBeacons.clear();
  g.updateDistress(0.5);
  EXPECT_EQ(g.distressTimer, 0.0);
  g.updateDistress(std::nan(""));
  EXPECT_EQ(g.distressTimer, 0.0);
}

TEST(DistressPursuit, AResponderOutOfThrustDriftsAndCallsForHelp) {
  Game g = lineWorld(2, 2.0);
  adriftHull(g, 3.0, 0.0);
  const int r = addHull(g, "trader", "Hauler", SOUTH, 0);
  Agent& a = g.agents[r];
  a.ship.vx = 0.05;
  a.ship.x = 0.2;
  a.ship.inTransit = true;
  a.ship.destination = -3;
  a.rescueTarget = 0;
  a.ship.fuel.clear();
  g.distressBeacons[0].rescuerAgent = r;
  g.updateAgents(0.01);
  const Agent& out = g.agents[r];
  EXPECT_EQ(out.rescueTarget, -1);
  EXPECT_EQ(out.ship.destination, -2);
  EXPECT_TRUE(out.ship.inTransit);
  EXPECT_EQ(g.distressBeacons[0].rescuerAgent, -1);
  ASSERT_EQ(beaconOf(g, r), 1);
  EXPECT_GT(out.ship.x, 0.2);  // the travel step ran: it drifts on
}

TEST(DistressPursuit, ReachesTheBroadcastPointThenRunsTheHullDown) {
  Game g = lineWorld(2, 2.0);
  const int adrift = adriftHull(g, 0.5, 0.01);
  const int player = addHull(g, "player", "Hauler", PLAYER, 0, true);
  g.time = 1.0;
  ASSERT_TRUE(g.commandAgentToDistress(player, 0));
  bool reached = false;
  for (int i = 0; i < 3000 && !g.distressBeacons.empty(); ++i) {
    g.time += 0.01;
    g.updateAgents(0.01);
    if (!reached && g.agents[player].rescueReached) {
      reached = true;
      EXPECT_EQ(g.statusText, "beacon reached - hull located ahead");
      EXPECT_EQ(beaconOf(g, adrift), 0);
    }
  }
  EXPECT_TRUE(reached);
  EXPECT_TRUE(g.distressBeacons.empty());
  EXPECT_EQ(g.statusText, "rescue complete - bounty paid");
  EXPECT_EQ(g.agents[adrift].status, "towed in");
}

}  // namespace
