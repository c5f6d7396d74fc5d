// Journeys: the travel command's guards and texts, the leg a journey starts
// (direct or next hop), the sufficiency rules for player and computer hulls,
// the cruise choice of computer cargo runs and the leg bookkeeping.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/agents_internal.h"
#include "game/game.h"
#include "game/routecost.h"
#include "tests/game/hull_world.h"

using namespace hullworld;

namespace {

// Points one entry of the world's route table somewhere else.
void setJourneyRouteEntry(Game& g, int from, int to, int next) {
  std::vector<uint16_t> entries = g.routeTableEntries(1);
  entries[static_cast<size_t>(from) * g.starCount() + to] = static_cast<uint16_t>(next);
  g.setRouteTable(entries);
}

struct JourneyWorld {
  Game g = lineWorld(4, 2.0);
  int player = -1;
  JourneyWorld() {
    player = addHull(g, "player", "Hauler", PLAYER, 0, true);
    g.playerAgent = player;
  }
  Agent& hull() { return g.agents[player]; }
};

// Scales every entry of a tank list.
void scaleTank(std::vector<Resource>& tank, double f) {
  for (Resource& r : tank) r.amount *= f;
}

// A slow hull (no cruise on a 2 ly hop) with tanks for a little more than
// one hop: it cannot fly the 6 ly to star 3 in one burn.
void fitForOneHop(Ship& s) {
  s.maxAcceleration = 0.0005;
  for (int i = 0; i < 6; ++i) {  // lighter tanks need less: settle the size
    shipTuneDrive(s, 1.0, 1.0);
    const RouteCost hop = shipEstimateRoute(s, 2.0, 1.0, 1.0);
    scaleTank(s.fuel, 1.3 * hop.fuelMass / shipFuelMix(s).mass);
    scaleTank(s.propellant, 1.3 * hop.propellantMass / shipPropellantMix(s).mass);
  }
}

}  // namespace

TEST(Journey, RefusalsBeforeTheJourneyStarts) {
  JourneyWorld w;
  w.hull().status = "ready";
  w.g.statusText = "before";
  // The star where the ship is docked: no text anywhere.
  EXPECT_FALSE(w.g.commandAgentToStar(w.player, 0));
  EXPECT_EQ(w.hull().status, "ready");
  EXPECT_EQ(w.g.statusText, "before");
  // Bad indices: no text either.
  EXPECT_FALSE(w.g.commandAgentToStar(w.player, 4));
  EXPECT_FALSE(w.g.commandAgentToStar(-1, 1));
  EXPECT_FALSE(w.g.commandAgentToStar(9, 1));
  EXPECT_EQ(w.g.statusText, "before");

  // Already under way.
  w.hull().ship.inTransit = true;
  EXPECT_FALSE(w.g.commandAgentToStar(w.player, 1));
  EXPECT_EQ(w.g.statusText, "route blocked: ship already en route");
  w.hull().ship.inTransit = false;

  // More than 0.01 over the rated hold.
  const double cap = w.hull().ship.cargoCapacity;
  w.hull().ship.cargo = {Resource("H", (cap + 0.02) / elementUnitMass(elementIndex("H")))};
  EXPECT_FALSE(w.g.commandAgentToStar(w.player, 1));
  EXPECT_EQ(w.hull().status, "overweight");
  EXPECT_EQ(w.g.statusText, "route blocked: overweight");

  // Between 0.001 and 0.01 over: past the command's guard, refused by the journey.
  w.hull().ship.cargo = {Resource("H", (cap + 0.005) / elementUnitMass(elementIndex("H")))};
  EXPECT_FALSE(w.g.commandAgentToStar(w.player, 1));
  EXPECT_EQ(w.hull().status, "overloaded");
  EXPECT_EQ(w.g.statusText, "route blocked: overloaded by 1 over rated hold");
  EXPECT_FALSE(w.hull().ship.inTransit);
}

