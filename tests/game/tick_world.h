#pragma once
// Small hand-built worlds for the tick, market, colony and account tests: a
// generated cluster with seeded markets, a few factions holding stars with
// colonies, and the player's hull.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/game.h"
#include "world/market.h"

namespace tickworld {

// Gives a star to a faction, keeping the owner and the controlled list in step.
inline void giveStar(Game& g, int star, int faction) {
  ClusterStar& s = g.cluster.stars[star];
  if (s.owner >= 0) {
    auto& list = g.factions[s.owner].controlled;
    std::erase(list, star);
  }
  s.owner = faction;
  if (faction >= 0) g.factions[faction].controlled.push_back(star);
}

inline void addTestColony(Game& g, int star, int faction, uint64_t people, double infrastructure) {
  const ClusterStar& s = g.cluster.stars[star];
  g.colonies.emplace_back(s.name + "_Charter", people, s.role, star, faction, infrastructure);
}

// One market per star of the game's cluster, seeded from the star.
inline void seedMarkets(Game& g) {
  marketSetClusterLevel(1.0);
  g.markets.assign(g.cluster.stars.size(), Market());
  for (std::size_t i = 0; i < g.cluster.stars.size(); ++i) {
    const ClusterStar& s = g.cluster.stars[i];
    g.markets[i].seed(s.deposits, s.elementWeights, s.role, s.population, s.industry);
  }
  g.marketClock.assign(g.markets.size(), g.time - 1.0);
}

// A cluster of starCount stars from the seed with one seeded market per star,
// no factions and no player.
inline void buildMarkets(Game& g, int starCount, uint32_t seed) {
  g.seed = seed;
  g.cluster.generate(static_cast<uint64_t>(starCount), seed);
  seedMarkets(g);
}

// Adds two computer factions, the authority and the player's faction; each
// computer faction and the player hold a few stars with colonies, and the
// player's "Hauler" is docked at the player's first star.
inline void addPowersAndPlayer(Game& g) {
  const int n = g.starCount();
  g.factions.emplace_back("Ardent Combine");
  g.factions.emplace_back("Verdant Accord");
  g.factions.emplace_back("Clearing House");
  g.factions.emplace_back("Player Freehold");
  g.clearingHouse = 2;
  g.playerFaction = 3;
  const int holders[] = {0, 0, 0, 1, 1, 1, 3, 3};
  for (int i = 0; i < 8 && i < n; ++i) {
    const int star = (i * 7919) % n;
    if (g.cluster.stars[star].owner >= 0) continue;
    giveStar(g, star, holders[i]);
    const double people = std::max(120.0, 0.16 * g.cluster.stars[star].population);
    addTestColony(g, star, holders[i], static_cast<uint64_t>(people), 1.2);
  }
  const int home = g.factions[3].controlled.empty() ? 0 : g.factions[3].controlled.front();
  const ClusterStar& s = g.cluster.stars[home];
  Agent player("player", Ship("Hauler", s.x, s.y, s.z, 0.3, 3));
  player.star = home;
  player.homeStar = home;
  player.credits = 100.0;
  player.playerSide = true;
  player.status = "ready";
  g.agents.push_back(player);
  g.playerAgent = static_cast<int>(g.agents.size()) - 1;
}

}  // namespace tickworld
