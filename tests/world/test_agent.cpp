// Agent record defaults and the role profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

// What the profile table is for: each role's calling, which the job choice
// of traders and adventurers and the weights of every hull rest on. Each
// relation is held among hulls that share their traits, for the traits of a
// new hull, for none and for strong ones (the trait terms move every row
// alike), and says nothing of the table's numbers.
struct SharedTraits {
  const char* name;
  double commerce, diligence, aggression, curiosity, boldness;
};
constexpr SharedTraits kSharedTraits[] = {
    {"new hull", 1.0, 0.35, 0.0, 0.0, 0.45}, {"none", 0.0, 0.0, 0.0, 0.0, 0.0}, {"strong", 3.0, 0.9, 0.85, 1.0, 0.3}};

AgentRoleProfile profileWith(const std::string& role, const SharedTraits& t) {
  Agent a = makeAgent(role);
  a.commerce = t.commerce;
  a.diligence = t.diligence;
  a.aggression = t.aggression;
  a.curiosity = t.curiosity;
  a.boldness = t.boldness;
  return agentRoleProfile(a);
}

using ProfileWeight = double AgentRoleProfile::*;

// The computer roles, and a word that names none ("rescue": the cutters).
const char* const kRoles[] = {"trader", "pirate", "adventurer", "military", "colonist", "scout", "rescue"};

// Every figure of the profile; for each, the role that weighs it strictly
// above every other role and the one that weighs it strictly below (null:
// none alone). The trader trades, hauls and hurries most and is the most
// careful, the pirate raids and is the least careful and in the least hurry,
// the military fights, hunts and escorts, the colonist settles, supplies
// colonies and holds its course, the scout scouts and explores, the
// adventurer runs couriers; risk tolerance is no role's.
struct ProfileFigure {
  const char* name;
  ProfileWeight weight;
  bool job;  // a weight of work the hull may take up
  const char* most;
  const char* least;
};
constexpr ProfileFigure kFigures[] = {
    {"trade", &AgentRoleProfile::tradeWeight, true, "trader", nullptr},
    {"delivery", &AgentRoleProfile::deliveryWeight, true, "trader", nullptr},
    {"courier", &AgentRoleProfile::courierWeight, true, "adventurer", nullptr},
    {"scout", &AgentRoleProfile::scoutWeight, true, "scout", nullptr},
    {"explore", &AgentRoleProfile::exploreWeight, true, "scout", nullptr},
    {"combat", &AgentRoleProfile::combatWeight, true, "military", nullptr},
    {"raid", &AgentRoleProfile::raidWeight, true, "pirate", nullptr},
    {"bounty", &AgentRoleProfile::bountyWeight, true, "military", nullptr},
    {"escort", &AgentRoleProfile::escortWeight, true, "military", nullptr},
    {"settle", &AgentRoleProfile::settleWeight, true, "colonist", nullptr},
    {"colony supply", &AgentRoleProfile::colonySupplyWeight, true, "colonist", nullptr},
    {"risk tolerance", &AgentRoleProfile::riskTolerance, false, nullptr, nullptr},
    {"steadiness", &AgentRoleProfile::steadiness, false, "colonist", nullptr},
    {"caution", &AgentRoleProfile::caution, false, "trader", "pirate"},
    {"time value", &AgentRoleProfile::timeValue, false, "trader", "pirate"},
};

TEST(AgentRoleProfile, EachCallingLeadsItsOwnWeights) {
  for (const SharedTraits& t : kSharedTraits) {
    for (const ProfileFigure& f : kFigures) {
      if (f.most == nullptr) continue;
      SCOPED_TRACE(std::string(f.name) + ", traits " + t.name);
      const double most = profileWith(f.most, t).*f.weight;
      const double least = f.least != nullptr ? profileWith(f.least, t).*f.weight : 0.0;
      for (const char* role : kRoles) {
        const double w = profileWith(role, t).*f.weight;
        if (std::string(role) != f.most) {
          EXPECT_GT(most, w) << role << " weighs it as much as the " << f.most;
        }
        if (f.least != nullptr && std::string(role) != f.least) {
          EXPECT_LT(least, w) << role << " weighs it as little as the " << f.least;
        }
      }
    }
  }
}

