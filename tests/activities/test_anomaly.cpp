/*
 * Checks how anomalies are seeded, placed, detected and scanned, and how salvage spills over into
 * credits. Each test builds a Game with lineCluster or scanWorld and adds hand-made anomalies
 * through anomalyAt. The shared rng is reseeded before any call that draws, so placements can be
 * compared or replayed draw by draw. updateAnomalies both detects anomalies around the player's
 * hull and places new ones on its clock. playerScanAnomaly resolves the nearest detected anomaly
 * in reach and pays its reward.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "activities/anomaly.h"
#include "game/game.h"
#include "world/element.h"
#include "world/market.h"
#include "world/ship.h"

namespace {

// A cluster of n stars spread along a line 10 ly apart; no factions.
Game lineCluster(int n) {
  Game g;
  for (int i = 0; i < n; ++i) g.cluster.stars.emplace_back(10.0 * i, 1.0, -2.0, "S" + std::to_string(i) + "-" + std::to_string(i));
  return g;
}

// Two stars 50 ly apart, the player's faction and hull docked at star 0 at
// the origin, with an empty hold.
Game scanWorld() {
  // lineCluster(0) gives only an empty Game. The two stars are then set by hand so that star 1
  // lies 50 ly out, past every detection radius these tests reach.
  Game g = lineCluster(0);
  g.cluster.stars = {ClusterStar(0, 0, 0, "Ara-0"), ClusterStar(50, 0, 0, "Bel-1")};
  g.factions.emplace_back("Player Freehold");
  g.playerFaction = 0;
  g.agents.emplace_back("player", Ship("Hauler", 0, 0, 0, 0.12, 0));
  g.agents[0].star = 0;
  g.agents[0].playerSide = true;
  g.agents[0].credits = 0.0;
  // Zero sensors keep the detector at its base radius of 2.1 ly, which the detection test depends
  // on.
  g.agents[0].ship.sensors = 0.0;
  g.playerAgent = 0;
  return g;
}

// Only type, label, x and star are set. The tests treat |x| as the distance from the hull at the
// origin, and star -1 marks deep space. Callers set detected themselves.
Anomaly anomalyAt(AnomalyType type, double x, int star) {
  Anomaly a;
  a.type = static_cast<int>(type);
  a.label = anomalyTypeLabel(a.type);
  a.x = x;
  a.star = star;
  return a;
}

// Seeding replaces the list that is already there: the three stale entries are dropped, so one
// star gives exactly 12 and no stars give none. The expected counts show 12 as a floor and 60 as a
// ceiling.
TEST(SeedAnomalies, CountFollowsTheStarCount) {
  struct Case {
    int stars;
    size_t anomalies;
  };
  for (const Case c : {Case{8192, 54}, Case{1000, 12}, Case{20000, 60}, Case{1, 12}, Case{0, 0}}) {
    Game g = lineCluster(c.stars);
    g.anomalies.resize(3);
    rng.seed(42);
    g.seedAnomalies();
    EXPECT_EQ(g.anomalies.size(), c.anomalies) << c.stars;
  }
}

TEST(PlaceAnomaly, PositionsKindsAndRewardsWithinTheirRanges) {
  Game g = lineCluster(40);
  rng.seed(42);
  const int draws = 4000;
  for (int i = 0; i < draws; ++i) placeAnomaly(g);
  ASSERT_EQ(g.anomalies.size(), static_cast<size_t>(draws));
  int count[5] = {0, 0, 0, 0, 0};
  for (const Anomaly& a : g.anomalies) {
    ASSERT_TRUE(g.validStar(a.star));
    const ClusterStar& s = g.cluster.stars[a.star];
    // Each coordinate must lie within 2 ly of its star and be a whole number of 0.02 ly steps from
    // it.
    for (const double offset : {a.x - s.x, a.y - s.y, a.z - s.z}) {
      EXPECT_LE(std::fabs(offset), 2.0 + 1e-9);
      const double steps = offset / 0.02;
      EXPECT_NEAR(steps, std::round(steps), 1e-6);
    }
    ASSERT_GE(a.type, 0);
    ASSERT_LE(a.type, 4);
    ++count[a.type];
    EXPECT_EQ(a.label, anomalyTypeLabel(a.type));
    EXPECT_FALSE(a.detected);
    EXPECT_FALSE(a.resolved);
    switch (static_cast<AnomalyType>(a.type)) {
      case AnomalyType::Derelict:
        EXPECT_GE(a.credits, 300.0);
        EXPECT_LE(a.credits, 1500.0);
        EXPECT_GE(a.strength, 0.05 - 1e-12);
        EXPECT_LE(a.strength, 0.20 + 1e-12);
        // A derelict may carry no element, and then its amount stays zero.
        if (a.element >= 0) {
          EXPECT_GE(a.amount, 3.0);
          EXPECT_LE(a.amount, 15.0);
        } else {
          EXPECT_EQ(a.amount, 0.0);
        }
        break;
      case AnomalyType::Cache:
        ASSERT_GE(a.element, 0);
        ASSERT_LT(a.element, static_cast<int>(elementCount()));
        EXPECT_GE(a.amount, 6.0);
        EXPECT_LE(a.amount, 32.0);
        EXPECT_LE(a.credits, 400.0);
        EXPECT_EQ(a.strength, 0.02);
        break;
      case AnomalyType::Vault:
        EXPECT_GE(a.chromocoreStat, 0);
        EXPECT_LE(a.chromocoreStat, 6);
        EXPECT_GE(a.strength, 0.10 - 1e-12);
        EXPECT_LE(a.strength, 0.30 + 1e-12);
        break;
      case AnomalyType::Echo:
        EXPECT_EQ(a.element, -1);
        EXPECT_EQ(a.credits, 0.0);
        EXPECT_EQ(a.strength, 0.0);
        break;
      case AnomalyType::IonStorm:
        EXPECT_GE(a.strength, 0.35 - 1e-12);
        EXPECT_LE(a.strength, 0.75 + 1e-12);
        break;
    }
  }
  // Shares of 40, 24, 8, 16 and 12 per cent.
  const double expected[5] = {0.40, 0.24, 0.08, 0.16, 0.12};
  // A tolerance of 0.03 on 4000 draws leaves room for sampling noise around each share.
  for (int t = 0; t < 5; ++t) EXPECT_NEAR(count[t] / double(draws), expected[t], 0.03) << t;

  // The same generator state places the same anomaly.
  Game a = lineCluster(40);
  Game b = lineCluster(40);
  rng.seed(7);
  placeAnomaly(a);
  rng.seed(7);
  placeAnomaly(b);
  EXPECT_EQ(a.anomalies[0].x, b.anomalies[0].x);
  EXPECT_EQ(a.anomalies[0].type, b.anomalies[0].type);
  EXPECT_EQ(a.anomalies[0].credits, b.anomalies[0].credits);

  // No stars, no anomaly.
  Game none;
  // With no stars there is nothing to place near, so no anomaly is added.
  placeAnomaly(none);
  EXPECT_TRUE(none.anomalies.empty());
}

TEST(PlaceAnomaly, ACacheHoldsTheDearestOfItsFiveDraws) {
  Game g = lineCluster(3);
  rng.seed(1);
  int caches = 0;
  while (caches < 20) {
    // A copy of the generator taken before each placement lets the test redo that placement's
    // draws once it knows the kind.
    const std::mt19937 before = rng;
    placeAnomaly(g);
    const Anomaly& a = g.anomalies.back();
    // Other kinds are skipped, and the loop runs until twenty caches have been checked.
    if (a.type != static_cast<int>(AnomalyType::Cache)) continue;
    ++caches;
    // Replay the draws: star, three offsets, the kind, then five elements.
    std::mt19937 replay = before;
    // Skips the earlier draws using the bounds placement uses: 2 for the star of this three-star
    // cluster, 200 for each offset and 99 for the kind.
    for (int i = 0; i < 5; ++i) randomer(replay, i == 0 ? 2 : i < 4 ? 200 : 99);
    double best = -1.0;
    for (int i = 0; i < 5; ++i) best = std::max(best, marketReferencePrice(randomer(replay, static_cast<int>(elementCount()) - 1)));
    // Prices are compared instead of element indices, so either of two elements with equal
    // reference price passes.
    EXPECT_EQ(marketReferencePrice(a.element), best);
  }
}

TEST(UpdateAnomalies, DetectorRadiusAndDockedDetection) {
  Game g = scanWorld();
  g.anomalies = {anomalyAt(AnomalyType::Echo, 2.09, -1), anomalyAt(AnomalyType::Echo, 2.11, -1),
                 anomalyAt(AnomalyType::Derelict, 40.0, 0), anomalyAt(AnomalyType::Cache, 45.0, 1)};
  g.updateAnomalies(0.0);
  // Radius 1.2 + 0.9 x 1 + 0 = 2.1 ly; docking at star 0 detects its
  // anomaly at any distance.
  EXPECT_TRUE(g.anomalies[0].detected);
  EXPECT_FALSE(g.anomalies[1].detected);
  EXPECT_TRUE(g.anomalies[2].detected);
  EXPECT_FALSE(g.anomalies[3].detected);
  // Only the two detections make news: star -1 reads as deep space, and a star's anomaly names
  // that star.
  ASSERT_EQ(g.news.size(), 2u);
  EXPECT_EQ(g.news[0].text, "Anomaly detected: ECHO near deep space");
  EXPECT_EQ(g.news[1].text, "Anomaly detected: DERELICT near Ara-0");
  EXPECT_EQ(g.news[1].kind, 3);
  // Detection grows the empty lean vector to seven entries and adds 1.0 in all to the last entry
  // for these finds.
  EXPECT_EQ(g.researchLean.size(), 7u);
  EXPECT_DOUBLE_EQ(g.researchLean[6], 1.0);

  // A "Deep-Field Scanner" (+24 sensors) reaches 2.82 ly, in transit too.
  g.agents[0].ship.sensors = 24.0;
  g.agents[0].ship.inTransit = true;
  g.anomalies.push_back(anomalyAt(AnomalyType::Echo, 2.83, -1));
  g.updateAnomalies(0.0);
  EXPECT_TRUE(g.anomalies[1].detected);
  EXPECT_FALSE(g.anomalies[4].detected);
  // Star 1's cache, 45 ly away, stays undetected.
  EXPECT_FALSE(g.anomalies[3].detected);

  // Resolved anomalies are never detected again.
  g.anomalies[4].resolved = true;
  // The hull sits right on the resolved anomaly, yet it is skipped and no news is added.
  g.agents[0].ship.x = 2.83;
  const size_t news = g.news.size();
  g.updateAnomalies(0.0);
  EXPECT_FALSE(g.anomalies[4].detected);
  EXPECT_EQ(g.news.size(), news);
}

TEST(UpdateAnomalies, PlacementEveryTwentyTwoYearsWithinTheCaps) {
  Game g = lineCluster(10);
  rng.seed(3);
  g.updateAnomalies(50.0);  // no player: placement only
  // With a 22-year period, 50 years place two anomalies (at 22 and at 44) and leave 6 on the
  // clock. Another 15 years make 21, which is still short, and one more year reaches 22 and places
  // the third.
  EXPECT_EQ(g.anomalies.size(), 2u);
  EXPECT_DOUBLE_EQ(g.anomalyClock, 6.0);
  g.updateAnomalies(15.0);
  EXPECT_EQ(g.anomalies.size(), 2u);
  g.updateAnomalies(1.0);
  EXPECT_EQ(g.anomalies.size(), 3u);
  EXPECT_DOUBLE_EQ(g.anomalyClock, 0.0);

  // More than 69 unresolved: no placement; the clock still runs down.
  g.anomalies.assign(70, Anomaly{});
  // 44 years run two periods. Both are refused while 70 anomalies are unresolved, yet the clock
  // still ends at zero.
  g.updateAnomalies(44.0);
  EXPECT_EQ(g.anomalies.size(), 70u);
  EXPECT_DOUBLE_EQ(g.anomalyClock, 0.0);
  // 69 unresolved: one placement brings them to 70, which stops the next.
  g.anomalies.assign(69, Anomaly{});
  g.updateAnomalies(44.0);
  EXPECT_EQ(g.anomalies.size(), 70u);
  // Resolved ones count toward the cap of 240 only.
  g.anomalies.assign(239, Anomaly{});
  for (Anomaly& a : g.anomalies) a.resolved = true;
  // 66 years run three periods: the first places the 240th anomaly and the total cap refuses the
  // other two.
  g.updateAnomalies(66.0);
  EXPECT_EQ(g.anomalies.size(), 240u);
}

TEST(PlayerScanAnomaly, RefusalsAndTheNearestTarget) {
  Game g = scanWorld();
  // Without a player agent the scan is refused silently, and statusText stays empty.
  g.playerAgent = -1;
  EXPECT_FALSE(g.playerScanAnomaly());
  EXPECT_TRUE(g.statusText.empty());
  g.playerAgent = 0;

  g.agents[0].ship.inTransit = true;
  EXPECT_FALSE(g.playerScanAnomaly());
  EXPECT_EQ(g.statusText, "cannot scan in transit");
  g.agents[0].ship.inTransit = false;

  // One anomaly is in range but undetected and the other is detected but 2.6 ly away, so a scan
  // needs both detection and range.
  g.anomalies = {anomalyAt(AnomalyType::Echo, 2.6, -1), anomalyAt(AnomalyType::Echo, 1.0, -1)};
  g.anomalies[0].detected = true;  // out of range
  EXPECT_FALSE(g.playerScanAnomaly());
  EXPECT_EQ(g.statusText, "no anomaly in scan range");

  // Two at the same distance: the earlier one is scanned.
  g.anomalies = {anomalyAt(AnomalyType::Echo, -1.5, -1), anomalyAt(AnomalyType::Echo, 1.5, -1),
                 anomalyAt(AnomalyType::Echo, 2.4, -1)};
  for (Anomaly& a : g.anomalies) a.detected = true;
  ASSERT_TRUE(g.playerScanAnomaly());
  EXPECT_TRUE(g.anomalies[0].resolved);
  EXPECT_FALSE(g.anomalies[1].resolved);
  EXPECT_EQ(g.agents[0].status, "scanned anomaly");
  EXPECT_EQ(g.news.back().text, "Nebula echo decoded \xE2\x80\x94 research surge");
  EXPECT_EQ(g.news.back().kind, 3);
  // The resolved first anomaly is skipped, so the second call takes the one at +1.5 instead of the
  // farther one at 2.4.
  ASSERT_TRUE(g.playerScanAnomaly());
  EXPECT_TRUE(g.anomalies[1].resolved);
  EXPECT_EQ(g.anomalies.size(), 3u);  // resolved ones stay

  // Docked at its star, a far anomaly of that star can be scanned.
  g.anomalies = {anomalyAt(AnomalyType::Echo, 30.0, 0)};
  g.anomalies[0].detected = true;
  EXPECT_TRUE(g.playerScanAnomaly());
}

TEST(PlayerScanAnomaly, DerelictPaysWithLuckAndLootSpillsIntoCredits) {
  Game g = scanWorld();
  // Luck 1.06 scales the 1000 credits to 1060 but not the ten units of iron. Four units fit the
  // hold, the other six are paid at the reference price, and the news figure leaves that payment
  // out.
  g.luckBonus = 1.06;
  const int iron = elementIndex("Fe");
  ASSERT_GE(iron, 0);
  Anomaly a = anomalyAt(AnomalyType::Derelict, 0.5, 0);
  a.detected = true;
  a.credits = 1000.0;
  a.element = iron;
  a.amount = 10.0;
  g.anomalies = {a};
  // Room for exactly four units of iron.
  Ship& ship = g.agents[0].ship;
  ship.cargo.clear();
  ship.cargoCapacity = 4.0 * elementUnitMass(iron);
  ASSERT_TRUE(g.playerScanAnomaly());
  ASSERT_EQ(ship.cargo.size(), 1u);
  EXPECT_EQ(ship.cargo[0].name, "Fe");
  EXPECT_NEAR(ship.cargo[0].amount, 4.0, 1e-9);
  EXPECT_NEAR(g.agents[0].credits, 1060.0 + 6.0 * marketReferencePrice(iron), 1e-6);
  EXPECT_EQ(g.news.back().text, "Salvaged derelict: +1060 cr");
}

TEST(PlayerScanAnomaly, IonStormCostsHullButNeverTheLastPoint) {
  struct Case {
    double hull, strength, luck, left;
  };
  // At luck 1 the first case loses 15 hull points, and luck 1.5 cuts that loss to 10. In the third
  // case the hull stops at 1 instead of going lower.
  for (const Case c : {Case{60.0, 0.5, 1.0, 45.0}, Case{60.0, 0.5, 1.5, 50.0}, Case{10.0, 0.75, 1.0, 1.0}}) {
    Game g = scanWorld();
    g.luckBonus = c.luck;
    g.agents[0].ship.hull = c.hull;
    Anomaly a = anomalyAt(AnomalyType::IonStorm, 0.0, 0);
    a.detected = true;
    a.strength = c.strength;
    g.anomalies = {a};
    ASSERT_TRUE(g.playerScanAnomaly());
    EXPECT_DOUBLE_EQ(g.agents[0].ship.hull, c.left);
    // Ion storms also pay between 400 and 1200 credits, scaled by luck.
    EXPECT_GE(g.agents[0].credits, 400.0 * c.luck);
    EXPECT_LE(g.agents[0].credits, 1200.0 * c.luck);
    EXPECT_EQ(g.news.back().kind, 2);
    // rfind from position 0 checks only the prefix, because the hull figure differs between cases.
    EXPECT_EQ(g.news.back().text.rfind("Rode the ion storm: hull -", 0), 0u);
  }
}

TEST(PlayerScanAnomaly, CacheAndVaultRewards) {
  Game g = scanWorld();
  Anomaly cache = anomalyAt(AnomalyType::Cache, 0.0, 0);
  cache.detected = true;
  cache.credits = 200.0;
  g.anomalies = {cache};
  ASSERT_TRUE(g.playerScanAnomaly());
  // A cache pays its stored credits unchanged at the default luck.
  EXPECT_EQ(g.agents[0].credits, 200.0);
  EXPECT_EQ(g.news.back().text, "Cache recovered");

  Anomaly vault = anomalyAt(AnomalyType::Vault, 0.0, 0);
  vault.detected = true;
  // Stat 6 is the luck stat, so attuning this vault raises luckBonus above 1.
  vault.chromocoreStat = 6;
  g.anomalies = {vault};
  const int cores = g.chromocoreCount;
  ASSERT_TRUE(g.playerScanAnomaly());
  EXPECT_EQ(g.chromocoreCount, cores + 1);
  EXPECT_GT(g.luckBonus, 1.0);
  EXPECT_EQ(g.news.back().text, "Chromocore vault attuned!");
}

TEST(AddLootOrCredits, FitsWhatItCanAndPaysTheRest) {
  Ship ship("Hold", 0, 0, 0, 0.2, 0);
  ship.cargo.clear();
  const int gold = elementIndex("Au");
  ASSERT_GE(gold, 0);
  ship.cargoCapacity = 1000.0;
  double credits = 0.0;
  addLootOrCredits(ship, credits, gold, 3.0);
  ASSERT_EQ(ship.cargo.size(), 1u);
  EXPECT_DOUBLE_EQ(ship.cargo[0].amount, 3.0);
  addLootOrCredits(ship, credits, gold, 2.0);
  ASSERT_EQ(ship.cargo.size(), 1u);  // joins the existing entry
  EXPECT_DOUBLE_EQ(ship.cargo[0].amount, 5.0);
  EXPECT_EQ(credits, 0.0);

  // A full hold: everything is paid at the reference price.
  ship.cargoCapacity = 0.0;
  addLootOrCredits(ship, credits, gold, 2.0);
  EXPECT_DOUBLE_EQ(credits, 2.0 * marketReferencePrice(gold));
  EXPECT_DOUBLE_EQ(ship.cargo[0].amount, 5.0);

  // A bad element or no amount: nothing.
  const double before = credits;
  addLootOrCredits(ship, credits, -1, 5.0);
  addLootOrCredits(ship, credits, static_cast<int>(elementCount()), 5.0);
  addLootOrCredits(ship, credits, gold, 0.0);
  addLootOrCredits(ship, credits, gold, -3.0);
  EXPECT_EQ(credits, before);
  EXPECT_EQ(ship.cargo.size(), 1u);
}

}  // namespace
