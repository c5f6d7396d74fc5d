/*
 * Checks how research points turn into chromocores and how each core's stat feeds the game's bonus
 * factors. addResearch scales the points by mindBonus, records the raw amount in a seven-entry
 * lean, and grants a core through grantChromocore each time the pool reaches its threshold.
 * playerForgeChromocore buys a core with condensate and credits. rebakeBakedBonuses reapplies the
 * factors and the plating to the player's hull.
 */
#include <gtest/gtest.h>

#include <random>

#include "activities/chromo.h"
#include "game/game.h"
#include "world/ship.h"
#include "yard_world.h"

namespace {

TEST(Research, PointsLeansAndThresholds) {
  Game g;
  g.mindBonus = 1.06;
  // The return value is the threshold for the next core, 100 here. Ten raw points become 10.6 in
  // the pool under mindBonus 1.06, while the lean records the raw 10.
  EXPECT_EQ(g.addResearch(10.0, 2), 100.0);
  EXPECT_DOUBLE_EQ(g.researchPoints, 10.6);
  ASSERT_EQ(g.researchLean.size(), 7u);
  EXPECT_EQ(g.researchLean[2], 10.0);
  EXPECT_EQ(g.addResearch(0.0, 2), 0.0);
  EXPECT_EQ(g.addResearch(-5.0, 2), 0.0);
  EXPECT_EQ(g.addResearch(1.0, 9), 100.0);  // feeds the pool only
  // The pool reads 10.6 + 1.06 = 11.66, because the zero and negative amounts added nothing.
  EXPECT_DOUBLE_EQ(g.researchPoints, 11.66);
  EXPECT_EQ(g.researchLean[2], 10.0);
  g.researchLean = {1.0};  // a lean of the wrong size is repaired
  g.addResearch(1.0, 4);
  EXPECT_EQ(g.researchLean, (std::vector<double>{0, 0, 0, 0, 1.0, 0, 0}));
}

TEST(Research, CoresAndTheirStats) {
  Game g;
  // Reaching 100 grants a core for the largest lean, index 5 (SENSOR), empties the pool and raises
  // the next threshold to 140.
  EXPECT_EQ(g.addResearch(100.0, 5), 140.0);
  EXPECT_EQ(g.chromocoreCount, 1);
  EXPECT_EQ(g.researchPoints, 0.0);
  EXPECT_DOUBLE_EQ(g.sensorBonus, 1.06);
  EXPECT_EQ(g.statusText, "CHROMOCORE +SENSOR");
  ASSERT_EQ(g.news.size(), 1u);
  EXPECT_EQ(g.news[0].text, "Chromocore attuned: SENSOR model refined");
  EXPECT_EQ(g.news[0].kind, 4);

  Game h;
  h.researchLean = {0, 5, 5, 0, 0, 0, 0};
  h.researchPoints = 99.0;
  h.addResearch(1.0, 7);
  EXPECT_DOUBLE_EQ(h.charmBonus, 1.06);  // equal leans: the lower index

  // 240 points at once: two cores, the second by the seeded lottery.
  Game a;
  a.seed = 1234;
  // 100 + 140 = 240, so both thresholds are met and the pool ends at zero. The first core follows
  // lean 6, the luck stat.
  a.addResearch(240.0, 6);
  EXPECT_EQ(a.chromocoreCount, 2);
  EXPECT_EQ(a.researchPoints, 0.0);
  std::mt19937 lottery(static_cast<uint32_t>(1u * 40503u + 1234u * 2654435761u + 7919u));
  const int stat = randomer(lottery, 6);
  const double luck = stat == 6 ? 1.06 * 1.06 : 1.06;
  EXPECT_DOUBLE_EQ(a.luckBonus, luck);
  Game b;
  b.seed = 1234;
  b.addResearch(240.0, 6);
  EXPECT_EQ(b.statusText, a.statusText);
}

TEST(Research, GrantingCores) {
  Game g;
  Ship ship("Hull", 0, 0, 0, 0.2, -1);
  g.agents.emplace_back("player", ship);
  g.agents.emplace_back("trader", ship);
  g.agents[0].playerSide = true;
  g.agents[0].ship.hull = 1.0;
  const double maxHull = g.agents[0].ship.maxHull;
  // Stat 2 multiplies the player-side hull's maxHull by 1.06 and refills its hull, while the other
  // agent is untouched.
  g.grantChromocore(2);
  EXPECT_DOUBLE_EQ(g.agents[0].ship.maxHull, maxHull * 1.06);
  EXPECT_EQ(g.agents[0].ship.hull, g.agents[0].ship.maxHull);
  EXPECT_EQ(g.agents[1].ship.maxHull, maxHull);
  const double cargo = g.agents[0].ship.cargoCapacity;
  g.grantChromocore(6);
  EXPECT_EQ(g.agents[0].ship.cargoCapacity, cargo);
  // Stat 9 is granted as MIND, while chromocoreStatLabel reports CORE for 7 and -1.
  g.grantChromocore(9);
  EXPECT_DOUBLE_EQ(g.mindBonus, 1.06);
  EXPECT_EQ(g.statusText, "CHROMOCORE +MIND");
  EXPECT_EQ(g.chromocoreCount, 3);
  EXPECT_STREQ(chromocoreStatLabel(3), "TACTICS");
  EXPECT_STREQ(chromocoreStatLabel(7), "CORE");
  EXPECT_STREQ(chromocoreStatLabel(-1), "CORE");
}

TEST(CoreForge, CostsGrowWithEveryCore) {
  Game g = yardworld::yardGame();
  Agent& p = yardworld::player(g);
  p.credits = 250000.0;
  p.ship.condensate = 18.0;
  // The first forge costs 18 condensate and 250000 credits. Holding exactly that much is enough,
  // and both drop to zero.
  EXPECT_EQ(g.forgeCondensateCost(), 18.0);
  EXPECT_EQ(g.forgeCreditCost(), 250000.0);
  ASSERT_TRUE(g.playerForgeChromocore(4));
  EXPECT_EQ(p.credits, 0.0);
  EXPECT_EQ(p.ship.condensate, 0.0);
  EXPECT_EQ(g.chromocoreCount, 1);
  EXPECT_EQ(g.forgedCores, 1);
  EXPECT_DOUBLE_EQ(g.speedBonus, 1.06);
  EXPECT_EQ(g.statusText, "CHROMOCORE +SPEED");
  EXPECT_EQ(g.news.back().text, "Chromocore attuned: SPEED model refined");

  EXPECT_EQ(g.forgeCondensateCost(), 20.5);
  EXPECT_EQ(g.forgeCreditCost(), 500000.0);
  p.credits = 500000.0;
  p.ship.condensate = 20.5;
  ASSERT_TRUE(g.playerForgeChromocore(0));  // stat 0 is MIND
  EXPECT_DOUBLE_EQ(g.mindBonus, 1.06);
  EXPECT_EQ(g.forgedCores, 2);
  EXPECT_EQ(p.credits, 0.0);
  EXPECT_EQ(p.ship.condensate, 0.0);
}

TEST(Rebake, PutsFactorsBaysAndPlatingBack) {
  Game g = yardworld::yardGame();
  g.frameBonus = 1.06;
  g.tacticsBonus = 1.06;
  g.speedBonus = 1.06 * 1.06;
  Agent& p = yardworld::player(g);
  p.ship.containmentLevel = 1;
  p.ship.platingLevel = 2;
  p.ship.exoticHoldCapacity = 0.0;
  p.ship.antimatter = 20.0;
  p.ship.neutronium = 40.0;
  p.ship.condensate = 60.0;  // 120 units for a 90-unit bay
  p.ship.hull = 10.0;
  const Ship before = p.ship;
  // Containment level 1 gives a 90-unit bay, so the 120 units are scaled by 0.75 (20 to 15, 40 to
  // 30, 60 to 45). Plating level 2 adds 1800 max hull, 240 armor and 120 dry mass on top of the
  // 1.06 frame factor.
  g.rebakePlayerBakedBonuses();
  EXPECT_EQ(p.ship.exoticHoldCapacity, 90.0);
  EXPECT_DOUBLE_EQ(p.ship.antimatter, 15.0);
  EXPECT_DOUBLE_EQ(p.ship.neutronium, 30.0);
  EXPECT_DOUBLE_EQ(p.ship.condensate, 45.0);
  EXPECT_DOUBLE_EQ(p.ship.antimatter + p.ship.neutronium + p.ship.condensate, 90.0);
  EXPECT_DOUBLE_EQ(p.ship.cargoCapacity, before.cargoCapacity * 1.06);
  EXPECT_DOUBLE_EQ(p.ship.maxHull, before.maxHull * 1.06 + 1800.0);
  EXPECT_DOUBLE_EQ(p.ship.hull, 10.0 * 1.06);  // a damaged hull stays damaged
  EXPECT_DOUBLE_EQ(p.ship.armor, before.armor + 240.0);
  EXPECT_DOUBLE_EQ(p.ship.dryMass, before.dryMass + 120.0);
  EXPECT_DOUBLE_EQ(p.ship.heavyWeapons, before.heavyWeapons * 1.06);
  EXPECT_DOUBLE_EQ(p.ship.maxSpeed, std::min(0.5, before.maxSpeed * 1.06 * 1.06));
  // The acceleration a rebuilt hull kept carries its factor already.
  EXPECT_EQ(p.ship.maxAcceleration, before.maxAcceleration);

  // An exotic hold within its bays is not touched; nor is a computer hull or
  // a bad index.
  Game h = yardworld::yardGame();
  h.frameBonus = 2.0;
  Agent& q = yardworld::player(h);
  q.ship.containmentLevel = 2;
  q.ship.condensate = 100.0;
  // Index 0 is the player here, and its 100 units fit the bay of containment level 2, so the hold
  // is kept as it is.
  h.rebakeBakedBonuses(0);
  EXPECT_EQ(q.ship.condensate, 100.0);
  h.agents.push_back(h.agents[0]);
  h.agents[1].playerSide = false;
  h.agents[1].ship.platingLevel = 3;
  const Ship trader = h.agents[1].ship;
  h.rebakeBakedBonuses(1);
  h.rebakeBakedBonuses(2);
  h.rebakeBakedBonuses(-1);
  EXPECT_EQ(h.agents[1].ship.maxHull, trader.maxHull);
  EXPECT_EQ(h.agents[1].ship.armor, trader.armor);
  EXPECT_EQ(h.agents[1].ship.exoticHoldCapacity, trader.exoticHoldCapacity);
}

}  // namespace
