#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/signals.h"
#include "signal_world.h"
#include "world/limits.h"

namespace {

using testworld::addAgent;
using testworld::makeWorld;
using testworld::memoryCount;
using testworld::setRoutes;

// Star 0 at the origin, star 1 five light years away, star 2 twelve beyond
// star 1 (thirteen straight from star 0). Faction 2 lives at star 2; the
// route table sends 0 -> 2 through star 1.
Game relayWorld() {
  Game g = makeWorld({{0, 0, 0}, {3, 4, 0}, {3, 4, 12}}, 3);
  setRoutes(g, {{0, 2, 1}});
  return g;
}

TEST(SignalRelay, PacketTravelsOneLightYearPerYearAcrossRelays) {
  Game g = relayWorld();
  g.queueOwnerSignal(2, 0, 0);
  ASSERT_EQ(g.pendingSignals.size(), 1u);
  const SignalPacket& p = g.pendingSignals.front();
  EXPECT_EQ(p.originStar, 0);
  EXPECT_EQ(p.destinationStar, 2);
  EXPECT_EQ(p.nextStar, 1);
  EXPECT_DOUBLE_EQ(p.arrivalTime, 5.0);
  EXPECT_EQ(memoryCount(g, 0), 1u);  // the emitting star remembers at once

  const struct {
    double time;
    size_t pending;
    size_t atRelay;
    size_t atDestination;
  } steps[] = {
      {4.999998, 1, 0, 0},   // not yet within the 1e-6 horizon
      {4.9999995, 1, 1, 0},  // within it: reaches star 1, leaves for star 2
      {16.9999, 1, 1, 0},
      {17.0, 0, 1, 1},  // 5 + 12 years: delivered
  };
  for (const auto& s : steps) {
    g.time = s.time;
    g.processSignals();
    EXPECT_EQ(g.pendingSignals.size(), s.pending) << s.time;
    EXPECT_EQ(memoryCount(g, 1), s.atRelay) << s.time;
    EXPECT_EQ(memoryCount(g, 2), s.atDestination) << s.time;
  }
  const SignalMemoryRecord& r = g.signalMemory[2][0];
  EXPECT_EQ(r.sentTime, 0.0);  // the send time never changes on the way
  EXPECT_EQ(r.destinationStar, 2);
  EXPECT_EQ(r.reportedOwner, 0);
}

TEST(SignalRelay, ForwardedLegStartsAtTheTimeOfArrivalHandling) {
  Game g = relayWorld();
  g.queueOwnerSignal(2, 0, 0);
  g.time = 6.0;  // the tick came a year late
  g.processSignals();
  ASSERT_EQ(g.pendingSignals.size(), 1u);
  EXPECT_EQ(g.pendingSignals.front().legDepartTime, 6.0);
  EXPECT_DOUBLE_EQ(g.pendingSignals.front().arrivalTime, 18.0);
  EXPECT_EQ(g.pendingSignals.front().nextStar, 2);
}

TEST(SignalRelay, WithoutRouteTableThePacketFliesStraight) {
  Game g = relayWorld();
  g.routeTable.reset();
  g.queueOwnerSignal(2, 0, 0);
  ASSERT_EQ(g.pendingSignals.size(), 1u);
  EXPECT_EQ(g.pendingSignals.front().nextStar, 2);
  EXPECT_DOUBLE_EQ(g.pendingSignals.front().arrivalTime, 13.0);
  g.setRouteTable(std::vector<uint16_t>(5, 1));  // not sized to the cluster: no table either
  g.pendingSignals.clear();
  g.queueOwnerSignal(2, 1, 0);
  EXPECT_EQ(g.pendingSignals.front().nextStar, 2);
}

TEST(SignalRelay, ZeroLengthHopIsDeliveredInTheSameCall) {
  // Stars 1 and 2 coincide; the route to 2 passes through 1.
  Game g = makeWorld({{0, 0, 0}, {5, 0, 0}, {5, 0, 0}}, 3);
  setRoutes(g, {{0, 2, 1}});
  g.queueOwnerSignal(2, 0, 0);
  g.time = 5.0;
  g.processSignals();
  EXPECT_TRUE(g.pendingSignals.empty());
  EXPECT_EQ(memoryCount(g, 1), 1u);
  EXPECT_EQ(memoryCount(g, 2), 1u);
}

TEST(SignalRelay, ALoopOfZeroLengthHopsCannotHoldTheTick) {
  // Stars 1 and 3 coincide and a broken table sends each to the other on the
  // way to star 2: the packet bounces, but each call ends.
  Game g = makeWorld({{0, 0, 0}, {5, 0, 0}, {9, 0, 0}, {5, 0, 0}}, 3);
  setRoutes(g, {{0, 2, 1}, {1, 2, 3}, {3, 2, 1}});
  g.queueOwnerSignal(2, 0, 0);
  g.time = 5.0;
  g.processSignals();
  ASSERT_EQ(g.pendingSignals.size(), 1u);
  EXPECT_EQ(g.pendingSignals.front().arrivalTime, 5.0);
  EXPECT_TRUE(g.signalMemory[2].empty());
  g.processSignals();  // the next tick goes on bouncing, again within bounds
  EXPECT_EQ(g.pendingSignals.size(), 1u);
}

TEST(SignalRelay, RelayStarChoice) {
  Game g = makeWorld({{0, 0, 0}, {10, 0, 0}, {4, 0, 0}, {-4, 0, 0}, {50, 0, 0}}, 3);
  Faction& f = g.factions[1];
  f.controlled = {9, 1, 2, 3};  // 9 is not a star; 2 and 3 are equally near star 0
  EXPECT_EQ(nearestSignalRelay(g, 1, 0), 2);  // the earlier of two equal entries
  f.controlled = {};
  f.homeStar = 4;
  EXPECT_EQ(nearestSignalRelay(g, 1, 0), 4);
  f.homeStar = -1;
  EXPECT_EQ(nearestSignalRelay(g, 1, 0), 0);  // the emitting star itself
  EXPECT_EQ(nearestSignalRelay(g, 3, 0), -1);
  EXPECT_EQ(nearestSignalRelay(g, 1, 5), -1);

  // The player's faction picks up news where its ship is docked.
  g.playerFaction = 2;
  g.playerAgent = addAgent(g, "player", 2, 4);
  EXPECT_EQ(nearestSignalRelay(g, 2, 0), 4);
  g.agents[g.playerAgent].ship.inTransit = true;
  EXPECT_EQ(nearestSignalRelay(g, 2, 0), 2);  // its controlled star
}

TEST(SignalRelay, LocalReportNeverQueuedAndReachesDockedPlayerAtOnce) {
  Game g = makeWorld({{0, 0, 0}, {6, 0, 0}}, 2);
  g.playerFaction = 1;
  g.playerAgent = addAgent(g, "player", 1, 0);
  g.queueMarketSignal(1, 1, 0);  // a report about star 1 at the player's docked star
  EXPECT_TRUE(g.pendingSignals.empty());
  ASSERT_EQ(memoryCount(g, 0), 1u);
  EXPECT_TRUE(g.factionKnowsMarket(1, 1));
  EXPECT_DOUBLE_EQ(g.factionKnownPrice(1, 1, 3), g.markets[1].prices[3]);
  g.queueOwnerSignal(1, 1, 0);
  EXPECT_TRUE(g.playerKnowledge[1].known);
  EXPECT_FALSE(g.playerKnowledge[1].firsthand);
}

TEST(SignalProducers, BadArgumentsDoNothing) {
  Game g = makeWorld({{0, 0, 0}, {6, 0, 0}}, 2);
  g.markets.pop_back();  // star 1 has no market
  g.queueOwnerSignal(2, 0, 0);
  g.queueOwnerSignal(0, -1, 0);
  g.queueOwnerSignal(0, 0, 2);
  g.queueMarketSignal(0, 1, 0);
  g.queueContractSignal(-1, 5, 0, 0);
  g.queueContractSignal(0, 5, 7, 0);
  g.queueCombatSignal(0, 9, -1, -1, 1.0, 0);
  g.queueSettlementSignal(5, 0, 1.0, 0);
  g.queueDiplomacySignal(0, 0, 2, 10);
  g.queueDiplomacySignal(0, 0, -1, 10);
  EXPECT_EQ(memoryCount(g, 0) + memoryCount(g, 1), 0u);
  EXPECT_TRUE(g.pendingSignals.empty());
  EXPECT_EQ(g.nextSignalId, 1u);
}

TEST(SignalProducers, FilledFields) {
  Game g = makeWorld({{0, 0, 0}, {6, 0, 0}}, 2);
  g.time = 3.0;
  Contract c;
  c.id = 42;
  c.type = ContractType::Scout;
  c.issuerFaction = 1;
  c.originStar = 0;
  c.targetStar = 1;
  c.reward = 900.0;
  c.takerAgent = 7;
  g.contracts.push_back(c);

  g.queueContractSignal(0, 42, 0, -5);  // bad subject: the emitting star
  g.queueContractSignal(0, 77, 0, 1);   // no such contract: still reported
  g.queueDiplomacySignal(0, 0, 1, -40);
  const int victim = addAgent(g, "trader", 1, 0);
  g.agents[victim].ship.cargo.emplace_back(elementDefinitions()[2].symbol, 4.0);
  const int attacker = addAgent(g, "pirate", 0, 0);
  g.queueCombatSignal(0, 0, attacker, victim, 12.5, 0);
  g.queueSettlementSignal(0, 0, -30.0, 0);

  const auto& mem = g.signalMemory[0];
  ASSERT_EQ(mem.size(), 5u);  // faction 0 lives at star 0: nothing travels
  EXPECT_TRUE(g.pendingSignals.empty());
  EXPECT_EQ(mem[0].subjectStar, 0);
  EXPECT_EQ(mem[0].actorFaction, 1);
  EXPECT_EQ(mem[0].contract.type, 2);
  EXPECT_EQ(mem[0].contract.reward, 900.0);
  EXPECT_EQ(mem[0].contract.taker, 7);
  EXPECT_EQ(mem[1].actorFaction, 0);  // the addressee stands in for the issuer
  EXPECT_EQ(mem[1].contractId, 77);
  EXPECT_EQ(mem[1].contract.target, -1);
  EXPECT_EQ(mem[2].type, SignalType::Diplomacy);
  EXPECT_EQ(mem[2].otherFaction, 1);
  EXPECT_EQ(mem[2].value2, -40.0);
  EXPECT_EQ(mem[3].type, SignalType::CombatReport);
  EXPECT_EQ(mem[3].eventId, 1u);
  EXPECT_EQ(mem[3].actorFaction, 0);
  EXPECT_EQ(mem[3].otherFaction, 1);
  EXPECT_EQ(mem[3].value, 12.5);
  EXPECT_DOUBLE_EQ(mem[3].value2, 4.0 * g.markets[0].prices[2]);
  EXPECT_EQ(mem[4].eventId, 2u);
  EXPECT_EQ(mem[4].value, -30.0);
  EXPECT_EQ(mem[4].sentTime, 3.0);
  EXPECT_EQ(g.nextSignalId, 3u);
}

// An id is never 0 and never wraps round: at the top of the counter there
// are no ids left, and a report goes out without one (0) rather than share
// an older report's id.
TEST(SignalProducers, EventIdsAreNeverZeroAndStopAtTheTop) {
  Game g;
  const struct {
    uint64_t counter;
    uint64_t id;
    uint64_t after;
  } cases[] = {
      {0, 1, 2},
      {1, 1, 2},
      {41, 41, 42},
      {SIGNAL_ID_LIMIT - 1, SIGNAL_ID_LIMIT - 1, SIGNAL_ID_LIMIT},
      {SIGNAL_ID_LIMIT, 0, SIGNAL_ID_LIMIT},
  };
  for (const auto& c : cases) {
    g.nextSignalId = c.counter;
    EXPECT_EQ(g.takeSignalEventId(), c.id) << c.counter;
    EXPECT_EQ(g.nextSignalId, c.after) << c.counter;
  }
}

// A pending owner report of faction 0 about star 3 on a leg toward star 1.
SignalPacket pendingOwner(double sent, double arrival, int subject = 3) {
  SignalPacket p;
  p.type = SignalType::OwnerReport;
  p.addresseeFaction = 0;
  p.destinationStar = 1;
  p.nextStar = 1;
  p.subjectStar = subject;
  p.sentTime = sent;
  p.arrivalTime = arrival;
  return p;
}

TEST(SignalQueueRule, DuplicatesOfTheSameReport) {
  const struct {
    const char* what;
    double sent, arrival;
    int subject;
    size_t queued;
    double frontSent;
  } cases[] = {
      {"newer, no later: replaces", 2.0, 10.0, 3, 1, 2.0},
      {"newer, sooner: replaces", 2.0, 9.0, 3, 1, 2.0},
      {"no newer, no sooner: dropped", 1.0, 10.0, 3, 1, 1.0},
      {"older, later: dropped", 0.5, 11.0, 3, 1, 1.0},
      {"newer but later: both", 2.0, 11.0, 3, 2, 1.0},
      {"older but sooner: both", 0.5, 9.0, 3, 2, 0.5},
      {"equal within 1e-6: dropped", 1.0000005, 10.0000005, 3, 1, 1.0},
      {"other subject: both", 1.0, 10.0, 4, 2, 1.0},
  };
  for (const auto& c : cases) {
    Game g;
    EXPECT_TRUE(enqueuePendingSignal(g, pendingOwner(1.0, 10.0)));
    enqueuePendingSignal(g, pendingOwner(c.sent, c.arrival, c.subject));
    EXPECT_EQ(g.pendingSignals.size(), c.queued) << c.what;
    EXPECT_EQ(g.pendingSignals.front().sentTime, c.frontSent) << c.what;
  }
}

TEST(SignalQueueRule, EventIdsDecideForCombatAndSettlement) {
  Game g;
  SignalPacket a = pendingOwner(1.0, 10.0);
  a.type = SignalType::CombatReport;
  enqueuePendingSignal(g, a);
  enqueuePendingSignal(g, a);  // id 0: never taken for a duplicate
  EXPECT_EQ(g.pendingSignals.size(), 2u);
  a.eventId = 7;
  enqueuePendingSignal(g, a);
  a.subjectStar = 9;  // same event, other subject: still the same report
  enqueuePendingSignal(g, a);
  EXPECT_EQ(g.pendingSignals.size(), 3u);
  a.nextStar = 2;  // another leg
  enqueuePendingSignal(g, a);
  EXPECT_EQ(g.pendingSignals.size(), 4u);
  // An owner report with an id matches only the same id.
  SignalPacket o = pendingOwner(1.0, 10.0);
  enqueuePendingSignal(g, o);
  o.eventId = 5;
  enqueuePendingSignal(g, o);
  EXPECT_EQ(g.pendingSignals.size(), 6u);
}

TEST(SignalQueueRule, ScanRunsInQueueOrderAndRemovalsBeforeADropStay) {
  // Two copies of one report can only sit side by side in a loaded queue.
  const SignalPacket older = pendingOwner(1.0, 5.0);
  const SignalPacket newer = pendingOwner(3.0, 5.0);
  const SignalPacket middle = pendingOwner(2.0, 5.0);
  Game g;
  g.pendingSignals.assign({older, newer});
  EXPECT_FALSE(enqueuePendingSignal(g, middle));  // removes the older copy, then meets the newer
  ASSERT_EQ(g.pendingSignals.size(), 1u);
  EXPECT_EQ(g.pendingSignals.front().sentTime, 3.0);

  g.pendingSignals.assign({newer, older});
  EXPECT_FALSE(enqueuePendingSignal(g, middle));  // dropped before it reaches the older copy
  std::vector<SignalPacket> q = g.pendingSignals.toVector();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].sentTime, 3.0);
  EXPECT_EQ(q[1].sentTime, 1.0);
}

