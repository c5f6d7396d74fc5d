#pragma once
// Per-star claims of strategic mining and local flight, kept in the Game and
// saved with it.
#include <cstdint>

struct LocalClaims {
  int star = -1;
  uint32_t radioClaimed = 0;  // local flight's claimed radio signals
  double bountyPaid = 0.0;    // local flight's bounty budget used
  double bountyTime = 0.0;    // time of the last bounty decay
  double minedMass = 0.0;     // mass strategically mined here, fading with time
  double minedTime = 0.0;     // when minedMass was last brought up to date
};
