// Hull repair: the price of a hull point from the local cost of services,
// the owner's tariff and CHARM, partial repairs, and every refusal.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/game.h"
#include "tests/activities/activity_world.h"

namespace {

using activityworld::agentHash;
using activityworld::smallWorld;

// The player's hull docked at star 0 (owned by faction 0, tariff 0.014 for
// the player), 100 hull points short, with plenty of credits; every market's
// service cost is 100 unless given.
Game repairWorld(double localServiceCost = 100.0) {
  Game g = smallWorld(3);
  for (Market& m : g.markets) m.meanServiceCost = 100.0;
  g.markets[0].meanServiceCost = localServiceCost;
  Ship& ship = g.agents[0].ship;
  ship.maxHull = 160.0;
  ship.hull = 60.0;
  g.agents[0].credits = 10000.0;
  return g;
}

// The values of the settlement reports sent so far, whether still on their
// way or already remembered at a star.
std::vector<double> settlementReports(const Game& g) {
  std::vector<double> values;
  for (const SignalPacket& p : g.pendingSignals) {
    if (p.type == SignalType::Settlement) values.push_back(p.value);
  }
  for (const auto& memory : g.signalMemory) {
    for (const SignalMemoryRecord& r : memory) {
      if (r.type == SignalType::Settlement) values.push_back(r.value);
    }
  }
  return values;
}

}  // namespace

TEST(HullRepair, PricedAtTheClusterMedianWithTheOwnersTariff) {
  Game g = repairWorld();
  ASSERT_DOUBLE_EQ(g.playerPortTariff(0), 0.014);
  ASSERT_TRUE(g.playerRepairHull());
  EXPECT_EQ(g.agents[0].ship.hull, 160.0);
  EXPECT_NEAR(g.agents[0].credits, 10000.0 - 304.2, 1e-9);
  EXPECT_NEAR(g.factions[0].treasury, 4.2, 1e-12);
  const std::vector<double> reports = settlementReports(g);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NEAR(reports[0], 4.2, 1e-12);
  ASSERT_EQ(g.news.size(), 1u);
  EXPECT_EQ(g.news[0].text, "Hull repaired +100 (-304 cr)");
  EXPECT_EQ(g.news[0].kind, 4);
  EXPECT_EQ(g.agents[0].status, "repaired hull");
  EXPECT_EQ(g.statusText, "");
}

TEST(HullRepair, TheLocalCostOfServicesSetsTheBasePrice) {
  struct Case {
    double local;
    double perPoint;
  };
  // Ten times the median is capped at 7.38 a point, a tenth floored at 0.81;
  // without a service cost anywhere a point costs 3.
  for (const Case c : {Case{1000.0, 7.38}, Case{10.0, 0.81}, Case{150.0, 4.5}, Case{0.0, 3.0}}) {
    Game g = repairWorld(c.local);
    g.cluster.stars[0].owner = -1;  // unowned: no tariff
    g.factions[0].controlled.clear();
    ASSERT_TRUE(g.playerRepairHull()) << c.local;
    EXPECT_NEAR(10000.0 - g.agents[0].credits, 100.0 * c.perPoint, 1e-9) << c.local;
    EXPECT_EQ(g.factions[0].treasury, 0.0);
    EXPECT_TRUE(settlementReports(g).empty());
  }
  Game none = repairWorld(0.0);
  for (Market& m : none.markets) m.meanServiceCost = 0.0;
  ASSERT_TRUE(none.playerRepairHull());
  EXPECT_NEAR(10000.0 - none.agents[0].credits, 304.2, 1e-9);
}

TEST(HullRepair, ShortCreditsBuyAPartialRepairAndEndAtZero) {
  Game g = repairWorld();
  g.agents[0].credits = 30.0;  // 3.042 a point with the tariff
  ASSERT_TRUE(g.playerRepairHull());
  EXPECT_NEAR(g.agents[0].ship.hull, 60.0 + 30.0 / 3.042, 1e-9);
  EXPECT_EQ(g.agents[0].credits, 0.0);  // exactly, not a rounding below
  EXPECT_NEAR(g.factions[0].treasury, 0.014 * 3.0 * 30.0 / 3.042, 1e-12);
  EXPECT_EQ(g.news.back().text, "Hull repaired +10 (-30 cr)");
  // With the wallet at 0 the next attempt is refused.
  EXPECT_FALSE(g.playerRepairHull());
  EXPECT_EQ(g.statusText, "not enough credits to repair");
  EXPECT_EQ(g.news.back().text, "Not enough credits to repair");
  EXPECT_EQ(g.news.back().kind, 0);
  // A wallet that exactly covers the full repair ends at 0 as well.
  Game exact = repairWorld();
  exact.agents[0].credits = 304.2;
  ASSERT_TRUE(exact.playerRepairHull());
  EXPECT_GE(exact.agents[0].credits, 0.0);
  EXPECT_NEAR(exact.agents[0].ship.hull, 160.0, 1e-9);
}

