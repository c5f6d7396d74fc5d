#pragma once
// The world the save loader is fuzzed with: most of the seed corpus is saved
// from it and the harness loads every input over it. Being the same stars, a
// file that keeps its star positions keeps the running game's route table, as
// loading the game in play does; other stars rebuild it. One more seed holds a
// world of more markets than the loader reads one by one.
#include <cstddef>

#include "game/game.h"
#include "tests/game/save_world.h"

namespace fuzzworld {

// A dozen stars: small enough for a quick load, large enough that every
// section of the file holds records.
inline constexpr int STARS = 12;

inline void build(Game& g) { saveworld::buildRichWorld(g, STARS); }

// The world of the one seed whose markets are read side by side, and its file
// (the build lists the same name among the corpus it makes).
inline constexpr int MANY_STARS = 100;
inline constexpr const char* MANY_STARS_SEED = "v21-100-stars.save";
// The most of a seed libFuzzer reads when no -max_len is given.
inline constexpr std::size_t SEED_BYTES_READ = std::size_t{1} << 20;

}  // namespace fuzzworld
