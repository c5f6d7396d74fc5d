#pragma once
// A small hand-built world for the mining, repair and market-event tests:
// stars in a line 10 ly apart, each with a plain market of one price per
// element (shocks all 1), a computer faction owning star 0, the player's
// faction, and the player's hull docked at star 0 with 100 credits.
#include <cstdint>
#include <random>
#include <string>

#include "game/game.h"
#include "tests/game/world_state_hash.h"
#include "world/element.h"

namespace activityworld {

inline Game smallWorld(int stars = 3, double population = 5000.0) {
  Game g;
  for (int i = 0; i < stars; ++i) {
    g.cluster.stars.emplace_back(10.0 * i, 0.0, 0.0, "Star" + std::to_string(i) + "-" + std::to_string(i));
    g.cluster.stars.back().population = population;
    g.cluster.stars.back().oreRichness = 1.0;
  }
  g.markets.assign(static_cast<size_t>(stars), Market());
  for (Market& m : g.markets) {
    m.prices.assign(elementCount(), 10.0);
    m.shocks.assign(elementCount(), 1.0);
  }
  g.factions.emplace_back("Ardent Combine");
  g.factions.emplace_back("Player Freehold");
  g.playerFaction = 1;
  if (stars > 0) {
    g.cluster.stars[0].owner = 0;
    g.factions[0].controlled.push_back(0);
  }
  Agent hull("player", Ship("Hauler", 0.0, 0.0, 0.0, 0.3, 1));
  hull.star = 0;
  hull.credits = 100.0;
  hull.playerSide = true;
  hull.ship.cargo.clear();
  hull.ship.sensors = 0.0;
  g.agents.push_back(hull);
  g.playerAgent = 0;
  g.researchLean.assign(7, 0.0);
  return g;
}

// A fingerprint of one agent, to show that a refused command changed nothing.
inline uint64_t agentHash(const Agent& a) {
  worldhash::Hasher h;
  worldhash::addAgent(h, a);
  return h.value();
}

// The first rng seed from `from` on whose first randomer(n) draw is `value`.
inline uint32_t seedWhoseFirstDrawIs(int n, int value, uint32_t from = 1) {
  for (uint32_t s = from;; ++s) {
    std::mt19937 probe(s);
    if (randomer(probe, n) == value) return s;
  }
}

}  // namespace activityworld
