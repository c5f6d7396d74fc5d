/*
 * Keeps faction standings in one flat n-by-n vector, where the entry at a*n+b is a's standing
 * toward b, and derives port tariff rates from them. Reads outside the matrix return 0. Writes
 * resize it first, which also sets each faction's standing toward itself to RELATION_MAX.
 */
#include "game/relations.h"

#include <algorithm>

#include "game/game.h"

const char* relationTensionLabel(int band) {
  switch (band) {
    case 0: return "ENEMY";
    case 1: return "HOSTILE";
    case 2: return "TENSE";
    case 3: return "NEUTRAL";
    case 4: return "FRIENDLY";
    case 5: return "ALLY";
    default: return "NEUTRAL";
  }
}

int Game::factionRelation(int a, int b) const {
  const int n = static_cast<int>(factions.size());
  if (a < 0 || b < 0 || a >= n || b >= n) return 0;
  // With 4 factions, faction 2's standing toward faction 1 sits at 2*4+1 = 9.
  const size_t at = static_cast<size_t>(a) * n + b;
  if (at >= relations.size()) return 0;
  return relations[at];
}

void Game::resizeFactionRelations() {
  const size_t n = factions.size();
  if (n == 0) return;
  // A change in faction count zeroes every standing, not only the new rows and columns.
  if (relations.size() != n * n) relations.assign(n * n, 0);
  for (size_t i = 0; i < n; ++i) {
    factions[i].relationRow = static_cast<int>(i * n);
    relations[i * n + i] = RELATION_MAX;
  }
}

void Game::setFactionRelation(int a, int b, int value) {
  const int n = static_cast<int>(factions.size());
  if (a < 0 || b < 0 || a >= n || b >= n) return;
  resizeFactionRelations();
  relations[static_cast<size_t>(a) * n + b] = std::clamp(value, RELATION_MIN, RELATION_MAX);
}

void Game::adjustFactionRelation(int a, int b, int delta) {
  const int n = static_cast<int>(factions.size());
  // Unlike setFactionRelation, a faction's standing toward itself cannot be adjusted. Each call
  // moves both directions of the pair by the same delta.
  if (a < 0 || b < 0 || a >= n || b >= n || a == b) return;
  const size_t ab = static_cast<size_t>(a) * n + b;
  const size_t ba = static_cast<size_t>(b) * n + a;
  const long long before = ab < relations.size() ? relations[ab] : 0;
  resizeFactionRelations();
  // Widening to long long keeps a large delta from overflowing before the clamp. A standing of 120
  // adjusted by +25 ends at 128.
  relations[ab] = static_cast<int>(std::clamp<long long>(before + delta, RELATION_MIN, RELATION_MAX));
  relations[ba] = static_cast<int>(std::clamp<long long>(static_cast<long long>(relations[ba]) + delta,
                                                         RELATION_MIN, RELATION_MAX));
}

int starAuthority(const Game& game, int star) {
  if (game.validStar(star) && game.validFaction(game.cluster.stars[star].owner)) return game.cluster.stars[star].owner;
  if (game.validFaction(game.clearingHouse)) return game.clearingHouse;
  return -1;
}

namespace {

// How the owner's standing toward the payer scales the base rate.
double standingFactor(int r) {
  // Hostility raises the rate by up to 2.2 times the base, and friendship lowers it to no less
  // than 0.35. A standing of -64 gives 1 + 2.2*0.5 = 2.1; a standing of 128 gives 0.55.
  if (r < 0) return 1.0 + 2.2 * static_cast<double>(-r) / 128.0;
  if (r > 0) return std::max(0.35, 1.0 - 0.45 * static_cast<double>(r) / 128.0);
  return 1.0;
}

}  // namespace

double tariffFor(const Game& game, int star, int payer, double baseRate) {
  if (!game.validStar(star)) return 0.0;
  const int owner = game.cluster.stars[star].owner;
  if (!game.validFaction(owner)) return 0.0;
  // The owner's own hulls pay 35% of the base rate, and a payer without a valid faction pays the
  // full base rate.
  if (payer == owner) return 0.35 * baseRate;
  if (!game.validFaction(payer)) return baseRate;
  return standingFactor(game.factionRelation(owner, payer)) * baseRate;
}

double Game::playerPortTariff(int star) const {
  if (!validAgent(playerAgent) || !validStar(star)) return 0.0;
  const int owner = cluster.stars[star].owner;
  if (!validFaction(owner)) return 0.0;
  const int payer = agents[playerAgent].ship.owner;
  // 0.0049 is 0.35 times the base rate of 0.014, so the player's rates match tariffFor at that
  // base rate.
  if (payer == owner) return 0.0049;
  if (!validFaction(payer)) return 0.014;
  return standingFactor(factionRelation(owner, payer)) * 0.014;
}
