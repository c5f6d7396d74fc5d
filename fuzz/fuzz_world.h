#pragma once
// The world the save loader is fuzzed with: the seed corpus is saved from it
// and the harness loads every input over it. Being the same stars, a file that
// keeps its seed and star count keeps the running game's route table, as
// loading the game in play does; a changed seed rebuilds it.
#include "game/game.h"
#include "tests/game/save_world.h"

namespace fuzzworld {

// A dozen stars: small enough for a quick load, large enough that every
// section of the file holds records.
inline constexpr int STARS = 12;

inline void build(Game& g) { saveworld::buildRichWorld(g, STARS); }

}  // namespace fuzzworld
