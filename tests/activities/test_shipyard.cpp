// Hull purchases, refits, and every refusal of the shipyard's commands.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/save_fields.h"
#include "game/world_state_hash.h"
#include "world/limits.h"
#include "world/modules.h"
#include "world/ship.h"
#include "yard_world.h"

namespace {

using namespace yardworld;

// A fresh hull of the class with the modules fitted, as re-hulling builds it
// before the re-bake.
Ship classHull(const std::string& cls, const std::vector<int>& modules) {
  // The hull is first built under the class name, then given the class's values, then each module
  // row in the order given, so tests can compare a bought hull field by field against the state
  // the purchase should reach before player factors and plating are added.
  Ship s(cls, 0.0, 0.0, 0.0, 0.2, 0);
  // Callers pass only class names the catalogue holds, because the index from shipClassIndex goes
  // straight into shipClasses() here.
  shipApplyClass(s, shipClasses()[shipClassIndex(cls)]);
  // Rows index moduleDefs() directly; applying them in order matters where one module's effect
  // builds on the hull another has already changed.
  for (int row : modules) applyModuleToShip(s, moduleDefs()[row]);
  return s;
}

// A hold the new hull could not keep within the range a save keeps holds in
// refuses the purchase and changes nothing; one just inside it goes with the
// hull.
TEST(HullPurchase, AHoldTheNewHullCouldNotKeepRefusesThePurchase) {
  const ShipClass& hauler = shipClasses()[shipClassIndex("Hauler")];
  // The limit is HOLD_MULTIPLE times the Hauler's capacity plus HOLD_ALLOWANCE. The cargo below is
  // sized so its mass is share times this limit: 1.01 sits just over it and must be refused, 0.99
  // just under it and must go through.
  const double range = HOLD_MULTIPLE * hauler.cargoCapacity + HOLD_ALLOWANCE;
  for (const double share : {1.01, 0.99}) {
    SCOPED_TRACE(share);
    Game g = yardGame();
    Agent& p = player(g);
    // Dividing by the unit mass of Fe turns the wanted mass into an amount, so the hold's mass is
    // exactly share times range.
    p.ship.cargo = {Resource("Fe", share * range / resourceUnitMass("Fe"))};
    // With no credits, the only thing a Hauler-for-Hauler trade could fail on is the hold, because
    // the trade-in covers the whole price.
    p.credits = 0.0;
    const bool fits = share < 1.0;
    // A copy taken before the call, so the refused case can show that neither the cargo amount nor
    // the capacity moved.
    const Ship before = p.ship;
    EXPECT_EQ(g.buyShip(g.playerAgent, YARD, shipClassIndex("Hauler")), fits);
    // For the share inside the range only success is checked here; what a successful trade keeps
    // is covered by the tests below.
    if (fits) continue;
    EXPECT_EQ(g.statusText, "buy blocked: overloaded");
    EXPECT_EQ(p.ship.cargo[0].amount, before.cargo[0].amount);
    EXPECT_EQ(p.ship.cargoCapacity, before.cargoCapacity);
  }
}

TEST(HullPurchase, HaulerForHaulerCostsNothingAndRefreshes) {
  Game g = yardGame();
  Agent& p = player(g);
  const int pod = moduleRow("Cargo Pod I");
  // The pod is fitted before the trade so the test can show the module list and the pod's effect
  // on capacity carrying over to the new hull.
  fitModule(g, pod);
  p.ship.cargo = {Resource("Fe", 5.0)};
  // A battered hull and empty fuel and propellant tanks show that a purchase refreshes the ship
  // even when it is the same class.
  p.ship.hull = 3.0;
  p.ship.fuel.clear();
  p.ship.propellant.clear();
  // Zero credits proves that a trade for the same class costs exactly nothing: the price is fully
  // offset by the trade-in.
  p.credits = 0.0;
  // A marker status text; a successful purchase must leave it, and the news list, untouched.
  g.statusText = "before";
  const size_t news = g.news.size();

  ASSERT_TRUE(g.buyShip(g.playerAgent, YARD, shipClassIndex("Hauler")));
  // The expected hull is built with the pod applied, so capacity and hull match only if the module
  // carried over and was reapplied.
  const Ship want = classHull("Hauler", {pod});
  EXPECT_EQ(p.credits, 0.0);
  EXPECT_EQ(p.ship.name, "Hauler");
  EXPECT_EQ(p.ship.cargoCapacity, want.cargoCapacity);
  EXPECT_EQ(p.ship.maxHull, want.maxHull);
  EXPECT_EQ(p.ship.hull, p.ship.maxHull);
  EXPECT_EQ(p.ship.fuel.size(), want.fuel.size());
  // A refreshed hull comes with a quarter of its fuel and a full load of propellant.
  EXPECT_NEAR(shipFuelFill(p.ship), 0.25, 1e-9);
  EXPECT_NEAR(shipPropellantFill(p.ship), 1.0, 1e-9);
  EXPECT_GT(p.ship.tunedExhaustVelocity, 0.0);
  EXPECT_EQ(p.ship.modules, std::vector<int>{pod});
  ASSERT_EQ(p.ship.cargo.size(), 1u);
  EXPECT_EQ(p.ship.cargo[0].amount, 5.0);
  EXPECT_EQ(p.status, "bought Hauler");
  EXPECT_EQ(g.statusText, "before");
  EXPECT_EQ(g.news.size(), news);
}

// Each case starts with exactly the price, so a wallet ending at exactly 0 proves the price and
// that no credits are paid out.
TEST(HullPurchase, PricesAndTradeIns) {
  const struct {
    const char* shipName;
    const char* newClass;
    double credits;  // exactly the cost
  } cases[] = {
      {"Hauler", "Light Freighter", 20000.0},  // 30000 less the Hauler's 10000
      {"Hauler", "Escape Pod", 0.0},           // a cheaper class costs 0, never pays out
      {"Trader-17", "Hauler", 10000.0},        // no class of that name: no trade-in
      {"", "Light Courier", 15000.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.shipName) + " -> " + c.newClass);
    Game g = yardGame();
    Agent& p = player(g);
    // The trade-in is found by matching the ship's name to a class name; a name with no such
    // class, or an empty one, gives no trade-in.
    p.ship.name = c.shipName;
    p.credits = c.credits;
    ASSERT_TRUE(g.buyShip(g.playerAgent, YARD, shipClassIndex(c.newClass)));
    EXPECT_EQ(p.credits, 0.0);
    EXPECT_EQ(p.ship.name, c.newClass);
  }
}

