#pragma once
// A small hand-built world for the shipyard tests: four stars of known roles
// (0 "shipyard", 1 "military", 2 "research", 3 "habitat"), the player's
// faction with its licence book, and the player's "Hauler" docked at the
// shipyard star with 100 credits and an empty hold.
#include <string>

#include "game/game.h"
#include "game/holdings.h"
#include "world/modules.h"
#include "world/ship.h"

namespace yardworld {

inline constexpr int YARD = 0;      // shipyard level 3
inline constexpr int MILITARY = 1;  // level 1
inline constexpr int RESEARCH = 2;  // level 0 without colonies
inline constexpr int HABITAT = 3;   // level 0

inline int shipClassIndex(const std::string& name) {
  const auto& classes = shipClasses();
  for (size_t i = 0; i < classes.size(); ++i) {
    if (name == classes[i].name) return static_cast<int>(i);
  }
  return -1;
}

inline int moduleRow(const std::string& name) {
  const auto& defs = moduleDefs();
  for (size_t i = 0; i < defs.size(); ++i) {
    if (defs[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

inline Game yardGame() {
  Game g;
  const char* roles[] = {"shipyard", "military", "research", "habitat"};
  for (int i = 0; i < 4; ++i) {
    ClusterStar s(3.0 * i, 1.0, -2.0, "Yard-" + std::to_string(i));
    s.role = roles[i];
    g.cluster.stars.push_back(s);
  }
  g.factions.emplace_back("Player Freehold");
  g.playerFaction = 0;
  g.resizeFactionLicence();
  Ship ship("Hauler", 0.0, 1.0, -2.0, 0.12, 0);
  shipApplyClass(ship, shipClasses()[shipClassIndex("Hauler")]);
  ship.cargo.clear();
  Agent player("player", ship);
  player.playerSide = true;
  player.star = YARD;
  player.homeStar = YARD;
  player.journeyTarget = YARD;
  player.credits = 100.0;
  player.status = "ready";
  g.agents.push_back(player);
  g.playerAgent = 0;
  registerFactionAgent(g, 0);
  return g;
}

// Fits a catalogue row on the player's hull straight away, without the hold
// or the yard.
inline void fitModule(Game& g, int row) {
  g.agents[g.playerAgent].ship.modules.push_back(row);
  applyModuleToShip(g.agents[g.playerAgent].ship, moduleDefs()[row]);
}

inline Agent& player(Game& g) { return g.agents[g.playerAgent]; }
inline Ship& playerShip(Game& g) { return g.agents[g.playerAgent].ship; }

}  // namespace yardworld
