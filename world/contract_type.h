#pragma once
// The seven kinds of job a faction can post. The same order indexes the job
// weights of an agent's role profile, and the value is what the save file
// stores, so never reorder.
#include <cstdint>

enum class ContractType : int32_t {
  Delivery = 0,
  Courier = 1,
  Scout = 2,
  Bounty = 3,
  Escort = 4,
  Raid = 5,
  ColonySupply = 6,
};

inline constexpr int CONTRACT_TYPE_COUNT = 7;

// The type's name as the journal and the job board write it ("DELIVERY" ..
// "COLONY SUPPLY"); "JOB" for a value outside the seven kinds.
constexpr const char* contractTypeName(ContractType type) {
  switch (type) {
    case ContractType::Delivery: return "DELIVERY";
    case ContractType::Courier: return "COURIER";
    case ContractType::Scout: return "SCOUT";
    case ContractType::Bounty: return "BOUNTY";
    case ContractType::Escort: return "ESCORT";
    case ContractType::Raid: return "RAID";
    case ContractType::ColonySupply: return "COLONY SUPPLY";
  }
  return "JOB";
}

// The three-letter code status texts use ("DEL" .. "SUP"); "JOB" for a value
// outside the seven kinds.
constexpr const char* contractTypeCode(ContractType type) {
  switch (type) {
    case ContractType::Delivery: return "DEL";
    case ContractType::Courier: return "CUR";
    case ContractType::Scout: return "SCT";
    case ContractType::Bounty: return "BNT";
    case ContractType::Escort: return "ESC";
    case ContractType::Raid: return "RAD";
    case ContractType::ColonySupply: return "SUP";
  }
  return "JOB";
}

// Delivery and colony supply are the cargo jobs: they alone carry an element
// and an amount.
constexpr bool contractTypeIsCargo(ContractType type) {
  return type == ContractType::Delivery || type == ContractType::ColonySupply;
}
