// Robbery: the odds, the escape roll, the exchange of fire and its four
// outcomes, cargo passing and escape pods, with the rolls of a seeded rng.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <sstream>
#include <vector>

#include "activities/chromo.h"
#include "game/game.h"
#include "game/robbery.h"
#include "hull_world.h"
#include "world/limits.h"
#include "world/modules.h"

using namespace hullworld;

namespace {

std::string engineText() {
  std::ostringstream s;
  s << rng;
  return s.str();
}

// Seeds rng so that its next randomer(100) draws (after `skip` of them)
// satisfy the test.
void seedForDraws(const std::function<bool(int, int)>& ok) {
  for (unsigned seed = 1; seed < 100000; ++seed) {
    std::mt19937 probe(seed);
    const int first = randomer(probe, 100);
    const int second = randomer(probe, 100);
    if (ok(first, second)) {
      rng.seed(seed);
      return;
    }
  }
  FAIL() << "no seed gives those draws";
}
void seedForRoll(const std::function<bool(int)>& ok) {
  seedForDraws([&](int first, int) { return ok(first); });
}

void disarm(Ship& s) { s.heavyWeapons = s.lightWeapons = s.armor = s.sensors = 0.0; }

struct Duel {
  Game g = lineWorld(3, 2.0);
  int robber = -1;
  int victim = -1;
  Duel() {
    robber = addHull(g, "pirate", "Hauler", NORTH, 1);
    victim = addHull(g, "trader", "Hauler", SOUTH, 1);
    g.agents[victim].ship.cargo = {{"Fe", 30.0}, {"Cu", 5.0}};
    g.agents[victim].cargoCost = 400.0;
    g.agents[robber].ship.cargo = {{"Cu", 2.0}};
    g.agents[robber].cargoCost = 50.0;
  }
  Agent& r() { return g.agents[robber]; }
  Agent& v() { return g.agents[victim]; }
};

}  // namespace

TEST(Robbery, OddsAreTheRobbersShareOfPowerAndZeroForBadIndices) {
  Duel d;
  EXPECT_DOUBLE_EQ(d.g.robOdds(d.victim, d.victim), 0.4);  // equal power: 0.15 + 0.25
  EXPECT_GT(d.g.robOdds(d.robber, d.victim), 0.4);          // a pirate fights harder
  EXPECT_LE(d.g.robOdds(d.robber, d.victim), 1.0);
  for (auto [a, b] : {std::pair{-1, 0}, {0, -1}, {0, 99}, {99, 0}}) EXPECT_EQ(d.g.robOdds(a, b), 0.0);
}

TEST(Robbery, RefusedAttacksChangeNothingAndDrawNothing) {
  struct Case {
    const char* what;
    std::function<void(Duel&)> setup;
    int robber;  // -2 = the duel's own
    int victim;
    const char* said;  // the player's status line when the player robs; null: untouched
  };
  const Case cases[] = {
      {"bad robber", [](Duel&) {}, -1, -2, nullptr},
      {"bad victim", [](Duel&) {}, -2, 99, nullptr},
      {"robs itself", [](Duel& d) { d.victim = d.robber; }, -2, -2, nullptr},
      {"robber in transit", [](Duel& d) { d.r().ship.inTransit = true; }, -2, -2,
       "rob blocked: dock in the system first"},
      {"victim in transit", [](Duel& d) { d.v().ship.inTransit = true; }, -2, -2,
       "rob blocked: target not docked here"},
      {"other star", [](Duel& d) { d.v().star = 2; }, -2, -2, "rob blocked: target not docked here"},
      {"both in deep space", [](Duel& d) { d.v().star = d.r().star = -1; }, -2, -2,
       "rob blocked: dock in the system first"},
  };
  for (const bool player : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(player ? "the player robs" : "a computer hull robs");
      Duel d;
      c.setup(d);
      d.r().playerSide = player;
      d.g.statusText = "before";
      const int robber = c.robber == -2 ? d.robber : c.robber;
      const int victim = c.victim == -2 ? d.victim : c.victim;
      rng.seed(5);
      const std::string before = engineText();
      const std::vector<Resource> cargo = d.v().ship.cargo;
      EXPECT_FALSE(d.g.robAgent(robber, victim)) << c.what;
      EXPECT_EQ(engineText(), before) << c.what;
      EXPECT_EQ(d.v().ship.cargo.size(), cargo.size()) << c.what;
      EXPECT_EQ(d.g.factionRelation(NORTH, SOUTH), 0) << c.what;
      EXPECT_TRUE(d.r().status.empty() && d.v().status.empty()) << c.what;
      EXPECT_EQ(d.g.statusText, player && c.said ? c.said : "before") << c.what;
    }
  }
}

