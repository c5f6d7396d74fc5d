#pragma once
// Research and chromocores: the seven stats a core can raise, each fed by
// its own research track.

enum class ChromocoreStat : int {
  Mind = 0,     // research gain
  Charm = 1,    // the player's tariffs and repair prices
  Frame = 2,    // hull and cargo capacity of player-side ships
  Tactics = 3,  // weapons of player-side ships
  Speed = 4,    // top speed and acceleration of player-side ships
  Sensor = 5,   // anomaly detection and local detector tier
  Luck = 6,     // mining yield and anomaly rewards
};

inline constexpr int CHROMOCORE_STAT_COUNT = 7;

// "MIND" .. "LUCK"; "CORE" for any value outside 0..6.
const char* chromocoreStatLabel(int stat);

// Where research stops, so that a save holds every figure play reaches: a
// stat's bonus (1 at first, 6 % more with each core of its stat) takes no
// more cores past this; no core is granted past the count of cores here;
// and the pool toward the next core stops at the double below 10^9. A
// bonus or a pool beyond these would have research grant cores for ever.
inline constexpr double CHROMOCORE_BONUS_LIMIT = 1e6;
inline constexpr int CHROMOCORE_LIMIT = 100000;
inline constexpr double RESEARCH_POOL_LIMIT = 0x1.dcd64ffffffffp+29;
