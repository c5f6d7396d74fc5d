/*
 * Tests for the faction records and the free functions around them: the defaults both `Faction`
 * constructors give and the default `FactionOrder`, copies that own their lists, reading a stored
 * integer as an order type, choosing which treasury to spend, and splitting it into fleet, shares
 * and expansion by weights drawn from the faction's traits and pressures. They also check
 * normalising, which clamps those fields and stores the plan, and the bands and tension read from
 * a relation value. Each test builds its own `Faction`, so no state carries from one test to the
 * next.
 */
#include "world/faction.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

// The name-only constructor gives white, 255 on each channel; the loop then checks the fields both
// constructors share: stars and rows at -1, money at 0, arms level 1, each trait 0.5 and each
// pressure 0.
TEST(FactionRecord, ConstructorsGiveTheDocumentedDefaults) {
  const Faction plain("Reader");
  const Faction coloured("Setup", 10, 20, 30);
  EXPECT_EQ(plain.name, "Reader");
  EXPECT_EQ(plain.colorR, 255);
  EXPECT_EQ(plain.colorG, 255);
  EXPECT_EQ(plain.colorB, 255);
  EXPECT_EQ(coloured.colorR, 10);
  EXPECT_EQ(coloured.colorG, 20);
  EXPECT_EQ(coloured.colorB, 30);
  for (const Faction* f : {&plain, &coloured}) {
    EXPECT_EQ(f->homeStar, -1);
    EXPECT_EQ(f->relationRow, -1);
    EXPECT_EQ(f->treasury, 0.0);
    EXPECT_EQ(f->strategicTreasury, 0.0);
    EXPECT_EQ(f->fleetBudget, 0.0);
    EXPECT_EQ(f->shareBudget, 0.0);
    EXPECT_EQ(f->expansionReserve, 0.0);
    EXPECT_EQ(f->armsLevel, 1.0);
    EXPECT_EQ(f->aggression, 0.5);
    EXPECT_EQ(f->boldness, 0.5);
    EXPECT_EQ(f->traderShare, 0.5);
    EXPECT_EQ(f->expansion, 0.5);
    EXPECT_EQ(f->defenseDrive, 0.5);
    EXPECT_EQ(f->tension, 0.0);
    EXPECT_EQ(f->borderPressure, 0.0);
    EXPECT_EQ(f->threat, 0.0);
    EXPECT_EQ(f->friendship, 0.0);
    EXPECT_TRUE(f->controlled.empty());
    EXPECT_TRUE(f->fleets.empty());
    EXPECT_TRUE(f->orders.empty());
  }
}

// Changing the copy's vector and an order's closed flag must leave the source as it was, so the
// copy's lists are its own.
TEST(FactionRecord, CopyKeepsItsOwnLists) {
  Faction a("A");
  a.controlled = {3, 4};
  a.orders.emplace_back(FactionOrderType::Strike, 3, 9, 2.0, 1.0);
  Faction b = a;
  b.controlled.push_back(5);
  b.orders[0].closed = true;
  EXPECT_EQ(a.controlled.size(), 2u);
  EXPECT_FALSE(a.orders[0].closed);
}

TEST(FactionOrderRecord, ConstructorsLeaveSparesAtMinusOneAndOpen) {
  const FactionOrder def;
  EXPECT_EQ(def.type, FactionOrderType::Scout);
  EXPECT_EQ(def.fromStar, -1);
  EXPECT_EQ(def.targetStar, -1);
  EXPECT_EQ(def.spareA, -1);
  EXPECT_EQ(def.spareB, -1);
  EXPECT_EQ(def.priority, 0.0);
  EXPECT_EQ(def.time, 0.0);
  EXPECT_FALSE(def.closed);

  const FactionOrder o(FactionOrderType::Offensive, 12, 40, 3.5, 88.25);
  EXPECT_EQ(o.type, FactionOrderType::Offensive);
  EXPECT_EQ(o.fromStar, 12);
  EXPECT_EQ(o.targetStar, 40);
  EXPECT_EQ(o.priority, 3.5);
  EXPECT_EQ(o.time, 88.25);
  EXPECT_EQ(o.spareA, -1);
  EXPECT_EQ(o.spareB, -1);
  EXPECT_FALSE(o.closed);
}