// The new hull keeps modules (past its slot count), refits, cargo and the
// exotic hold; a player-side hull gets its chromocore factors and plating back.
TEST(HullPurchase, ModulesRefitsAndFactorsCarryOver) {
  Game g = yardGame();
  // The frame factor scales maximum hull and cargo capacity; the tactics factor, here 1.06
  // squared, scales light weapons.
  g.frameBonus = 1.06;
  g.tacticsBonus = 1.06 * 1.06;
  Agent& p = player(g);
  const int pod = moduleRow("Cargo Pod I");
  const int plating = moduleRow("Ablative Plating I");
  const int core = moduleRow("Thermal Core II");
  for (int row : {pod, plating, core}) fitModule(g, row);
  p.ship.cargo = {Resource("Fe", 2.0)};
  // Three plating levels add 3 × 120 armor, 3 × 900 hull and 3 × 60 dry mass, giving the 360, 2700
  // and 180 checked below.
  p.ship.platingLevel = 3;
  // Two containment levels give an exotic hold of 2 × 90 = 180, and the exotic cargo below must
  // survive the change.
  p.ship.containmentLevel = 2;
  p.ship.antimatter = 10.0;
  p.ship.neutronium = 20.0;
  p.ship.condensate = 30.0;
  p.credits = 0.0;

  // The Escape Pod has one slot but three modules are fitted; the trade keeps all three rather
  // than dropping the extras.
  ASSERT_TRUE(g.buyShip(g.playerAgent, YARD, shipClassIndex("Escape Pod")));  // one slot, three modules
  Ship want = classHull("Escape Pod", {pod, plating, core});
  EXPECT_EQ(p.ship.modules, (std::vector<int>{pod, plating, core}));
  EXPECT_EQ(p.ship.moduleSlots, 1);
  EXPECT_EQ(p.ship.driveIndex, 1);
  EXPECT_DOUBLE_EQ(p.ship.armor, want.armor + 360.0);
  // The frame factor multiplies the class-and-module hull, and the plating is added after,
  // unscaled: want.maxHull × 1.06 + 2700.
  EXPECT_DOUBLE_EQ(p.ship.maxHull, want.maxHull * 1.06 + 2700.0);
  EXPECT_EQ(p.ship.hull, p.ship.maxHull);
  EXPECT_DOUBLE_EQ(p.ship.dryMass, want.dryMass + 180.0);
  EXPECT_DOUBLE_EQ(p.ship.cargoCapacity, want.cargoCapacity * 1.06);
  EXPECT_DOUBLE_EQ(p.ship.lightWeapons, want.lightWeapons * 1.06 * 1.06);
  EXPECT_EQ(p.ship.exoticHoldCapacity, 180.0);
  EXPECT_EQ(p.ship.antimatter, 10.0);
  EXPECT_EQ(p.ship.neutronium, 20.0);
  EXPECT_EQ(p.ship.condensate, 30.0);
  EXPECT_EQ(p.ship.platingLevel, 3);
  EXPECT_EQ(p.ship.containmentLevel, 2);
  ASSERT_EQ(p.ship.cargo.size(), 1u);
  EXPECT_EQ(p.ship.cargo[0].name, "Fe");

  // A computer hull gets no factors and no plating bonus.
  Game h = yardGame();
  h.frameBonus = 1.5;
  Agent& t = player(h);
  // Marking the agent as a computer trader means it gets no frame factor and no plating bonus,
  // even though it is still the player agent index.
  t.playerSide = false;
  t.role = "trader";
  t.ship.platingLevel = 2;
  // 20000 is the Light Freighter's 30000 less the Hauler trade-in, so the purchase goes through
  // with nothing left over.
  t.credits = 20000.0;
  ASSERT_TRUE(h.buyShip(h.playerAgent, YARD, shipClassIndex("Light Freighter")));
  const Ship plain = classHull("Light Freighter", {});
  EXPECT_EQ(t.ship.maxHull, plain.maxHull);
  EXPECT_EQ(t.ship.armor, plain.armor);
}