TEST(SignalQueueRule, OrderOfEqualArrivals) {
  Game g;
  enqueuePendingSignal(g, pendingOwner(1.0, 10.0, 1));
  enqueuePendingSignal(g, pendingOwner(1.0, 4.0, 2));
  enqueuePendingSignal(g, pendingOwner(1.0, 10.0, 3));  // ahead of the older one with the same arrival
  enqueuePendingSignal(g, pendingOwner(1.0, 12.0, 4));
  std::vector<int> subjects;
  for (const SignalPacket& p : g.pendingSignals) subjects.push_back(p.subjectStar);
  EXPECT_EQ(subjects, (std::vector<int>{2, 3, 1, 4}));

  // A loaded queue: placed by arrival time, and packets with equal arrival
  // times keep the order of the list, whatever their send times and subjects
  // (the save file lists the queue in its own order).
  const std::vector<SignalPacket> loaded = {pendingOwner(2.0, 5.0, 8), pendingOwner(1.0, 5.0, 9),
                                            pendingOwner(1.0, 5.0, 7), pendingOwner(0.0, 3.0, 6)};
  g.pendingSignals.assign(loaded);
  subjects.clear();
  for (const SignalPacket& p : g.pendingSignals) subjects.push_back(p.subjectStar);
  EXPECT_EQ(subjects, (std::vector<int>{6, 8, 9, 7}));
  enqueuePendingSignal(g, pendingOwner(9.0, 5.0, 5));
  EXPECT_EQ(g.pendingSignals.toVector()[1].subjectStar, 5);
}

