#pragma once
// The seed-42 world of 8192 stars (the local smoke run's world), set up on
// first use and kept until the test program ends, so the tests that walk it
// share one set-up.
#include "game/game.h"

inline const Game& seed42World() {
  static const Game* world = [] {
    auto* g = new Game();
    g->seed = 42;
    g->init(8192);
    return g;
  }();
  return *world;
}
