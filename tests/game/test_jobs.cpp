// Jobs: taking an offer (deposit, cargo over the player's fleet), carrying it
// out by type at the target, and the pay curve, reputation and treasury of
// the payment; the tick and arrival offering held jobs for completion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/agents_internal.h"
#include "game/game.h"
#include "tests/game/hull_world.h"

using namespace hullworld;

namespace {

struct JobWorld {
  Game g = lineWorld(4, 2.0);
  int player = -1;
  JobWorld() {
    player = addHull(g, "player", "Hauler", PLAYER, 0, true);
    g.playerAgent = player;
    g.agents[player].credits = 100.0;
    g.factions[NORTH].treasury = 1e6;
    g.nextContractId = 50;
  }
  Contract& job(int id) { return *findContractById(g.contracts, id); }
  void dockAt(int agent, int star) {
    Agent& a = g.agents[agent];
    a.star = star;
    a.ship.inTransit = false;
    a.ship.destination = -1;
    a.ship.x = g.cluster.stars[star].x;
    a.ship.vx = 0.0;
  }
};

}  // namespace

TEST(JobPay, EarlyBonusLateCutAndAllowance) {
  struct Case {
    double now;
    double pay;
  };
  for (const Case& c : {Case{0.0, 157.0}, Case{5.0, 132.0}, Case{10.0, 107.0}, Case{10.01, 45.0}}) {
    JobWorld w;
    w.g.contracts = {offer(1, ContractType::Courier, 0, 1)};
    w.g.contracts[0].takerAgent = w.player;
    w.g.contracts[0].fuelAllowance = 7.0;
    w.g.time = c.now;
    ASSERT_TRUE(payContractReward(w.g, w.g.contracts[0], w.g.agents[w.player], true)) << c.now;
    EXPECT_NEAR(w.g.agents[w.player].credits, 100.0 + c.pay, 1e-9) << c.now;
    EXPECT_NEAR(w.g.journaledCredits, c.pay, 1e-9) << c.now;
    EXPECT_TRUE(w.g.contracts[0].completed);
    EXPECT_EQ(w.g.statusText, "contract completed");
    EXPECT_FALSE(payContractReward(w.g, w.g.contracts[0], w.g.agents[w.player], true));  // only once
  }
  // An issuer with an empty treasury still pays in full and stays at 0.
  JobWorld poor;
  poor.g.factions[NORTH].treasury = 0.0;
  poor.g.contracts = {offer(1, ContractType::Courier, 0, 1)};
  poor.g.time = 10.0;
  ASSERT_TRUE(payContractReward(poor.g, poor.g.contracts[0], poor.g.agents[poor.player], false));
  EXPECT_NEAR(poor.g.agents[poor.player].credits, 200.0, 1e-9);
  EXPECT_EQ(poor.g.factions[NORTH].treasury, 0.0);
}

TEST(JobPay, ReputationGrowsWithCargoMassUpToTheCap) {
  const int fe = elementIndex("Fe");
  const double unit = elementUnitMass(fe);
  struct Case {
    double mass;
    double start;
    double after;
  };
  for (const Case& c : {Case{15.0, 0.0, 1.0}, Case{240.0, 0.0, 2.0}, Case{240.0, 999.5, 1000.0}}) {
    JobWorld w;
    Contract k = offer(1, ContractType::Delivery, 0, 1);
    k.element = fe;
    k.amount = c.mass / unit;
    w.g.contracts = {k};
    w.g.reputation = {c.start};
    ASSERT_TRUE(payContractReward(w.g, w.g.contracts[0], w.g.agents[w.player], false));
    ASSERT_EQ(w.g.reputation.size(), w.g.factions.size());
    EXPECT_NEAR(w.g.reputation[NORTH], c.after, 1e-9) << c.mass;
  }
}

