// Agent record defaults and the role profile.
#include <gtest/gtest.h>

#include <string>

#include "world/agent.h"
#include "world/contract_type.h"
#include "world/ship.h"

namespace {

Agent makeAgent(const std::string& role) { return Agent(role, Ship("Trader_1", 1, 2, 3, 0.3, 2)); }

TEST(AgentRecord, ConstructorDefaults) {
  const Ship ship("Trader_1", 1, 2, 3, 0.3, 2);
  const Agent a("trader", ship);
  EXPECT_EQ(a.role, "trader");
  EXPECT_EQ(a.ship.name, "Trader_1");
  EXPECT_EQ(a.ship.owner, 2);
  EXPECT_EQ(a.ship.fuel.size(), ship.fuel.size());
  EXPECT_EQ(a.star, 0);
  EXPECT_EQ(a.homeStar, 0);
  EXPECT_EQ(a.journeyTarget, 1);
  EXPECT_TRUE(a.reservedFlag);
  EXPECT_EQ(a.credits, 1000.0);
  EXPECT_EQ(a.cargoCost, 0.0);
  EXPECT_EQ(a.lastProfit, 0.0);
  EXPECT_EQ(a.tradeCount, 0);
  EXPECT_EQ(a.waitTimer, 0.0);
  EXPECT_EQ(a.strandedTime, 0.0);
  EXPECT_EQ(a.rescueTarget, -1);
  EXPECT_FALSE(a.rescueReached);
  EXPECT_EQ(a.rescueAux, -1);
  EXPECT_EQ(a.reservedIndex, -1);
  EXPECT_FALSE(a.playerSide);
  EXPECT_FALSE(a.autoTrade);
  EXPECT_EQ(a.commerce, 1.0);
  EXPECT_EQ(a.diligence, 0.35);
  EXPECT_EQ(a.aggression, 0.0);
  EXPECT_EQ(a.curiosity, 0.0);
  EXPECT_EQ(a.boldness, 0.45);
  EXPECT_TRUE(a.status.empty());
}

TEST(AgentRecord, CopiesOwnTheirShip) {
  Agent a = makeAgent("scout");
  Agent b = a;
  b.ship.fuel.clear();
  b.ship.cargo.emplace_back("Fe", 2.0);
  EXPECT_FALSE(a.ship.fuel.empty());
  EXPECT_TRUE(a.ship.cargo.empty());
}

// Every row with the default traits (commerce 1, diligence 0.35, aggression 0,
// curiosity 0, boldness 0.45).
TEST(AgentRoleProfile, RowsWithDefaultTraits) {
  struct Row {
    const char* role;
    double trade, delivery, courier, scout, explore, combat, raid, bounty, escort, settle, colonySupply,
        steadiness, caution, timeValue;
  };
  const Row rows[] = {
      {"player", 1.5, 1.2, 0.75, 0.4, 0.605, 0.2, 0.1, 0.3, 0.5225, 0.1, 0.75, 0.7, 0.55, 0.9},
      {"trader", 2.2, 1.7, 0.75, 0.1, 0.205, 0, 0, 0, 0.2225, 0, 1.25, 0.8, 0.95, 1.2},
      {"pirate", 1.1, 0.8, 0.35, 0.3, 0.305, 0.35, 1.85, 0.55, 0.2225, 0, 0.45, 0.6, 0.05, 0.6},
      {"adventurer", 1.4, 1.2, 1.15, 0.7, 1.005, 0.45, 0.65, 0.85, 0.6225, 0, 0.75, 0.6, 0.55, 0.8},
      {"military", 1.0, 0.8, 0.55, 0.2, 0.205, 1.55, 1.25, 1.55, 1.2225, 0, 0.45, 0.5, 0.25, 0.7},
      {"colonist", 1.2, 0.9, 0.65, 0.2, 0.305, 0, 0, 0, 0.3225, 1.4, 1.65, 1.0, 0.75, 1.1},
      {"scout", 1.0, 0.8, 0.55, 1.4, 1.305, 0.2, 0, 0.1, 0.3225, 0, 0.45, 0.9, 0.55, 0.75},
      // The "other" row: rescue cutters, loaded records, empty or misspelt words.
      {"rescue", 1.0, 0.7, 0.35, 0, 0.105, 0, 0, 0, 0.1225, 0, 0.45, 0.5, 0.55, 1.0},
      {"loaded", 1.0, 0.7, 0.35, 0, 0.105, 0, 0, 0, 0.1225, 0, 0.45, 0.5, 0.55, 1.0},
      {"", 1.0, 0.7, 0.35, 0, 0.105, 0, 0, 0, 0.1225, 0, 0.45, 0.5, 0.55, 1.0},
      {"Trader", 1.0, 0.7, 0.35, 0, 0.105, 0, 0, 0, 0.1225, 0, 0.45, 0.5, 0.55, 1.0},
      {"traders", 1.0, 0.7, 0.35, 0, 0.105, 0, 0, 0, 0.1225, 0, 0.45, 0.5, 0.55, 1.0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.role);
    const AgentRoleProfile p = agentRoleProfile(makeAgent(r.role));
    EXPECT_NEAR(p.tradeWeight, r.trade, 1e-12);
    EXPECT_NEAR(p.deliveryWeight, r.delivery, 1e-12);
    EXPECT_NEAR(p.courierWeight, r.courier, 1e-12);
    EXPECT_NEAR(p.scoutWeight, r.scout, 1e-12);
    EXPECT_NEAR(p.exploreWeight, r.explore, 1e-12);
    EXPECT_NEAR(p.combatWeight, r.combat, 1e-12);
    EXPECT_NEAR(p.raidWeight, r.raid, 1e-12);
    EXPECT_NEAR(p.bountyWeight, r.bounty, 1e-12);
    EXPECT_NEAR(p.escortWeight, r.escort, 1e-12);
    EXPECT_NEAR(p.settleWeight, r.settle, 1e-12);
    EXPECT_NEAR(p.colonySupplyWeight, r.colonySupply, 1e-12);
    EXPECT_NEAR(p.riskTolerance, 0.45, 1e-12);
    EXPECT_NEAR(p.steadiness, r.steadiness, 1e-12);
    EXPECT_NEAR(p.caution, r.caution, 1e-12);
    EXPECT_NEAR(p.timeValue, r.timeValue, 1e-12);
  }
}

TEST(AgentRoleProfile, PlayerSideTakesThePlayerRow) {
  Agent pirate = makeAgent("pirate");
  pirate.playerSide = true;
  const AgentRoleProfile p = agentRoleProfile(pirate);
  const AgentRoleProfile player = agentRoleProfile(makeAgent("player"));
  EXPECT_EQ(p.raidWeight, player.raidWeight);
  EXPECT_EQ(p.combatWeight, player.combatWeight);
  EXPECT_EQ(p.timeValue, 0.9);
}

TEST(AgentRoleProfile, TraitsAndClamps) {
  Agent a = makeAgent("other");
  a.boldness = 2.0;
  EXPECT_EQ(agentRoleProfile(a).riskTolerance, 1.0);
  EXPECT_EQ(agentRoleProfile(a).caution, 0.0);
  a.boldness = -1.0;
  EXPECT_EQ(agentRoleProfile(a).riskTolerance, 0.0);
  EXPECT_EQ(agentRoleProfile(a).caution, 1.5);

  // Negative traits floor the job weights at 0 but leave trade, combat,
  // settle, steadiness and time value unclamped.
  Agent t = makeAgent("trader");
  t.commerce = -5.0;
  t.diligence = -5.0;
  t.aggression = -5.0;
  t.curiosity = -5.0;
  const AgentRoleProfile p = agentRoleProfile(t);
  EXPECT_NEAR(p.tradeWeight, -3.8, 1e-12);
  for (double w : {p.deliveryWeight, p.courierWeight, p.scoutWeight, p.exploreWeight, p.raidWeight,
                   p.bountyWeight, p.escortWeight, p.colonySupplyWeight}) {
    EXPECT_EQ(w, 0.0);
  }

  // Each trait moves its weights by its coefficient.
  Agent m = makeAgent("military");
  m.aggression = 1.0;
  m.curiosity = 0.5;
  const AgentRoleProfile q = agentRoleProfile(m);
  EXPECT_NEAR(q.raidWeight, 2.25, 1e-12);
  EXPECT_NEAR(q.bountyWeight, 1.95, 1e-12);
  EXPECT_NEAR(q.scoutWeight, 0.7, 1e-12);
  EXPECT_NEAR(q.exploreWeight, 0.4 + 0.105 + 0.1, 1e-12);
}

TEST(AgentRoleProfile, ContractWeights) {
  AgentRoleProfile p;
  p.deliveryWeight = 1;
  p.courierWeight = 2;
  p.scoutWeight = 3;
  p.bountyWeight = 4;
  p.escortWeight = 5;
  p.raidWeight = 6;
  p.colonySupplyWeight = 7;
  p.tradeWeight = 99;
  const struct {
    ContractType type;
    double weight;
  } cases[] = {{ContractType::Delivery, 1},         {ContractType::Courier, 2}, {ContractType::Scout, 3},
               {ContractType::Bounty, 4},           {ContractType::Escort, 5},  {ContractType::Raid, 6},
               {ContractType::ColonySupply, 7},     {static_cast<ContractType>(7), 0},
               {static_cast<ContractType>(-1), 0},  {static_cast<ContractType>(1000), 0}};
  for (const auto& c : cases) EXPECT_EQ(agentContractRoleWeight(p, c.type), c.weight);
}

}  // namespace
