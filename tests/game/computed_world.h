#pragma once
// The small world of the save tests for the figures play computes from saved
// numbers: the player's hull docked and rich, a world made a file (written
// and loaded back, as a player's load makes it) and the part a save of it
// refuses.
#include <string>
#include <string_view>

#include "game/game.h"
#include "game/save_codec.h"
#include "game/save_file.h"
#include "tests/game/hull_world.h"
#include "tests/game/save_world.h"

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

}  // namespace computedworld