TEST(HullPurchase, TheSecondHull) {
  Game g = yardGame();
  g.frameBonus = 1.06;
  // Two licences with one hull flown leaves one free licence, which the second purchase uses up.
  g.licence().licenceCount = 2;
  // The full 30000 of a Light Freighter: no trade-in applies, because the old hull is kept.
  player(g).credits = 30000.0;
  const int freighter = shipClassIndex("Light Freighter");
  ASSERT_TRUE(g.buyAdditionalShip(g.playerAgent, YARD, freighter));
  ASSERT_EQ(g.agents.size(), 2u);
  EXPECT_EQ(g.playerAgent, 0);  // the player keeps flying the old hull
  EXPECT_EQ(g.agents[0].credits, 0.0);
  // Only the player's purchase sets this status text; the computer buyer below must leave the
  // marker unchanged.
  EXPECT_EQ(g.statusText, "new hull docked here - N to switch, O CARGO to fund it");

  const Agent& n = g.agents[1];
  const ClusterStar& s = g.cluster.stars[YARD];
  const Ship plain = classHull("Light Freighter", {});
  EXPECT_EQ(n.role, "player");
  EXPECT_TRUE(n.playerSide);
  EXPECT_EQ(n.credits, 0.0);
  EXPECT_EQ(n.star, YARD);
  EXPECT_EQ(n.homeStar, YARD);
  EXPECT_EQ(n.journeyTarget, YARD);
  EXPECT_EQ(n.status, "bought Light Freighter");
  EXPECT_EQ(n.ship.name, "Light Freighter");
  EXPECT_EQ(n.ship.owner, g.agents[0].ship.owner);
  EXPECT_EQ(n.ship.x, s.x);
  EXPECT_EQ(n.ship.y, s.y);
  EXPECT_EQ(n.ship.z, s.z);
  // The frame factor applies to the new player-side hull too, but it starts with no modules, bays
  // or plating.
  EXPECT_DOUBLE_EQ(n.ship.maxHull, plain.maxHull * 1.06);
  EXPECT_EQ(n.ship.hull, n.ship.maxHull);
  EXPECT_TRUE(n.ship.modules.empty());
  EXPECT_EQ(n.ship.containmentLevel, 0);
  EXPECT_EQ(n.ship.platingLevel, 0);
  // Both hulls are listed in the faction's fleets, the old one first.
  EXPECT_EQ(g.factions[0].fleets, (std::vector<int>{0, 1}));
  EXPECT_EQ(g.playerFreeLicences(), 0);

  // A computer buyer needs no licence, and its hull gets no factors.
  g.statusText = "before";
  // A computer agent is added at index 2 with enough credits for a Hauler and no licence check.
  g.agents.emplace_back("trader", Ship("Trader-3", 0.0, 0.0, 0.0, 0.2, 0));
  g.agents[2].star = YARD;
  g.agents[2].credits = 10000.0;
  ASSERT_TRUE(g.buyAdditionalShip(2, YARD, shipClassIndex("Hauler")));
  // The trader's new hull becomes a fourth agent rather than replacing its ship.
  ASSERT_EQ(g.agents.size(), 4u);
  EXPECT_EQ(g.agents[3].role, "trader");
  EXPECT_FALSE(g.agents[3].playerSide);
  EXPECT_EQ(g.agents[3].ship.maxHull, classHull("Hauler", {}).maxHull);
  EXPECT_EQ(g.statusText, "before");
}

