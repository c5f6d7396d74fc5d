#include <gtest/gtest.h>

#include <random>

#include "activities/chromo.h"
#include "game/game.h"

namespace {

TEST(Research, PointsLeansAndThresholds) {
  Game g;
  g.mindBonus = 1.06;
  EXPECT_EQ(g.addResearch(10.0, 2), 100.0);
  EXPECT_DOUBLE_EQ(g.researchPoints, 10.6);
  ASSERT_EQ(g.researchLean.size(), 7u);
  EXPECT_EQ(g.researchLean[2], 10.0);
  EXPECT_EQ(g.addResearch(0.0, 2), 0.0);
  EXPECT_EQ(g.addResearch(-5.0, 2), 0.0);
  EXPECT_EQ(g.addResearch(1.0, 9), 100.0);  // feeds the pool only
  EXPECT_DOUBLE_EQ(g.researchPoints, 11.66);
  EXPECT_EQ(g.researchLean[2], 10.0);
  g.researchLean = {1.0};  // a lean of the wrong size is repaired
  g.addResearch(1.0, 4);
  EXPECT_EQ(g.researchLean, (std::vector<double>{0, 0, 0, 0, 1.0, 0, 0}));
}

TEST(Research, CoresAndTheirStats) {
  Game g;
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
  g.grantChromocore(2);
  EXPECT_DOUBLE_EQ(g.agents[0].ship.maxHull, maxHull * 1.06);
  EXPECT_EQ(g.agents[0].ship.hull, g.agents[0].ship.maxHull);
  EXPECT_EQ(g.agents[1].ship.maxHull, maxHull);
  const double cargo = g.agents[0].ship.cargoCapacity;
  g.grantChromocore(6);
  EXPECT_EQ(g.agents[0].ship.cargoCapacity, cargo);
  g.grantChromocore(9);
  EXPECT_DOUBLE_EQ(g.mindBonus, 1.06);
  EXPECT_EQ(g.statusText, "CHROMOCORE +MIND");
  EXPECT_EQ(g.chromocoreCount, 3);
  EXPECT_STREQ(chromocoreStatLabel(3), "TACTICS");
  EXPECT_STREQ(chromocoreStatLabel(7), "CORE");
  EXPECT_STREQ(chromocoreStatLabel(-1), "CORE");
}

}  // namespace
