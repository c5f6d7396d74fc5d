#pragma once
// The world the map's input tests and local flight's tests share: a small
// generated world, built once for the test program; each test plays in a
// copy.
#include "game/game.h"

// Seed 11, 200 stars and one hull, the player's, docked at its home star.
inline const Game& smallWorld() {
  static const Game* g = [] {
    auto* w = new Game();
    w->seed = 11;
    w->init(200, 1);
    return w;
  }();
  return *g;
}

