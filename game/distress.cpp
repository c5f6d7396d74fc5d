// Distress calls: a hull that can no longer thrust in flight broadcasts a
// beacon (one per hull); a hull nobody reaches within 100 years adrift is
// towed in to the nearest star, and closing a beacon releases whoever
// answered it.
#include <cmath>

#include "game/agents_internal.h"
#include "game/game.h"
#include "game/routecost.h"
#include "world/ship.h"

namespace {

int beaconOf(const Game& game, int agent) {
  for (size_t b = 0; b < game.distressBeacons.size(); ++b) {
    if (game.distressBeacons[b].strandedAgent == agent) return static_cast<int>(b);
  }
  return -1;
}

}  // namespace

void raiseDistress(Game& game, int agent) {
  if (!game.validAgent(agent) || beaconOf(game, agent) >= 0) return;
  const Agent& a = game.agents[agent];
  const Ship& s = a.ship;
  game.distressBeacons.push_back(DistressBeacon{agent, s.x, s.y, s.z, s.vx, s.vy, s.vz, game.time, -1, false, false});
  if (a.playerSide) {
    game.statusText = "distress beacon raised";
    game.pushNews("Distress beacon raised - adrift with dead engines", 2);
  }
}

void towStrandedShip(Game& game, int agent) {
  if (!game.validAgent(agent) || game.starCount() <= 0) return;
  int nearest = -1;
  {
    const Ship& s = game.agents[agent].ship;
    double best = 0.0;
    for (int i = 0; i < game.starCount(); ++i) {
      const ClusterStar& star = game.cluster.stars[i];
      const double dx = star.x - s.x;
      const double dy = star.y - s.y;
      const double dz = star.z - s.z;
      const double square = dx * dx + dy * dy + dz * dz;
      if (nearest < 0 || square < best) {
        nearest = i;
        best = square;
      }
    }
  }
  const ClusterStar& star = game.cluster.stars[nearest];
  {
    Agent& a = game.agents[agent];
    Ship& s = a.ship;
    s.x = star.x;
    s.y = star.y;
    s.z = star.z;
    s.vx = s.vy = s.vz = 0.0;
    a.star = nearest;
    a.journeyTarget = nearest;
    s.inTransit = false;
    s.destination = -1;
    a.waitTimer = 0.0;
    shipEmergencyPrime(s, 0.25);
    a.strandedTime = 0.0;
  }
  const int beacon = beaconOf(game, agent);
  if (beacon >= 0) closeDistress(game, beacon);
  Agent& a = game.agents[agent];
  a.status = "towed in";
  if (a.playerSide) {
    game.statusText = "rescued - brought in to " + star.name;
    game.pushNews("Distress call answered: towed to " + star.name, 0);
  }
}

void closeDistress(Game& game, int beacon) {
  if (beacon < 0 || static_cast<size_t>(beacon) >= game.distressBeacons.size()) return;
  for (Agent& a : game.agents) {
    if (a.rescueTarget == beacon) {
      a.rescueReached = false;
      a.rescueTarget = -1;
      settleShipAtRest(game, a);
    } else if (a.rescueTarget > beacon) {
      --a.rescueTarget;
    }
  }
  game.distressBeacons.erase(game.distressBeacons.begin() + beacon);
}

void settleShipAtRest(Game& game, Agent& agent) {
  Ship& s = agent.ship;
  s.vx = s.vy = s.vz = 0.0;
  s.inTransit = false;
  s.destination = -1;
  if (!game.validStar(agent.star) || distanceShipToStar(s, game.cluster.stars[agent.star]) > 0.01) agent.star = -1;
}
