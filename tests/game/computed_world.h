#pragma once
// The small world of the save tests for the figures play computes from saved
// numbers: the player's hull docked and rich, a world made a file (written
// and loaded back, as a player's load makes it) and the part a save of it
// refuses.
#include <algorithm>
#include <string>
#include <string_view>

#include "game/game.h"
#include "game/save_codec.h"
#include "game/save_file.h"
#include "tests/game/hull_world.h"
#include "tests/game/save_world.h"
#include "world/limits.h"
#include "world/modules.h"

namespace computedworld {

// The rich world of eight stars, the player's hull docked at its star with
// ten million credits.
inline const Game& dockedWorld() {
  static const Game world = [] {
    Game g;
    saveworld::buildRichWorld(g, 8);
    Agent& player = g.agents[g.playerAgent];
    player.credits = 1e7;
    hullworld::dockHullAt(g, player, player.star);
    return g;
  }();
  return world;
}

// The part of the file a save of the game refuses ("agent", "mining"), or
// null when it saves; the text it wrote goes to `text`.
inline const char* refusedPart(Game& g, std::string& text) {
  text.clear();
  SaveWriter out([&text](std::string_view bytes) {
    text.append(bytes);
    return true;
  });
  writeSaveText(g, out);
  out.flush();
  return out.good() ? nullptr : out.failedPart() != nullptr ? out.failedPart() : "(no part)";
}

// The game as a file holds it: saved and loaded back. False, with the
// reason in `why`, when no file holds it.
inline bool madeAFile(Game& g, std::string& why) {
  std::string text;
  if (const char* part = refusedPart(g, text)) {
    why = std::string("save failed: ") + part;
    return false;
  }
  Game loaded;
  loaded.routeTable = g.routeTable;
  SaveReader in(text);
  if (!loaded.loadFromReader(in, "computed.save")) {
    why = loaded.statusText;
    return false;
  }
  g = std::move(loaded);
  return true;
}

// The ranges that join fields hold as in any file: no market clock after
// the time, no more forged cores than cores, no exotic hold beyond what its
// bays allow (a hold set at the top of its amounts stops at that).
inline void keepJoinedRanges(Game& g) {
  for (double& clock : g.marketClock) clock = std::min(clock, g.time);
  g.forgedCores = std::clamp(g.forgedCores, 0, std::max(g.chromocoreCount, 0));
  for (Agent& a : g.agents) {
    Ship& ship = a.ship;
    const double most = holdRoom(CONTAINMENT_BAY_UNITS * ship.containmentLevel);
    const double held = ship.antimatter + ship.neutronium + ship.condensate;
    if (held > most) {
      for (double* amount : {&ship.antimatter, &ship.neutronium, &ship.condensate}) *amount *= most / held;
    }
  }
}

}  // namespace computedworld
