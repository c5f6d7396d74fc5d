// The computer fleets a new world starts with: free traders, each faction's
// patrols, colony charters, scouts and raiders, and independent adventurers.
// Every hull follows from fixed formulas of its running number, so a world of
// a given seed and size always starts with the same fleets; the one random
// draw is the star of an adventurer whose faction holds no star.
#include <algorithm>
#include <string>

#include "game/game.h"
#include "game/holdings.h"
#include "world/agent.h"
#include "world/ship.h"

namespace {

// One hull the initial fleets place: its role, name, owner, star and build.
struct HullOrder {
  const char* role;
  std::string name;
  int owner;
  int star;
  double topSpeed;  // the hull's top speed (Ship::maxSpeed), fraction of c
  double maxAcceleration;
  double cargoCapacity;
};

// Builds the hull and its agent at its star, appends it and enters it in its
// owner's fleet list; returns the new agent for its traits to be set.
Agent& spawnHull(Game& game, const HullOrder& order) {
  const ClusterStar& s = game.cluster.stars[order.star];
  Ship ship(order.name, s.x, s.y, s.z, order.topSpeed, order.owner);
  ship.maxAcceleration = order.maxAcceleration;
  ship.cargoCapacity = order.cargoCapacity;
  shipAutofit(ship);
  game.agents.emplace_back(order.role, ship);
  const int index = static_cast<int>(game.agents.size()) - 1;
  Agent& agent = game.agents[index];
  agent.star = order.star;
  agent.journeyTarget = order.star;
  registerFactionAgent(game, index);
  return game.agents[index];
}

}  // namespace

void Game::createInitialFleets() {
  const int S = starCount();
  const int N = playerFaction;  // the AI factions and the authority
  if (S <= 0 || N <= 0 || N > static_cast<int>(factions.size())) return;

  const int w = std::clamp(S / 8, 48, 1024);
  const int traders = static_cast<int>(0.55 * w);
  const int adventurers = std::max(8, static_cast<int>(0.15 * w));
  const int patrols = std::max(1, static_cast<int>(0.12 * w) / N);
  const int charters = std::max(1, static_cast<int>(0.08 * w) / N);
  const int raiders = std::max(1, static_cast<int>(0.05 * w) / N);
  agents.reserve(agents.size() + traders + adventurers + static_cast<size_t>(N) * (patrols + charters + 2 * raiders));

  for (int i = 0; i < traders; ++i) {
    const int f = i % N;
    const std::vector<int>& held = factions[f].controlled;
    const int star = held.empty() ? (37 * i) % S : held[i % held.size()];
    const double traderShare = factions[f].traderShare;
    const double boldness = factions[f].boldness;
    Agent& a = spawnHull(*this, {"trader", "Trader_" + std::to_string(i + 1), f, star,
                                 0.11 + 0.16 * ((17 * i) % 100) / 99.0, 0.12 + 0.16 * ((11 * i) % 100) / 99.0,
                                 45.0 + (13 * i) % 90});
    a.homeStar = star;
    a.credits = 2500.0 + 220.0 * i;
    a.commerce = traderShare;
    a.diligence = 0.24 + 0.28 * ((7 * i) % 100) / 99.0;
    a.boldness = boldness;
    a.status = "idle";
  }

  for (int k = 0; k < N; ++k) {
    if (factions[k].controlled.empty()) continue;
    // Copies: appending agents never touches the faction list, but the
    // references into it are kept short anyway.
    const std::vector<int> held = factions[k].controlled;
    const std::string name = factions[k].name;
    const int home = factions[k].homeStar;
    const double boldness = factions[k].boldness;
    const double aggression = factions[k].aggression;
    const size_t n = held.size();
    for (int j = 0; j < patrols; ++j) {
      Agent& a = spawnHull(*this, {"military", name + "_Patrol_" + std::to_string(j + 1), k, held[j % n],
                                   0.13 + 0.03 * j, 0.18 + 0.03 * j, 70.0 + 18.0 * j});
      a.homeStar = home;
      a.credits = 900.0;
      a.boldness = boldness;
      a.status = "ready";
    }
    for (int j = 0; j < charters; ++j) {
      Agent& a = spawnHull(*this, {"colonist", name + "_Charter_" + std::to_string(j + 1), k, held[(j + 1) % n],
                                   0.11 + 0.015 * j, 0.11 + 0.02 * j, 240.0 + 80.0 * j});
      a.homeStar = home;
      a.credits = 1400.0;
      a.diligence = 0.18;
      a.boldness = 0.75 * boldness;
      a.status = "ready";
    }
    for (int j = 0; j < raiders; ++j) {
      Agent& a = spawnHull(*this, {"scout", name + "_Scout_" + std::to_string(j + 1), k, held[j % n], 0.22, 0.24,
                                   35.0});
      a.homeStar = home;
      a.credits = 700.0;
      a.curiosity = 1.0;
      a.boldness = 0.62 + 0.25 * boldness;
      a.status = "ready";
    }
    for (int j = 0; j < raiders; ++j) {
      Agent& a = spawnHull(*this, {"pirate", name + "_Raider_" + std::to_string(j + 1), k, held[(k + 2 + j) % n],
                                   0.18, 0.2, 80.0});
      a.homeStar = home;
      a.credits = 650.0;
      a.aggression = 0.85;
      a.boldness = 0.72 + 0.24 * aggression;
      a.status = "waiting";
    }
  }

  for (int i = 0; i < adventurers; ++i) {
    const int f = (5 * i + 1) % N;
    const std::vector<int>& held = factions[f].controlled;
    int star = 0;
    if (!held.empty()) {
      star = held[(i + 2) % held.size()];
    } else if (S > 1) {
      star = randomer(rng, S - 1);
    }
    Agent& a = spawnHull(*this, {"adventurer", "Adventurer_" + std::to_string(i + 1), f, star,
                                 0.12 + 0.1 * ((19 * i) % 100) / 99.0, 0.15 + 0.12 * ((23 * i) % 100) / 99.0,
                                 38.0 + (29 * i) % 70});
    a.homeStar = star;
    a.credits = 1600.0 + 115.0 * i;
    a.commerce = 0.55 + ((3 * i) % 40) / 100.0;
    a.diligence = 0.45 + ((7 * i) % 45) / 100.0;
    a.boldness = 0.35 + ((11 * i) % 58) / 100.0;
    a.status = "looking";
  }
}
