#pragma once
// The world the map's input tests and local flight's tests share: a small
// generated world, built once for the test program; each test plays in a
// copy.
#include "tests/built_world.h"

// Seed 11, 200 stars and one hull, the player's, docked at its home star.
inline const Game& smallWorld() { return builtWorld<11, 200>(); }