TEST(JobAccept, DepositsAreThePlayersAlone) {
  JobWorld w;
  w.g.agents[w.player].credits = 10.0;
  w.g.contracts = {offer(1, ContractType::Courier, 0, 2)};
  w.g.contracts[0].deposit = 10.5;
  EXPECT_FALSE(w.g.agentAcceptContract(w.player, 1));
  EXPECT_EQ(w.g.statusText, "job needs a 11 Cr deposit");
  EXPECT_EQ(w.g.agents[w.player].status, "deposit too high");
  EXPECT_EQ(w.job(1).takerAgent, -1);

  w.g.agents[w.player].credits = 50.0;
  ASSERT_TRUE(w.g.agentAcceptContract(w.player, 1));
  EXPECT_NEAR(w.g.agents[w.player].credits, 39.5, 1e-9);
  EXPECT_NEAR(w.g.journaledCredits, -10.5, 1e-9);
  EXPECT_EQ(w.g.agents[w.player].status, "accepted CUR");
  EXPECT_EQ(w.g.statusText.rfind("contract CUR: L2 ", 0), 0u) << w.g.statusText;
  ASSERT_EQ(w.g.journal.size(), 2u);
  EXPECT_EQ(w.g.journal[0].text, "#1 COURIER > L2 DEPOSIT -11 Cr");
  EXPECT_EQ(w.g.journal[1].text.rfind("TOOK #1 COURIER > L2 DUE ", 0), 0u);

  // A computer hull never pays one.
  const int trader = addHull(w.g, "trader", "Hauler", NORTH, 0);
  w.g.contracts.push_back(offer(2, ContractType::Courier, 0, 2));
  w.g.contracts[1].deposit = 10.5;
  const std::string playersLine = w.g.statusText;
  ASSERT_TRUE(w.g.agentAcceptContract(trader, 2));
  EXPECT_EQ(w.g.agents[trader].credits, 5000.0);
  EXPECT_EQ(w.g.statusText, playersLine);  // nor does it write the player's status line
  // Taken offers, bad ids and hulls elsewhere are refused quietly.
  EXPECT_FALSE(w.g.agentAcceptContract(trader, 2));
  EXPECT_FALSE(w.g.agentAcceptContract(trader, 99));
  w.g.contracts.push_back(offer(3, ContractType::Courier, 1, 2));
  EXPECT_FALSE(w.g.agentAcceptContract(trader, 3));
}

TEST(JobAccept, AFleetCarriesWhatOneHoldCannotAndDeliversOnlyWhenAllAreIn) {
  JobWorld w;
  const int second = addHull(w.g, "player", "Hauler", PLAYER, 0, true);
  const int third = addHull(w.g, "player", "Hauler", PLAYER, 0, true);
  const int fe = elementIndex("Fe");
  const double unit = elementUnitMass(fe);
  for (int a : {w.player, second, third}) {
    w.g.agents[a].ship.cargo.clear();
    w.g.agents[a].ship.cargoCapacity = 100.0;
  }
  Contract k = offer(1, ContractType::Delivery, 0, 1);
  k.element = fe;
  k.amount = 250.0 / unit;  // two and a half holds
  w.g.contracts = {k};
  w.g.markets[0].stock[fe].amount = 1e6;
  const double stock = w.g.markets[0].stock[fe].amount;
  ASSERT_TRUE(w.g.agentAcceptContract(w.player, 1));
  EXPECT_EQ(w.job(1).carriers, (std::vector<int32_t>{w.player, second, third}));
  EXPECT_NEAR(w.g.agents[w.player].ship.cargo[0].amount, 100.0 / unit, 1e-9);
  EXPECT_NEAR(w.g.agents[third].ship.cargo[0].amount, 50.0 / unit, 1e-9);
  EXPECT_NEAR(w.g.markets[0].stock[fe].amount, stock - k.amount, 1e-6);
  EXPECT_EQ(w.g.agents[second].status, "hauling contract");
  EXPECT_TRUE(w.g.agents[second].ship.inTransit);

  // The holder and one carrier in, the last still on its way.
  w.dockAt(w.player, 1);
  w.dockAt(second, 1);
  w.g.agents[third].ship.inTransit = true;
  EXPECT_FALSE(w.g.agentCompleteContract(w.player, 1));
  EXPECT_EQ(w.g.agents[w.player].status, "fleet still inbound");
  w.dockAt(third, 1);
  w.g.time = 1.0;
  ASSERT_TRUE(w.g.agentCompleteContract(w.player, 1));
  for (int a : {w.player, second, third}) EXPECT_TRUE(w.g.agents[a].ship.cargo.empty()) << a;
  EXPECT_TRUE(w.job(1).completed);

  // Too heavy for the fleet: nothing is loaded.
  JobWorld heavy;
  heavy.g.agents[heavy.player].ship.cargo.clear();
  Contract big = k;
  big.amount = 10.0 * heavy.g.agents[heavy.player].ship.cargoCapacity / unit;
  heavy.g.contracts = {big};
  heavy.g.markets[0].stock[fe].amount = 1e9;
  EXPECT_FALSE(heavy.g.agentAcceptContract(heavy.player, 1));
  EXPECT_EQ(heavy.g.agents[heavy.player].status, "contract too heavy");
  EXPECT_TRUE(heavy.g.agents[heavy.player].ship.cargo.empty());
}

