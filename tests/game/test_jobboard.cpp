// The contract board and job tiers: reputation to tier, rank, cargo and pay;
// whether a job's cargo fits a hull or the player's fleet; a job's label;
// which boards the player may open and what they list; the reference ship;
// the typical hop of a star.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/game.h"
#include "game/jobboard.h"
#include "game/routecost.h"
#include "tests/game/hull_world.h"

using namespace hullworld;

namespace {

Contract job(int id, ContractType type, int origin, int target, int element = -1, double amount = 0.0) {
  Contract c;
  c.id = id;
  c.type = type;
  c.originStar = origin;
  c.targetStar = target;
  c.element = element;
  c.amount = amount;
  c.reward = 100.0 * id;
  return c;
}

// A contract report for the player's faction about an offer at `origin`,
// remembered at star `at`.
SignalMemoryRecord offerReport(int id, int origin, double sent, int taker = -1) {
  SignalMemoryRecord r;
  r.type = SignalType::ContractReport;
  r.addresseeFaction = PLAYER;
  r.actorFaction = NORTH;
  r.contractId = id;
  r.contract.origin = origin;
  r.contract.target = 3;
  r.contract.type = static_cast<int>(ContractType::Courier);
  r.contract.reward = 777.0;
  r.contract.taker = taker;
  r.sentTime = sent;
  return r;
}

}  // namespace

TEST(JobTier, ReputationGivesTierRankCargoAndPay) {
  struct Case {
    double reputation;
    double tier;
    const char* rank;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Case& c : {Case{0.0, 0.0, "NOBODY"}, Case{250.0, 0.5, "CONTRACTOR"}, Case{1000.0, 1.0, "PRIME CARRIER"},
                        Case{5000.0, 1.0, "PRIME CARRIER"}, Case{-40.0, 0.0, "NOBODY"}, Case{nan, 0.0, "NOBODY"}}) {
    Game g;
    g.factions.emplace_back("North");
    g.resizeFactionReputation();
    g.reputation[0] = c.reputation;
    const double tier = g.factionJobTier(0);
    EXPECT_DOUBLE_EQ(tier, c.tier) << c.reputation;
    EXPECT_STREQ(Game::jobRankName(tier), c.rank) << c.reputation;
  }
  EXPECT_DOUBLE_EQ(Game::jobCargoForTier(0.0), 60.0);
  EXPECT_NEAR(Game::jobCargoForTier(1.0), 400000.0, 1e-6);
  EXPECT_DOUBLE_EQ(Game::jobPayMultiplierForTier(0.0), 1.0);
  EXPECT_NEAR(Game::jobPayMultiplierForTier(1.0), 200000.0, 1e-6);
  EXPECT_DOUBLE_EQ(Game::jobCargoForTier(7.0), Game::jobCargoForTier(1.0));
  EXPECT_DOUBLE_EQ(Game::jobPayMultiplierForTier(-2.0), 1.0);
  // The bounds are strict less-than.
  EXPECT_STREQ(Game::jobRankName(0.08), "KNOWN");
  EXPECT_STREQ(Game::jobRankName(0.0799), "NOBODY");
  EXPECT_STREQ(Game::jobRankName(0.95), "PRIME CARRIER");
  // Outside the table: no standing.
  Game g;
  EXPECT_EQ(g.factionReputationOf(0), 0.0);
  EXPECT_EQ(g.factionJobTier(-1), 0.0);
  g.factions.emplace_back("A");
  g.factions.emplace_back("B");
  g.reputation = {5.0, 6.0, 7.0};
  g.resizeFactionReputation();
  EXPECT_EQ(g.reputation, (std::vector<double>{5.0, 6.0}));
}