TEST(Refits, ContainmentToItsMaximum) {
  Game g = yardGame();
  Agent& p = player(g);
  // Each level costs 2.4e6 times the square of the next level: 1, 4, 9 and 16 give 2.4e6, 9.6e6,
  // 2.16e7 and 3.84e7.
  const double prices[] = {2.4e6, 9.6e6, 2.16e7, 3.84e7};
  // The wallet holds exactly the sum of all four prices, so it must end at exactly 0.
  p.credits = 2.4e6 + 9.6e6 + 2.16e7 + 3.84e7;
  for (int level = 0; level < 4; ++level) {
    EXPECT_EQ(g.playerRefitLevel(false), level);
    EXPECT_EQ(g.containmentNextPrice(), prices[level]);
    ASSERT_TRUE(g.playerUpgradeContainment());
    // Each bay adds 90 to the exotic hold, reaching 360 at the fourth and last level.
    EXPECT_EQ(p.ship.exoticHoldCapacity, 90.0 * (level + 1));
    EXPECT_EQ(g.statusText, "containment bay fitted");
    EXPECT_EQ(g.news.back().text, "Containment bay fitted: exotic matter can be carried");
    EXPECT_EQ(g.news.back().kind, 4);
  }
  EXPECT_EQ(p.credits, 0.0);
  EXPECT_EQ(g.playerRefitLevel(false), 4);
  // At the maximum the next price reads 0, and a further upgrade is refused.
  EXPECT_EQ(g.containmentNextPrice(), 0.0);
  EXPECT_FALSE(g.playerUpgradeContainment());
  EXPECT_EQ(g.statusText, "containment at maximum");
}