TEST(SignalQueueRule, CopiesKeepTheirOwnIndex) {
  Game a;
  enqueuePendingSignal(a, pendingOwner(1.0, 10.0));
  Game b;
  b = a;
  a.pendingSignals.clear();
  enqueuePendingSignal(b, pendingOwner(2.0, 9.0));  // still finds the copied packet
  ASSERT_EQ(b.pendingSignals.size(), 1u);
  EXPECT_EQ(b.pendingSignals.front().sentTime, 2.0);
}

// ---- memory ---------------------------------------------------------------

SignalPacket ownerAbout(int subject, double sent) {
  SignalPacket p = pendingOwner(sent, sent, subject);
  return p;
}

TEST(SignalMemory, FullListOverwritesTheOldestRecord) {
  Game g = makeWorld({{0, 0, 0}, {1, 0, 0}}, 1);
  for (int i = 0; i < 24; ++i) mergeSignalAtStar(g, 0, ownerAbout(100 + i, i == 5 || i == 9 ? 0.5 : 1.0 + i));
  ASSERT_EQ(memoryCount(g, 0), 24u);
  mergeSignalAtStar(g, 0, ownerAbout(500, 40.0));
  ASSERT_EQ(memoryCount(g, 0), 24u);
  EXPECT_EQ(g.signalMemory[0][5].subjectStar, 500);  // the first of the two oldest
  EXPECT_EQ(g.signalMemory[0][9].subjectStar, 109);
  mergeSignalAtStar(g, 0, ownerAbout(501, 40.0));
  EXPECT_EQ(g.signalMemory[0][9].subjectStar, 501);
  EXPECT_LE(g.signalMemory[0].capacity(), 24u);
}

