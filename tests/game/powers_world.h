#pragma once
// The powers of the small hand-built test worlds: two computer factions, the
// authority and the player's faction, with the player's "Hauler" docked at
// star 0 (the caller adds the stars).
#include "game/game.h"

constexpr int NORTH = 0, SOUTH = 1, AUTHORITY = 2, PLAYER = 3;

inline void addPowersAndPlayerHull(Game& g) {
  for (const char* name : {"North", "South", "Clearing House", "Player Freehold"}) g.factions.emplace_back(name);
  g.clearingHouse = AUTHORITY;
  g.playerFaction = PLAYER;
  g.agents.emplace_back("player", Ship("Hauler", 0, 0, 0, 0.12, PLAYER));
  g.agents[0].star = 0;
  g.agents[0].playerSide = true;
  g.playerAgent = 0;
}