TEST(Refits, PlatingWithNeutronium) {
  Game g = yardGame();
  Agent& p = player(g);
  p.credits = 900000.0;
  // 40 units of neutronium is exactly what one plating level takes; 39.9 is refused in the refusal
  // table.
  p.ship.neutronium = 40.0;
  const Ship before = p.ship;
  ASSERT_TRUE(g.playerAddHullPlating());
  EXPECT_EQ(p.credits, 0.0);
  EXPECT_EQ(p.ship.neutronium, 0.0);
  EXPECT_EQ(p.ship.platingLevel, 1);
  EXPECT_EQ(p.ship.armor, before.armor + 120.0);
  // One level adds 120 armor, 900 hull and 60 dry mass, and the hull is topped up to its new
  // maximum.
  EXPECT_EQ(p.ship.maxHull, before.maxHull + 900.0);
  EXPECT_EQ(p.ship.hull, p.ship.maxHull);
  EXPECT_EQ(p.ship.dryMass, before.dryMass + 60.0);
  EXPECT_EQ(g.statusText, "hull plated with neutronium");
  EXPECT_EQ(g.news.back().text, "Neutronium welded onto the hull");
  EXPECT_EQ(g.news.back().kind, 4);
  EXPECT_EQ(g.playerRefitLevel(true), 1);

  // The level is set directly only to read prices: 900000 times the next level up to level 7, and
  // 0 from level 8, the maximum.
  for (int level = 0; level <= 9; ++level) {
    p.ship.platingLevel = level;
    EXPECT_EQ(g.platingNextPrice(), level < 8 ? 900000.0 * (level + 1) : 0.0) << level;
  }
}

TEST(Refits, WithoutAPlayerHull) {
  // yardGame has only agent 0, so -1, 1 and 7 all name no hull.
  for (int agent : {-1, 1, 7}) {
    Game g = yardGame();
    g.playerAgent = agent;
    g.statusText = "before";
    EXPECT_EQ(g.playerRefitLevel(true), 0);
    EXPECT_EQ(g.playerRefitLevel(false), 0);
    // Without a hull the queries report level 0 and the first-level prices, and every command
    // fails without touching the status text.
    EXPECT_EQ(g.containmentNextPrice(), 2.4e6);
    EXPECT_EQ(g.platingNextPrice(), 9e5);
    EXPECT_FALSE(g.playerUpgradeContainment());
    EXPECT_FALSE(g.playerAddHullPlating());
    EXPECT_FALSE(g.playerForgeChromocore(2));
    g.rebakePlayerBakedBonuses();
    EXPECT_EQ(g.statusText, "before");
  }
}

