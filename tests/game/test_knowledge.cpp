#include <gtest/gtest.h>

#include <cmath>

#include "game/knowledge.h"
#include "game/signals.h"
#include "signal_world.h"

namespace {

using testworld::addAgent;
using testworld::makeWorld;

// Three stars in a row; faction 0 at star 0, faction 1 at star 1.
Game knowledgeLineWorld() { return makeWorld({{0, 0, 0}, {4, 0, 0}, {9, 0, 0}}, 2); }

std::vector<double> filled(double v, size_t n = elementCount()) { return std::vector<double>(n, v); }

TEST(KnowledgeTables, NewerWinsAndEqualTimesOverwrite) {
  Game g = knowledgeLineWorld();
  g.applyOwnerKnowledge(0, 2, 1, 10.0, false);
  g.applyOwnerKnowledge(0, 2, -1, 9.5, true);  // older: ignored
  EXPECT_EQ(g.factionKnownOwner(0, 2), 1);
  EXPECT_FALSE(g.factionStarKnowledge[2].firsthand);
  g.applyOwnerKnowledge(0, 2, -1, 10.0, true);  // equal: overwrites, firsthand turns on
  EXPECT_EQ(g.factionKnownOwner(0, 2), -1);
  EXPECT_TRUE(g.factionStarKnowledge[2].firsthand);
  g.applyOwnerKnowledge(0, 2, 1, 11.0, false);
  EXPECT_TRUE(g.factionStarKnowledge[2].firsthand);  // never cleared

  g.applyMarketKnowledge(0, 2, filled(5.0), filled(2.0), filled(0.5), 10.0);
  g.applyMarketKnowledge(0, 2, filled(6.0), {}, {}, 9.0);
  EXPECT_EQ(g.factionKnownPrice(0, 2, 7), 5.0);
  g.applyMarketKnowledge(0, 2, filled(6.0), {}, {}, 10.0);
  EXPECT_EQ(g.factionKnownPrice(0, 2, 7), 6.0);
  EXPECT_EQ(g.factionKnownSupplyPressure(0, 2, 7), 2.0);  // no supply list: kept
  EXPECT_EQ(g.factionMarketKnowledge[2].meanSupplyPressure, 1.0);
  g.applyMarketKnowledge(0, 2, {}, {}, {}, 20.0);  // no prices: nothing
  EXPECT_EQ(g.factionMarketKnowledge[2].time, 10.0);

  // Bad indices are ignored.
  g.applyOwnerKnowledge(2, 0, 1, 1.0, true);
  g.applyOwnerKnowledge(0, 3, 1, 1.0, true);
  EXPECT_EQ(g.factionStarKnowledge.size(), 6u);
}

TEST(KnowledgeTables, ShortReportsUpdateOnlyTheCoveredElements) {
  Game g = knowledgeLineWorld();
  g.applyMarketKnowledge(1, 0, filled(5.0), filled(2.0), filled(3.0), 1.0);
  g.applyMarketKnowledge(1, 0, filled(7.0, 10), filled(4.0, 4), filled(6.0, 200), 2.0);
  const struct {
    int element;
    double price, supply, demand;
  } cases[] = {
      {0, 7.0, 4.0, 6.0},
      {3, 7.0, 4.0, 6.0},
      {4, 7.0, 2.0, 6.0},
      {9, 7.0, 2.0, 6.0},
      {10, 5.0, 2.0, 3.0},  // beyond the prices: the demand list reaches but is not used
      {117, 5.0, 2.0, 3.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(g.factionKnownPrice(1, 0, c.element), c.price) << c.element;
    EXPECT_EQ(g.factionKnownSupplyPressure(1, 0, c.element), c.supply) << c.element;
    EXPECT_EQ(g.factionKnownDemandPressure(1, 0, c.element), c.demand) << c.element;
  }
  EXPECT_EQ(g.factionMarketKnowledge[1 * 3 + 0].meanSupplyPressure, 4.0);
  // A first short report leaves the defaults beyond it.
  g.applyMarketKnowledge(0, 1, filled(7.0, 2), filled(4.0, 1), {}, 2.0);
  EXPECT_EQ(g.knownPriceEntry(0, 1, 2), 0.0);
  EXPECT_EQ(g.knownSupplyEntry(0, 1, 1), 1.0);
  EXPECT_EQ(g.knownDemandEntry(0, 1, 0), 1.0);
  EXPECT_EQ(g.factionKnownPrice(0, 1, 118), 0.0);
  // Full rows, as the save file writes them.
  const std::vector<double> row = g.knownPriceRow(0, 1);
  ASSERT_EQ(row.size(), elementCount());
  EXPECT_EQ(row[1], 7.0);
  EXPECT_EQ(row[2], 0.0);
  EXPECT_EQ(g.knownSupplyRow(0, 1)[0], 4.0);
  EXPECT_EQ(g.knownDemandRow(1, 0)[10], 3.0);
  EXPECT_EQ(g.knownDemandRow(5, 0), std::vector<double>(elementCount(), 1.0));
}

TEST(KnowledgeTables, SeedingOverwritesWhateverItsTimeAndSharesLivePayloads) {
  Game g = knowledgeLineWorld();
  g.time = 3.0;
  g.applyOwnerKnowledge(0, 1, -1, 50.0, true);
  g.seedFactionKnowledge(0, 0, 4.0);  // stars 0 and 1 (exactly 4 ly)
  EXPECT_EQ(g.factionKnownOwner(0, 1), 1);
  EXPECT_EQ(g.factionStarKnowledge[1].time, 3.0);
  EXPECT_TRUE(g.factionStarKnowledge[1].firsthand);  // left as it was
  EXPECT_FALSE(g.factionKnowsOwner(0, 2));
  EXPECT_TRUE(g.factionKnowsMarket(0, 1));
  EXPECT_EQ(g.factionKnownPrice(0, 1, 5), g.markets[1].prices[5]);
  EXPECT_DOUBLE_EQ(g.factionKnownSupplyPressure(0, 1, 5), marketSupplyPressureSnapshot(g.markets[1])[5]);
  // Two factions that saw the same market hold one copy of its lists.
  g.seedFactionKnowledge(1, 1, 0.0);
  EXPECT_TRUE(g.knownPrices[0 * 3 + 1].sharesStorageWith(g.knownPrices[1 * 3 + 1]));

  g.playerFaction = 1;
  g.seedPlayerKnowledge(2, 5.0);
  EXPECT_TRUE(g.playerKnowledge[1].known);
  EXPECT_EQ(g.playerKnowledge[2].owner, -1);
  EXPECT_FALSE(g.playerKnowledge[0].known);
}

TEST(KnowledgeTables, PressureSnapshots) {
  Market m;
  m.prices = {1.0, 2.0, 3.0};
  m.stock = {Resource("H", 9.0), Resource("He", 0.0)};
  m.reserve = {Resource("H", 4.0)};
  m.production = {0.1};
  m.demandRate = {0.05, 0.0, 1.0};
  const std::vector<double> supply = marketSupplyPressureSnapshot(m);
  const std::vector<double> demand = marketDemandPressureSnapshot(m);
  ASSERT_EQ(supply.size(), 3u);
  EXPECT_DOUBLE_EQ(supply[0], (9.0 + 7.0 + 1.0) / (4.0 + 4.0 + 1.0));
  EXPECT_DOUBLE_EQ(demand[0], (4.0 + 4.0 + 1.0) / (9.0 + 7.0 + 1.0));
  EXPECT_EQ(supply[1], 1.0);
  EXPECT_DOUBLE_EQ(demand[2], 81.0);
  EXPECT_TRUE(marketSupplyPressureSnapshot(Market{}).empty());
}

TEST(KnowledgeObserve, FirstSurveyPaysResearchOnce) {
  Game g = knowledgeLineWorld();
  g.playerFaction = 1;
  g.playerAgent = addAgent(g, "player", 1, 2);
  g.observeStar(2);
  EXPECT_EQ(g.researchPoints, 3.0);
  ASSERT_EQ(g.researchLean.size(), 7u);
  EXPECT_EQ(g.researchLean[0], 3.0);
  EXPECT_TRUE(g.factionStarKnowledge[1 * 3 + 2].firsthand);
  g.time = 1.0;
  g.observeStar(2);
  EXPECT_EQ(g.researchPoints, 3.0);
  // A market the faction learnt from a report pays nothing on arrival.
  g.applyMarketKnowledge(1, 0, filled(1.0), {}, {}, 0.5);
  g.observeStar(0);
  EXPECT_EQ(g.researchPoints, 3.0);
  // A market without prices is never recorded, so it never pays.
  g.markets[1].prices.clear();
  for (int i = 0; i < 3; ++i) g.observeStar(1);
  EXPECT_EQ(g.researchPoints, 3.0);
  EXPECT_FALSE(g.factionKnowsMarket(1, 1));
  // Without a player faction nothing is observed and nothing paid.
  g.playerFaction = -1;
  g.observeStar(2);
  EXPECT_EQ(g.researchPoints, 3.0);
}

TEST(KnowledgeObserve, AbsorbingReportsAndMirroringToThePlayer) {
  Game g = knowledgeLineWorld();
  g.playerFaction = 1;
  SignalPacket owner;
  owner.type = SignalType::OwnerReport;
  owner.addresseeFaction = 1;
  owner.subjectStar = 2;
  owner.reportedOwner = 0;
  owner.sentTime = 4.0;
  mergeSignalAtStar(g, 0, owner);
  SignalPacket market = owner;
  market.type = SignalType::MarketReport;
  market.prices = filled(8.0);
  mergeSignalAtStar(g, 0, market);
  SignalPacket self = owner;
  self.subjectStar = 0;
  mergeSignalAtStar(g, 0, self);
  // The faction already knows a newer owner of star 2; the player's own
  // table does not and is brought up to date anyway.
  g.applyOwnerKnowledge(1, 2, 1, 6.0, false);
  g.playerKnowledge[2] = FactionStarKnowledge{};
  g.absorbLocalSignalsForFaction(1, 0, true);
  EXPECT_EQ(g.factionKnownOwner(1, 2), 1);
  EXPECT_EQ(g.playerKnowledge[2].owner, 0);
  EXPECT_EQ(g.playerKnowledge[2].time, 4.0);
  EXPECT_FALSE(g.playerKnowledge[2].firsthand);
  EXPECT_TRUE(g.playerKnowledge[0].firsthand);  // reported at the star itself
  EXPECT_EQ(g.factionKnownPrice(1, 2, 0), 8.0);
  EXPECT_TRUE(g.knownPrices[1 * 3 + 2].sharesStorageWith(g.signalMemory[0][1].prices));
  // Reports for another faction teach nothing.
  g.absorbLocalSignalsForFaction(0, 0, true);
  EXPECT_FALSE(g.factionKnowsOwner(0, 2));
}

TEST(KnowledgeFactionStep, SettlementsThreatAndTension) {
  Game g = knowledgeLineWorld();
  g.time = 20.0;
  auto put = [&g](int star, SignalType type, double sent, double value, double value2, int other, int dest,
                  uint64_t id) {
    SignalPacket p;
    p.type = type;
    p.addresseeFaction = 0;
    p.subjectStar = star;
    p.sentTime = sent;
    p.value = value;
    p.value2 = value2;
    p.otherFaction = other;
    p.destinationStar = dest;
    p.eventId = id;
    mergeSignalAtStar(g, star, p);
  };
  g.factions[0].strategicTreasury = 10.0;
  put(0, SignalType::Settlement, 19.0, 100.0, 0, -1, 0, 1);
  put(0, SignalType::Settlement, 19.0, -500.0, 0, -1, 0, 2);
  put(0, SignalType::Settlement, 19.0, 40.0, 0, -1, 2, 3);  // credited only at star 2
  put(0, SignalType::CombatReport, 6.0, 1800.0, 0, -1, 0, 4);
  g.setFactionRelation(0, 1, 30);
  put(0, SignalType::Diplomacy, 20.0, 0, 30.0, 1, 0, 0);  // agrees with the relation: no tension
  applyLocalFactionReports(g, 0, 0);
  EXPECT_EQ(g.factions[0].strategicTreasury, 0.0);  // 10 + 100 - 500, floored
  EXPECT_NEAR(g.factions[0].threat, std::exp(-1.0), 1e-12);
  EXPECT_EQ(g.factions[0].tension, 0.0);
  g.factions[0].strategicTreasury = 5.0;
  applyLocalFactionReports(g, 0, 0);
  EXPECT_EQ(g.factions[0].strategicTreasury, 5.0);  // each settlement credited once

  put(1, SignalType::Diplomacy, 20.0, 0, -128.0, 1, 1, 0);
  put(1, SignalType::CombatReport, 20.0, 450.0, 0, -1, 1, 5);
  applyLocalFactionReports(g, 0, 1);
  EXPECT_EQ(g.factions[0].tension, 1.0);  // differs by 158: at most 1
  EXPECT_EQ(g.factions[0].threat, 0.5);  // 450 / 900, fresh, beats e^-1
}

// ---- queries ----------------------------------------------------------------

TEST(KnowledgeQueries, ThreeSources) {
  Game g = knowledgeLineWorld();
  g.time = 30.0;
  // Tables: faction 0 knows star 2 as of year 10.
  g.applyOwnerKnowledge(0, 2, -1, 10.0, false);
  g.applyMarketKnowledge(0, 2, filled(3.0), filled(0.5), filled(2.0), 10.0);
  // Star 1 remembers a market report about star 2 sent in year 25.
  SignalPacket r;
  r.type = SignalType::MarketReport;
  r.addresseeFaction = 0;
  r.subjectStar = 2;
  r.sentTime = 25.0;
  r.prices = filled(4.0, 50);
  r.supplyPressure = filled(0.75, 20);
  mergeSignalAtStar(g, 1, r);

  const int e = 30;  // held by the report's prices, not by its supply list
  const double live = g.markets[2].prices[e];
  const struct {
    const char* where;
    int at;
    bool knows;
    double price, age, supply;
  } cases[] = {
      {"at the star", 2, true, live, 0.0, marketSupplyPressureSnapshot(g.markets[2])[e]},
      {"report in memory", 1, true, 4.0, 5.0, 0.5},  // the supply list is too short: tables
      {"tables", 0, true, 3.0, 20.0, 0.5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(g.factionKnowsMarketAt(0, c.at, 2), c.knows) << c.where;
    EXPECT_EQ(g.factionKnownPriceAt(0, c.at, 2, e), c.price) << c.where;
    EXPECT_EQ(g.factionKnownMarketAgeAt(0, c.at, 2), c.age) << c.where;
    EXPECT_EQ(g.factionKnownSupplyPressureAt(0, c.at, 2, e), c.supply) << c.where;
  }
  EXPECT_EQ(g.factionKnownSupplyPressureAt(0, 1, 2, 3), 0.75);
  EXPECT_EQ(g.factionKnownPriceAt(0, 1, 2, 60), 3.0);  // beyond the report: tables, not an older report
  EXPECT_EQ(g.factionKnownDemandPressureAt(0, 1, 2, 3), 2.0);
  EXPECT_EQ(g.factionKnownMarketConfidenceAt(0, 2, 2, e), 1.0);
  EXPECT_DOUBLE_EQ(g.factionKnownMarketConfidenceAt(0, 1, 2, e), std::exp(-5.0 / elementTrustTime(e)));
  EXPECT_DOUBLE_EQ(g.factionKnownMarketConfidenceAt(0, 0, 2, e), std::exp(-20.0 / elementTrustTime(e)));
  EXPECT_EQ(g.factionKnownMarketConfidenceAt(1, 0, 2, e), 0.0);  // faction 1 knows nothing

  // Owners: live, then report, then tables; -1 unowned, -2 unknown.
  EXPECT_EQ(g.factionKnownOwnerAt(0, 2, 2), -1);
  EXPECT_EQ(g.factionKnownOwnerAgeAt(0, 2, 2), 0.0);
  EXPECT_EQ(g.factionKnownOwnerAt(0, 0, 2), -1);
  EXPECT_EQ(g.factionKnownOwnerAgeAt(0, 0, 2), 20.0);
  EXPECT_EQ(g.factionKnownOwnerAt(0, 0, 1), -2);
  EXPECT_FALSE(g.factionKnowsOwnerAt(0, 0, 1));
  EXPECT_EQ(g.factionKnownOwnerAgeAt(0, 0, 1), -1.0);
  SignalPacket o = r;
  o.type = SignalType::OwnerReport;
  o.reportedOwner = 1;
  mergeSignalAtStar(g, 0, o);
  EXPECT_EQ(g.factionKnownOwnerAt(0, 0, 2), 1);
  EXPECT_EQ(g.factionKnownOwnerAgeAt(0, 0, 2), 5.0);
  EXPECT_EQ(g.factionKnownOwnerAt(0, 0, 0), 0);

  // Bad arguments give neutral values.
  EXPECT_EQ(g.factionKnownPriceAt(0, 1, 2, 118), 0.0);
  EXPECT_EQ(g.factionKnownSupplyPressureAt(2, 1, 2, 0), 1.0);
  EXPECT_EQ(g.factionKnownMarketAgeAt(0, 3, 2), -1.0);
  EXPECT_EQ(g.factionKnownOwnerAt(0, -1, 2), -2);
  EXPECT_FALSE(g.factionKnowsMarketAt(0, 1, 5));
}

TEST(KnowledgeQueries, NewestReportAnswersAndAnEmptyOneFallsBack) {
  Game g = knowledgeLineWorld();
  g.time = 30.0;
  SignalPacket r;
  r.type = SignalType::MarketReport;
  r.addresseeFaction = 0;
  r.subjectStar = 2;
  r.sentTime = 20.0;
  r.eventId = 1;
  r.prices = filled(4.0);
  mergeSignalAtStar(g, 1, r);
  r.eventId = 2;
  r.sentTime = 22.0;
  r.prices = filled(6.0);
  mergeSignalAtStar(g, 1, r);
  EXPECT_EQ(g.factionKnownPriceAt(0, 1, 2, 0), 6.0);
  r.eventId = 3;
  r.sentTime = 26.0;
  r.prices = {};
  mergeSignalAtStar(g, 1, r);
  EXPECT_FALSE(g.factionKnowsMarketAt(0, 1, 2));        // falls back to the (empty) tables
  EXPECT_EQ(g.factionKnownMarketAgeAt(0, 1, 2), 4.0);   // but the age is the empty report's
  EXPECT_EQ(g.factionKnownPriceAt(0, 1, 2, 0), 0.0);    // the newest report lacks it: tables
  EXPECT_EQ(g.factionKnownMarketConfidenceAt(0, 1, 2, 0), 0.0);
  g.applyMarketKnowledge(0, 2, filled(1.0), {}, {}, 2.0);
  EXPECT_TRUE(g.factionKnowsMarketAt(0, 1, 2));
  EXPECT_DOUBLE_EQ(g.factionKnownMarketConfidenceAt(0, 1, 2, 0), std::exp(-4.0 / elementTrustTime(0)));
}

TEST(KnowledgeQueries, AgesAndTrust) {
  Game g = knowledgeLineWorld();
  g.time = 5.0;
  g.applyOwnerKnowledge(0, 1, 1, 9.0, false);  // stamped in the future
  EXPECT_EQ(g.factionKnownOwnerAge(0, 1), 0.0);
  double lowest = 100.0, highest = 0.0;
  for (int e = 0; e < static_cast<int>(elementCount()); ++e) {
    lowest = std::min(lowest, elementTrustTime(e));
    highest = std::max(highest, elementTrustTime(e));
  }
  EXPECT_GE(lowest, 4.0);
  EXPECT_LE(highest, 42.0);
  for (int e : {0, 25, 79}) {
    const ElementDefinition& d = elementDefinitions()[e];
    const double tau = 18 + 12 * d.inertness + 8 * d.structuralFitness - 10 * d.hazard - 1.4 * d.usefulness;
    EXPECT_DOUBLE_EQ(elementTrustTime(e), std::clamp(tau, 4.0, 42.0)) << e;
    g.time = 5.0 + elementTrustTime(e);
    g.applyMarketKnowledge(0, 2, filled(1.0), {}, {}, 5.0);
    EXPECT_DOUBLE_EQ(g.factionKnownMarketConfidence(0, 2, e), std::exp(-1.0)) << e;
  }
  EXPECT_EQ(g.factionKnownMarketConfidence(0, 2, -1), 0.0);
  EXPECT_EQ(g.factionKnownMarketConfidence(1, 2, 0), 0.0);
}

TEST(KnowledgeQueries, DoubtfulAgesLeaveTooLittleConfidenceToTrade) {
  // Past its doubtful age no known price of an element is trusted enough to
  // trade on, seen from the star itself or from another; a little before it
  // every one still is, so the age is no loose guess.
  Game g = knowledgeLineWorld();
  g.applyMarketKnowledge(0, 2, filled(1.0), {}, {}, 0.0);
  const std::vector<double>& doubtful = elementDoubtfulAges();
  ASSERT_EQ(doubtful.size(), elementCount());
  for (int e = 0; e < static_cast<int>(elementCount()); ++e) {
    const double age = doubtful[static_cast<size_t>(e)];
    for (double at : {age, std::nextafter(age, 1e300), 1.5 * age}) {
      g.time = at;
      EXPECT_LE(g.factionKnownMarketConfidence(0, 2, e), LEAST_TRADED_CONFIDENCE) << e << " at " << at;
      EXPECT_LE(g.factionKnownMarketConfidenceAt(0, 1, 2, e), LEAST_TRADED_CONFIDENCE) << e << " at " << at;
    }
    g.time = 0.9999 * age;
    EXPECT_GT(g.factionKnownMarketConfidence(0, 2, e), LEAST_TRADED_CONFIDENCE) << e;
    EXPECT_GT(g.factionKnownMarketConfidenceAt(0, 1, 2, e), LEAST_TRADED_CONFIDENCE) << e;
  }
}

TEST(KnowledgeQueries, PlayerDockedAndInTransit) {
  Game g = knowledgeLineWorld();
  g.time = 10.0;
  g.playerFaction = 1;
  g.playerAgent = addAgent(g, "player", 1, 0);
  const int other = addAgent(g, "trader", 0, 0);
  const int away = addAgent(g, "trader", 0, 2);
  // The player's own table knows star 2's owner; the faction table does not.
  g.playerKnowledge[2] = FactionStarKnowledge{true, 0, 4.0, false};
  g.applyMarketKnowledge(1, 2, filled(2.0), {}, {}, 8.0);

  // Docked at star 0.
  EXPECT_TRUE(g.playerAtStar(0));
  EXPECT_TRUE(g.playerCanSeeAgent(other));
  EXPECT_FALSE(g.playerCanSeeAgent(away));
  EXPECT_EQ(g.playerVisibleAgentCount(), 2);
  EXPECT_EQ(g.playerKnownOwner(0), 0);
  EXPECT_EQ(g.playerKnownOwnerAge(0), 0.0);
  EXPECT_EQ(g.playerKnownOwner(2), 0);  // from the player's own table
  EXPECT_EQ(g.playerKnownOwnerAge(2), 6.0);
  EXPECT_EQ(g.playerKnownPrice(0, 4), g.markets[0].prices[4]);
  EXPECT_EQ(g.playerProjectedPrice(2, 4), 2.0);
  EXPECT_EQ(g.playerKnownMarketAge(2), 2.0);
  EXPECT_EQ(g.playerRouteMarketConfidence(0, 4), 1.0);
  EXPECT_EQ(g.playerKnownMarketConfidence(0, 4), 1.0);
  EXPECT_EQ(g.playerKnownSupplyPressure(0, 4), marketSupplyPressureSnapshot(g.markets[0])[4]);
  EXPECT_EQ(g.playerKnownDemandPressure(1, 4), 1.0);
  EXPECT_FALSE(g.playerKnowsMarket(1));

  // In transit: tables only.
  g.agents[g.playerAgent].ship.inTransit = true;
  EXPECT_FALSE(g.playerAtStar(0));
  EXPECT_FALSE(g.playerCanSeeAgent(other));
  EXPECT_TRUE(g.playerCanSeeAgent(g.playerAgent));
  EXPECT_EQ(g.playerVisibleAgentCount(), 1);
  EXPECT_FALSE(g.playerKnowsMarket(0));
  EXPECT_EQ(g.playerKnownPrice(0, 4), 0.0);
  EXPECT_EQ(g.playerKnownOwner(0), -2);
  EXPECT_EQ(g.playerKnownOwner(2), 0);
  EXPECT_EQ(g.playerKnownPrice(2, 4), 2.0);
  EXPECT_EQ(g.playerKnownMarketAge(2), 2.0);
  EXPECT_DOUBLE_EQ(g.playerRouteMarketConfidence(2, 4), std::exp(-2.0 / elementTrustTime(4)));
  EXPECT_EQ(g.playerRouteMarketConfidence(0, 4), 0.0);
  g.applyOwnerKnowledge(1, 2, -1, 9.0, false);
  EXPECT_EQ(g.playerKnownOwner(2), -1);  // the faction table comes first

  // Without a player faction only the player's own owner table answers.
  g.playerFaction = -1;
  EXPECT_TRUE(g.playerKnowsOwner(2));
  EXPECT_FALSE(g.playerKnowsMarket(2));
  EXPECT_EQ(g.playerKnownSupplyPressure(2, 0), 1.0);
  g.playerAgent = -1;
  EXPECT_EQ(g.playerVisibleAgentCount(), 0);
}

}  // namespace

TEST(KnowledgeQueries, ManyStarsFromOneReadingOfTheMemory) {
  // A generated world whose stars remember reports that travelled and aged:
  // the newest reports found for many subjects at once (of one type, or of
  // two in one reading), the views built on them (one star at a time, and
  // the owners of all at once) and their price arrays answer as the
  // one-star queries do.
  Game g;
  g.seed = 5;
  g.init(120);
  for (int y = 0; y < 4; ++y) g.update(1.0);
  for (int s = 0; s < g.starCount(); s += 4) g.observeMarketForFaction(1, s);
  const int n = g.starCount();
  std::vector<int> subjects = {-1, n, 3, 3};
  for (int s = 0; s < n; ++s) subjects.push_back(s);
  // Where the reports are: the first stars whose memory holds market reports.
  std::vector<int> ats = {0};
  for (int s = 0; s < n && ats.size() < 10; ++s) {
    for (const SignalMemoryRecord& r : g.signalMemory[s]) {
      if (r.type == SignalType::MarketReport && !r.prices.empty()) {
        ats.push_back(s);
        break;
      }
    }
  }
  int reports = 0, ownerReports = 0;
  for (int at : ats) {
    for (int f = -1; f <= static_cast<int>(g.factions.size()); ++f) {
      std::vector<const SignalMemoryRecord*> owners, markets;
      latestSignalMemoryRecords(g, at, SignalType::OwnerReport, f, subjects, owners);
      latestSignalMemoryRecords(g, at, SignalType::MarketReport, f, subjects, markets);
      ASSERT_EQ(owners.size(), subjects.size());
      // Both types from one reading give what each gives alone.
      std::vector<const SignalMemoryRecord*> bothOwners = {nullptr}, bothMarkets;
      const NewestRecordsOf both[] = {{SignalType::OwnerReport, &bothOwners}, {SignalType::MarketReport, &bothMarkets}};
      latestSignalMemoryRecords(g, at, f, subjects, both, 2);
      EXPECT_EQ(bothOwners, owners);
      EXPECT_EQ(bothMarkets, markets);
      std::vector<FactionOwnerView> ownerViews;
      factionOwnerViewsWith(g, f, at, subjects, owners, ownerViews);
      ASSERT_EQ(ownerViews.size(), subjects.size());
      for (size_t i = 0; i < subjects.size(); ++i) {
        const int s = subjects[i];
        const std::string where = std::to_string(at) + " " + std::to_string(f) + " " + std::to_string(s);
        EXPECT_EQ(owners[i], latestSignalMemoryRecord(g, at, SignalType::OwnerReport, f, s)) << where;
        EXPECT_EQ(markets[i], latestSignalMemoryRecord(g, at, SignalType::MarketReport, f, s)) << where;
        reports += markets[i] != nullptr ? 1 : 0;
        ownerReports += owners[i] != nullptr ? 1 : 0;
        const FactionOwnerView o = factionOwnerViewWith(g, f, at, s, owners[i]);
        const FactionOwnerView oAt = factionOwnerViewAt(g, f, at, s);
        EXPECT_EQ(o.known, oAt.known) << where;
        EXPECT_EQ(o.owner, oAt.owner) << where;
        EXPECT_EQ(o.age, oAt.age) << where;
        EXPECT_EQ(ownerViews[i].known, oAt.known) << where;
        EXPECT_EQ(ownerViews[i].owner, oAt.owner) << where;
        EXPECT_EQ(ownerViews[i].age, oAt.age) << where;
        const FactionMarketView m = factionMarketViewWith(g, f, at, s, markets[i]);
        const FactionMarketView mAt = factionMarketViewAt(g, f, at, s);
        EXPECT_EQ(m.known, mAt.known) << where;
        EXPECT_EQ(m.age, mAt.age) << where;
        EXPECT_EQ(m.report, mAt.report) << where;
        if (!m.valid || m.live) continue;
        const KnownPriceRow row = m.priceRow();
        for (int e = 0; e < static_cast<int>(elementCount()); ++e) {
          EXPECT_EQ(row.at(static_cast<size_t>(e)), mAt.price(e)) << where << " element " << e;
        }
      }
    }
  }
  EXPECT_GT(reports, 0);  // the comparison covers reports, not only the tables
  EXPECT_GT(ownerReports, 0);
}

TEST(KnowledgeQueries, OwnerLookupAnswersAsTheOneStarQueries) {
  // A generated world whose stars remember owner reports, the player docked
  // in turn at stars with such reports, a few more added by hand (two with
  // one send time and different owners: the first counts; one unsent; one of
  // a star beyond the cluster; one to another power), and in transit.
  Game g;
  g.seed = 9;
  g.init(120);
  for (int y = 0; y < 4; ++y) g.update(1.0);
  const int n = g.starCount();
  Agent& hull = g.agents[g.playerAgent];
  // The plain rules, one star at a time.
  const auto plain = [&g](int s) {
    PlayerOwnerKnowledge k;
    if (!g.validStar(s)) return k;
    const bool docked = !g.agents[g.playerAgent].ship.inTransit;
    const int at = g.agents[g.playerAgent].star;
    if (docked && g.factionKnowsOwnerAt(g.playerFaction, at, s)) return PlayerOwnerKnowledge{true, g.factionKnownOwnerAt(g.playerFaction, at, s)};
    if (g.factionKnowsOwner(g.playerFaction, s)) return PlayerOwnerKnowledge{true, g.factionKnownOwner(g.playerFaction, s)};
    if (static_cast<size_t>(s) < g.playerKnowledge.size() && g.playerKnowledge[s].known) return PlayerOwnerKnowledge{true, g.playerKnowledge[s].owner};
    return k;
  };
  // Owner reports to the player at three stars, for a tenth of the cluster
  // each, older and newer than the tables; at the first also the odd ones.
  const std::vector<int> docks = {0, 7, 33};
  for (int dock : docks) {
    for (int k = 0; k < n; k += 10) {
      SignalMemoryRecord r;
      r.type = SignalType::OwnerReport;
      r.addresseeFaction = g.playerFaction;
      r.subjectStar = (dock + k + 1) % n;
      r.sentTime = g.time - 3.0 + 0.5 * (k % 7);
      r.reportedOwner = k % 3 - 1;
      g.signalMemory[dock].push_back(r);
    }
  }
  SignalMemoryRecord extra;
  extra.type = SignalType::OwnerReport;
  extra.addresseeFaction = g.playerFaction;
  extra.subjectStar = (docks[0] + 5) % n;
  extra.sentTime = g.time + 1.0;
  extra.reportedOwner = 1;
  g.signalMemory[docks[0]].push_back(extra);
  extra.reportedOwner = 2;  // same time: the first counts
  g.signalMemory[docks[0]].push_back(extra);
  extra.sentTime = -1.0;
  extra.reportedOwner = 0;
  g.signalMemory[docks[0]].push_back(extra);
  extra.sentTime = g.time + 2.0;
  extra.subjectStar = n + 3;
  g.signalMemory[docks[0]].push_back(extra);
  extra.subjectStar = (docks[0] + 6) % n;
  extra.addresseeFaction = (g.playerFaction + 1) % static_cast<int>(g.factions.size());
  g.signalMemory[docks[0]].push_back(extra);
  for (int transit = 0; transit < 2; ++transit) {
    for (int dock : docks) {
      hull.star = dock;
      hull.ship.inTransit = transit == 1;
      const PlayerOwnerLookup lookup(g);
      for (int s = -2; s <= n; ++s) {
        const PlayerOwnerKnowledge k = lookup.at(s), want = plain(s);
        EXPECT_EQ(k.known, want.known) << dock << " " << s;
        EXPECT_EQ(k.owner, want.owner) << dock << " " << s;
        EXPECT_EQ(k.known, g.playerKnowsOwner(s)) << dock << " " << s;
        EXPECT_EQ(k.owner, g.playerKnownOwner(s)) << dock << " " << s;
      }
    }
  }
  hull.star = docks[0];
  hull.ship.inTransit = false;
  EXPECT_EQ(PlayerOwnerLookup(g).at((docks[0] + 5) % n).owner, 1);
}