TEST(SignalMemory, OlderCopyLeavesTheRecordAndEqualRefreshes) {
  Game g = makeWorld({{0, 0, 0}}, 1);
  SignalPacket p = ownerAbout(0, 5.0);
  p.reportedOwner = 1;
  mergeSignalAtStar(g, 0, p);
  p.sentTime = 4.0;
  p.reportedOwner = 2;
  mergeSignalAtStar(g, 0, p);
  EXPECT_EQ(g.signalMemory[0][0].reportedOwner, 1);
  p.sentTime = 5.0;
  mergeSignalAtStar(g, 0, p);
  EXPECT_EQ(g.signalMemory[0][0].reportedOwner, 2);
  EXPECT_EQ(memoryCount(g, 0), 1u);
}

TEST(SignalMemory, SettlementsAndConsumedFlag) {
  Game g = makeWorld({{0, 0, 0}}, 1);
  SignalPacket s = ownerAbout(0, 1.0);
  s.type = SignalType::Settlement;
  s.value = 10.0;
  mergeSignalAtStar(g, 0, s);
  mergeSignalAtStar(g, 0, s);
  EXPECT_EQ(memoryCount(g, 0), 2u);  // no ids: never the same settlement
  s.eventId = 9;
  mergeSignalAtStar(g, 0, s);
  g.signalMemory[0][2].consumed = true;
  s.sentTime = 2.0;
  mergeSignalAtStar(g, 0, s);
  ASSERT_EQ(memoryCount(g, 0), 3u);
  EXPECT_TRUE(g.signalMemory[0][2].consumed);
  EXPECT_EQ(g.signalMemory[0][2].sentTime, 2.0);
  // Any other report written over a consumed settlement starts unconsumed.
  SignalPacket other = ownerAbout(0, 3.0);
  other.eventId = 9;
  fillSignalMemoryRecord(g.signalMemory[0][2], other);
  EXPECT_FALSE(g.signalMemory[0][2].consumed);
}

