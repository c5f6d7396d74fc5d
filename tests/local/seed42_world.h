#pragma once
// The seed-42 world of 8192 stars, set up once per test program on first use
// and shared read-only by the tests that need the whole world (a test that
// changes it works on a copy). Setting it up takes seconds in the optimised
// build and minutes under the sanitizers, which leave these tests out.
#include "game/game.h"

inline const Game& seed42World() {
  static const Game world = [] {
    Game g;
    g.seed = 42;
    g.init(8192);
    return g;
  }();
  return world;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSeed42WorldSkipped = true;
#else
inline constexpr bool kSeed42WorldSkipped = false;
#endif