TEST(AgentRoleProfile, WhichRolesFightRaidHuntAndSettle) {
  // A hull of no aggression: only the pirate, the military and the
  // adventurer raid; the trader, the colonist and a hull of no calling never
  // fight nor hunt a bounty; of the computer roles only the colonist settles.
  const struct {
    const char* figure;
    ProfileWeight weight;
    std::vector<std::string> doing;
  } figures[] = {
      {"raid", &AgentRoleProfile::raidWeight, {"pirate", "military", "adventurer"}},
      {"combat", &AgentRoleProfile::combatWeight, {"pirate", "military", "adventurer", "scout"}},
      {"bounty", &AgentRoleProfile::bountyWeight, {"pirate", "military", "adventurer", "scout"}},
      {"settle", &AgentRoleProfile::settleWeight, {"colonist"}},
  };
  for (const SharedTraits& t : kSharedTraits) {
    if (t.aggression != 0.0) continue;
    for (const auto& f : figures) {
      for (const char* role : kRoles) {
        SCOPED_TRACE(std::string(f.figure) + ", " + role + ", traits " + t.name);
        const double w = profileWith(role, t).*f.weight;
        if (std::find(f.doing.begin(), f.doing.end(), role) != f.doing.end()) {
          EXPECT_GT(w, 0.0);
        } else {
          EXPECT_EQ(w, 0.0);
        }
      }
    }
  }
}

TEST(AgentRoleProfile, TradersAndAdventurersSplitTheJobs) {
  // The two roles that choose jobs by the profile: the trader weighs each
  // cargo job above the adventurer, the adventurer each job of travel and
  // risk above the trader.
  const ContractType traderJobs[] = {ContractType::Delivery, ContractType::ColonySupply};
  const ContractType adventurerJobs[] = {ContractType::Courier, ContractType::Scout, ContractType::Bounty,
                                         ContractType::Escort, ContractType::Raid};
  for (const SharedTraits& t : kSharedTraits) {
    SCOPED_TRACE(t.name);
    const AgentRoleProfile trader = profileWith("trader", t), adventurer = profileWith("adventurer", t);
    for (const ContractType type : traderJobs) {
      EXPECT_GT(agentContractRoleWeight(trader, type), agentContractRoleWeight(adventurer, type)) << int(type);
    }
    for (const ContractType type : adventurerJobs) {
      EXPECT_GT(agentContractRoleWeight(adventurer, type), agentContractRoleWeight(trader, type)) << int(type);
    }
  }
}

TEST(AgentRoleProfile, AHullOfNoCallingAddsNothingToItsTraits) {
  // Rescue cutters, loaded records and any word that is not a role's exactly
  // share one profile, which weighs no job above any role's; risk tolerance
  // is the hull's boldness alone, whatever its role.
  for (const SharedTraits& t : kSharedTraits) {
    const AgentRoleProfile none = profileWith("rescue", t);
    for (const char* word : {"loaded", "", "Trader", "traders", "pirates"}) {
      const AgentRoleProfile p = profileWith(word, t);
      for (const ProfileFigure& f : kFigures) {
        EXPECT_EQ(p.*f.weight, none.*f.weight) << "\"" << word << "\", " << f.name << ", traits " << t.name;
      }
    }
    for (const char* role : kRoles) {
      const AgentRoleProfile p = profileWith(role, t);
      for (const ProfileFigure& f : kFigures) {
        if (f.job) {
          EXPECT_GE(p.*f.weight, none.*f.weight) << role << ", " << f.name << ", traits " << t.name;
        }
      }
      EXPECT_EQ(p.riskTolerance, std::clamp(t.boldness, 0.0, 1.0)) << role << ", traits " << t.name;
    }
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
