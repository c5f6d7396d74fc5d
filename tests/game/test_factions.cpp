// The yearly faction pass: turn and books, relation drift and the levels it
// leaves, the Clearing House subsidy, orders and the target pickers, system
// purchases and fleet growth.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "game/factions.h"
#include "game/game.h"
#include "game/holdings.h"
#include "tests/plain_twin.h"
#include "tests/game/powers_world.h"
#include "tests/game/world_state_hash.h"
#include "world/market.h"
#include "world/ship.h"

namespace {

// A row of `count` stars 10 light years apart along x, except star 1, 8
// light years from star 0. North holds star 0 and South star 1; the
// authority and the player hold nothing. No star has industry, people or
// habitability, so every system costs 9e7.
Game factionWorld(int count = 6) {
  Game g;
  for (int i = 0; i < count; ++i) {
    g.cluster.stars.emplace_back(i == 1 ? 8.0 : 10.0 * i, 0.0, 0.0, "S" + std::to_string(i) + "-" + std::to_string(i));
  }
  g.cluster.radius = 10.0 * count;
  g.markets.assign(static_cast<size_t>(count), Market());
  addPowersAndPlayerHull(g);
  g.factions[NORTH].homeStar = 0;
  g.factions[SOUTH].homeStar = 1;
  setStarOwner(g, 0, NORTH);
  setStarOwner(g, 1, SOUTH);
  g.resizeFactionRelations();
  g.resizeFactionLicence();
  g.resizeFactionKnowledge();
  g.resizeShareBooks();
  return g;
}

// Runs the yearly pass now.
void yearlyPass(Game& g) {
  g.factionTimer = 0.0;
  g.updateFactions(0.0);
}

int relation(const Game& g, int a, int b) { return g.factionRelation(a, b); }

}  // namespace

