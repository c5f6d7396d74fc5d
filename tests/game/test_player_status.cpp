// The status line belongs to the player, and a computer hull never sticks
// for good in deep space with a hold over its rating.
#include <gtest/gtest.h>

#include <string>

#include "game/agents_internal.h"
#include "game/game.h"
#include "hull_world.h"
#include "world/ship.h"

namespace {

// A generated world of the seed-42 kind, small enough for every test run:
// at 400 stars its computer hulls already accept jobs and its boards already
// report new offers to the player's faction in the first twenty years (the
// run takes a fraction of a second).
constexpr int kIdleYears = 20;

TEST(PlayerStatus, AnIdlePlayersStatusLineNeverChangesWhileTheWorldRuns) {
  Game g;
  g.seed = 42;
  g.init(400);
  const std::string said = g.statusText;
  int offers = 0;  // contracts taken by computer hulls: the world is not idle
  for (int t = 1; t <= kIdleYears * 100; ++t) {
    g.update(0.01);
    ASSERT_EQ(g.statusText, said) << "year " << g.time;
  }
  for (const Contract& c : g.contracts) {
    if (g.validAgent(c.takerAgent) && !g.agents[c.takerAgent].playerSide) ++offers;
  }
  EXPECT_GT(offers, 0);
}

using namespace hullworld;

// A trader with a full hold burns in flight: its ash fills only the room the
// hold has left. Brought to rest in deep space over its rating all the same
// (as a game saved before this held it), it throws the excess overboard and
// leaves for a star.
TEST(PlayerStatus, AComputerHullOverItsRatingInDeepSpaceJettisonsAndLeaves) {
  Game g = lineWorld(3, 2.0);
  const int t = addHull(g, "trader", "Hauler", NORTH, 0);
  Agent& a = g.agents[t];
  Ship& ship = a.ship;
  ship.cargo = {{"Fe", 0.999 * ship.cargoCapacity / resourceUnitMass("Fe")}};
  ship.inTransit = true;
  const double fuelBefore = shipFuelMass(ship);
  for (int i = 0; i < 50; ++i) consumeAndStoreAsh(ship, 0.002);
  ASSERT_LT(shipFuelMass(ship), fuelBefore);  // it really burned
  EXPECT_LE(shipCargoMass(ship), ship.cargoCapacity + 1e-9);

  // At rest between stars, 20% over the rating.
  ship.cargo.push_back({"He", 0.2 * ship.cargoCapacity / resourceUnitMass("He")});
  ship.x = 1.0;
  ship.y = 0.7;
  a.star = 0;
  settleShipAtRest(g, a);
  ASSERT_EQ(a.star, -1);
  ASSERT_GT(shipCargoOverload(ship), 1.0);
  g.statusText = "before";
  for (int i = 0; i < 20 && !g.agents[t].ship.inTransit; ++i) g.updateAgents(0.01);
  EXPECT_TRUE(g.agents[t].ship.inTransit);
  EXPECT_LE(shipCargoMass(g.agents[t].ship), g.agents[t].ship.cargoCapacity + 0.001);
  EXPECT_EQ(g.statusText, "before");  // the jettison is the hull's own business
}

}  // namespace