// Each integer from 0 to 8 that is listed maps to its own kind, and -1, INT_MIN and INT_MAX all
// fall back to Scout.
TEST(FactionOrderRecord, StoredTypeOutsideTheEightKindsReadsAsScout) {
  const struct {
    int stored;
    FactionOrderType expected;
  } cases[] = {
      {0, FactionOrderType::Reserved0}, {1, FactionOrderType::Strike},    {2, FactionOrderType::Colonise},
      {4, FactionOrderType::Reserved4}, {5, FactionOrderType::Offensive}, {6, FactionOrderType::Defend},
      {7, FactionOrderType::Reserved7}, {8, FactionOrderType::Scout},     {-1, FactionOrderType::Scout},
      {INT_MIN, FactionOrderType::Scout}, {INT_MAX, FactionOrderType::Scout},
  };
  for (const auto& c : cases) EXPECT_EQ(factionOrderTypeFromInt(c.stored), c.expected) << c.stored;
}

TEST(FactionBudget, StrategicMoneyPrefersAPositiveStrategicTreasury) {
  const struct {
    double strategic, treasury, expected;
  } cases[] = {
      {0, 1000, 1000}, {-50, 200, 200}, {300, 200, 300}, {300, -200, 300},
      {0, 0, 0},       {-5, -5, 0},     {std::numeric_limits<double>::quiet_NaN(), 7, 7},
  };
  for (const auto& c : cases) {
    Faction f("F");
    f.strategicTreasury = c.strategic;
    f.treasury = c.treasury;
    EXPECT_EQ(factionStrategicTreasury(f), c.expected) << c.strategic << " " << c.treasury;
  }
}

// Plans the faction and checks the shares against the expected weights.
void expectPlan(const Faction& f, double money, double wFleet, double wShares, double wExpansion) {
  const FactionBudgetPlan p = computeFactionBudgetPlan(f);
  // Each share is money times its weight over the sum of the weights; with 1000 and weights 1.75,
  // 1.45 and 1.375 (sum 4.575), the fleet gets 1750 / 4.575 ≈ 382.5.
  const double total = wFleet + wShares + wExpansion;
  EXPECT_NEAR(p.fleet, money * wFleet / total, 1e-9);
  EXPECT_NEAR(p.shares, money * wShares / total, 1e-9);
  EXPECT_NEAR(p.expansion, money * wExpansion / total, 1e-9);
  // The three shares must add back to the whole amount, so nothing is lost or made up in the
  // split.
  EXPECT_NEAR(p.fleet + p.shares + p.expansion, money, 1e-9);
}

TEST(FactionBudget, DefaultDispositionsSplitTheTreasuryByTheirWeights) {
  Faction f("F");
  f.treasury = 1000.0;
  // Default traits of 0.5 with no pressures give weights 1.75, 1.45 and 1.375, so 1000 splits into
  // about 382.5, 316.9 and 300.5.
  expectPlan(f, 1000.0, 1.75, 1.45, 1.375);
  const FactionBudgetPlan p = computeFactionBudgetPlan(f);
  EXPECT_NEAR(p.fleet, 382.5, 0.05);
  EXPECT_NEAR(p.shares, 316.9, 0.05);
  EXPECT_NEAR(p.expansion, 300.5, 0.05);
}