TEST(SignalMemory, CombatMatchesOnAgentsAndMarketMeansOnlyFromLists) {
  Game g = makeWorld({{0, 0, 0}}, 1);
  SignalPacket c = ownerAbout(0, 1.0);
  c.type = SignalType::CombatReport;
  c.attackerAgent = 1;
  c.victimAgent = 2;
  mergeSignalAtStar(g, 0, c);
  c.victimAgent = 3;
  mergeSignalAtStar(g, 0, c);
  c.victimAgent = 2;
  c.sentTime = 2.0;
  mergeSignalAtStar(g, 0, c);
  ASSERT_EQ(memoryCount(g, 0), 2u);
  EXPECT_EQ(g.signalMemory[0][0].sentTime, 2.0);

  SignalPacket m = ownerAbout(0, 1.0);
  m.type = SignalType::MarketReport;
  m.prices = {5.0, 6.0};
  mergeSignalAtStar(g, 0, m);
  EXPECT_EQ(g.signalMemory[0][2].meanSupplyPressure, 1.0);
  m.supplyPressure = {2.0, 4.0};
  m.sentTime = 2.0;
  mergeSignalAtStar(g, 0, m);
  EXPECT_EQ(g.signalMemory[0][2].meanSupplyPressure, 3.0);
  m.supplyPressure = {};
  m.sentTime = 3.0;
  mergeSignalAtStar(g, 0, m);
  EXPECT_EQ(g.signalMemory[0][2].meanSupplyPressure, 3.0);  // kept
  EXPECT_EQ(g.signalMemory[0][2].meanDemandPressure, 1.0);
  EXPECT_TRUE(g.signalMemory[0][2].supplyPressure.empty());
}