TEST(JobFit, CargoFitsAnEmptyHoldAndThePlayersDockedFleet) {
  Game g = lineWorld(4, 2.0);
  const int player = addHull(g, "player", "Hauler", PLAYER, 0, true);
  const int second = addHull(g, "player", "Hauler", PLAYER, 0, true);
  const int trader = addHull(g, "trader", "Hauler", NORTH, 0);
  g.playerAgent = player;
  for (int a : {player, second, trader}) g.agents[a].ship.cargo.clear();
  const int fe = elementIndex("Fe");
  const double cap = g.agents[player].ship.cargoCapacity;
  const double perHull = cap / elementUnitMass(fe);
  g.contracts = {job(1, ContractType::Delivery, 0, 2, fe, 1.5 * perHull), job(2, ContractType::Courier, 0, 2),
                 job(3, ContractType::Delivery, 0, 2, fe, 0.5 * perHull), job(4, ContractType::Delivery, 0, 2, 500, 5.0)};

  EXPECT_NEAR(g.playerFleetCapacityAt(0), 2.0 * cap, 1e-9);
  EXPECT_DOUBLE_EQ(g.contractCargoMass(g.contracts[0]), 1.5 * perHull * elementUnitMass(fe));
  EXPECT_EQ(g.contractCargoMass(g.contracts[1]), 0.0);
  // One and a half holds: the player's fleet takes it, one computer hull does not.
  EXPECT_TRUE(g.agentContractCargoFits(player, 1));
  EXPECT_TRUE(g.playerFleetFitsContract(1));
  EXPECT_FALSE(g.agentContractCargoFits(trader, 1));
  EXPECT_TRUE(g.agentContractCargoFits(trader, 3));
  EXPECT_TRUE(g.agentContractCargoFits(trader, 2));  // no cargo at all
  EXPECT_FALSE(g.agentContractCargoFits(trader, 4));  // an element outside the catalogue
  EXPECT_TRUE(g.playerFleetFitsContract(4));
  // A player ship with anything in its hold takes no cargo job, whatever the fleet holds.
  g.agents[player].ship.cargo = {Resource("H", 0.1)};
  EXPECT_FALSE(g.agentContractCargoFits(player, 3));
  EXPECT_TRUE(g.playerFleetFitsContract(3));
  // The second hull leaves: the fleet no longer has room for job 1.
  g.agents[second].ship.inTransit = true;
  EXPECT_FALSE(g.playerFleetFitsContract(1));
  // Held jobs fit their holder only; closed and missing jobs fit nobody.
  g.contracts[1].takerAgent = trader;
  EXPECT_TRUE(g.agentContractCargoFits(trader, 2));
  EXPECT_FALSE(g.agentContractCargoFits(player, 2));
  g.contracts[2].failed = true;
  EXPECT_FALSE(g.agentContractCargoFits(trader, 3));
  EXPECT_FALSE(g.agentContractCargoFits(trader, 99));
  EXPECT_FALSE(g.playerFleetFitsContract(99));
  EXPECT_FALSE(g.agentContractCargoFits(-1, 1));
  EXPECT_EQ(g.playerFleetCapacityAt(-1), 0.0);
}

TEST(JobBoard, JournalTextNamesIdTypeCargoAndTarget) {
  Game g = lineWorld(3, 2.0);
  EXPECT_EQ(g.contractJournalText(job(12, ContractType::Delivery, 0, 2, elementIndex("Fe"), 40.4)),
            "#12 DELIVERY 40 Fe > L2");
  EXPECT_EQ(g.contractJournalText(job(5, ContractType::Courier, 0, 9)), "#5 COURIER");
  EXPECT_EQ(g.contractJournalText(job(6, ContractType::ColonySupply, 0, 1, -1, 3.0)), "#6 COLONY SUPPLY > L1");
  EXPECT_EQ(g.contractJournalText(job(7, static_cast<ContractType>(42), 0, -1)), "#7 JOB");
  // A huge amount is cut to the label's buffer, never written past it.
  const std::string big = g.contractJournalText(job(8, ContractType::Delivery, 0, 1, 0, 1e300));
  EXPECT_EQ(big.rfind("#8 DELIVERY 1000", 0), 0u);
  EXPECT_LT(big.size(), 60u);
}