TEST(JobComplete, ScoutReportsFirstAndIsPaidWhenItsReportArrives) {
  JobWorld w;
  w.g.factions[NORTH].homeStar = 3;
  w.g.factions[NORTH].controlled = {3};
  w.g.cluster.stars[3].owner = NORTH;
  w.g.contracts = {offer(1, ContractType::Scout, 0, 1)};
  w.job(1).takerAgent = w.player;
  w.dockAt(w.player, 1);
  ASSERT_TRUE(w.g.agentCompleteContract(w.player, 1));
  EXPECT_EQ(w.g.statusText, "scout report sent");
  EXPECT_TRUE(w.job(1).reportSent);
  EXPECT_DOUBLE_EQ(w.job(1).progress, 0.5);
  EXPECT_FALSE(w.job(1).completed);
  EXPECT_FALSE(w.g.agentCompleteContract(w.player, 1));
  EXPECT_EQ(w.g.agents[w.player].status, "awaiting signal");
  // The report crosses the 4 ly to the issuer's relay star.
  for (int t = 0; t < 500 && !w.job(1).completed; ++t) {
    w.g.time += 0.01;
    w.g.processSignals();
  }
  EXPECT_TRUE(w.job(1).completed);
  EXPECT_TRUE(w.job(1).reportReceived);
  EXPECT_GT(w.g.agents[w.player].credits, 100.0);
}

TEST(JobComplete, AnEscortWaitsForItsShipAndABountyFightsThePirate) {
  JobWorld w;
  const int escorted = addHull(w.g, "trader", "Hauler", SOUTH, 0);
  w.g.contracts = {offer(1, ContractType::Escort, 0, 1)};
  w.job(1).targetAgent = escorted;
  ASSERT_TRUE(w.g.agentAcceptContract(w.player, 1));
  EXPECT_EQ(w.g.agents[escorted].status, "under escort");
  w.dockAt(w.player, 1);
  EXPECT_FALSE(w.g.agentCompleteContract(w.player, 1));  // still flying
  EXPECT_EQ(w.g.agents[w.player].status, "escort waiting");
  w.dockAt(escorted, 1);
  ASSERT_TRUE(w.g.agentCompleteContract(w.player, 1));
  EXPECT_TRUE(w.job(1).escorted);
  EXPECT_EQ(w.g.agents[escorted].status, "escorted");

  const int pirate = addHull(w.g, "pirate", "Hauler", SOUTH, 1);
  w.g.agents[pirate].aggression = 0.85;
  w.g.contracts.push_back(offer(2, ContractType::Bounty, 1, 1));
  w.job(2).takerAgent = w.player;
  w.job(2).targetAgent = pirate;
  ASSERT_TRUE(w.g.agentCompleteContract(w.player, 2));
  EXPECT_NEAR(w.g.agents[pirate].aggression, 0.4, 1e-12);
  EXPECT_EQ(w.g.agents[pirate].status, "bounty suppressed");
}