TEST(SignalMemory, MemoryOfTheWrongSizeIsRebuiltAndLatestRecordWins) {
  Game g = makeWorld({{0, 0, 0}, {2, 0, 0}}, 1);
  g.signalMemory.assign(7, {});
  mergeSignalAtStar(g, 1, ownerAbout(0, 1.0));
  EXPECT_EQ(g.signalMemory.size(), 2u);
  mergeSignalAtStar(g, 5, ownerAbout(0, 1.0));  // not a star: nothing

  SignalPacket a = ownerAbout(0, 4.0);
  a.type = SignalType::MarketReport;
  a.prices = {1.0};
  a.addresseeFaction = 0;
  a.eventId = 1;  // two market reports kept apart by their ids
  mergeSignalAtStar(g, 0, a);
  a.eventId = 2;
  a.prices = {2.0};
  mergeSignalAtStar(g, 0, a);
  a.eventId = 3;
  a.sentTime = 3.0;
  a.prices = {3.0};
  mergeSignalAtStar(g, 0, a);
  const SignalMemoryRecord* r = latestSignalMemoryRecord(g, 0, SignalType::MarketReport, 0, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->prices[0], 1.0);  // equal send times: the earlier record
  EXPECT_EQ(latestSignalMemoryRecord(g, 0, SignalType::OwnerReport, 0, 0), nullptr);
  EXPECT_EQ(latestSignalMemoryRecord(g, 0, SignalType::MarketReport, 1, 0), nullptr);
  EXPECT_EQ(latestSignalMemoryRecord(g, 2, SignalType::MarketReport, 0, 0), nullptr);
}

// ---- delivery -------------------------------------------------------------

