#pragma once
// Small hand-built worlds for the hull tests: stars on a line with a seeded
// market each, the two computer powers, the authority and the player's
// faction, and hulls of the catalogue's classes docked where asked.
#include <cstring>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/powers_world.h"
#include "world/element.h"
#include "world/market.h"

namespace hullworld {

using ::AUTHORITY;
using ::NORTH;
using ::PLAYER;
using ::SOUTH;

inline const ShipClass& hullClass(const char* name) {
  for (const ShipClass& k : shipClasses()) {
    if (std::strcmp(k.name, name) == 0) return k;
  }
  return shipClasses().front();
}

inline Ship hullOfClass(const char* name, int owner) {
  const ShipClass& k = hullClass(name);
  Ship s(name, 0.0, 0.0, 0.0, shipClassMaxSpeed(k), owner);
  shipApplyClass(s, k);
  return s;
}

// n stars on the x axis `spacing` light years apart, inhabited, each with a
// market seeded from every element; the route table built; the four powers.
inline Game lineWorld(int n, double spacing) {
  Game g;
  marketSetClusterLevel(1.0);
  std::vector<Resource> deposits;
  for (const ElementDefinition& d : elementDefinitions()) deposits.emplace_back(d.symbol, d.abundance);
  for (int i = 0; i < n; ++i) {
    g.cluster.stars.emplace_back(i * spacing, 0.0, 0.0, "L" + std::to_string(i));
    g.cluster.stars.back().population = 1e6;
    Market m;
    m.seed(deposits, {}, "refinery", 2e7, 1.0);
    g.markets.push_back(m);
  }
  for (const char* name : {"North", "South", "Clearing House", "Player Freehold"}) g.factions.emplace_back(name);
  g.clearingHouse = AUTHORITY;
  g.playerFaction = PLAYER;
  g.signalMemory.assign(static_cast<size_t>(n), {});
  g.resizeFactionKnowledge();
  g.resizeFactionRelations();
  g.rebuildRouteCache(1);
  g.routeCacheTime = 0.0;
  return g;
}

// A hull of the class docked at the star; returns its agent index.
inline int addHull(Game& g, const char* role, const char* klass, int owner, int star, bool playerSide = false) {
  Ship ship = hullOfClass(klass, owner);
  const ClusterStar& s = g.cluster.stars[star];
  ship.x = s.x;
  ship.y = s.y;
  ship.z = s.z;
  Agent a(role, ship);
  a.star = star;
  a.homeStar = star;
  a.journeyTarget = star;
  a.playerSide = playerSide;
  a.credits = 5000.0;
  g.agents.push_back(a);
  return static_cast<int>(g.agents.size()) - 1;
}

// Brings a hull to a berth at the star: there, still, out of transit.
inline void dockHullAt(Game& g, Agent& a, int star) {
  const ClusterStar& s = g.cluster.stars[static_cast<std::size_t>(star)];
  a.star = star;
  a.ship.inTransit = false;
  a.ship.destination = -1;
  a.ship.x = s.x;
  a.ship.y = s.y;
  a.ship.z = s.z;
  a.ship.vx = a.ship.vy = a.ship.vz = 0.0;
}

inline double speedOf(const Ship& s) { return std::sqrt(s.vx * s.vx + s.vy * s.vy + s.vz * s.vz); }

// An open job offered by NORTH, due in ten years.
inline Contract offer(int id, ContractType type, int origin, int target, double reward = 100.0) {
  Contract c;
  c.id = id;
  c.type = type;
  c.issuerFaction = NORTH;
  c.originStar = origin;
  c.targetStar = target;
  c.reward = reward;
  c.createdTime = 0.0;
  c.dueTime = 10.0;
  return c;
}

}  // namespace hullworld