TEST(JobComplete, HeldDeliveriesCompleteWhenTheHullDocksAtTheTarget) {
  JobWorld w;
  const int fe = elementIndex("Fe");
  // A hull with no role of its own: a trader would go on to its next
  // decision in the same tick and write its status over the completion.
  const int trader = addHull(w.g, "loaded", "Hauler", SOUTH, 0);
  for (int a : {w.player, trader}) w.g.agents[a].ship.cargo.clear();
  Contract mine = offer(1, ContractType::Delivery, 0, 1);
  mine.element = fe;
  mine.amount = 5.0;
  mine.dueTime = 1000.0;
  Contract theirs = mine;
  theirs.id = 2;
  w.g.contracts = {mine, theirs};
  ASSERT_TRUE(w.g.agentAcceptContract(w.player, 1));
  ASSERT_TRUE(w.g.agentAcceptContract(trader, 2));
  ASSERT_TRUE(w.g.commandAgentToStar(w.player, 1));
  ASSERT_TRUE(w.g.commandAgentToStar(trader, 1));
  for (int t = 0; t < 20000 && !(w.job(1).completed && w.job(2).completed); ++t) w.g.update(0.01);
  EXPECT_TRUE(w.job(1).completed);  // the tick offered the docked player's job
  EXPECT_TRUE(w.job(2).completed);  // the computer hull's on arrival
  EXPECT_EQ(w.g.agents[trader].status, "completed DEL");
}

TEST(JobComplete, ARaidStrikesTheStarOrFailsWhenTheIssuerNowOwnsIt) {
  JobWorld w;
  w.g.cluster.stars[1].owner = SOUTH;
  w.g.factions[SOUTH].controlled = {1};
  w.g.cluster.stars[1].defense = 2.0;
  w.g.contracts = {offer(1, ContractType::Raid, 0, 1), offer(2, ContractType::Raid, 0, 1)};
  w.job(1).takerAgent = w.player;
  w.job(2).takerAgent = w.player;
  w.dockAt(w.player, 1);
  const double stock = w.g.markets[1].stock[elementIndex("Fe")].amount;
  ASSERT_TRUE(w.g.agentCompleteContract(w.player, 1));
  EXPECT_LT(w.g.cluster.stars[1].defense, 2.0);
  EXPECT_LT(w.g.markets[1].stock[elementIndex("Fe")].amount, stock);
  EXPECT_LT(w.g.factionRelation(NORTH, SOUTH), 0);
  EXPECT_EQ(w.g.statusText, "contract completed");  // payment follows "raid completed: L1"

  // The star has since passed to the issuer: stale, and it costs standing.
  w.g.cluster.stars[1].owner = NORTH;
  w.g.reputation = {5.0, 0.0, 0.0, 0.0};
  EXPECT_FALSE(w.g.agentCompleteContract(w.player, 2));
  EXPECT_TRUE(w.job(2).failed);
  EXPECT_EQ(w.g.statusText, "raid contract stale: L1");
  EXPECT_EQ(w.g.agents[w.player].status, "raid target stale");
  EXPECT_NEAR(w.g.reputation[NORTH], 3.0, 1e-9);
  EXPECT_EQ(w.g.journal.back().text, "#2 RAID > L1 TARGET STALE -2 REP");
}

