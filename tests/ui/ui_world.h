#pragma once
// A small world for the interface tests: a generated cluster with markets,
// two computer powers, the authority and the player's faction, and the
// player's hull docked at a star of its own. Drawing goes to a software
// renderer on a memory surface (text/sw_canvas.h).
#include "game/game.h"
#include "game/tick_world.h"

namespace uiworld {

inline constexpr int kStars = 48;

inline Game makeGame() {
  Game g;
  tickworld::buildMarkets(g, kStars, 7);
  tickworld::addPowersAndPlayer(g);
  return g;
}

inline int playerStar(const Game& g) { return g.agents[g.playerAgent].star; }

// A star the player's faction does not own.
inline int foreignStar(const Game& g) {
  for (int s = 0; s < g.starCount(); ++s)
    if (g.cluster.stars[s].owner != g.playerFaction) return s;
  return -1;
}

}  // namespace uiworld