TEST(SignalDelivery, StatusTextsForThePlayer) {
  Game g = relayWorld();
  g.playerFaction = 2;
  g.playerAgent = addAgent(g, "player", 2, 2);
  g.agents[g.playerAgent].playerSide = true;
  g.factions[1].name = "Veyra League";
  // A job the player's hull holds (a contract report tells the player about
  // it) and one a computer hull holds (its reports stay silent).
  Contract held;
  held.id = 7;
  held.takerAgent = g.playerAgent;
  g.contracts.push_back(held);
  Contract theirs = held;
  theirs.id = 8;
  theirs.takerAgent = addAgent(g, "trader", 1, 0);
  g.contracts.push_back(theirs);
  g.queueOwnerSignal(2, 0, 0);
  g.time = 5.0;
  g.processSignals();  // at the relay star 1: nothing for the player yet
  EXPECT_EQ(g.statusText, "");
  g.time = 17.0;
  g.processSignals();
  EXPECT_EQ(g.statusText, "signal arrived: owner report Star-0");

  const struct {
    SignalType type;
    const char* text;
  } cases[] = {
      {SignalType::MarketReport, "signal arrived: market report Star-1"},
      {SignalType::CombatReport, "signal arrived: combat report Star-0"},
      {SignalType::Settlement, "signal arrived: settlement Star-0"},
      {SignalType::Diplomacy, "signal arrived: diplomacy Veyra League"},
      {SignalType::ContractReport, "signal arrived: contract report Star-1"},
  };
  for (const auto& c : cases) {
    SignalPacket p = ownerAbout(1, 17.0);
    p.type = c.type;
    p.addresseeFaction = 2;
    p.originStar = 0;
    p.destinationStar = 2;
    p.nextStar = 2;
    p.otherFaction = 1;
    p.eventId = 1;
    p.contractId = 7;
    g.statusText.clear();
    enqueuePendingSignal(g, p);
    g.processSignals();
    EXPECT_EQ(g.statusText, c.text);
    // Away from the destination only the contract report tells the player.
    g.agents[g.playerAgent].ship.inTransit = true;
    g.statusText.clear();
    p.sentTime = 17.5;
    enqueuePendingSignal(g, p);
    g.processSignals();
    EXPECT_EQ(g.statusText, c.type == SignalType::ContractReport ? c.text : "");
    g.agents[g.playerAgent].ship.inTransit = false;
  }
  // Another hull's job, or a new offer nobody holds yet, is no news to the player.
  for (const int id : {8, 99}) {
    SignalPacket p = ownerAbout(1, 17.0);
    p.sentTime = 17.8;
    p.eventId = static_cast<uint64_t>(id);
    p.type = SignalType::ContractReport;
    p.addresseeFaction = 2;
    p.destinationStar = 2;
    p.nextStar = 2;
    p.contractId = id;
    g.statusText.clear();
    enqueuePendingSignal(g, p);
    g.processSignals();
    EXPECT_EQ(g.statusText, "") << id;
  }
}

TEST(SignalDelivery, LastReportOfTheCallSetsTheTextAndBadNextStarIsDelivered) {
  Game g = relayWorld();
  g.playerFaction = 2;
  g.playerAgent = addAgent(g, "player", 2, 2);
  SignalPacket a = ownerAbout(0, 0.0);
  a.addresseeFaction = 2;
  a.destinationStar = 2;
  a.nextStar = 2;
  a.arrivalTime = 1.0;
  SignalPacket b = a;
  b.subjectStar = 1;
  b.arrivalTime = 2.0;
  enqueuePendingSignal(g, a);
  enqueuePendingSignal(g, b);
  SignalPacket lost = a;
  lost.nextStar = 99;
  lost.subjectStar = 2;
  lost.arrivalTime = 0.5;
  enqueuePendingSignal(g, lost);
  g.time = 2.0;
  g.processSignals();
  EXPECT_TRUE(g.pendingSignals.empty());
  EXPECT_EQ(g.statusText, "signal arrived: owner report Star-1");
  EXPECT_EQ(memoryCount(g, 2), 2u);  // the lost packet was remembered nowhere
}

TEST(SignalDelivery, ScoutReportMarksTheContractWhoeverIsAddressed) {
  Game g = relayWorld();
  const int taker = addAgent(g, "scout", 0, 0);
  Contract c;
  c.id = 5;
  c.type = ContractType::Scout;
  c.issuerFaction = 2;
  c.takerAgent = taker;
  c.reportSent = true;
  g.contracts.push_back(c);
  Contract other = c;
  other.id = 6;
  other.reportSent = false;
  g.contracts.push_back(other);
  g.queueContractSignal(2, 5, 0, 1);
  g.queueContractSignal(2, 6, 0, 1);
  g.time = 5.0;
  g.processSignals();
  EXPECT_FALSE(g.contracts[0].reportReceived);  // at the relay, not yet delivered
  g.time = 17.0;
  g.processSignals();
  EXPECT_TRUE(g.contracts[0].reportReceived);
  EXPECT_FALSE(g.contracts[1].reportReceived);
  // The arrival pays the job; a computer scout's pay is not the player's news.
  EXPECT_TRUE(g.contracts[0].completed);
  EXPECT_FALSE(g.contracts[1].completed);
  EXPECT_EQ(g.statusText, "");
}