TEST(HullRepair, CharmDividesBothTheBasePriceAndTheTariff) {
  Game g = repairWorld();
  g.charmBonus = 1.06;
  ASSERT_TRUE(g.playerRepairHull());
  const double base = 300.0 / 1.06;
  const double tariff = 0.014 / 1.06 * base;
  EXPECT_NEAR(10000.0 - g.agents[0].credits, base + tariff, 1e-9);
  EXPECT_NEAR(g.factions[0].treasury, tariff, 1e-12);
  // A CHARM below 1 counts as 1.
  Game low = repairWorld();
  low.charmBonus = 0.5;
  ASSERT_TRUE(low.playerRepairHull());
  EXPECT_NEAR(10000.0 - low.agents[0].credits, 304.2, 1e-9);
}

TEST(HullRepair, SmallTariffsArePaidButNotReported) {
  Game g = repairWorld();
  g.agents[0].ship.hull = 159.8;  // 0.2 points: a tariff of 0.0084
  ASSERT_TRUE(g.playerRepairHull());
  EXPECT_NEAR(g.factions[0].treasury, 0.0084, 1e-12);
  EXPECT_TRUE(settlementReports(g).empty());
  EXPECT_EQ(g.news.back().text, "Hull repaired +0 (-1 cr)");
}

TEST(HullRepair, RefusalsChangeNothing) {
  struct Case {
    const char* what;
    void (*setUp)(Game&);
    const char* status;
    const char* news;
  };
  const Case cases[] = {
      {"in transit", [](Game& g) { g.agents[0].ship.inTransit = true; }, "cannot repair in transit", nullptr},
      {"unpopulated star, hull intact",
       [](Game& g) {
         g.cluster.stars[0].population = 0.0;
         g.agents[0].ship.hull = g.agents[0].ship.maxHull;
       },
       "no repair facility here", "No repair facility here"},
      {"unpopulated yard star, hull intact",
       [](Game& g) {
         g.cluster.stars[0].population = 0.0;
         g.cluster.stars[0].role = "shipyard";
         g.agents[0].ship.hull = g.agents[0].ship.maxHull;
       },
       "hull already intact", nullptr},
      {"no valid star", [](Game& g) { g.agents[0].star = 9; }, "no repair facility here", "No repair facility here"},
      {"hull intact", [](Game& g) { g.agents[0].ship.hull = g.agents[0].ship.maxHull; }, "hull already intact",
       nullptr},
      {"hull above its maximum", [](Game& g) { g.agents[0].ship.hull = 500.0; }, "hull already intact", nullptr},
      {"no credits", [](Game& g) { g.agents[0].credits = 0.0; }, "not enough credits to repair",
       "Not enough credits to repair"},
      {"debt", [](Game& g) { g.agents[0].credits = -20.0; }, "not enough credits to repair",
       "Not enough credits to repair"},
      {"credits not a number", [](Game& g) { g.agents[0].credits = std::numeric_limits<double>::quiet_NaN(); },
       "not enough credits to repair", "Not enough credits to repair"},
      {"no player ship", [](Game& g) { g.playerAgent = -1; }, "", nullptr},
      {"player index too high", [](Game& g) { g.playerAgent = 3; }, "", nullptr},
  };
  for (const Case& c : cases) {
    Game g = repairWorld();
    c.setUp(g);
    const uint64_t before = agentHash(g.agents[0]);
    const double treasury = g.factions[0].treasury;
    EXPECT_FALSE(g.playerRepairHull()) << c.what;
    EXPECT_EQ(agentHash(g.agents[0]), before) << c.what;
    EXPECT_EQ(g.factions[0].treasury, treasury) << c.what;
    EXPECT_TRUE(settlementReports(g).empty()) << c.what;
    EXPECT_EQ(g.statusText, c.status) << c.what;
    if (c.news != nullptr) {
      ASSERT_EQ(g.news.size(), 1u) << c.what;
      EXPECT_EQ(g.news[0].text, c.news);
      EXPECT_EQ(g.news[0].kind, 0);
    } else {
      EXPECT_TRUE(g.news.empty()) << c.what;
    }
  }
}