TEST(Robbery, ThePlayerReadsTheOutcomeAComputerHullsFightStaysOffTheStatusLine) {
  for (const bool player : {false, true}) {
    Duel d;
    d.r().playerSide = player;
    d.g.statusText = "before";
    rng.seed(11);
    d.g.robAgent(d.robber, d.victim);
    ASSERT_FALSE(d.r().status.empty());
    EXPECT_EQ(d.g.statusText, player ? d.r().status : "before");
  }
}

TEST(Robbery, OnlyAVictimMoreThanOnePointTwoTimesAsAgileGetsTheEscapeRoll) {
  // Exactly 1.2 times: no escape roll, the only draw is the fight's roll.
  {
    Duel d;
    d.v().ship.maxAcceleration = 1.2 * d.r().ship.maxAcceleration;
    seedForRoll([](int first) { return first < 60; });
    std::mt19937 expect = rng;
    randomer(expect, 100);
    d.g.robAgent(d.robber, d.victim);
    std::ostringstream a, b;
    a << expect;
    b << rng;
    EXPECT_EQ(a.str(), b.str());
    EXPECT_EQ(d.g.factionRelation(NORTH, SOUTH), -50);  // a fought attack: two changes of 25
    EXPECT_EQ(d.g.factionRelation(SOUTH, NORTH), -50);
  }
  // Just above it: a draw below 60 lets the victim flee.
  {
    Duel d;
    d.v().ship.maxAcceleration = 1.2 * d.r().ship.maxAcceleration * (1.0 + 1e-9);
    seedForRoll([](int first) { return first < 60; });
    EXPECT_FALSE(d.g.robAgent(d.robber, d.victim));
    EXPECT_EQ(d.r().status, "failed to catch trader");
    EXPECT_EQ(d.v().status, "fled from pirate");
    EXPECT_EQ(d.g.factionRelation(NORTH, SOUTH), -10);
    EXPECT_EQ(d.g.factionRelation(SOUTH, NORTH), -10);
    EXPECT_EQ(d.v().ship.cargo.size(), 2u);
  }
  // A draw of 60 or more does not: the fight goes on with a second draw.
  {
    Duel d;
    d.v().ship.maxAcceleration = 2.0 * d.r().ship.maxAcceleration;
    seedForRoll([](int first) { return first >= 60; });
    d.g.robAgent(d.robber, d.victim);
    EXPECT_EQ(d.g.factionRelation(NORTH, SOUTH), -50);
    EXPECT_NE(d.v().status, "fled from pirate");
  }
}

TEST(Robbery, TwoUnarmedShipsFightOnlyOnARollBelowFifteenAndNeverDestroy) {
  for (int wanted : {0, 14, 15, 99}) {
    Duel d;
    disarm(d.r().ship);
    disarm(d.v().ship);
    d.v().ship.maxAcceleration = d.r().ship.maxAcceleration;
    seedForRoll([&](int first) { return first == wanted; });
    const bool robbed = d.g.robAgent(d.robber, d.victim);
    EXPECT_EQ(robbed, wanted < 15) << wanted;
    if (robbed) {
      EXPECT_EQ(d.r().status, "robbed trader");
      EXPECT_EQ(d.v().status, "robbed by pirate");
      EXPECT_TRUE(d.v().ship.cargo.empty());
      EXPECT_EQ(d.v().cargoCost, 0.0);
      EXPECT_EQ(d.v().ship.name, "Hauler");  // unhurt: no pod
      ASSERT_EQ(d.r().ship.cargo.size(), 2u);  // Cu merged, Fe appended
      EXPECT_EQ(d.r().ship.cargo[0].name, "Cu");
      EXPECT_DOUBLE_EQ(d.r().ship.cargo[0].amount, 7.0);
      EXPECT_EQ(d.r().ship.cargo[1].name, "Fe");
      EXPECT_DOUBLE_EQ(d.r().ship.cargo[1].amount, 30.0);
      EXPECT_EQ(d.r().cargoCost, 50.0);  // no money changes hands
    } else {
      EXPECT_EQ(d.r().status, "repelled by trader");
      EXPECT_EQ(d.v().status, "repelled pirate pirate");
      EXPECT_EQ(d.v().ship.cargo.size(), 2u);
    }
    EXPECT_EQ(d.g.factionRelation(NORTH, SOUTH), -50);
  }
}

