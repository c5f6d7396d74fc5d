#pragma once
// The standard world of 8192 stars from seed 42, built once per program, and
// what the hull benchmarks fly on it: a star a given number of hops away and
// the player's hull as a full "Hauler".
#include <cstring>

#include "game/game.h"
#include "world/ship.h"

inline Game& standardWorld() {
  static Game world = [] {
    Game g;
    g.seed = 42;
    g.init(8192);
    return g;
  }();
  return world;
}

// A star about `hops` hops from `from` along the cached route toward the
// farthest star; `from` itself when the route is shorter.
inline int starHopsAway(const Game& g, int from, int hops) {
  int far = from;
  double best = -1.0;
  for (int i = 0; i < g.starCount(); ++i) {
    const double d = distanceBetween(g, from, i);
    if (d > best) {
      best = d;
      far = i;
    }
  }
  int at = from;
  for (int h = 0; h < hops && at != far; ++h) at = g.routeNextStar(at, far);
  return at;
}

// The player's hull as a tuned "Hauler" with full tanks at its start star.
inline Agent tunedHauler(const Game& g) {
  Agent hull = g.agents[g.playerAgent];
  for (const ShipClass& k : shipClasses()) {
    if (std::strcmp(k.name, "Hauler") == 0) shipApplyClass(hull.ship, k);
  }
  shipEmergencyPrime(hull.ship, 1.0);
  hull.credits = 1e9;
  return hull;
}