TEST(Journey, ShortagesReadAsThePlayerAndTheComputerSeeThem) {
  struct Case {
    const char* what;
    double fuel;        // share of the bunker kept
    double propellant;  // share of the tank kept
    bool playerSide;
    const char* status;
    const char* text;  // the start of the game's status text, for the player
  };
  const Case cases[] = {
      {"player short of both", 0.001, 0.001, true, "need fuel", "route blocked: "},
      {"player short of propellant", 1.0, 0.001, true, "need propellant", "route blocked: propellant short "},
      // An empty tank leaves the drive nothing to burn: no leg can be estimated.
      {"computer with an empty bunker", 0.0, 1.0, false, "drive cannot reach", nullptr},
      {"computer with no propellant", 1.0, 0.0, false, "drive cannot reach", nullptr},
      {"computer with a little of each", 0.001, 0.001, false, "departed on a shoestring", nullptr},
  };
  for (const Case& c : cases) {
    JourneyWorld w;
    Agent& hull = w.hull();
    hull.playerSide = c.playerSide;
    hull.credits = 0.0;  // buys nothing
    scaleTank(hull.ship.fuel, c.fuel);
    scaleTank(hull.ship.propellant, c.propellant);
    if (c.fuel == 0.0) hull.ship.fuel.clear();
    if (c.propellant == 0.0) hull.ship.propellant.clear();
    w.g.statusText = "";
    const bool departed = w.g.commandAgentToStar(w.player, 1);
    EXPECT_EQ(departed, std::string(c.status) == "departed on a shoestring") << c.what;
    EXPECT_EQ(w.hull().status, c.status) << c.what;
    if (c.text != nullptr) {
      EXPECT_EQ(w.g.statusText.rfind(c.text, 0), 0u) << c.what << ": " << w.g.statusText;
    } else {
      EXPECT_EQ(w.g.statusText, "") << c.what;  // computer hulls write no game text
    }
  }
}

TEST(Journey, TheFuelRefusalNamesWhatIsAboardWhatIsNeededAndTheShortfall) {
  JourneyWorld w;
  w.hull().credits = 0.0;
  scaleTank(w.hull().ship.fuel, 0.001);
  const double aboard = shipFuelMix(w.hull().ship).mass;
  const RouteCost cost = w.g.agentRouteCost(w.player, 1);
  ASSERT_TRUE(cost.feasible);
  EXPECT_FALSE(w.g.commandAgentToStar(w.player, 1));
  EXPECT_EQ(w.g.statusText, "route blocked: fuel " + wholeNumberText(aboard) + "/" +
                                wholeNumberText(std::ceil(cost.fuelMass)) + " short " +
                                wholeNumberText(std::ceil(cost.fuelMass - aboard)));

  // A refusal with no text of its own (the cached route leads back to the
  // star itself) reads the fuel form too.
  JourneyWorld loop;
  setJourneyRouteEntry(loop.g, 0, 3, 0);
  fitForOneHop(loop.hull().ship);
  ASSERT_FALSE(shipCanFlyDirect(loop.hull().ship, 6.0));
  loop.hull().status = "ready";
  EXPECT_FALSE(loop.g.commandAgentToStar(loop.player, 3));
  EXPECT_EQ(loop.hull().status, "ready");
  EXPECT_EQ(loop.g.statusText.rfind("route blocked: fuel ", 0), 0u) << loop.g.statusText;
  EXPECT_FALSE(loop.hull().ship.inTransit);
}

TEST(Journey, RouteSetTextAndTheLegFields) {
  JourneyWorld w;
  const double credits = w.hull().credits;
  ASSERT_TRUE(w.g.commandAgentToStar(w.player, 2));
  const Agent& hull = w.hull();
  const Ship& s = hull.ship;
  EXPECT_EQ(hull.status, "departed");
  EXPECT_EQ(hull.credits, credits);  // a player-side hull without auto-trade buys nothing
  EXPECT_TRUE(s.inTransit);
  EXPECT_EQ(s.destination, 2);  // it can fly straight there
  EXPECT_EQ(hull.journeyTarget, 2);
  EXPECT_EQ(hull.star, 0);  // the star it left
  EXPECT_DOUBLE_EQ(s.legDistance, 4.0);
  const double a = std::max(0.001, std::min(s.power / shipTotalMass(s), s.maxAcceleration));
  const double v = std::min({std::sqrt(a * 4.0), shipCruiseSpeed(s), 0.999999});
  EXPECT_DOUBLE_EQ(s.legDeltaV, std::log((1.0 + v) / (1.0 - v)));
  EXPECT_EQ(s.legDeltaVSpent, 0.0);
  EXPECT_DOUBLE_EQ(s.legPropellantAtDeparture, shipPropellantMix(s).mass);
  EXPECT_GT(s.legPropellantEstimate, 0.0);
  EXPECT_GT(s.legReactionMassEstimate, 0.0);
  const std::string years = wholeNumberText(std::ceil(w.g.agentRouteTravelTime(w.player, 2)));
  const std::string fuel = wholeNumberText(std::ceil(w.g.agentRouteCost(w.player, 2).fuelMass));
  EXPECT_EQ(w.g.statusText, "route set: L2 " + years + "Y fuel " + fuel + " risk 0%");
}

