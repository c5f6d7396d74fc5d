#pragma once
// Standings between factions (-128 open war .. 128 full alliance), the
// authority that governs a star, and the port tariffs hulls pay.
struct Game;

// The six bands of a standing, as classifyFactionRelationTension returns them.
enum class RelationTension : int {
  Enemy = 0,     // r < -95
  Hostile = 1,   // -95 <= r < -47
  Tense = 2,     // -47 <= r < -16
  Neutral = 3,   // -16 <= r <= 16
  Friendly = 4,  // 16 < r < 80
  Ally = 5,      // r >= 80
};

inline constexpr int RELATION_MIN = -128;
inline constexpr int RELATION_MAX = 128;

// "ENEMY" .. "ALLY" for a band value; "NEUTRAL" outside 0..5.
const char* relationTensionLabel(int band);

// The faction that governs a star and collects what is paid there: its
// owner when valid, else the Clearing House when valid, else -1.
int starAuthority(const Game& game, int star);
// The tariff rate (a fraction of the trade value) a hull of faction payer
// pays at a star; callers pass the base rate (0.014 buying, 0.026 selling).
double tariffFor(const Game& game, int star, int payer, double baseRate);