TEST(FactionBudget, WeightsFollowThreatsClampsAndTheFloor) {
  struct Case {
    const char* what;
    double aggression, boldness, traderShare, expansion, defenseDrive;
    double tension, border, threat, friendship;
    double wFleet, wShares, wExpansion;
  };
  // Every case splits the 500 of the strategic treasury; in the floor case the weights sum to
  // 2.75, so the fleet gets 500 × 2.6 / 2.75 ≈ 472.7.
  const Case cases[] = {
      {"threat only", 0, 0, 0, 0, 0, 0, 0, 1, 0, 1.7, 0.25, 0.15},
      // Traits above 1 count as 1 and negative levels count as 0.
      {"clamped", 5, 1, -2, 1, 1, -1, -1, -1, -1, 2.9, 0.9, 2.15},
      {"friendly trader", 0, 0, 1, 0, 0, 0, 0, 0, 1, 0.6, 3.1, 0.6},
      {"tension", 0, 0, 0, 0, 0, 1, 0, 0, 0, 0.35, 0.6, 0.6},
      // Expansion weight 0.6 - 0.45 - 0.25 = -0.1 is raised to 0.05.
      {"floor", 0, 0, 0, 0, 0, 0, 1, 1, 0, 2.6, 0.1, 0.05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Faction f("F");
    f.strategicTreasury = 500.0;
    f.treasury = 99999.0;  // ignored while the strategic treasury is positive
    f.aggression = c.aggression;
    f.boldness = c.boldness;
    f.traderShare = c.traderShare;
    f.expansion = c.expansion;
    f.defenseDrive = c.defenseDrive;
    f.tension = c.tension;
    f.borderPressure = c.border;
    f.threat = c.threat;
    f.friendship = c.friendship;
    expectPlan(f, 500.0, c.wFleet, c.wShares, c.wExpansion);
  }
}

// With the strategic treasury at -3 and the treasury at 0 or below, there is no money, so the plan
// is all zeros, and normalising overwrites the stale budgets 12, 13 and 14 with them.
TEST(FactionBudget, NoMoneyPlansNothing) {
  for (double treasury : {0.0, -10.0}) {
    Faction f("Broke");
    f.treasury = treasury;
    f.strategicTreasury = -3.0;
    f.fleetBudget = 12.0;
    f.shareBudget = 13.0;
    f.expansionReserve = 14.0;
    const FactionBudgetPlan p = computeFactionBudgetPlan(f);
    EXPECT_EQ(p.fleet, 0.0);
    EXPECT_EQ(p.shares, 0.0);
    EXPECT_EQ(p.expansion, 0.0);
    normalizeFactionStrategicFields(f);
    EXPECT_EQ(f.fleetBudget, 0.0);
    EXPECT_EQ(f.shareBudget, 0.0);
    EXPECT_EQ(f.expansionReserve, 0.0);
  }
}

// Traits go to 0..1, tension -3 becomes -1 and border pressure 2 becomes 1, while threat 0.4 and
// friendship -0.6 stay as they are.
TEST(FactionBudget, NormalisingClampsFieldsAndStoresThePlan) {
  Faction f("F");
  f.treasury = 800.0;
  f.aggression = -0.3;
  f.boldness = 1.8;
  f.traderShare = 0.25;
  f.expansion = 7.0;
  f.defenseDrive = -1.0;
  f.tension = -3.0;
  f.borderPressure = 2.0;
  f.threat = 0.4;
  f.friendship = -0.6;
  f.armsLevel = 9.0;
  normalizeFactionStrategicFields(f);
  EXPECT_EQ(f.aggression, 0.0);
  EXPECT_EQ(f.boldness, 1.0);
  EXPECT_EQ(f.traderShare, 0.25);
  EXPECT_EQ(f.expansion, 1.0);
  EXPECT_EQ(f.defenseDrive, 0.0);
  EXPECT_EQ(f.tension, -1.0);
  EXPECT_EQ(f.borderPressure, 1.0);
  EXPECT_EQ(f.threat, 0.4);
  EXPECT_EQ(f.friendship, -0.6);
  EXPECT_EQ(f.armsLevel, 9.0);  // not a disposition
  // The plan computed after normalising matches the stored budgets, so normalising plans from the
  // clamped values; 800 × 1.94 / 4.62 ≈ 335.9 goes to the fleet.
  const FactionBudgetPlan p = computeFactionBudgetPlan(f);
  EXPECT_EQ(f.fleetBudget, p.fleet);
  EXPECT_EQ(f.shareBudget, p.shares);
  EXPECT_EQ(f.expansionReserve, p.expansion);
  // fleet 0.6 + 0.9 + 0.44 = 1.94; shares 0.6 + 0.35 + 0.3 - 0.14 - 0.15 = 0.96;
  // expansion 0.6 + 1.3 + 0.25 - 0.18 - 0.25 = 1.72.
  expectPlan(f, 800.0, 1.94, 0.96, 1.72);
}

// Bands by relation: up to -96 is 0, -95 to -48 is 1, -47 to -17 is 2, -16 to 16 is 3, 17 to 79 is
// 4, and 80 or more is 5.
TEST(FactionRelations, BandsChangeAtTheirThresholds) {
  const struct {
    int relation, band;
  } cases[] = {
      {INT_MIN, 0}, {-128, 0}, {-96, 0}, {-95, 1}, {-48, 1}, {-47, 2}, {-17, 2}, {-16, 3}, {0, 3},
      {16, 3},      {17, 4},   {79, 4},  {80, 5},  {128, 5}, {INT_MAX, 5},
  };
  for (const auto& c : cases) EXPECT_EQ(classifyFactionRelationTension(c.relation), c.band) << c.relation;
}

// The cases fit (128 - relation) / 256 held to 0..1: 0 gives 0.5, -64 gives 0.75, 127 gives 1/256,
// and anything past ±128 stays at the bound.
TEST(FactionRelations, TensionRunsFromOneAtWarToZeroAtAlliance) {
  const struct {
    int relation;
    double tension;
  } cases[] = {
      {INT_MIN, 1.0}, {-129, 1.0}, {-128, 1.0}, {-64, 0.75}, {0, 0.5},
      {64, 0.25},     {127, 1.0 / 256.0}, {128, 0.0}, {500, 0.0}, {INT_MAX, 0.0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(factionRelationTension01(c.relation), c.tension) << c.relation;
}

}  // namespace
