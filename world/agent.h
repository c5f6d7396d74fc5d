#pragma once
// The agent: any actor that flies a hull through the cluster (the player's
// ships and every computer-run trader, adventurer, patrol, colonist, scout,
// pirate and rescue cutter), and the role profile that weighs the jobs it
// could take.
#include <algorithm>
#include <string>

#include "world/contract_type.h"
#include "world/ship.h"

// A plain value record; copying an agent copies its ship. The member order is
// the save file's.
//
// The constructor's star 0 and journey target 1 are real stars, kept only
// because the save file stores the fields: every place that creates an agent
// must set star, homeStar and journeyTarget itself.
struct Agent {
  std::string role;          // "player", "trader", "pirate", "adventurer", "military",
                             // "colonist", "scout", "rescue" (compared by exact value)
  Ship ship;
  int star = 0;              // the star the agent is at or last left
  int homeStar = 0;
  int journeyTarget = 1;     // final destination of the current journey
  bool reservedFlag = true;
  double credits = 1000.0;
  double cargoCost = 0.0;
  double lastProfit = 0.0;
  int tradeCount = 0;
  double waitTimer = 0.0;
  double strandedTime = 0.0;
  int rescueTarget = -1;     // distress beacon answered, -1 none
  bool rescueReached = false;
  int rescueAux = -1;        // journey target set aside during a rescue, -1 none
  int reservedIndex = -1;
  bool playerSide = false;
  bool autoTrade = false;
  // Personality traits.
  double commerce = 1.0;
  double diligence = 0.35;
  double aggression = 0.0;
  double curiosity = 0.0;
  double boldness = 0.45;
  std::string status;

  Agent(const std::string& role, const Ship& ship);
};

// Whether the hull is docked (not in transit) at the star.
inline bool dockedAt(const Agent& a, int star) { return !a.ship.inTransit && a.star == star; }

// Counts one more trade or job done; the count stops one below the largest
// int (a file may hold the largest, which stays as it is).
void agentCountTrade(Agent& agent);

// Fifteen weights the agent logic ranks jobs and choices with; computed on
// demand, never stored.
struct AgentRoleProfile {
  double tradeWeight = 0.0;
  double deliveryWeight = 0.0;
  double courierWeight = 0.0;
  double scoutWeight = 0.0;
  double exploreWeight = 0.0;
  double combatWeight = 0.0;
  double raidWeight = 0.0;
  double bountyWeight = 0.0;
  double escortWeight = 0.0;
  double settleWeight = 0.0;
  double colonySupplyWeight = 0.0;
  double riskTolerance = 0.0;
  double steadiness = 0.0;
  double caution = 0.0;
  double timeValue = 0.0;
};

// Profile from the role word (the player row for any player-side hull) and
// the five traits.
AgentRoleProfile agentRoleProfile(const Agent& agent);
// The profile's weight for a job type; 0 for a value outside the enumeration.
double agentContractRoleWeight(const AgentRoleProfile& profile, ContractType type);
