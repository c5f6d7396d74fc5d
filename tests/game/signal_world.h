#pragma once
// A small hand-built world for the signal, knowledge, threat and relation
// tests: a few stars, one market per star with every element priced, and
// factions with home stars. No world setup runs.
#include <array>
#include <string>
#include <vector>

#include "game/game.h"
#include "world/element.h"

namespace testworld {

inline Market makeMarket(int star) {
  Market m;
  const size_t n = elementCount();
  for (size_t i = 0; i < n; ++i) {
    const std::string symbol = elementDefinitions()[i].symbol;
    m.prices.push_back(10.0 + static_cast<double>(i) + 100.0 * star);
    m.stock.emplace_back(symbol, 50.0 + static_cast<double>(i % 7));
    m.reserve.emplace_back(symbol, 20.0 + static_cast<double>(i % 5));
    m.production.push_back(0.5 + 0.01 * static_cast<double>(i));
    m.demandRate.push_back(0.25 + 0.02 * static_cast<double>(i % 11));
  }
  return m;
}

// Stars at the given positions (light years), a market at each, `factions`
// factions whose home star is the star of the same index (when it exists)
// and which control that star, and one empty memory list per star.
inline Game makeWorld(const std::vector<std::array<double, 3>>& positions, int factions = 2) {
  Game g;
  for (size_t i = 0; i < positions.size(); ++i) {
    g.cluster.stars.emplace_back(positions[i][0], positions[i][1], positions[i][2], "Star-" + std::to_string(i));
    g.markets.push_back(makeMarket(static_cast<int>(i)));
  }
  for (int f = 0; f < factions; ++f) {
    g.factions.emplace_back("Faction " + std::to_string(f));
    if (f < static_cast<int>(positions.size())) {
      g.factions[f].homeStar = f;
      g.factions[f].controlled.push_back(f);
      g.cluster.stars[f].owner = f;
    }
  }
  g.signalMemory.assign(positions.size(), {});
  g.resizeFactionKnowledge();
  g.resizeFactionRelations();
  return g;
}

// An agent docked at a star, of the given role and owner faction.
inline int addAgent(Game& g, const std::string& role, int owner, int star, double aggression = 0.0) {
  Ship ship("Hull", 0.0, 0.0, 0.0, 0.2, owner);
  Agent a(role, ship);
  a.star = star;
  a.homeStar = star;
  a.journeyTarget = star;
  a.aggression = aggression;
  a.credits = 0.0;
  g.agents.push_back(a);
  return static_cast<int>(g.agents.size()) - 1;
}

// Makes the next-hop table by hand: every pair goes straight to its target
// except the listed (from, to) -> hop entries.
inline void setRoutes(Game& g, const std::vector<std::array<int, 3>>& hops) {
  const int n = g.starCount();
  std::vector<uint16_t> entries(static_cast<size_t>(n) * n, 0);
  for (int from = 0; from < n; ++from) {
    for (int to = 0; to < n; ++to) entries[static_cast<size_t>(from) * n + to] = static_cast<uint16_t>(to);
  }
  for (const auto& h : hops) entries[static_cast<size_t>(h[0]) * n + h[1]] = static_cast<uint16_t>(h[2]);
  g.setRouteTable(entries);
}

inline size_t memoryCount(const Game& g, int star) { return g.signalMemory[star].size(); }

}  // namespace testworld
