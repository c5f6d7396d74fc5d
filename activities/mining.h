#pragma once
// Per-star claims of strategic mining and local flight, kept in the Game and
// saved with it, and the element a mining batch digs.
#include <cstdint>
#include <vector>

struct ElementDefinition;

struct LocalClaims {
  int star = -1;
  uint32_t radioClaimed = 0;  // local flight's claimed radio signals
  double bountyPaid = 0.0;    // local flight's bounty budget used
  double bountyTime = 0.0;    // time of the last bounty decay
  double minedMass = 0.0;     // mass strategically mined here, fading with time
  double minedTime = 0.0;     // when minedMass was last brought up to date
};

// The element one mining batch yields at a star, drawing from the game-wide
// rng: one of the star's rich elements (a negative entry counts as 0), or
// else the first element with a metal fraction above 0.6 from a random start
// going round the catalogue, iron (25) when none has one. An index beyond
// the catalogue becomes its last element; -1 for an empty catalogue.
int minedElementFor(const std::vector<int>& richElements, const std::vector<ElementDefinition>& catalogue);