TEST(Journey, DirectWhenTheTanksReachElseTheNextHopAndStraightWithoutAStar) {
  JourneyWorld w;
  setJourneyRouteEntry(w.g, 0, 3, 1);
  Agent& hull = w.hull();
  ASSERT_TRUE(startJourney(w.g, hull, 3));
  EXPECT_EQ(hull.ship.destination, 3);  // one burn reaches it: straight past the hop

  JourneyWorld hop;
  setJourneyRouteEntry(hop.g, 0, 3, 1);
  fitForOneHop(hop.hull().ship);
  ASSERT_FALSE(shipCanFlyDirect(hop.hull().ship, 6.0));
  ASSERT_TRUE(startJourney(hop.g, hop.hull(), 3)) << hop.hull().status;
  EXPECT_EQ(hop.hull().ship.destination, 1);
  EXPECT_EQ(hop.hull().journeyTarget, 3);

  // A hull at rest in deep space has no star, no market: it flies straight.
  JourneyWorld adrift;
  adrift.hull().star = -1;
  adrift.hull().ship.x = 1.0;
  setJourneyRouteEntry(adrift.g, 0, 3, 1);
  ASSERT_TRUE(startJourney(adrift.g, adrift.hull(), 3));
  EXPECT_EQ(adrift.hull().ship.destination, 3);
  EXPECT_DOUBLE_EQ(adrift.hull().ship.legDistance, 5.0);
  // A bad target or the star itself starts nothing.
  EXPECT_FALSE(startJourney(w.g, w.g.agents[w.player], -1));
  EXPECT_FALSE(startJourney(w.g, w.g.agents[w.player], 4));
}

TEST(Journey, ComputerHullsBuyAtTheDockedStarOnlyAndChooseTheirCruise) {
  // A computer trader low on fuel buys what the route needs where it is docked.
  JourneyWorld w;
  const int trader = addHull(w.g, "trader", "Hauler", NORTH, 0);
  w.g.agents[trader].ship.fuel[0].amount *= 0.01;
  const double fuelBefore = shipFuelMix(w.g.agents[trader].ship).mass;
  ASSERT_TRUE(w.g.commandAgentToStar(trader, 1));
  EXPECT_EQ(w.g.agents[trader].status, "departed");
  EXPECT_GT(shipFuelMix(w.g.agents[trader].ship).mass, fuelBefore);
  EXPECT_LT(w.g.agents[trader].credits, 5000.0);
  EXPECT_EQ(w.g.statusText, "");

  // The same hull drifting prices at 1 and buys nothing.
  JourneyWorld drifting;
  const int d = addHull(drifting.g, "trader", "Hauler", NORTH, 0);
  Agent& h = drifting.g.agents[d];
  h.ship.inTransit = true;
  h.ship.destination = -2;
  h.ship.x = 1.0;
  h.ship.fuel[0].amount *= 0.01;
  ASSERT_TRUE(startJourney(drifting.g, h, 1));
  EXPECT_EQ(h.status, "departed on a shoestring");
  EXPECT_EQ(h.credits, 5000.0);

  // A cargo run: the cruise fraction comes from the five trials; when none is
  // feasible the previous fraction stays.
  JourneyWorld run;
  const int c = addHull(run.g, "trader", "Hauler", NORTH, 0);
  Agent& carrier = run.g.agents[c];
  carrier.ship.cargo = {Resource("Au", 40.0)};
  carrier.ship.cruiseFraction = 0.5;
  ASSERT_TRUE(startJourney(run.g, carrier, 3));
  const double chosen = carrier.ship.cruiseFraction;
  EXPECT_TRUE(chosen == 0.2 || chosen == 0.4 || chosen == 0.6 || chosen == 0.8 || chosen == 1.0) << chosen;

  JourneyWorld dead;
  const int x = addHull(dead.g, "trader", "Hauler", NORTH, 0);
  Agent& stuck = dead.g.agents[x];
  stuck.ship.cargo = {Resource("Au", 40.0)};
  stuck.ship.cruiseFraction = 0.55;
  stuck.ship.fuel.clear();  // nothing to burn: no trial is feasible
  EXPECT_FALSE(startJourney(dead.g, stuck, 3));
  EXPECT_EQ(stuck.ship.cruiseFraction, 0.55);
  EXPECT_EQ(stuck.status, "drive cannot reach");
}