TEST(JobBoard, DockedBoardsAreLiveAndRemoteOnesComeFromFreshReports) {
  Game g = lineWorld(4, 2.0);
  const int player = addHull(g, "player", "Hauler", PLAYER, 0, true);
  const int trader = addHull(g, "trader", "Hauler", NORTH, 0);
  g.playerAgent = player;
  g.time = 100.0;
  g.contracts = {job(1, ContractType::Courier, 0, 2), job(2, ContractType::Courier, 1, 3),
                 job(3, ContractType::Courier, 2, 3), job(4, ContractType::Courier, 0, 3)};
  g.contracts[2].takerAgent = player;  // held, posted elsewhere
  g.contracts[3].takerAgent = trader;
  g.contracts[1].tier = 0.7;
  g.contracts[1].payFactor = 1.7;
  g.contracts[1].fuelAllowance = 30.0;

  // Docked at star 0: the held job first, then the open offers posted here.
  EXPECT_TRUE(g.playerCanOpenContractsAt(0));
  std::vector<Contract> board = g.playerVisibleContractsAt(0);
  ASSERT_EQ(board.size(), 2u);
  EXPECT_EQ(board[0].id, 3);
  EXPECT_EQ(board[1].id, 1);

  // Star 1 only through a report in the docked star's memory, at most 72 years old.
  EXPECT_FALSE(g.playerCanOpenContractsAt(1));
  g.signalMemory[0] = {offerReport(2, 1, 20.0), offerReport(9, 1, 27.0, trader), offerReport(2, 2, 90.0)};
  EXPECT_FALSE(g.playerCanOpenContractsAt(1));  // 80 years old; the taken one does not count
  g.signalMemory[0][0].sentTime = 28.0;
  EXPECT_TRUE(g.playerCanOpenContractsAt(1));
  board = g.playerVisibleContractsAt(1);
  ASSERT_EQ(board.size(), 2u);
  EXPECT_EQ(board[0].id, 3);  // the player's own job heads every board
  const Contract& row = board[1];
  EXPECT_EQ(row.id, 2);
  EXPECT_EQ(row.originStar, 1);
  EXPECT_EQ(row.issuerFaction, NORTH);
  EXPECT_EQ(row.reward, 777.0);
  EXPECT_EQ(row.tier, 0.0);  // what the report said, not the live offer
  EXPECT_EQ(row.payFactor, 1.0);
  EXPECT_EQ(row.fuelAllowance, 0.0);
  // A report of the player's faction only.
  g.signalMemory[0][0].addresseeFaction = NORTH;
  EXPECT_FALSE(g.playerCanOpenContractsAt(1));

  // In transit: no board, only the held jobs.
  g.agents[player].ship.inTransit = true;
  EXPECT_FALSE(g.playerCanOpenContractsAt(0));
  board = g.playerVisibleContractsAt(0);
  ASSERT_EQ(board.size(), 1u);
  EXPECT_EQ(board[0].id, 3);

  // Without a player hull: nothing, and no open offer passes for a held one.
  g.playerAgent = -1;
  EXPECT_TRUE(g.playerVisibleContractsAt(0).empty());
  EXPECT_FALSE(g.playerCanOpenContractsAt(0));
  EXPECT_TRUE(g.playerVisibleContractsAt(-2).empty());
}

TEST(TypicalHop, TheFourthNearestOrTheFarthestOfFewer) {
  Game line = lineWorld(7, 1.0);
  EXPECT_EQ(line.typicalHopStar(0), 4);
  EXPECT_EQ(line.typicalHopStar(3), 5);  // 2, 4 at 1 ly, 1, 5 at 2 ly: the lower index first
  EXPECT_EQ(line.typicalHopStar(-1), -1);
  EXPECT_EQ(line.typicalHopStar(7), -1);
  Game three = lineWorld(3, 1.0);
  EXPECT_EQ(three.typicalHopStar(0), 2);
  Game one = lineWorld(1, 1.0);
  EXPECT_EQ(one.typicalHopStar(0), -1);
  // Stars beyond the market list do not count.
  line.markets.resize(3);
  EXPECT_EQ(line.typicalHopStar(0), 2);
}

TEST(ReferenceShip, AFullHaulerAtTheOriginTimesEveryOffer) {
  const Ship& ref = contractReferenceShip();
  EXPECT_EQ(&ref, &contractReferenceShip());
  EXPECT_EQ(ref.name, "Hauler");
  EXPECT_EQ(ref.owner, -1);
  EXPECT_EQ(ref.x, 0.0);
  ASSERT_EQ(ref.cargo.size(), 1u);
  EXPECT_EQ(ref.cargo[0].name, elementDefinitions()[0].symbol);
  EXPECT_NEAR(shipCargoMass(ref), ref.cargoCapacity, 1e-9);
  Game g = lineWorld(4, 2.0);
  EXPECT_DOUBLE_EQ(contractRouteYears(g, 0, 3), plannedRouteTravelTime(g, ref, 0, 3));
  EXPECT_GT(contractRouteYears(g, 0, 3), 0.0);
  EXPECT_EQ(contractRouteYears(g, 0, 9), 0.0);
}
