#pragma once
// What craft behaviour and combat share inside local flight.
#include <cstddef>

#include "local/localscene.h"

struct Game;

namespace localcraft {

inline double dist2(double ax, double ay, double az, double bx, double by, double bz) {
  const double dx = ax - bx;
  const double dy = ay - by;
  const double dz = az - bz;
  return dx * dx + dy * dy + dz * dz;
}
inline double dist2(const LocalCraft& a, const LocalCraft& b) { return dist2(a.x, a.y, a.z, b.x, b.y, b.z); }
inline double dist2(const LocalCraft& a, const LocalVec& p) { return dist2(a.x, a.y, a.z, p[0], p[1], p[2]); }

// An effect standing at a point: no velocity, life and maxLife equal.
inline LocalFx fxAt(double x, double y, double z, int kind, double life, double size, LocalRgba color) {
  LocalFx fx;
  fx.x = x, fx.y = y, fx.z = z;
  fx.kind = kind;
  fx.life = fx.maxLife = life;
  fx.size = size;
  fx.color = color;
  return fx;
}

inline constexpr double R750 = 750.0 * 750.0;
inline constexpr double R1400 = 1400.0 * 1400.0;

// The player's faction indexes a faction of the Game.
bool playerFactionValid(const Game& game);
// Relation band 0 (enemy) or 1 (hostile) of the player's faction toward `faction`.
bool playerHostileTo(const Game& game, int faction);

// Craft `shooter` fires at the player (target LOCAL_TARGET_PLAYER) or at
// craft `target`: a shot at the player, an immediate hit on a craft.
// Returns true when a craft was destroyed by it.
bool craftFires(Game& game, LocalScene& scene, int shooter, int target);

// The kill consequences of the player destroying craft `i`.
void playerKilledCraft(Game& game, LocalScene& scene, int i);

// The escape pod for a killed agent other than the player's, then its bonuses baked again.
void downgradeKilledAgent(Game& game, int agent);

}  // namespace localcraft
