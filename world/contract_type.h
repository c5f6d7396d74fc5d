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