// Every refusal of the shipyard, the refits and the forge: false, the status
// text (or none), the news line (or none), and every agent exactly as it was.
TEST(ShipyardRefusals, LeaveEveryAgentAsItWas) {
  const int pod = moduleRow("Cargo Pod I");
  const int pod2 = moduleRow("Cargo Pod II");
  const int lance = moduleRow("Spinal Lance");
  const int core2 = moduleRow("Thermal Core II");
  const int core3 = moduleRow("Thermal Core III");
  const int ion = moduleRow("Ion Grid I");
  const int hauler = shipClassIndex("Hauler");
  const int freighter = shipClassIndex("Light Freighter");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const auto fit = fitModule;
  // Sets the capacity to the current cargo mass plus room, leaving exactly room free; the cases
  // use it to leave just too little space for an incoming or removed module.
  auto fillHold = [](Game& g, double room) { playerShip(g).cargoCapacity = shipCargoMass(playerShip(g)) + room; };
  using Setup = std::function<void(Game&)>;
  using Act = std::function<bool(Game&)>;
  // Enough credits that price can never be the reason for a refusal in the cases that use it.
  const Setup rich = [](Game& g) { player(g).credits = 1e12; };
  struct Case {
    const char* name;
    Setup setup;
    Act act;
    // nullptr means the action leaves the marker status text in place.
    const char* status;  // nullptr: no text
    // When true, the refusal is also posted to the news with kind 0, and its text matches the
    // status text.
    bool news;           // the status text also goes to the news, kind 0
  };
  // The first group uses indices outside their ranges and must fail with no status text and no
  // news.
  const Case cases[] = {
      // Bad indices: no text at all.
      {"buy, bad agent", rich, [&](Game& g) { return g.buyModule(-1, pod); }, nullptr, false},
      {"buy, bad row", rich, [](Game& g) { return g.buyModule(0, 23); }, nullptr, false},
      {"buy, negative row", rich, [](Game& g) { return g.buyModule(0, -1); }, nullptr, false},
      {"fit, bad agent", rich, [&](Game& g) { return g.equipModule(1, pod); }, nullptr, false},
      {"fit, bad row", rich, [](Game& g) { return g.equipModule(0, 99); }, nullptr, false},
      {"remove, bad agent", rich, [](Game& g) { return g.unequipModule(-3, 0); }, nullptr, false},
      {"remove, bad position", [&](Game& g) { fit(g, pod); playerShip(g).inTransit = true; },
       [](Game& g) { return g.unequipModule(0, 1); }, nullptr, false},
      {"remove, negative position", [&](Game& g) { fit(g, pod); }, [](Game& g) { return g.unequipModule(0, -1); },
       nullptr, false},
      {"remove, row outside the catalogue", [](Game& g) { playerShip(g).modules = {23}; },
       [](Game& g) { return g.unequipModule(0, 0); }, nullptr, false},
      {"hull, bad class", rich, [](Game& g) { return g.buyShip(0, YARD, 32); }, nullptr, false},
      {"hull, negative class", rich, [](Game& g) { return g.buyShip(0, YARD, -1); }, nullptr, false},
      {"hull, bad star", rich, [&](Game& g) { return g.buyShip(0, 4, hauler); }, nullptr, false},
      {"hull, bad agent", rich, [&](Game& g) { return g.buyShip(1, YARD, hauler); }, nullptr, false},
      {"second hull, bad class", rich, [](Game& g) { return g.buyAdditionalShip(0, YARD, 40); }, nullptr, false},
      {"second hull, bad agent", rich, [&](Game& g) { return g.buyAdditionalShip(-1, YARD, hauler); }, nullptr,
       false},
      {"forge, stat 7", rich, [](Game& g) { return g.playerForgeChromocore(7); }, nullptr, false},
      {"forge, stat -1", rich, [](Game& g) { return g.playerForgeChromocore(-1); }, nullptr, false},

      // Buying a module.
      {"buy in transit", [&](Game& g) { rich(g); playerShip(g).inTransit = true; },
       [&](Game& g) { return g.buyModule(0, pod); }, "cannot refit in transit", false},
      {"buy the lance at a military yard", [&](Game& g) { rich(g); player(g).star = MILITARY; },
       [&](Game& g) { return g.buyModule(0, lance); }, "need shipyard lvl 3 for Spinal Lance", true},
      {"buy one credit short", [](Game& g) { player(g).credits = 899.0; },
       [&](Game& g) { return g.buyModule(0, pod); }, "not enough credits for Cargo Pod I", false},
      {"buy with a wallet that is not a number", [&](Game& g) { player(g).credits = nan; },
       [&](Game& g) { return g.buyModule(0, pod); }, "not enough credits for Cargo Pod I", false},
      {"buy into a full hold", [&](Game& g) { rich(g); fillHold(g, 5.9); },
       [&](Game& g) { return g.buyModule(0, pod); }, "not enough cargo space for Cargo Pod I", true},

      // Fitting.
      {"fit in transit",
       [&](Game& g) { playerShip(g).cargo = {Resource("Module: Cargo Pod I", 1)}; playerShip(g).inTransit = true; },
       [&](Game& g) { return g.equipModule(0, pod); }, "cannot refit in transit", false},
      {"fit the same drive",
       [&](Game& g) { fit(g, core2); playerShip(g).cargo = {Resource("Module: Thermal Core II", 1)}; },
       [&](Game& g) { return g.equipModule(0, core2); }, "Thermal Core II already installed", false},
      {"fit into no free slot",
       [&](Game& g) {
         // Three pods take every slot the yard's hull offers, so a fourth module has nowhere to
         // go.
         for (int i = 0; i < 3; ++i) fit(g, pod);
         playerShip(g).cargo = {Resource("Module: Cargo Pod I", 1)};
       },
       [&](Game& g) { return g.equipModule(0, pod); }, "no upgrade slots available", true},
      {"fit a first drive into no free slot",
       [&](Game& g) {
         // A first drive needs a free slot just like any other module, since no drive is fitted
         // for it to replace.
         for (int i = 0; i < 3; ++i) fit(g, pod);
         playerShip(g).cargo = {Resource("Module: Ion Grid I", 1)};
       },
       [&](Game& g) { return g.equipModule(0, ion); }, "no upgrade slots available", true},
      {"fit at too small a yard",
       [&](Game& g) { player(g).star = HABITAT; playerShip(g).cargo = {Resource("Module: Cargo Pod II", 1)}; },
       [&](Game& g) { return g.equipModule(0, pod2); }, "need shipyard lvl 1 for Cargo Pod II", true},
      {"fit what is not aboard", [](Game&) {}, [&](Game& g) { return g.equipModule(0, pod); },
       "Cargo Pod I not in cargo", false},
      {"fit from an empty entry", [](Game& g) { playerShip(g).cargo = {Resource("Module: Cargo Pod I", 0)}; },
       [&](Game& g) { return g.equipModule(0, pod); }, "Cargo Pod I not in cargo", false},
      {"swap a drive into a full hold",
       [&](Game& g) { fit(g, core2); playerShip(g).cargo = {Resource("Module: Ion Grid I", 1)}; fillHold(g, 5.0); },
       [&](Game& g) { return g.equipModule(0, ion); }, "not enough cargo space to unequip Thermal Core II", true},
      {"swap out a drive the yard cannot take off",
       [&](Game& g) {
         // The military yard is too small to take off a Thermal Core III, so the swap is refused
         // before the Ion Grid goes in.
         player(g).star = MILITARY;
         fit(g, core3);
         playerShip(g).cargo = {Resource("Module: Ion Grid I", 1)};
       },
       [&](Game& g) { return g.equipModule(0, ion); }, "need shipyard lvl 2 to remove Thermal Core III", true},

      // Removing.
      {"remove in transit", [&](Game& g) { fit(g, pod); playerShip(g).inTransit = true; },
       [](Game& g) { return g.unequipModule(0, 0); }, "cannot refit in transit", false},
      {"remove at too small a yard", [&](Game& g) { fit(g, pod2); player(g).star = HABITAT; },
       [](Game& g) { return g.unequipModule(0, 0); }, "need shipyard lvl 1 to remove Cargo Pod II", true},
      {"remove into a full hold", [&](Game& g) { fit(g, pod); fillHold(g, 5.0); },
       [](Game& g) { return g.unequipModule(0, 0); }, "not enough cargo space to unequip Cargo Pod I", true},

      // Hull purchases: silent but for the licence.
      {"hull elsewhere", rich, [&](Game& g) { return g.buyShip(0, MILITARY, freighter); }, nullptr, false},
      {"hull in transit", [&](Game& g) { rich(g); playerShip(g).inTransit = true; },
       [&](Game& g) { return g.buyShip(0, YARD, freighter); }, nullptr, false},
      {"hull one credit short", [](Game& g) { player(g).credits = 19999.0; },
       [&](Game& g) { return g.buyShip(0, YARD, freighter); }, nullptr, false},
      {"second hull without a free licence", rich,
       [&](Game& g) { return g.buyAdditionalShip(0, YARD, hauler); }, "no free licence - buy one at the brokerage (E)",
       false},
      {"second hull one credit short", [](Game& g) { g.licence().licenceCount = 2; player(g).credits = 9999.0; },
       [&](Game& g) { return g.buyAdditionalShip(0, YARD, hauler); }, nullptr, false},
      {"second hull elsewhere", [&](Game& g) { rich(g); g.licence().licenceCount = 2; },
       [&](Game& g) { return g.buyAdditionalShip(0, RESEARCH, hauler); }, nullptr, false},

      // Containment bays.
      {"bay in transit", [&](Game& g) { rich(g); playerShip(g).inTransit = true; },
       [](Game& g) { return g.playerUpgradeContainment(); }, "cannot refit in transit", false},
      {"bay at the maximum", [&](Game& g) { rich(g); playerShip(g).containmentLevel = 4; },
       [](Game& g) { return g.playerUpgradeContainment(); }, "containment at maximum", false},
      {"bay at a military yard", [&](Game& g) { rich(g); player(g).star = MILITARY; },
       [](Game& g) { return g.playerUpgradeContainment(); }, "needs shipyard lvl 2 to fit containment", false},
      {"bay one credit short", [](Game& g) { player(g).credits = 2399999.0; },
       [](Game& g) { return g.playerUpgradeContainment(); }, "containment bay needs more credits", false},

      // Neutronium plating.
      {"plating in transit", [&](Game& g) { rich(g); playerShip(g).neutronium = 40; playerShip(g).inTransit = true; },
       [](Game& g) { return g.playerAddHullPlating(); }, "cannot refit in transit", false},
      {"plating at the maximum",
       [&](Game& g) { rich(g); playerShip(g).neutronium = 40; playerShip(g).platingLevel = 8; },
       [](Game& g) { return g.playerAddHullPlating(); }, "plating at maximum", false},
      {"plating at a military yard",
       [&](Game& g) { rich(g); playerShip(g).neutronium = 40; player(g).star = MILITARY; },
       [](Game& g) { return g.playerAddHullPlating(); }, "needs shipyard lvl 2 to weld plating", false},
      {"plating with 39.9 neutronium", [&](Game& g) { rich(g); playerShip(g).neutronium = 39.9; },
       [](Game& g) { return g.playerAddHullPlating(); }, "needs neutronium in the containment bay", false},
      {"plating one credit short", [](Game& g) { player(g).credits = 899999.0; playerShip(g).neutronium = 40; },
       [](Game& g) { return g.playerAddHullPlating(); }, "plating needs more credits", false},

      // The core forge.
      {"forge in transit", [&](Game& g) { rich(g); playerShip(g).condensate = 50; playerShip(g).inTransit = true; },
       [](Game& g) { return g.playerForgeChromocore(2); }, "cannot forge in transit", false},
      {"forge at a military yard", [&](Game& g) { rich(g); playerShip(g).condensate = 50; player(g).star = MILITARY; },
       [](Game& g) { return g.playerForgeChromocore(2); }, "core forge needs shipyard lvl 2", false},
      {"forge one unit of condensate short", [](Game& g) { player(g).credits = 250000; playerShip(g).condensate = 17; },
       [](Game& g) { return g.playerForgeChromocore(2); }, "core forge needs condensate", false},
      {"forge one credit short", [](Game& g) { player(g).credits = 249999; playerShip(g).condensate = 18; },
       [](Game& g) { return g.playerForgeChromocore(2); }, "core forge needs more credits", false},
  };
  // Every case runs on a fresh world so one case's setup cannot leak into another.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game g = yardGame();
    c.setup(g);
    // The marker is set after setup so only the refused action can change it.
    g.statusText = "before";
    worldhash::Hasher before;
    // The agent count is hashed first, so an agent added by a refused purchase changes the hash
    // even if every old agent is untouched.
    before.add(static_cast<uint64_t>(g.agents.size()));
    for (const Agent& a : g.agents) worldhash::addAgent(before, a);
    // A copy of the news list, so the count can be checked against it after the refusal.
    const std::vector<NewsItem> news = g.news;
    // The forge must not change the core count when it refuses.
    const int cores = g.chromocoreCount;

    EXPECT_FALSE(c.act(g));
    EXPECT_EQ(g.statusText, c.status ? c.status : "before");
    // An ASSERT, because reading news.back() below would be wrong if the list had not grown.
    ASSERT_EQ(g.news.size(), news.size() + (c.news ? 1 : 0));
    if (c.news) {
      // The news line repeats the status text exactly.
      EXPECT_EQ(g.news.back().text, c.status);
      EXPECT_EQ(g.news.back().kind, 0);
    }
    worldhash::Hasher after;
    after.add(static_cast<uint64_t>(g.agents.size()));
    for (const Agent& a : g.agents) worldhash::addAgent(after, a);
    EXPECT_EQ(after.value(), before.value());
    EXPECT_EQ(g.chromocoreCount, cores);
  }
}

}  // namespace