TEST(FactionPass, RunsOnceAYearAndCountsBadStepsAsZero) {
  Game g = factionWorld();
  g.updateFactions(0.0);  // the timer is 0 after setup: the pass runs at once
  EXPECT_EQ(g.factionTimer, 1.0);
  EXPECT_EQ(g.factionCursor, 1);
  for (double bad : {-5.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    g.updateFactions(bad);
    EXPECT_EQ(g.factionTimer, 1.0) << bad;
  }
  g.updateFactions(0.6);
  EXPECT_DOUBLE_EQ(g.factionTimer, 0.4);
  EXPECT_EQ(g.factionCursor, 1);
  g.updateFactions(2.5);  // the overshoot is dropped
  EXPECT_EQ(g.factionTimer, 1.0);
  EXPECT_EQ(g.factionCursor, 2);
  // Faction-sized books appear on first use.
  EXPECT_EQ(g.reputation.size(), 4u);
  EXPECT_EQ(g.factionShares.size(), 16u);
}

TEST(FactionPass, StandingsDriftAStepAndLeaveTheYearsLevels) {
  // North and South hold stars 8 light years apart, aggression and trader
  // share 0.5 each: target -28 - 9 + 4 = -33.
  struct Case {
    int standing;  // North toward South before the pass
    int after;
    double threat;
    double friendship;
  };
  const Case cases[] = {
      {-30, -31, 30.0 / 128.0, 0.0},
      {-20, -21, 0.0, 0.0},
      {-21, -22, 21.0 / 128.0, 0.0},
      {15, 14, 0.0, 0.0},
      {16, 15, 0.0, 16.0 / 128.0},
      {-33, -33, 33.0 / 128.0, 0.0},
      {-128, -127, 1.0, 0.0},
  };
  for (const Case& c : cases) {
    Game g = factionWorld();
    g.setFactionRelation(NORTH, SOUTH, c.standing);
    yearlyPass(g);
    EXPECT_EQ(relation(g, NORTH, SOUTH), c.after) << c.standing;
    EXPECT_DOUBLE_EQ(g.factions[NORTH].threat, c.threat) << c.standing;
    EXPECT_DOUBLE_EQ(g.factions[NORTH].friendship, c.friendship) << c.standing;
    EXPECT_DOUBLE_EQ(g.factions[NORTH].tension, std::abs(-33 - c.standing) / 128.0) << c.standing;
    EXPECT_DOUBLE_EQ(g.factions[NORTH].borderPressure, 18.0 / 26.0) << c.standing;
    EXPECT_EQ(relation(g, SOUTH, NORTH), -1) << "South's own standing moves on its own turn";
    EXPECT_EQ(relation(g, NORTH, NORTH), 128);
  }

  // Bands by distance: 9 light years is no longer the nearest band, 18 not
  // the middle one.
  const std::pair<double, int> bands[] = {{8.99, -33}, {9.0, -13}, {17.99, -13}, {18.0, -1}};
  for (const auto& [gap, target] : bands) {
    Game g = factionWorld();
    g.cluster.stars[1].x = gap;
    g.setFactionRelation(NORTH, SOUTH, target);
    yearlyPass(g);
    EXPECT_EQ(relation(g, NORTH, SOUTH), target) << gap;  // already there: no step
  }
}

TEST(FactionPass, AFactionWithoutStarsDriftsButGetsNoLevels) {
  Game g = factionWorld();
  g.factions[AUTHORITY].aggression = 0.9;
  g.factions[AUTHORITY].traderShare = 1.0;
  g.setFactionRelation(AUTHORITY, NORTH, -60);
  g.setFactionRelation(AUTHORITY, SOUTH, 60);
  g.setFactionRelation(NORTH, AUTHORITY, -60);
  yearlyPass(g);
  // Target 4 - trunc(9 x 1.4) + trunc(4 x 1.5) = 4 - 12 + 6 = -2.
  EXPECT_EQ(relation(g, AUTHORITY, NORTH), -59);
  EXPECT_EQ(relation(g, AUTHORITY, SOUTH), 59);
  EXPECT_EQ(relation(g, NORTH, AUTHORITY), -59);
  for (int f : {AUTHORITY, PLAYER}) {
    const Faction& x = g.factions[f];
    EXPECT_EQ(x.tension, 0.0);
    EXPECT_EQ(x.borderPressure, 0.0);
    EXPECT_EQ(x.threat, 0.0);
    EXPECT_EQ(x.friendship, 0.0);
    EXPECT_TRUE(x.orders.empty());
  }
  // North's levels ignore the authority, which holds no star.
  EXPECT_EQ(g.factions[NORTH].threat, 0.0);
}

TEST(FactionPass, OrdersComeFromTheHomeOrTheFirstHeldStar) {
  Game g = factionWorld();
  setStarOwner(g, 3, NORTH);
  for (int s : {0, 3}) g.applyOwnerKnowledge(NORTH, s, NORTH, 0.0, true);
  yearlyPass(g);
  const std::vector<FactionOrder>& orders = g.factions[NORTH].orders;
  ASSERT_EQ(orders.size(), 4u);
  const FactionOrderType kinds[] = {FactionOrderType::Scout, FactionOrderType::Colonise, FactionOrderType::Strike,
                                    FactionOrderType::Defend};
  for (size_t i = 0; i < orders.size(); ++i) {
    EXPECT_EQ(orders[i].type, kinds[i]);
    EXPECT_EQ(orders[i].fromStar, 0);
    EXPECT_TRUE(g.validStar(orders[i].targetStar));
    EXPECT_EQ(orders[i].spareA, -1);
    EXPECT_FALSE(orders[i].closed);
  }
  EXPECT_NE(g.cluster.stars[orders[1].targetStar].owner, NORTH);  // settles no star of its own

  // An invalid home: the orders are issued from the first held star.
  g.factions[NORTH].homeStar = 77;
  g.factions[NORTH].controlled = {3, 0};
  yearlyPass(g);
  ASSERT_FALSE(g.factions[NORTH].orders.empty());
  for (const FactionOrder& o : g.factions[NORTH].orders) EXPECT_EQ(o.fromStar, 3);

  // Only broken entries in the list: no order at all, Defend included.
  g.factions[NORTH].controlled = {-5, 99};
  yearlyPass(g);
  EXPECT_TRUE(g.factions[NORTH].orders.empty());
}

TEST(FactionPass, TheMilitaryOrderTurnsOffensiveWithThreatOrAggression) {
  struct Case {
    int standing;  // toward South: below -20 it becomes threat
    double aggression;
    FactionOrderType type;
  };
  const Case cases[] = {
      {0, 0.2, FactionOrderType::Strike},
      {-39, 0.2, FactionOrderType::Offensive},  // threat 39/128 = 0.3
      {-32, 0.2, FactionOrderType::Strike},     // threat 0.25 is not above 0.25
      {0, 0.73, FactionOrderType::Offensive},
  };
  for (const Case& c : cases) {
    Game g = factionWorld();
    g.factions[NORTH].aggression = c.aggression;
    g.setFactionRelation(NORTH, SOUTH, c.standing);
    yearlyPass(g);
    const Faction& north = g.factions[NORTH];
    ASSERT_EQ(north.orders.size(), 4u);
    EXPECT_EQ(north.orders[2].type, c.type) << c.standing << " " << c.aggression;
    EXPECT_DOUBLE_EQ(north.orders[2].priority, 16.0 * north.threat + 7.0 + 5.0 * c.aggression + 0.0007 * north.fleetBudget);
  }
}

TEST(FactionOrders, TheHighestPositivePriorityWins) {
  Game g = factionWorld();
  using T = FactionOrderType;
  struct Case {
    std::vector<FactionOrder> orders;
    int target;
  };
  FactionOrder closed(T::Scout, 0, 2, 50.0, 0.0);
  closed.closed = true;
  const Case cases[] = {
      {{}, -1},
      {{FactionOrder(T::Scout, 0, 2, 0.0, 0.0)}, -1},
      {{FactionOrder(T::Scout, 0, 2, -4.0, 0.0)}, -1},
      {{FactionOrder(T::Scout, 0, 2, 3.0, 0.0), FactionOrder(T::Scout, 0, 4, 3.0, 0.0)}, 2},
      {{FactionOrder(T::Scout, 0, 2, 3.0, 0.0), FactionOrder(T::Scout, 0, 4, 3.5, 0.0)}, 4},
      {{closed, FactionOrder(T::Scout, 0, 3, 1.0, 0.0)}, 3},
      {{FactionOrder(T::Scout, 0, 40, 9.0, 0.0), FactionOrder(T::Strike, 0, 5, 9.0, 0.0)}, -1},
      {{FactionOrder(T::Scout, 0, -1, 9.0, 0.0), FactionOrder(T::Scout, 0, 5, std::nan(""), 0.0)}, -1},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    g.factions[NORTH].orders = cases[i].orders;
    EXPECT_EQ(pickFactionOrderTarget(g, NORTH, T::Scout), cases[i].target) << i;
  }
  EXPECT_EQ(pickFactionOrderTarget(g, -1, T::Scout), -1);
  EXPECT_EQ(pickFactionOrderTarget(g, 4, T::Scout), -1);
}

TEST(FactionPickers, BadArgumentsAndFactionsWithoutStars) {
  Game g = factionWorld();
  for (auto pick : {pickScoutTarget, pickColonistTarget, pickMilitaryTarget}) {
    EXPECT_EQ(pick(g, -1, 0), -1);
    EXPECT_EQ(pick(g, 4, 0), -1);
    EXPECT_EQ(pick(g, NORTH, -1), -1);
    EXPECT_EQ(pick(g, NORTH, 6), -1);
  }
  // No stars held: no settlement and no attack; scouting still works.
  EXPECT_EQ(pickColonistTarget(g, AUTHORITY, 0), -1);
  EXPECT_EQ(pickMilitaryTarget(g, AUTHORITY, 0), -1);
  EXPECT_NE(pickScoutTarget(g, AUTHORITY, 0), -1);
}

TEST(FactionPickers, ScoutsSkipWhatIsFreshlyKnown) {
  Game g = factionWorld();
  g.time = 100.0;
  g.cluster.stars[4].industry = 100.0;  // the star worth surveying
  auto know = [&](int star, double when) {
    g.factionStarKnowledge[NORTH * 6 + star] = {true, -1, when, false};
    g.factionMarketKnowledge[NORTH * 6 + star].known = true;
    g.factionMarketKnowledge[NORTH * 6 + star].time = when;
  };
  EXPECT_EQ(pickScoutTarget(g, NORTH, 0), 4);
  know(4, 95.0);  // both known, 5 years old: skipped
  const int other = pickScoutTarget(g, NORTH, 0);
  EXPECT_NE(other, 4);
  EXPECT_NE(other, 0);  // never the star it looks from
  know(4, 50.0);  // old knowledge counts again
  EXPECT_EQ(pickScoutTarget(g, NORTH, 0), 4);
  // Fresh reports in the memory of the star it looks from: skipped again.
  g.signalMemory.assign(6, {});
  for (SignalType type : {SignalType::OwnerReport, SignalType::MarketReport}) {
    SignalMemoryRecord report;
    report.type = type;
    report.addresseeFaction = NORTH;
    report.subjectStar = 4;
    report.sentTime = 97.0;
    report.prices = SharedDoubles(std::vector<double>{1.0});
    g.signalMemory[0].push_back(report);
  }
  EXPECT_NE(pickScoutTarget(g, NORTH, 0), 4);
  EXPECT_EQ(pickScoutTarget(g, NORTH, 1), 4);
  // Unknown stars score 24 + 18 less 0.08 per light year: the nearest wins.
  Game plain = factionWorld();
  EXPECT_EQ(pickScoutTarget(plain, NORTH, 0), 1);
}

TEST(FactionPickers, SettlersPassOverOwnedStarsAndFallBackOnTheirOwn) {
  Game g = factionWorld();
  g.cluster.stars[1].habitability = 5.0;  // South's: known to North (8 ly, seen from there below)
  g.factionStarKnowledge[NORTH * 6 + 1] = {true, SOUTH, 0.0, true};
  g.cluster.stars[2].habitability = 1.0;
  EXPECT_EQ(pickColonistTarget(g, NORTH, 0), 2);
  // A report in the memory of the star it looks from counts as well.
  Game heard = g;
  heard.signalMemory.assign(6, {});
  SignalMemoryRecord report;
  report.type = SignalType::OwnerReport;
  report.addresseeFaction = NORTH;
  report.subjectStar = 2;
  report.reportedOwner = SOUTH;
  report.sentTime = 0.0;
  heard.signalMemory[0].push_back(report);
  EXPECT_NE(pickColonistTarget(heard, NORTH, 0), 2);
  EXPECT_EQ(pickColonistTarget(heard, NORTH, 3), 2);  // not heard at star 3
  // Every other star known as owned: North's own best star is the answer,
  // and the pass issues no Colonise order for it.
  for (int s = 2; s < 6; ++s) g.factionStarKnowledge[NORTH * 6 + s] = {true, SOUTH, 0.0, false};
  setStarOwner(g, 2, NORTH);
  g.cluster.stars[0].defense = 4.0;
  EXPECT_EQ(pickColonistTarget(g, NORTH, 0), 2);  // 3 x 1 + 6 beats 6 - 1.6
  yearlyPass(g);
  for (const FactionOrder& o : g.factions[NORTH].orders) EXPECT_NE(o.type, FactionOrderType::Colonise);
}

TEST(FactionPickers, SoldiersChooseByStandingAndFallBackOnTheirWeakest) {
  struct Case {
    double aggression;
    int standing;  // toward South, the known owner of every other star
    int target;    // -2: North's own star, the fallback
  };
  const Case cases[] = {
      {0.5, -35, 1},  // hostile enough: South's nearest star
      {0.5, -34, -2},
      {0.78, 10, 1},  // aggressive enough to attack a friend
      {0.77, 10, -2},
  };
  for (const Case& c : cases) {
    Game g = factionWorld();
    for (int s = 2; s < 6; ++s) setStarOwner(g, s, SOUTH);
    for (int s = 1; s < 6; ++s) g.factionStarKnowledge[NORTH * 6 + s] = {true, SOUTH, 0.0, false};
    g.factions[NORTH].aggression = c.aggression;
    g.setFactionRelation(NORTH, SOUTH, c.standing);
    EXPECT_EQ(pickMilitaryTarget(g, NORTH, 0), c.target == -2 ? 0 : c.target) << c.aggression << " " << c.standing;
  }
}

TEST(FactionPickers, DrawFromRngOnlyAboveTheirCandidateCounts) {
  Game g = factionWorld(170);
  setStarOwner(g, 40, NORTH);
  const std::mt19937 before = rng;
  pickColonistTarget(g, NORTH, 0);  // 170 stars: 160 draws
  std::mt19937 expected = before;
  for (int i = 0; i < 160; ++i) randomer(expected, 169);
  EXPECT_EQ(rng, expected);
  pickScoutTarget(g, NORTH, 0);  // 170 stars: every star in turn, no draw
  EXPECT_EQ(rng, expected);
}

TEST(FactionPurchases, ASystemScanMovesOnAndBuysTheBestValue) {
  Game g = factionWorld(100);
  Faction& north = g.factions[NORTH];
  north.treasury = 1e8;
  north.expansionReserve = 8e7;  // below the price of every system
  g.systemScanCursor = -30;      // brought into range: 70
  g.factionTryBuySystem(NORTH);
  EXPECT_EQ(g.systemScanCursor, (70 + 64) % 100);
  EXPECT_EQ(g.buyClock[NORTH], 0.0);
  EXPECT_EQ(north.treasury, 1e8);

  // Affordable: the best value per credit within the 64 stars scanned.
  g.time = 5.0;
  north.treasury = 5e8;
  north.expansionReserve = 4e8;
  g.cluster.stars[40].industry = 1.0;   // price 1.5e8
  g.cluster.stars[41].industry = 3.0;   // dearer, better value
  g.cluster.stars[20].industry = 2.0;   // better still, but outside the scan
  g.colonies.emplace_back("Old", 300, "habitat", 41, SOUTH, 1.0);
  const double price = g.systemPrice(41).total;
  g.factionTryBuySystem(NORTH);
  EXPECT_EQ(g.cluster.stars[41].owner, NORTH);
  EXPECT_DOUBLE_EQ(north.treasury, 5e8 - price);
  EXPECT_DOUBLE_EQ(g.factions[AUTHORITY].treasury, price);
  EXPECT_EQ(g.colonies.size(), 1u);  // the standing colony changes hands
  EXPECT_EQ(g.colonies[0].owner, NORTH);
  EXPECT_EQ(g.buyClock[NORTH], 1005.0);
  EXPECT_EQ(g.systemScanCursor, 98);

  // The buy clock now waits; the scan does not move.
  g.factionTryBuySystem(NORTH);
  EXPECT_EQ(g.systemScanCursor, 98);
  // A new system founds a charter colony.
  g.buyClock[NORTH] = 0.0;
  g.systemScanCursor = 40;
  g.factionTryBuySystem(NORTH);
  EXPECT_EQ(g.cluster.stars[40].owner, NORTH);
  ASSERT_EQ(g.colonies.size(), 2u);
  EXPECT_EQ(g.colonies[1].name, "S40-40_Charter");
  EXPECT_EQ(g.colonies[1].owner, NORTH);
}

TEST(FactionPurchases, FleetGrowthBuysALicenceFirstThenHulls) {
  Game g = factionWorld();
  Faction& north = g.factions[NORTH];
  north.treasury = 3e6;
  north.fleetBudget = 2e6;
  north.shareBudget = 1e6;
  g.time = 10.0;
  // No free licence: one licence costs 100 x 10000 and the turn ends.
  g.factionTryGrowFleet(NORTH);
  EXPECT_EQ(g.licenceBook[NORTH].licenceCount, 2);
  EXPECT_DOUBLE_EQ(north.treasury, 2e6);
  EXPECT_DOUBLE_EQ(g.factions[AUTHORITY].treasury, 1e6);
  EXPECT_EQ(g.fleetClock[NORTH], 260.0);
  EXPECT_EQ(g.agents.size(), 1u);

  // With a free licence: the dearest class the budget pays for.
  g.fleetClock[NORTH] = 0.0;
  g.factionTryGrowFleet(NORTH);
  ASSERT_EQ(g.agents.size(), 2u);
  const Agent& hull = g.agents[1];
  double dearest = 0.0;
  for (const ShipClass& c : shipClasses()) {
    if (c.price > 0.0 && c.price <= 2e6) dearest = std::max(dearest, c.price);
  }
  EXPECT_DOUBLE_EQ(north.treasury, 2e6 - dearest);
  EXPECT_EQ(hull.ship.name, "North_Hauler_2");  // no traders yet
  EXPECT_EQ(hull.role, "trader");
  EXPECT_EQ(hull.ship.owner, NORTH);
  EXPECT_EQ(hull.star, 0);
  EXPECT_EQ(hull.journeyTarget, 0);
  EXPECT_EQ(hull.homeStar, 0);
  EXPECT_EQ(hull.credits, 0.0);
  EXPECT_EQ(hull.status, "commissioned");
  EXPECT_EQ(hull.commerce, north.traderShare);
  EXPECT_EQ(north.fleets, std::vector<int>{1});
  EXPECT_EQ(g.fleetClock[NORTH], 260.0);

  // Half or more of the fleet trading: the next hull guards.
  g.licenceBook[NORTH].licenceCount = 3;
  g.fleetClock[NORTH] = 0.0;
  north.treasury = 3e6;
  g.factionTryGrowFleet(NORTH);
  ASSERT_EQ(g.agents.size(), 3u);
  EXPECT_EQ(g.agents[2].ship.name, "North_Guard_3");
  EXPECT_EQ(g.agents[2].role, "military");
}

TEST(FactionPurchases, FleetsStopAtTheAgentCap) {
  const std::pair<int, int> caps[] = {{300, 60}, {8192, 1280}, {1000, 156}};
  for (const auto& [stars, cap] : caps) {
    Game g;
    g.cluster.stars.resize(static_cast<size_t>(stars));
    EXPECT_EQ(std::floor(g.agentCap()), cap) << stars;
  }
  Game g = factionWorld(300);
  while (g.agents.size() < 58) g.agents.push_back(g.agents[0]);
  g.factions[NORTH].treasury = 1e12;
  g.factions[NORTH].fleetBudget = 1e12;
  g.licenceBook[NORTH].licenceCount = 100;
  for (int turn = 0; turn < 5; ++turn) {
    g.fleetClock[NORTH] = 0.0;
    g.factionTryGrowFleet(NORTH);
  }
  EXPECT_EQ(g.agents.size(), 60u);
  EXPECT_EQ(g.factions[NORTH].fleets.size(), 2u);
}

TEST(FactionPurchases, ARevokedLicenceBlocksEveryPurchase) {
  Game g = factionWorld(100);
  Faction& north = g.factions[NORTH];
  north.treasury = 1e12;
  north.expansionReserve = 1e12;
  north.fleetBudget = 1e12;
  north.shareBudget = 1e12;
  g.cluster.stars[20].industry = 1.0;
  g.licenceBook[NORTH].licenceCount = 5;
  g.factions[SOUTH].treasury = 1e6;
  g.publishFactionBook(SOUTH);
  g.shareIncome[SOUTH] = 100.0;
  g.licenceBook[NORTH].revoked = true;
  g.factionTryBuySystem(NORTH);
  g.factionTryBuyShares(NORTH);
  g.factionTryGrowFleet(NORTH);
  EXPECT_EQ(north.treasury, 1e12);
  EXPECT_EQ(north.controlled.size(), 1u);
  EXPECT_EQ(g.agents.size(), 1u);
  EXPECT_EQ(g.factionShareHoldingOf(NORTH, SOUTH), 0.0);
  // Lifted, each works.
  g.licenceBook[NORTH].revoked = false;
  g.factionTryBuySystem(NORTH);
  g.factionTryBuyShares(NORTH);
  g.factionTryGrowFleet(NORTH);
  EXPECT_EQ(north.controlled.size(), 2u);
  EXPECT_EQ(g.agents.size(), 2u);
  EXPECT_GT(g.factionShareHoldingOf(NORTH, SOUTH), 0.0);
}

TEST(FactionPass, TheTurnPassesTheAuthorityAndThePlayer) {
  Game g = factionWorld(100);
  for (int f : {AUTHORITY, PLAYER}) {
    g.factions[f].treasury = 1e12;
    g.factions[f].strategicTreasury = 1e12;
    g.licenceBook[f].licenceCount = 9;
    setStarOwner(g, 10 + f, f);
  }
  g.time = 3.0;
  g.factionCursor = AUTHORITY;
  yearlyPass(g);
  EXPECT_EQ(g.shareBookTime[AUTHORITY], 3.0);
  EXPECT_EQ(g.factionCursor, PLAYER);
  g.factionCursor = -1;  // out of range: the player's turn (the last)
  yearlyPass(g);
  EXPECT_EQ(g.shareBookTime[PLAYER], 3.0);
  EXPECT_EQ(g.factionCursor, 0);
  // Neither bought a system, a share or a hull.
  EXPECT_EQ(g.factions[AUTHORITY].controlled.size(), 1u);
  EXPECT_EQ(g.factions[PLAYER].controlled.size(), 1u);
  EXPECT_EQ(g.agents.size(), 1u);
  for (double h : g.factionShares) EXPECT_EQ(h, 0.0);
  EXPECT_EQ(g.cluster.stars[50].owner, -1);
  // A second book: the first power after the one in turn with which the
  // player's job tier is at least 0.55 (reputation 302.5).
  g.reputation = {0.0, 0.0, 302.4, 303.0};
  g.factionCursor = NORTH;
  g.time = 4.0;
  yearlyPass(g);
  EXPECT_EQ(g.shareBookTime[NORTH], 4.0);
  EXPECT_EQ(g.shareBookTime[AUTHORITY], 3.0);
  EXPECT_EQ(g.shareBookTime[PLAYER], 4.0);
}

TEST(FactionPass, TheAuthoritySubsidisesTheMostStrainedColony) {
  Game g = factionWorld();
  for (int s : {2, 3, 4}) {
    g.markets[s].prices.assign(3, 10.0);
    g.markets[s].production.assign(3, 100.0);
    g.colonies.emplace_back("C" + std::to_string(s), 500, "habitat", s, NORTH, 1.0);
  }
  g.colonies.emplace_back("Lost", 500, "habitat", 40, NORTH, 1.0);  // no such star
  for (Colony& c : g.colonies) c.vault = 0.0;
  g.factions[AUTHORITY].treasury = 1e6;
  g.markets[2].strain = 0.15;
  g.markets[3].strain = 0.1;
  g.markets[4].strain = 0.15;
  yearlyPass(g);
  for (const Colony& c : g.colonies) EXPECT_EQ(c.vault, 0.0);
  EXPECT_EQ(g.factions[AUTHORITY].treasury, 1e6);

  g.markets[3].strain = 0.4;
  g.markets[4].strain = 0.4;  // equal: the first wins
  const double income = g.colonyIncomeAt(3);
  ASSERT_GT(income, 0.0);
  yearlyPass(g);
  EXPECT_DOUBLE_EQ(g.colonies[1].vault, 40.0 * income);
  EXPECT_EQ(g.colonies[2].vault, 0.0);
  EXPECT_DOUBLE_EQ(g.factions[AUTHORITY].treasury, 1e6 - 40.0 * income);
  // At most 2 % of the authority's treasury.
  g.factions[AUTHORITY].treasury = 100.0;
  yearlyPass(g);
  EXPECT_DOUBLE_EQ(g.colonies[1].vault, 40.0 * income + 2.0);
}

// ---- whole worlds ---------------------------------------------------------------

namespace {

// A generated world whose computer factions hold a treasury and a strategic
// treasury large enough for every purchase.
Game factionsRichWorld(uint32_t seed, int stars) {
  Game g;
  g.seed = seed;
  g.init(static_cast<unsigned long long>(stars));
  for (int f = 0; f < static_cast<int>(g.factions.size()); ++f) {
    if (f == g.playerFaction || f == g.clearingHouse) continue;
    g.factions[f].treasury = 5e9;
    g.factions[f].strategicTreasury = 5e9;
  }
  return g;
}

}  // namespace

// Two stars of one line at one route distance from the faction's only
// holding: star 0 at the origin, stars 2 and 3 ten light years from it on
// either side, each a world of habitability and industry. The first in
// draw order wins both pickers' ties. South's star is far off.
Game tiedCandidatesWorld() {
  Game g = factionWorld(4);
  const double at[4][3] = {{0.0, 0.0, 0.0}, {0.0, 60.0, 0.0}, {10.0, 0.0, 0.0}, {-10.0, 0.0, 0.0}};
  for (int s = 0; s < 4; ++s) {
    ClusterStar& star = g.cluster.stars[static_cast<std::size_t>(s)];
    star.x = at[s][0];
    star.y = at[s][1];
    star.z = at[s][2];
  }
  for (int s : {2, 3}) {
    g.cluster.stars[static_cast<std::size_t>(s)].habitability = 1.0;
    g.cluster.stars[static_cast<std::size_t>(s)].industry = 2.0;
  }
  return g;
}

namespace {

// The draws that took the generator from `start` to `now`, counted one at a
// time; -1 when `now` is not within kDrawsCounted draws of `start`.
constexpr int kDrawsCounted = 1 << 16;
int drawsTaken(std::mt19937 start, const std::mt19937& now) {
  for (int n = 0; n <= kDrawsCounted; ++n) {
    if (start == now) return n;
    start.discard(1);
  }
  return -1;
}

}  // namespace

TEST(FactionPickers, PruningNeverChangesTheTarget) {
  // Generated worlds, and the hand-built world of a tie, each with the seed
  // its cases' generator states are made from.
  struct PickerWorld {
    uint32_t seed;
    Game game;
  };
  std::vector<PickerWorld> worlds;
  for (uint32_t seed : {42u, 7u}) {
    Game g = factionsRichWorld(seed, 1200);
    // Spread the holdings so that many route walks could be skipped.
    for (int s = 0; s < g.starCount(); s += 9) {
      if (g.cluster.stars[s].owner < 0) setStarOwner(g, s, (s / 9) % g.playerFaction);
    }
    // Owner reports heard at the stars the pickers look from.
    size_t heard = 0;
    for (int f = 0; f < static_cast<int>(g.factions.size()); ++f) {
      for (int s = 40; s < g.starCount(); s += 97) {
        for (int from : {g.factions[f].homeStar, 5, 611}) {
          if (g.validStar(from)) g.queueOwnerSignal(f, s, from);
        }
      }
    }
    for (const auto& memory : g.signalMemory) heard += memory.size();
    ASSERT_GT(heard, 0u);
    worlds.push_back({seed, std::move(g)});
  }
  worlds.push_back({0u, tiedCandidatesWorld()});
  // Each picker draws its candidates from the game-wide generator: both
  // forms start from the same state and leave it the same.
  struct PickerCase {
    std::string name;
    const Game* world;
    int faction, from;
    std::mt19937 start;
  };
  struct Picked {
    int colonist, military;
    int draws;  // taken from the generator by the two, -1 when not within kDrawsCounted
  };
  std::vector<PickerCase> cases;
  for (const PickerWorld& w : worlds) {
    const Game& g = w.game;
    uint32_t n = 0;
    for (int f = 0; f < static_cast<int>(g.factions.size()); ++f) {
      for (int from : {g.factions[f].homeStar, 5, 611}) {
        if (!g.validStar(from)) continue;
        const std::mt19937 start(w.seed * 1000u + n++);
        cases.push_back({std::to_string(w.seed) + " " + std::to_string(f) + " " + std::to_string(from), &g, f, from,
                         start});
      }
    }
  }
  const auto pick = [](int (*colonist)(const Game&, int, int), int (*military)(const Game&, int, int)) {
    return [colonist, military](const PickerCase& c) {
      rng = c.start;
      Picked p{colonist(*c.world, c.faction, c.from), -1, -1};
      p.military = military(*c.world, c.faction, c.from);
      p.draws = drawsTaken(c.start, rng);
      return p;
    };
  };
  plaintwin::expectSameAsPlain(cases, pick(pickColonistTarget, pickMilitaryTarget),
                               pick(pickColonistTargetPlain, pickMilitaryTargetPlain),
                               [](const plaintwin::Same& same, const Picked& fast, const Picked& plain) {
                                 same("colonist", fast.colonist, plain.colonist);
                                 same("military", fast.military, plain.military);
                                 same("draws", fast.draws, plain.draws);
                                 EXPECT_GE(plain.draws, 0);
                               });
  // The tie is one: North, looking from its star, picks star 2 over star 3.
  const Game& tie = worlds.back().game;
  EXPECT_EQ(pickColonistTargetPlain(tie, NORTH, 0), 2);
  EXPECT_EQ(pickMilitaryTargetPlain(tie, NORTH, 0), 2);
}

namespace {

// A world with rich factions run for some years; the whole state's fingerprint.
uint64_t factionRun(int years) {
  Game g = factionsRichWorld(99, 400);
  for (int y = 0; y < years * 20; ++y) g.update(0.05);
  return worldhash::worldStateHash(g);
}

}  // namespace

TEST(FactionPass, TheSameSeedActsTheSame) { EXPECT_EQ(factionRun(12), factionRun(12)); }

TEST(FactionPass, CrossingTheLicenceCloseKeepsTheBooksSound) {
  Game g = factionsRichWorld(5, 200);
  const int n = static_cast<int>(g.factions.size());
  for (int year = 0; year < 1003; ++year) {
    g.update(1.0);
    if (year % 100 != 0 && year < 995) continue;
    ASSERT_EQ(g.factionShares.size(), static_cast<size_t>(n * n));
    for (int f = 0; f < n; ++f) {
      const Faction& x = g.factions[f];
      ASSERT_TRUE(std::isfinite(x.treasury)) << year;
      ASSERT_LE(x.orders.size(), 4u);
      for (const FactionOrder& o : x.orders) ASSERT_TRUE(g.validStar(o.targetStar));
      for (int a : x.fleets) ASSERT_TRUE(g.validAgent(a) && g.agents[a].ship.owner == f);
      for (int k = 0; k < n; ++k) {
        const double h = g.factionShareHoldingOf(f, k);
        ASSERT_TRUE(h >= 0.0 && h <= 250000.0);
        if (f == k || f == g.playerFaction || f == g.clearingHouse) {
          ASSERT_EQ(h, 0.0);
        }
      }
    }
    ASSERT_LE(static_cast<double>(g.agents.size()), g.agentCap());
  }
  EXPECT_GE(g.time, 1003.0);
}
