// The agent record and its role profile.
#include "world/agent.h"

#include <algorithm>

#include "world/limits.h"

Agent::Agent(const std::string& role_, const Ship& ship_) : role(role_), ship(ship_) {}

void agentCountTrade(Agent& agent) { agent.tradeCount = countedOneMore(agent.tradeCount); }

namespace {

// One row of the profile table: each weight is a trait term plus the row's
// value, or the row's value alone.
struct RoleRow {
  const char* role;
  double trade, delivery, courier, scout, explore, combat, raid, bounty, escort, settle, colonySupply,
      steadiness, caution, timeValue;
};

// The player row must stay first, since roleRow returns index 0 for any player-side agent whatever
// its role word.
constexpr RoleRow ROLE_ROWS[] = {
    {"player", 0.5, 0.5, 0.4, 0.4, 0.5, 0.2, 0.1, 0.3, 0.4, 0.1, 0.3, 0.7, 0.0, 0.9},
    {"trader", 1.2, 1.0, 0.4, 0.1, 0.1, 0.0, 0.0, 0.0, 0.1, 0.0, 0.8, 0.8, 0.4, 1.2},
    {"pirate", 0.1, 0.1, 0.0, 0.3, 0.2, 0.35, 1.85, 0.55, 0.1, 0.0, 0.0, 0.6, -0.5, 0.6},
    {"adventurer", 0.4, 0.5, 0.8, 0.7, 0.9, 0.45, 0.65, 0.85, 0.5, 0.0, 0.3, 0.6, 0.0, 0.8},
    {"military", 0.0, 0.1, 0.2, 0.2, 0.1, 1.55, 1.25, 1.55, 1.1, 0.0, 0.0, 0.5, -0.3, 0.7},
    {"colonist", 0.2, 0.2, 0.3, 0.2, 0.2, 0.0, 0.0, 0.0, 0.2, 1.4, 1.2, 1.0, 0.2, 1.1},
    {"scout", 0.0, 0.1, 0.2, 1.4, 1.2, 0.2, 0.0, 0.1, 0.2, 0.0, 0.0, 0.9, 0.0, 0.75},
};
// Used for any role word without a row, such as "rescue": every weight then comes from traits
// alone, with steadiness 0.5 and time value 1.0.
constexpr RoleRow OTHER_ROW = {"", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5, 0.0, 1.0};

// Player side overrides the role word; otherwise the first row whose name equals the role exactly
// is returned.
const RoleRow& roleRow(const Agent& agent) {
  if (agent.playerSide) return ROLE_ROWS[0];
  for (const RoleRow& row : ROLE_ROWS) {
    if (agent.role == row.role) return row;
  }
  return OTHER_ROW;
}

}  // namespace

// With default traits (commerce 1.0, diligence 0.35, boldness 0.45) a trader gets trade 2.2,
// delivery 0.7 + 1.0 = 1.7, courier 0.75 and risk tolerance 0.45.
AgentRoleProfile agentRoleProfile(const Agent& agent) {
  const RoleRow& row = roleRow(agent);
  const double c = agent.commerce;
  const double d = agent.diligence;
  const double a = agent.aggression;
  const double u = agent.curiosity;
  const double b = agent.boldness;
  AgentRoleProfile p;
  // Unlike most weights this one has no floor at 0, so a commerce below minus the row value makes
  // it negative.
  p.tradeWeight = c + row.trade;
  p.deliveryWeight = std::max(0.0, 0.7 * c + row.delivery);
  p.courierWeight = std::max(0.0, d + row.courier);
  p.scoutWeight = std::max(0.0, u + row.scout);
  p.exploreWeight = std::max(0.0, 0.8 * u + 0.3 * d + row.explore);
  p.combatWeight = row.combat;
  p.raidWeight = std::max(0.0, a + row.raid);
  p.bountyWeight = std::max(0.0, 0.4 * a + row.bounty);
  p.escortWeight = std::max(0.0, 0.35 * d + row.escort);
  p.settleWeight = row.settle;
  p.colonySupplyWeight = std::max(0.0, 0.45 * c + row.colonySupply);
  p.riskTolerance = std::clamp(b, 0.0, 1.0);
  p.steadiness = row.steadiness;
  // Held to 0 to 1.5. For example, a pirate with boldness 0.45 gets 1 - 0.45 - 0.5 = 0.05, and a
  // trader gets 0.95.
  p.caution = std::clamp(1.0 - b + row.caution, 0.0, 1.5);
  p.timeValue = row.timeValue;
  return p;
}

// Only seven job types map to weights; the trade, explore, combat and settle weights are never
// returned here.
double agentContractRoleWeight(const AgentRoleProfile& profile, ContractType type) {
  switch (type) {
    case ContractType::Delivery: return profile.deliveryWeight;
    case ContractType::Courier: return profile.courierWeight;
    case ContractType::Scout: return profile.scoutWeight;
    case ContractType::Bounty: return profile.bountyWeight;
    case ContractType::Escort: return profile.escortWeight;
    case ContractType::Raid: return profile.raidWeight;
    case ContractType::ColonySupply: return profile.colonySupplyWeight;
  }
  return 0.0;
}