TEST(Robbery, TheLoserOfAOneSidedFightBecomesAnEscapePod) {
  // An armed robber against an unarmed victim: p near 1, the victim is destroyed.
  {
    Duel d;
    disarm(d.v().ship);
    d.v().ship.maxAcceleration = d.r().ship.maxAcceleration;
    d.r().ship.heavyWeapons = 40.0;
    seedForRoll([](int first) { return first < 90; });
    const double credits = d.v().credits;
    EXPECT_TRUE(d.g.robAgent(d.robber, d.victim));
    EXPECT_EQ(d.r().status, "destroyed trader");
    EXPECT_EQ(d.v().status, "destroyed by pirate");
    EXPECT_EQ(d.v().ship.name, "Escape Pod");
    EXPECT_TRUE(d.v().ship.cargo.empty());
    EXPECT_TRUE(d.v().ship.modules.empty());
    EXPECT_EQ(d.v().ship.cargoCapacity, shipClasses().front().cargoCapacity);
    EXPECT_EQ(d.v().cargoCost, 0.0);
    EXPECT_EQ(d.v().credits, credits);
    EXPECT_EQ(d.r().ship.cargo.size(), 2u);
  }
  // An unarmed robber against an armed victim, roll above p + 0.3: the robber
  // is destroyed and its hold goes to the victim.
  {
    Duel d;
    disarm(d.r().ship);
    d.r().ship.maxAcceleration = d.v().ship.maxAcceleration;
    seedForRoll([](int first) { return first > 30; });
    EXPECT_FALSE(d.g.robAgent(d.robber, d.victim));
    EXPECT_EQ(d.v().status, "destroyed pirate pirate");
    EXPECT_EQ(d.r().status, "destroyed by trader");
    EXPECT_EQ(d.r().ship.name, "Escape Pod");
    EXPECT_EQ(d.r().cargoCost, 0.0);
    ASSERT_EQ(d.v().ship.cargo.size(), 2u);
    EXPECT_DOUBLE_EQ(d.v().ship.cargo[1].amount, 7.0);  // the robber's Cu merged
  }
  // The same fight with a roll from 0.15 to 0.3 is only repelled: the robber's
  // hull takes the fire.
  {
    Duel d;
    disarm(d.r().ship);
    d.r().ship.maxAcceleration = d.v().ship.maxAcceleration;
    seedForRoll([](int first) { return first >= 15 && first <= 30; });
    const double hull = d.r().ship.hull;
    EXPECT_FALSE(d.g.robAgent(d.robber, d.victim));
    EXPECT_EQ(d.r().status, "repelled by trader");
    EXPECT_LT(d.r().ship.hull, hull);
    EXPECT_EQ(d.v().ship.hull, d.v().ship.maxHull);
  }
}

// A robber whose hold is near the end of the range a save keeps holds in
// takes only what fits within it from the hull it destroys.
TEST(Robbery, ARobbersHoldStaysWithinItsRange) {
  Duel d;
  disarm(d.v().ship);
  d.v().ship.maxAcceleration = d.r().ship.maxAcceleration;
  d.r().ship.heavyWeapons = 40.0;
  const double range = holdRoom(d.r().ship.cargoCapacity);
  d.r().ship.cargo = {{"Cu", (range - 10.0) / resourceUnitMass("Cu")}};
  d.v().ship.cargo = {{"Fe", 5.0 / resourceUnitMass("Fe")}, {"Au", 1e6}, {"Cu", 2.0 / resourceUnitMass("Cu")}};
  seedForRoll([](int first) { return first < 90; });
  EXPECT_TRUE(d.g.robAgent(d.robber, d.victim));
  EXPECT_EQ(d.r().status, "destroyed trader");
  EXPECT_LE(shipCargoMass(d.r().ship), range);
  // The iron and the copper fit; the gold does not.
  ASSERT_EQ(d.r().ship.cargo.size(), 2u);
  EXPECT_EQ(d.r().ship.cargo[1].name, "Fe");
  EXPECT_NEAR(shipCargoMass(d.r().ship), range - 3.0, 1e-6);
}