namespace {

// The positions a visit over the index names, in the order it names them.
std::vector<size_t> indexedPositions(const Game& g, IndexedBy keys, int owner) {
  std::vector<size_t> seen;
  visitIndexedContracts(g, keys, owner, [&](size_t k) {
    seen.push_back(k);
    return false;
  });
  return seen;
}

// The positions a walk over the whole list finds for that owner.
std::vector<size_t> walkedPositions(const Game& g, IndexedBy keys, int owner) {
  std::vector<size_t> found;
  for (size_t k = 0; k < g.contracts.size(); ++k) {
    const Contract& c = g.contracts[k];
    if (c.completed || c.failed) continue;
    if (keys == IndexedBy::Holder ? c.takerAgent == owner : (c.takerAgent < 0 && c.originStar == owner)) {
      found.push_back(k);
    }
  }
  return found;
}

// Whether every position the walk finds is named by the visit, the visit
// in ascending list order.
bool indexCoversWalk(const Game& g, IndexedBy keys, int owner) {
  const std::vector<size_t> seen = indexedPositions(g, keys, owner);
  if (!std::is_sorted(seen.begin(), seen.end())) return false;
  for (size_t k : walkedPositions(g, keys, owner)) {
    if (!std::binary_search(seen.begin(), seen.end(), k)) return false;
  }
  return true;
}

}  // namespace

// The contract index names, in list order, every contract a walk over the
// whole list would find for a holder or a posting star: those held or
// offered when it was made, a job taken while it is live, and contracts
// appended since; without an open span every contract is visited.
TEST(JobIndex, NamesWhatAWalkFindsThroughTakesAndAppends) {
  JobWorld w;
  const int other = addHull(w.g, "other", "Hauler", SOUTH, 0);
  std::vector<Contract> list;
  for (int id = 1; id <= 8; ++id) list.push_back(offer(id, ContractType::Scout, id % 3, (id + 1) % 4));
  list[1].takerAgent = other;
  list[4].takerAgent = w.player;
  list[5].completed = true;
  list[6].takerAgent = other;
  const int pastFleet = static_cast<int>(w.g.agents.size()) + 5;  // a dangling holder
  list[7].takerAgent = pastFleet;
  w.g.contracts = list;
  EXPECT_EQ(indexedPositions(w.g, IndexedBy::Holder, other).size(), list.size());  // no span: the whole list
  {
    const ContractIndexSpan span(w.g);
    for (int owner : {w.player, other, pastFleet}) {
      EXPECT_TRUE(indexCoversWalk(w.g, IndexedBy::Holder, owner)) << owner;
    }
    EXPECT_EQ(indexedPositions(w.g, IndexedBy::Holder, pastFleet), (std::vector<size_t>{7}));
    for (int star = 0; star < 4; ++star) EXPECT_TRUE(indexCoversWalk(w.g, IndexedBy::PostingStar, star)) << star;
    EXPECT_EQ(indexedPositions(w.g, IndexedBy::Holder, w.player), (std::vector<size_t>{4}));

    // A job taken while the index is live: the holder's keys name it at once.
    const size_t taken = 2;  // id 3, offered at star 0
    const int takenStar = w.g.contracts[taken].originStar;
    w.dockAt(other, takenStar);
    ASSERT_TRUE(w.g.agentAcceptContract(other, w.g.contracts[taken].id));
    EXPECT_TRUE(indexCoversWalk(w.g, IndexedBy::Holder, other));
    EXPECT_EQ(indexedPositions(w.g, IndexedBy::Holder, other), (std::vector<size_t>{1, 2, 6}));

    // Appended after the index was made: visited after the indexed ones.
    Contract late = offer(20, ContractType::Scout, 1, 2);
    late.takerAgent = w.player;
    w.g.contracts.push_back(late);
    w.g.contracts.push_back(offer(21, ContractType::Scout, 2, 3));
    EXPECT_TRUE(indexCoversWalk(w.g, IndexedBy::Holder, w.player));
    EXPECT_TRUE(indexCoversWalk(w.g, IndexedBy::PostingStar, 2));
    EXPECT_EQ(indexedPositions(w.g, IndexedBy::Holder, w.player).front(), 4u);

    // A visit stops where the visitor says so.
    int calls = 0;
    visitIndexedContracts(w.g, IndexedBy::Holder, other, [&](size_t) { return ++calls == 2; });
    EXPECT_EQ(calls, 2);
  }
  // The span closed: the whole list again, the appended contracts too.
  EXPECT_EQ(indexedPositions(w.g, IndexedBy::Holder, other).size(), list.size() + 2);
}

