// Consumables and refuelling: purchases at 1.9 times the list price with the
// port tariff, the refuel command with its working capital, its quote, the
// targets it fills to, torch drives, the player's own stars, and the
// transfers between hold and tanks.
#include <gtest/gtest.h>

#include <cmath>

#include "game/agents_internal.h"
#include "game/consumables.h"
#include "game/game.h"
#include "game/relations.h"
#include "game/routecost.h"
#include "tests/game/hull_world.h"
#include "tests/game/tick_world.h"

using namespace hullworld;

namespace {

int torchDrive() {
  for (int d = 0; d < DRIVE_COUNT; ++d) {
    if (driveUsesFuelAsPropellant(d)) return d;
  }
  return -1;
}

// Three stars with a hull docked at star 0 whose tanks are nearly empty, so
// that any refuel has plenty to buy.
struct RefuelWorld {
  Game g;
  int hull = -1;
  explicit RefuelWorld(bool playerSide, int stars = 3) : g(lineWorld(stars, 2.0)) {
    hull = addHull(g, playerSide ? "player" : "trader", "Hauler", PLAYER, 0, playerSide);
    if (playerSide) g.playerAgent = hull;
    Ship& s = g.agents[hull].ship;
    for (Resource& r : s.fuel) r.amount *= 0.01;
    for (Resource& r : s.propellant) r.amount *= 0.01;
  }
  Agent& agent() { return g.agents[hull]; }
  // Scales star 0's prices so that a full refuel costs `total` credits.
  void priceRefuelAt(double total) {
    const double credits = agent().credits;
    agent().credits = 1e12;  // the quote of a player-side hull is capped by its wallet
    const double full = g.agentRefuelQuote(hull);
    agent().credits = credits;
    for (double& p : g.markets[0].prices) p *= total / full;
  }
};

}  // namespace

TEST(Refuel, APlayerHullKeepsWorkingCapitalAndTheQuoteShowsWhatItWillSpend) {
  RefuelWorld w(true);
  w.priceRefuelAt(900.0);
  w.agent().credits = 1000.0;
  EXPECT_NEAR(w.g.agentRefuelQuote(w.hull), 600.0, 1e-6);
  ASSERT_TRUE(w.g.agentBuyFuel(w.hull));
  EXPECT_NEAR(w.agent().credits, 400.0, 0.02);
  EXPECT_EQ(w.g.statusText, "partial fill: keeping 400 Cr as working capital");

  // A computer hull spends its whole wallet and never reads that text.
  RefuelWorld c(false);
  c.priceRefuelAt(900.0);
  c.agent().credits = 1000.0;
  EXPECT_NEAR(c.g.agentRefuelQuote(c.hull), 900.0, 1e-6);
  ASSERT_TRUE(c.g.agentBuyFuel(c.hull));
  EXPECT_NEAR(c.agent().credits, 100.0, 1e-6);
  EXPECT_EQ(c.g.statusText, "");
  // Topped up: nothing more to buy.
  EXPECT_FALSE(c.g.agentBuyFuel(c.hull));
  EXPECT_NEAR(c.g.agentRefuelQuote(c.hull), 0.0, 1e-6);
}

TEST(Refuel, TariffGoesToTheOwnerAndThePlayersOwnStarsAreFree) {
  RefuelWorld w(false);
  tickworld::giveStar(w.g, 0, NORTH);
  w.agent().ship.owner = SOUTH;
  const double credits = w.agent().credits;
  ASSERT_TRUE(buyConsumable(w.g, w.agent(), 0, true, 1e9));
  EXPECT_EQ(w.agent().status, "bunkered fuel");
  const double paid = credits - w.agent().credits;
  const double tariff = w.g.factions[NORTH].treasury;
  const double t = tariffFor(w.g, 0, SOUTH, 0.014);
  EXPECT_GT(tariff, 0.0);
  EXPECT_NEAR(tariff, paid * t / (1.0 + t), 1e-9 * paid);
  EXPECT_GT(w.g.nextSignalId, 1u);  // the settlement report took an event id

  RefuelWorld own(true);
  tickworld::giveStar(own.g, 0, PLAYER);
  own.agent().credits = 50.0;
  EXPECT_EQ(own.g.agentRefuelQuote(own.hull), 0.0);
  const double stock = own.g.markets[0].stock[shipDominantFuelElement(own.agent().ship)].amount;
  ASSERT_TRUE(own.g.agentBuyFuel(own.hull));
  EXPECT_EQ(own.agent().credits, 50.0);
  EXPECT_LT(own.g.markets[0].stock[shipDominantFuelElement(own.agent().ship)].amount, stock);  // the goods still leave
}

TEST(Refuel, ATorchDriveBuysNoPropellantAndFillsItsWholeBunker) {
  const int torch = torchDrive();
  ASSERT_GE(torch, 0);
  RefuelWorld w(false);
  Ship& s = w.agent().ship;
  s.driveIndex = torch;
  w.agent().credits = 1e9;
  s.fuel.clear();
  s.propellant.clear();
  EXPECT_FALSE(buyConsumable(w.g, w.agent(), 0, false, 1e9));
  ASSERT_TRUE(buyConsumable(w.g, w.agent(), 0, true, 1e9));
  EXPECT_TRUE(s.propellant.empty());
  // The bunker includes the propellant tank's volume.
  EXPECT_NEAR(shipFuelMix(s).volume, s.fuelVolume + s.propellantVolume, 1e-6);
  s.fuel.clear();
  ASSERT_TRUE(w.g.agentBuyFuel(w.hull));  // the refuel command buys fuel only
  EXPECT_TRUE(s.propellant.empty());
}