TEST(Robbery, HullsBrokenInARobberyEndAsPodsOnBothSides) {
  Duel d;
  for (Ship* s : {&d.v().ship, &d.r().ship}) {
    s->heavyWeapons = 10.0;
    s->lightWeapons = 5.0;
    s->armor = 0.0;
    s->sensors = 1.0;
  }
  d.v().ship.maxAcceleration = d.r().ship.maxAcceleration;
  d.v().ship.hull = 0.5;
  d.r().ship.hull = 0.5;
  // Equal ships: p a little under a half; a roll of 0 robs without destroying
  // (Dv is not 1.5 Dr).
  seedForRoll([](int first) { return first == 0; });
  EXPECT_TRUE(d.g.robAgent(d.robber, d.victim));
  EXPECT_EQ(d.v().status, "robbed by pirate");
  EXPECT_EQ(d.v().ship.name, "Escape Pod");
  EXPECT_TRUE(d.v().ship.cargo.empty());
  EXPECT_EQ(d.r().ship.name, "Escape Pod");  // it won, and lost its hull and the loot
  EXPECT_TRUE(d.r().ship.cargo.empty());
}

TEST(Robbery, APlayerSidePodGetsItsBakedBonusesBack) {
  Duel d;
  d.g.frameBonus = 2.0;
  d.v().playerSide = true;
  disarm(d.v().ship);
  d.v().ship.maxAcceleration = d.r().ship.maxAcceleration;
  d.v().ship.containmentLevel = 2;
  d.v().ship.antimatter = 3.0;
  d.r().ship.heavyWeapons = 40.0;
  seedForRoll([](int first) { return first < 90; });
  ASSERT_TRUE(d.g.robAgent(d.robber, d.victim));
  ASSERT_EQ(d.v().ship.name, "Escape Pod");
  EXPECT_DOUBLE_EQ(d.v().ship.cargoCapacity, 2.0 * shipClasses().front().cargoCapacity);
  EXPECT_EQ(d.v().ship.containmentLevel, 0);
  EXPECT_EQ(d.v().ship.antimatter, 0.0);
  EXPECT_EQ(d.v().ship.exoticHoldCapacity, 0.0);
}

