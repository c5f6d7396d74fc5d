#pragma once
// One job posted by a faction at one of its stars. Contracts are kept in
// creation order in the game's contract list and addressed by id, never by
// position, because that list is compacted as it grows.
#include <cstdint>
#include <vector>

#include "world/contract_type.h"

struct Contract {
  // What the walks over the whole list read every tick (the deadline sweep
  // and the agent pass's index: the state, the holder, the posting star and
  // the deadline) comes first, in the first cache line a record touches.
  int32_t id = 0;             // unique, from the game's id counter (first id 1)
  int32_t originStar = -1;    // where it is posted, taken and (cargo jobs) loaded
  int32_t takerAgent = -1;    // holder, -1 while open
  bool completed = false;     // paid out
  bool failed = false;        // expired, stale or lost
  bool reportSent = false;      // scout: report signals sent
  bool reportReceived = false;  // scout: the report reached its destination
  double dueTime = 0.0;
  ContractType type = ContractType::Delivery;
  int32_t issuerFaction = -1;  // -1: the authority faction pays
  int32_t targetStar = -1;     // where the holder completes it
  int32_t targetAgent = -1;    // escort: the escorted ship; bounty: the pirate
  int32_t element = -1;        // cargo jobs only
  bool escorted = false;         // escort: the escorted ship reached the target
  bool targetDestroyed = false;  // bounty: target destroyed in local flight
  double tier = 0.0;       // job tier of the offer, 0..1
  double payFactor = 1.0;  // 1.7 for a rush offer
  double amount = 0.0;         // cargo units, cargo jobs only
  double reward = 0.0;         // before early bonus, fuel allowance or late cut
  double deposit = 0.0;        // bond a player-side taker pays on acceptance
  double fuelAllowance = 0.0;  // set on acceptance, added to an on-time payment
  double createdTime = 0.0;
  double risk = 0.0;      // 0..1
  double progress = 0.0;  // 0..1
  std::vector<int32_t> carriers;  // player-side cargo job: agents that loaded, taker first
};

// The state of a contract, read from its flags. A contract moves only
// forward: open, then held, then completed or failed (an open offer can fail
// without ever being held).
enum class ContractState : int { Open, Held, Completed, Failed };

ContractState contractState(const Contract& contract);

// An offer nobody holds yet, neither completed nor failed.
bool contractIsOpen(const Contract& contract);

// Held by an agent, neither completed nor failed.
bool contractIsHeld(const Contract& contract);

// Completed or failed: waiting for the purge.
bool contractIsClosed(const Contract& contract);

// A delivery or colony-supply job, which carries an element and an amount.
bool contractIsCargoJob(const Contract& contract);

// The contract with that id in a list, null when none has it.
const Contract* findContractById(const std::vector<Contract>& contracts, int id);
Contract* findContractById(std::vector<Contract>& contracts, int id);