TEST(SignalMemory, SaveFilter) {
  Game g = makeWorld({{0, 0, 0}, {1, 0, 0}}, 2);
  g.time = 100.0;
  auto record = [](SignalType type, double sent) {
    SignalMemoryRecord r;
    r.type = type;
    r.addresseeFaction = 0;
    r.subjectStar = 1;
    r.sentTime = sent;
    return r;
  };
  SignalMemoryRecord market = record(SignalType::MarketReport, 10.0);
  SignalMemoryRecord marketWithPrices = market;
  marketWithPrices.prices = {1.0};
  SignalMemoryRecord contractOld = record(SignalType::ContractReport, 51.9);
  contractOld.contractId = 3;
  SignalMemoryRecord contractNew = contractOld;
  contractNew.sentTime = 52.0;
  SignalMemoryRecord combat = record(SignalType::CombatReport, 64.0);
  combat.value = 1.0;
  SignalMemoryRecord combatOld = combat;
  combatOld.sentTime = 63.9;
  SignalMemoryRecord combatZero = combat;
  combatZero.value = 0.0;
  SignalMemoryRecord settlement = record(SignalType::Settlement, 1.0);
  settlement.value = -5.0;
  settlement.destinationStar = 0;
  SignalMemoryRecord consumed = settlement;
  consumed.consumed = true;
  SignalMemoryRecord diplomacy = record(SignalType::Diplomacy, 52.0);
  diplomacy.otherFaction = 1;
  SignalMemoryRecord badType = record(SignalType::OwnerReport, 1.0);
  badType.type = static_cast<SignalType>(6);
  SignalMemoryRecord negative = record(SignalType::OwnerReport, -1.0);
  SignalMemoryRecord badAddressee = record(SignalType::OwnerReport, 1.0);
  badAddressee.addresseeFaction = 2;

  const struct {
    const char* what;
    const SignalMemoryRecord& r;
    bool kept;
  } cases[] = {
      {"owner", record(SignalType::OwnerReport, 0.0), true},
      {"market without prices", market, false},
      {"market", marketWithPrices, true},
      {"contract 48.1 years", contractOld, false},
      {"contract 48 years", contractNew, true},
      {"combat 36 years", combat, true},
      {"combat 36.1 years", combatOld, false},
      {"combat worth 0", combatZero, false},
      {"settlement", settlement, true},
      {"consumed settlement", consumed, false},
      {"diplomacy", diplomacy, true},
      {"type 6", badType, false},
      {"never sent", negative, false},
      {"bad addressee", badAddressee, false},
  };
  for (const auto& c : cases) EXPECT_EQ(shouldSaveSignalMemoryRecord(g, 0, c.r), c.kept) << c.what;
  EXPECT_FALSE(shouldSaveSignalMemoryRecord(g, 2, record(SignalType::OwnerReport, 0.0)));
}

TEST(SignalPayloads, OneReportSharesItsListsEverywhere) {
  Game g = relayWorld();
  g.queueMarketSignal(2, 0, 0);
  g.time = 5.0;
  g.processSignals();
  g.time = 17.0;
  g.processSignals();
  ASSERT_EQ(memoryCount(g, 2), 1u);
  const SharedDoubles& atOrigin = g.signalMemory[0][0].prices;
  ASSERT_EQ(atOrigin.size(), elementCount());
  EXPECT_TRUE(atOrigin.sharesStorageWith(g.signalMemory[1][0].prices));
  EXPECT_TRUE(atOrigin.sharesStorageWith(g.signalMemory[2][0].prices));
  EXPECT_EQ(atOrigin, g.markets[0].prices);
  // Another report on the unchanged market reuses the same lists.
  g.queueMarketSignal(1, 0, 0);
  EXPECT_TRUE(atOrigin.sharesStorageWith(g.signalMemory[0][1].prices));
  // Once the market moves, the next report carries its own lists.
  g.markets[0].prices[0] += 1.0;
  g.queueMarketSignal(0, 0, 0);
  EXPECT_FALSE(atOrigin.sharesStorageWith(g.signalMemory[0][2].prices));
  EXPECT_TRUE(g.signalMemory[0][1].supplyPressure.sharesStorageWith(g.signalMemory[0][2].supplyPressure));
  EXPECT_EQ(g.signalMemory[0][2].prices[0], g.markets[0].prices[0]);
}

}  // namespace