TEST(Refuel, TargetsFollowTheJourneyOrTheTypicalHopElseHalfTanks) {
  RefuelWorld w(false, 6);
  double fuel = 0.0;
  double propellant = 0.0;
  w.g.refuelTargets(w.hull, fuel, propellant);
  // No journey: the fourth nearest star (star 4) with full tanks, times 1.5.
  const RouteCost hop = plannedRouteCost(w.g, shipAsItWillLeave(w.agent().ship, true), 0, 4);
  ASSERT_TRUE(hop.feasible);
  EXPECT_DOUBLE_EQ(fuel, 1.5 * hop.fuelMass);
  EXPECT_DOUBLE_EQ(propellant, 1.5 * hop.propellantMass);

  // One star alone has no hop: half a bunker and half a tank of its elements,
  // or what it carries when that is more.
  RefuelWorld lone(false, 1);
  const Ship& s = lone.agent().ship;
  lone.g.refuelTargets(lone.hull, fuel, propellant);
  const int fe = shipDominantFuelElement(s);
  const int pe = shipDominantPropellantElement(s);
  EXPECT_DOUBLE_EQ(fuel, elementUnitMass(fe) * 0.5 * shipFuelTankVolume(s) / elementUnitVolume(fe));
  EXPECT_DOUBLE_EQ(propellant, elementUnitMass(pe) * 0.5 * s.propellantVolume / elementUnitVolume(pe));
  lone.agent().ship.fuel[0].amount *= 1000.0;
  lone.g.refuelTargets(lone.hull, fuel, propellant);
  EXPECT_DOUBLE_EQ(fuel, shipFuelMix(lone.agent().ship).mass);

  lone.g.refuelTargets(-1, fuel, propellant);
  EXPECT_EQ(fuel, 0.0);
  EXPECT_EQ(propellant, 0.0);
}

TEST(Refuel, RefusedInFlightAndForBadHulls) {
  RefuelWorld w(true);
  w.agent().ship.inTransit = true;
  EXPECT_EQ(w.g.agentRefuelQuote(w.hull), 0.0);
  EXPECT_FALSE(w.g.agentBuyFuel(w.hull));
  EXPECT_EQ(w.g.agentRefuelQuote(-3), 0.0);
  EXPECT_FALSE(w.g.agentBuyFuel(17));
  w.agent().ship.inTransit = false;
  w.agent().star = -1;
  EXPECT_FALSE(w.g.agentBuyFuel(w.hull));
  EXPECT_FALSE(buyConsumable(w.g, w.agent(), 5, true, 1e9));
}

TEST(Transfers, MoveBetweenHoldAndTanksOnlyWhenDocked) {
  RefuelWorld w(true);
  const int h = elementIndex("H");
  w.agent().ship.cargo = {Resource("H", 30.0)};
  w.g.statusText = "";
  EXPECT_NEAR(w.g.agentLoadPropellantFromCargo(w.hull, h, 10.0), 10.0, 1e-9);
  EXPECT_EQ(w.agent().status, "loaded propellant");
  EXPECT_NEAR(w.agent().ship.cargo[0].amount, 20.0, 1e-9);
  EXPECT_NEAR(w.g.agentDrainPropellantToCargo(w.hull, h, 4.0), 4.0, 1e-9);
  EXPECT_NEAR(w.agent().ship.cargo[0].amount, 24.0, 1e-9);
  const int fuel = shipDominantFuelElement(w.agent().ship);
  w.agent().status = "ready";
  const double drained = w.g.agentDrainFuelToCargo(w.hull, fuel, 1e9);
  EXPECT_GT(drained, 0.0);
  EXPECT_EQ(w.agent().status, "ready");  // drains write no text
  EXPECT_NEAR(w.g.agentLoadFuelFromCargo(w.hull, fuel, drained), drained, 1e-9);
  EXPECT_EQ(w.agent().status, "bunkered fuel");
  EXPECT_EQ(w.g.agentLoadFuelFromCargo(w.hull, -1, 5.0), 0.0);
  EXPECT_EQ(w.g.agentLoadFuelFromCargo(99, h, 5.0), 0.0);

  w.agent().ship.inTransit = true;
  EXPECT_EQ(w.g.agentLoadFuelFromCargo(w.hull, h, 5.0), 0.0);
  EXPECT_EQ(w.g.statusText, "cannot transfer in transit");
  EXPECT_EQ(w.g.agentDrainPropellantToCargo(w.hull, h, 5.0), 0.0);
}

TEST(ShipAsItWillLeave, TopsUpBothTanksAndFillsTheHold) {
  Ship s = hullOfClass("Hauler", -1);
  s.cargo = {Resource("Fe", 3.0)};
  const Ship full = shipAsItWillLeave(s, true);
  EXPECT_NEAR(shipFuelMix(full).volume, shipFuelTankVolume(full), 1e-9);
  EXPECT_NEAR(shipPropellantMix(full).volume, full.propellantVolume, 1e-9);
  EXPECT_NEAR(shipCargoMass(full), full.cargoCapacity, 1e-9);
  EXPECT_EQ(full.cargo[1].name, elementDefinitions()[0].symbol);
  EXPECT_EQ(full.tunedExhaustVelocity, 0.0);
  const Ship tanks = shipAsItWillLeave(s, false);
  EXPECT_EQ(tanks.cargo.size(), 1u);
  EXPECT_EQ(s.cargo.size(), 1u);  // the original is untouched
}
