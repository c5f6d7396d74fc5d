#pragma once
// A generated world that several tests of one program read: built once, on
// first use, with one market worker (so it is the same on any machine), and
// never freed; each test plays in a copy.
#include "game/game.h"

template <unsigned Seed, unsigned long long Stars>
const Game& builtWorld() {
  static const Game* const world = [] {
    auto* w = new Game();
    w->seed = Seed;
    w->init(Stars, 1);
    return w;
  }();
  return *world;
}
