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