// A hull lost in a robbery is told like one lost in local flight: a log line
// when it is the player's, and the losses reach the caller either way.
TEST(Robbery, APlayersHullLostInARobberyIsToldInTheLog) {
  struct Case {
    const char* what;
    bool playerRobber;
    bool playerVictim;
    std::function<void(Duel&)> setup;
    std::function<bool(int)> roll;
    bool robberLost, victimLost;
  };
  // The unarmed robber against an armed victim, and the armed robber
  // against an unarmed victim, as in the one-sided fights above.
  const auto weakRobber = [](Duel& d) {
    disarm(d.r().ship);
    d.r().ship.maxAcceleration = d.v().ship.maxAcceleration;
  };
  const auto weakVictim = [](Duel& d) {
    disarm(d.v().ship);
    d.v().ship.maxAcceleration = d.r().ship.maxAcceleration;
    d.r().ship.heavyWeapons = 40.0;
  };
  const auto above30 = [](int first) { return first > 30; };
  const Case cases[] = {
      {"the player destroyed by the victim", true, false, weakRobber, above30, true, false},
      {"the player repelled on a broken hull",
       true, false, [&](Duel& d) { weakRobber(d); d.r().ship.hull = 0.5; },
       [](int first) { return first >= 15 && first <= 30; }, true, false},
      {"the player wins but its hull breaks",
       true, false,
       [](Duel& d) {
         for (Ship* s : {&d.v().ship, &d.r().ship}) {
           s->heavyWeapons = 10.0;
           s->lightWeapons = 5.0;
           s->armor = 0.0;
           s->sensors = 1.0;
           s->hull = 0.5;
         }
         d.v().ship.maxAcceleration = d.r().ship.maxAcceleration;
       },
       [](int first) { return first == 0; }, true, true},
      {"a hull of the player's fleet robbed to pieces", false, true, weakVictim,
       [](int first) { return first < 90; }, false, true},
      {"two computer hulls", false, false, weakRobber, above30, true, false},
      {"the player repelled, hull intact", true, false, weakRobber,
       [](int first) { return first >= 15 && first <= 30; }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Duel d;
    d.r().playerSide = c.playerRobber;
    d.v().playerSide = c.playerVictim;
    c.setup(d);
    seedForRoll(c.roll);
    RobberyLosses lost;
    lost.robber = lost.victim = true;  // cleared by the call
    robAgentCountingLosses(d.g, d.robber, d.victim, lost);
    EXPECT_EQ(lost.robber, c.robberLost);
    EXPECT_EQ(lost.victim, c.victimLost);
    EXPECT_EQ(d.r().ship.name == "Escape Pod", c.robberLost);
    EXPECT_EQ(d.v().ship.name == "Escape Pod", c.victimLost);
    const bool told = (c.playerRobber && c.robberLost) || (c.playerVictim && c.victimLost);
    ASSERT_EQ(d.g.news.size(), told ? 1u : 0u);
    if (told) {
      EXPECT_EQ(d.g.news.back().text, SHIP_LOST_NEWS);
      EXPECT_EQ(d.g.news.back().kind, 2);  // a loss
    }
  }
}

namespace {

int classRow(const char* name) { return static_cast<int>(&hullClass(name) - shipClasses().data()); }

int moduleRow(const char* name) {
  for (std::size_t i = 0; i < moduleDefs().size(); ++i) {
    if (moduleDefs()[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// The player's Hauler (the start's acceleration of 0.22) docked at star 1
// beside a Fortress it cannot beat, rich enough for any hull, with ten speed
// chromocores: each raised the acceleration of the hull by the root of 6 %.
struct Rebuilds {
  Game g = lineWorld(3, 2.0);
  int player = -1;
  int fortress = -1;
  Rebuilds() {
    player = addHull(g, "player", "Hauler", PLAYER, 1, true);
    fortress = addHull(g, "trader", "Fortress", SOUTH, 1);
    g.playerAgent = player;
    g.agents[player].ship.maxAcceleration = 0.22;
    g.agents[player].credits = 1e15;
    for (int core = 0; core < 10; ++core) g.grantChromocore(static_cast<int>(ChromocoreStat::Speed));
  }
  Ship& ship() { return g.agents[player].ship; }
  // A new hull of the class at the shipyard.
  void changeHull(const char* klass) { ASSERT_TRUE(g.buyShip(player, 1, classRow(klass))) << klass; }
  // The robbery of the Fortress, which the player always loses.
  void loseRobbery() {
    g.robAgent(player, fortress);
    ASSERT_EQ(ship().name, "Escape Pod");
  }
};

}  // namespace

// The acceleration is the one figure a rebuilt hull keeps: the speed factor
// in it goes on once, however often the hull becomes an escape pod or
// another class, and a fitted module's share of it moves with the module.
TEST(Rebuilds, TenLostShipsAndTenHullChangesCarryTheSpeedFactorOnce) {
  const double once = 0.22 * std::pow(1.06, 5);  // the root of 1.06^10
  {
    Rebuilds r;
    ASSERT_NEAR(r.ship().maxAcceleration, once, 1e-12);
    std::vector<double> rebuilt;
    for (int round = 0; round < 10; ++round) {
      r.changeHull(round % 2 == 0 ? "Light Courier" : "Hauler");
      rebuilt.push_back(r.ship().maxAcceleration);
      if (round % 2 == 0) r.loseRobbery();
      else losePlayerShipInFlight(r.g);
      rebuilt.push_back(r.ship().maxAcceleration);
      EXPECT_EQ(r.ship().hull, r.ship().maxHull) << round;
    }
    for (std::size_t k = 0; k < rebuilt.size(); ++k) {
      EXPECT_EQ(rebuilt[k], rebuilt.front()) << "rebuild " << k + 1;
      EXPECT_NEAR(rebuilt[k], once, 1e-12) << "rebuild " << k + 1;
    }
    // The other figures the factor raises are the class's, raised once.
    EXPECT_EQ(r.ship().name, "Escape Pod");
    EXPECT_DOUBLE_EQ(r.ship().maxSpeed, std::min(0.5, shipClassMaxSpeed(shipClasses().front()) * r.g.speedBonus));
  }
  {
    // A drive module fitted to the hull: it moves with each new hull, and its
    // share of the acceleration with it; a lost hull loses both.
    Rebuilds r;
    const int torch = moduleRow("Fusion Torch");
    ASSERT_GE(torch, 0);
    const double bonus = moduleDefs()[static_cast<std::size_t>(torch)].accelerationBonus;
    ASSERT_GT(bonus, 0.0);
    r.ship().modules.push_back(torch);
    applyModuleToShip(r.ship(), moduleDefs()[static_cast<std::size_t>(torch)]);
    const double fitted = r.ship().maxAcceleration;
    for (int round = 0; round < 10; ++round) {
      r.changeHull(round % 2 == 0 ? "Heavy Courier" : "Hauler");
      EXPECT_EQ(r.ship().maxAcceleration, fitted) << round;
    }
    EXPECT_NEAR(fitted, once + bonus, 1e-12);
    losePlayerShipInFlight(r.g);
    EXPECT_NEAR(r.ship().maxAcceleration, once, 1e-12);
  }
}