// The deadline sweep fails the open offers past their deadline, and when
// asked makes the index on the way: a span opened by the sweep's side names
// what a walk finds, the failed offers no longer under their stars. A span
// opened any other way, or after a sweep that made none, makes its own, so
// a list changed after the sweep is indexed as it is.
TEST(JobIndex, TheDeadlineSweepMakesTheIndexOnlyForTheSpanAfterIt) {
  JobWorld w;
  const int other = addHull(w.g, "other", "Hauler", SOUTH, 0);
  const auto fresh = [&] {
    std::vector<Contract> list;
    for (int id = 1; id <= 9; ++id) list.push_back(offer(id, ContractType::Scout, id % 3, (id + 1) % 4));
    list[1].takerAgent = other;
    list[4].takerAgent = w.player;
    list[5].completed = true;
    for (Contract& c : list) c.dueTime = 50.0;
    list[0].dueTime = 9.0;  // past due: fails
    list[3].dueTime = 10.0;  // due now: stays
    list[4].dueTime = 9.0;   // held: the sweep leaves it
    return list;
  };
  const auto coversAll = [&] {
    for (int owner : {w.player, other}) {
      if (!indexCoversWalk(w.g, IndexedBy::Holder, owner)) return false;
    }
    for (int star = 0; star < 4; ++star) {
      if (!indexCoversWalk(w.g, IndexedBy::PostingStar, star)) return false;
    }
    return true;
  };
  w.g.time = 10.0;
  for (bool makeIndex : {true, false}) {
    w.g.contracts = fresh();
    failOffersPastDue(w.g, makeIndex);
    EXPECT_TRUE(w.g.contracts[0].failed);
    EXPECT_FALSE(w.g.contracts[3].failed);
    EXPECT_FALSE(w.g.contracts[4].failed);
    EXPECT_EQ(w.g.contractIndex.built, makeIndex);
    const ContractIndexSpan span(w.g, ContractIndexSpan::Made::BySweep);
    EXPECT_TRUE(coversAll()) << makeIndex;
    EXPECT_EQ(indexedPositions(w.g, IndexedBy::PostingStar, 1), (std::vector<size_t>{3, 6})) << makeIndex;
  }

  // The list changed after a sweep that made the index: a span opened on
  // first use does not take it.
  const auto change = [&] {
    w.g.contracts[2].takerAgent = w.player;
    w.g.contracts.push_back(offer(30, ContractType::Scout, 1, 2));
  };
  w.g.contracts = fresh();
  failOffersPastDue(w.g, true);
  change();
  {
    const ContractIndexSpan span(w.g);
    EXPECT_TRUE(coversAll());
    EXPECT_EQ(indexedPositions(w.g, IndexedBy::Holder, w.player), (std::vector<size_t>{2, 4}));
  }
  // Nor does a later span opened by the sweep's side: the index is taken
  // once, by the first span after the sweep.
  w.g.contracts = fresh();
  failOffersPastDue(w.g, true);
  { const ContractIndexSpan first(w.g); }
  change();
  const ContractIndexSpan span(w.g, ContractIndexSpan::Made::BySweep);
  EXPECT_TRUE(coversAll());
  EXPECT_EQ(indexedPositions(w.g, IndexedBy::Holder, w.player), (std::vector<size_t>{2, 4}));
}
