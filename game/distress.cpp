// Distress calls: a hull that can no longer thrust in flight broadcasts a
// beacon (one per hull), heard wherever its light has reached. Every 0.25
// years the distress pass picks a responder among the hulls that heard it
// (the authority's cutters last); the responder flies to the broadcast point
// and runs the hull down, then tows it in for a bounty or, a raider, strips
// its hold. A hull nobody reaches within the tow time (TOW_TIME, 100 years
// adrift) is towed in to the nearest star, so no responder is sent or kept
// that would take longer; closing a beacon releases whoever answered it.
//
// Beacons are addressed by index and closing one shifts the later ones
// down; agents are only ever appended. Every step that may close a beacon or
// commission a cutter reads what it needs first and holds both by index.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "game/agents_internal.h"
#include "game/game.h"
#include "game/relations.h"
#include "game/routecost.h"
#include "world/element.h"
#include "world/limits.h"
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
  closeDistressOf(game, agent);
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

void closeDistressOf(Game& game, int agent) {
  const int beacon = beaconOf(game, agent);
  if (beacon >= 0) closeDistress(game, beacon);
}

void settleShipAtRest(Game& game, Agent& agent) {
  Ship& s = agent.ship;
  s.vx = s.vy = s.vz = 0.0;
  s.inTransit = false;
  s.destination = -1;
  if (!game.validStar(agent.star) || distanceShipToStar(s, game.cluster.stars[agent.star]) > STAR_DOCKING_RANGE) {
    agent.star = -1;
  }
}

// ---- geometry and estimates -------------------------------------------------

namespace {

double speedOf(const Ship& s) { return std::sqrt(s.vx * s.vx + s.vy * s.vy + s.vz * s.vz); }

bool validBeacon(const Game& game, int beacon) {
  return beacon >= 0 && static_cast<size_t>(beacon) < game.distressBeacons.size();
}

// The top speed a responder's estimates use.
double pursuitSpeed(const Ship& ship) { return std::max(ship.maxSpeed, 0.02); }

// Years for a responder already at the broadcast point to run down the hull
// from where it is now: the distance to where the hull drifts, closed at the
// top speed less the drift. Measuring from the broadcast point instead would
// make a responder that is gaining on the hull give the chase up.
double chaseEtaYears(const Game& game, const Agent& agent, const DistressBeacon& beacon, double driftSpeed) {
  const double closing = pursuitSpeed(agent.ship) - driftSpeed;
  if (closing <= 1e-6) return 1e300;
  double x, y, z;
  beaconPredictedPosition(beacon, game.time, x, y, z);
  return distanceShipToPoint(agent.ship, x, y, z) / closing;
}

// The estimate that decides whether a responder keeps its call.
double keptCallEta(const Game& game, const Agent& agent, const DistressBeacon& beacon, double driftSpeed) {
  return agent.rescueReached ? chaseEtaYears(game, agent, beacon, driftSpeed)
                             : rescueEtaYears(game, agent, beacon, driftSpeed);
}

// The call is over for this agent without a catch.
void leaveCall(Game& game, Agent& agent, const char* status) {
  agent.rescueReached = false;
  agent.rescueTarget = -1;
  settleShipAtRest(game, agent);
  agent.status = status;
}

}  // namespace

void beaconPredictedPosition(const DistressBeacon& beacon, double time, double& x, double& y, double& z) {
  const double age = std::max(0.0, time - beacon.raisedTime);
  x = beacon.x + beacon.vx * age;
  y = beacon.y + beacon.vy * age;
  z = beacon.z + beacon.vz * age;
}

bool distressHeardAt(const DistressBeacon& beacon, double time, double x, double y, double z) {
  return time >= beacon.raisedTime + separation(x - beacon.x, y - beacon.y, z - beacon.z);
}

double distanceShipToPoint(const Ship& ship, double x, double y, double z) {
  return separation(ship.x - x, ship.y - y, ship.z - z);
}

double rescueEtaYears(const Game& game, const Agent& agent, const DistressBeacon& beacon, double driftSpeed) {
  const double v = pursuitSpeed(agent.ship);
  if (v - driftSpeed <= 1e-6) return 1e300;
  const double t1 = distanceShipToPoint(agent.ship, beacon.x, beacon.y, beacon.z) / v;
  return t1 + std::max(0.0, game.time + t1 - beacon.raisedTime) * driftSpeed / (v - driftSpeed);
}

bool rescuerCanReach(const Game& game, const Agent& agent, double range) {
  const Ship& ship = agent.ship;
  const ConsumableWeights w = shipConsumableWeights(game, ship, agent.star);
  const RouteCost r = shipEstimateRoute(ship, range, w.propellant, w.fuel);
  if (!r.feasible) return false;
  if (ROUTE_PLANNING_MARGIN * r.fuelMass > shipFuelMix(ship).mass) return false;
  return shipIsTorch(ship) || !(ROUTE_PLANNING_MARGIN * r.propellantMass > shipPropellantMix(ship).mass);
}

bool answersDistressAsLooter(const Game& game, const Agent& responder, const Agent& victim) {
  if (roleOf(responder.role) == Role::Pirate || responder.aggression > 0.55) return true;
  const int a = responder.ship.owner;
  const int b = victim.ship.owner;
  return game.validFaction(a) && game.validFaction(b) && a != b && game.factionRelation(a, b) < -35;
}

double hullClassPrice(const Ship& ship) {
  const std::vector<ShipClass>& classes = shipClasses();
  const ShipClass* named = nullptr;
  for (const ShipClass& k : classes) {
    if (ship.name == k.name) {
      named = &k;
      break;
    }
  }
  if (named == nullptr) {
    size_t longest = 0;
    for (const ShipClass& k : classes) {
      const size_t length = std::strlen(k.name);
      if (length > longest && ship.name.find(k.name) != std::string::npos) {
        longest = length;
        named = &k;
      }
    }
  }
  if (named != nullptr && named->price > 0.0) return named->price;
  const ShipClass* nearest = nullptr;
  double gap = 0.0;
  for (const ShipClass& k : classes) {
    if (!(k.price > 0.0)) continue;
    const double g = std::fabs(k.dryMass - ship.dryMass);
    if (nearest == nullptr || g < gap) {
      nearest = &k;
      gap = g;
    }
  }
  return nearest != nullptr ? nearest->price : 0.0;
}

// ---- responders -------------------------------------------------------------

bool launchRescuer(Game& game, int beacon, int agent, double distance, double etaYears) {
  if (!validBeacon(game, beacon) || !game.validAgent(agent)) return false;
  Agent& a = game.agents[agent];
  Ship& ship = a.ship;
  const double cruise = ship.cruiseFraction;
  ship.cruiseFraction = 1.0;
  shipTuneDrive(ship, 1.0, 1.0);
  const double range = std::max(etaYears * ship.maxSpeed, distance);
  if (!ship.inTransit && game.validMarket(a.star)) {
    const ConsumableWeights w = shipConsumableWeights(game, ship, a.star);
    const RouteCost need = withPlanningMargin(shipEstimateRoute(ship, range, w.propellant, w.fuel));
    if (need.feasible) buyRouteConsumables(game, a, a.star, need);
  }
  if (!rescuerCanReach(game, a, range)) {
    ship.cruiseFraction = cruise;
    shipTuneDrive(ship, 1.0, 1.0);
    a.status = "cannot reach the beacon";
    return false;
  }
  a.rescueTarget = beacon;
  a.rescueReached = false;
  a.rescueAux = a.journeyTarget;
  ship.inTransit = true;
  ship.destination = -3;
  a.status = "answering a distress call";
  game.distressBeacons[static_cast<size_t>(beacon)].rescuerAgent = agent;
  return true;
}

int dispatchStateCutter(Game& game, int beacon, double driftSpeed, double& distance, double& etaYears) {
  const int authority = game.clearingHouse;
  if (!game.validFaction(authority) || !validBeacon(game, beacon)) return -1;
  const DistressBeacon b = game.distressBeacons[static_cast<size_t>(beacon)];

  // An idle cutter that has heard the call.
  int best = -1;
  double bestEta = 0.0;
  for (int i = 0; i < static_cast<int>(game.agents.size()); ++i) {
    const Agent& a = game.agents[i];
    if (std::string_view(a.role) != "rescue" || a.rescueTarget >= 0) continue;
    if (!distressHeardAt(b, game.time, a.ship.x, a.ship.y, a.ship.z)) continue;
    const double eta = rescueEtaYears(game, a, b, driftSpeed);
    if (best < 0 || eta < bestEta) {
      best = i;
      bestEta = eta;
    }
  }
  if (best >= 0 && bestEta <= TOW_TIME) {
    distance = distanceShipToPoint(game.agents[best].ship, b.x, b.y, b.z);
    etaYears = bestEta;
    return best;
  }

  // A new one, while the game holds fewer agents than the cap.
  if (static_cast<double>(game.agents.size()) >= game.agentCap()) return -1;
  int base = -1;
  double baseDistance = 0.0;
  for (int s : game.factions[authority].controlled) {
    if (!game.validStar(s)) continue;
    const ClusterStar& star = game.cluster.stars[s];
    if (!distressHeardAt(b, game.time, star.x, star.y, star.z)) continue;
    const double d = separation(star.x - b.x, star.y - b.y, star.z - b.z);
    if (base < 0 || d < baseDistance) {
      base = s;
      baseDistance = d;
    }
  }
  if (base < 0) return -1;
  const double treasury = game.factions[authority].treasury;
  const ShipClass* klass = nullptr;
  double fastest = 0.0;
  for (const ShipClass& k : shipClasses()) {
    if (!(k.price > 0.0) || !(k.price <= treasury)) continue;
    const double v = shipClassMaxSpeed(k);
    if (klass == nullptr || v > fastest) {
      klass = &k;
      fastest = v;
    }
  }
  if (klass == nullptr || !(fastest > driftSpeed)) return -1;
  const ClusterStar& home = game.cluster.stars[base];
  Agent trial("rescue", Ship(klass->name, home.x, home.y, home.z, 0.12, authority));
  shipApplyClass(trial.ship, *klass);
  trial.star = base;
  trial.homeStar = base;
  trial.journeyTarget = base;
  const double trialEta = rescueEtaYears(game, trial, b, driftSpeed);
  if (!(trialEta <= TOW_TIME) ||
      !rescuerCanReach(game, trial, std::max(trialEta * trial.ship.maxSpeed, baseDistance))) {
    return -1;
  }

  game.factions[authority].treasury -= klass->price;
  Agent cutter = trial;
  shipAutofit(cutter.ship);
  cutter.ship.name = klass->name;
  cutter.credits = 0.0;
  cutter.status = "commissioned as a cutter";
  game.agents.push_back(cutter);
  game.distressBeacons[static_cast<size_t>(beacon)].cutterDispatched = true;
  const int index = static_cast<int>(game.agents.size()) - 1;
  distance = baseDistance;
  etaYears = rescueEtaYears(game, game.agents[index], b, driftSpeed);
  return index;
}

// ---- the catch --------------------------------------------------------------

void lootDistress(Game& game, int beacon, int looter) {
  if (!validBeacon(game, beacon) || !game.validAgent(looter)) return;
  const int victimIndex = game.distressBeacons[static_cast<size_t>(beacon)].strandedAgent;
  if (game.validAgent(victimIndex) && victimIndex != looter) {
    Agent& victim = game.agents[victimIndex];
    Ship& hold = game.agents[looter].ship;
    double room = std::max(0.0, hold.cargoCapacity - shipCargoMass(hold));
    for (const Resource& r : victim.ship.cargo) {
      if (!(room > 0.0)) break;
      const int e = elementIndex(r.name);
      if (e < 0) continue;
      const double unit = std::max(resourceUnitMassByIndex(e), 0.001);
      const double take = std::min(room / unit, r.amount);
      if (!(take > 0.01)) continue;
      listAdd(hold.cargo, elementDefinitions()[static_cast<size_t>(e)].symbol, take);
      room -= unit * take;
    }
    victim.ship.cargo.clear();
    victim.cargoCost = 0.0;
  }
  DistressBeacon& b = game.distressBeacons[static_cast<size_t>(beacon)];
  b.looted = true;
  b.rescuerAgent = -1;
  Agent& raider = game.agents[looter];
  leaveCall(game, raider, "stripped a distress call");
  if (game.validAgent(victimIndex) && game.agents[victimIndex].playerSide) {
    game.statusText = "boarded while adrift - hold stripped";
    game.pushNews("Raiders answered your beacon first: hold stripped", 2);
  } else if (raider.playerSide) {
    game.statusText = "stripped an adrift hull";
  }
}

void completeRescue(Game& game, int beacon, int rescuer) {
  if (!validBeacon(game, beacon)) return;
  const int stranded = game.distressBeacons[static_cast<size_t>(beacon)].strandedAgent;
  if (!game.validAgent(stranded)) {
    closeDistress(game, beacon);
    return;
  }
  const double price = hullClassPrice(game.agents[stranded].ship);
  // The tow closes the beacon and releases the rescuer.
  towStrandedShip(game, stranded);
  if (!game.validAgent(rescuer)) return;
  const int S = game.agents[stranded].star;
  const bool towed = game.validStar(S) && !game.agents[stranded].ship.inTransit;
  Agent& a = game.agents[rescuer];
  Ship& ship = a.ship;
  if (towed) {
    const ClusterStar& star = game.cluster.stars[S];
    ship.x = star.x;
    ship.y = star.y;
    ship.z = star.z;
    ship.vx = ship.vy = ship.vz = 0.0;
    a.star = S;
    a.journeyTarget = game.validStar(a.rescueAux) ? a.rescueAux : S;
  }
  ship.inTransit = false;
  ship.destination = -1;
  a.rescueTarget = -1;
  a.rescueReached = false;
  a.rescueAux = -1;
  a.status = "answered a distress call";

  const double before = shipFuelMix(ship).mass + shipPropellantMix(ship).mass;
  shipEmergencyPrime(ship, 1.0);
  const double added = std::max(0.0, shipFuelMix(ship).mass + shipPropellantMix(ship).mass - before);
  double pricePerMass = 1.0;
  if (towed) {
    const ConsumableWeights w = shipConsumableWeights(game, ship, S);
    pricePerMass = std::max(w.fuel, w.propellant);
  }
  const double bounty = 0.1 * price;
  double reward = 0.0;
  if (game.validFaction(game.clearingHouse)) {
    Faction& authority = game.factions[game.clearingHouse];
    const double paid = std::min(std::max(0.0, authority.treasury), added * pricePerMass + bounty);
    authority.treasury -= paid;
    reward = std::min(paid, bounty);
    addMoney(a.credits, reward);
  }
  if (a.playerSide) {
    game.statusText = "rescue complete - bounty paid";
    game.pushNews("Rescue complete: " + wholeNumberText(reward) + " Cr and a full tank", 1);
  }
}

// ---- the pursuit ------------------------------------------------------------

void dropDistressCall(Game& game, int index) {
  Agent& agent = game.agents[index];
  const int beacon = agent.rescueTarget;
  agent.rescueReached = false;
  agent.rescueTarget = -1;
  if (validBeacon(game, beacon)) {
    DistressBeacon& b = game.distressBeacons[static_cast<size_t>(beacon)];
    if (b.rescuerAgent == index) b.rescuerAgent = -1;
  }
}

bool rescuePursuitStep(Game& game, int index, double dt) {
  Agent& agent = game.agents[index];
  const int beacon = agent.rescueTarget;
  if (!validBeacon(game, beacon)) {
    // The call is over: the hull stops where it is and goes about its role.
    agent.rescueTarget = -1;
    agent.rescueReached = false;
    settleShipAtRest(game, agent);
    return true;
  }
  DistressBeacon& b = game.distressBeacons[static_cast<size_t>(beacon)];
  if (agent.ship.destination == -2) {
    // Told to stop: the call is broken off and the travel step brakes.
    dropDistressCall(game, index);
    agent.status = "broke off the call";
    return true;
  }
  if (!(shipCurrentAcceleration(agent.ship) > 0.0)) {
    // Out of thrust itself: adrift, with a call of its own.
    agent.rescueTarget = -1;
    agent.rescueReached = false;
    agent.ship.destination = -2;
    agent.ship.inTransit = true;
    // The years adrift stop at the clock's limit: a file may hold a hull
    // already adrift that long, which a tow would otherwise reset.
    agent.strandedTime = grownUpTo(agent.strandedTime, dt, TIME_LIMIT);
    if (b.rescuerAgent == index) b.rescuerAgent = -1;
    raiseDistress(game, index);
    return true;
  }
  if (!agent.rescueReached) {
    if (chaseShipToward(agent.ship, b.x, b.y, b.z, 0.0, 0.0, 0.0, dt, false)) {
      agent.rescueReached = true;
      sayToPlayer(game, agent, "beacon reached - hull located ahead");
    }
    return false;
  }
  const int stranded = b.strandedAgent;
  if (!game.validAgent(stranded) || stranded == index) return false;
  const Ship& hull = game.agents[stranded].ship;
  if (chaseShipToward(agent.ship, hull.x, hull.y, hull.z, hull.vx, hull.vy, hull.vz, dt, true)) {
    if (answersDistressAsLooter(game, agent, game.agents[stranded])) {
      lootDistress(game, beacon, index);
    } else {
      completeRescue(game, beacon, index);
    }
  }
  return false;
}

// ---- the player's view and command ----------------------------------------------

std::vector<int> Game::audibleDistress(int agent) const {
  std::vector<int> heard;
  if (!validAgent(agent)) return heard;
  const Ship& ship = agents[agent].ship;
  for (int b = 0; b < static_cast<int>(distressBeacons.size()); ++b) {
    const DistressBeacon& beacon = distressBeacons[b];
    if (beacon.strandedAgent == agent) continue;
    if (distressHeardAt(beacon, time, ship.x, ship.y, ship.z)) heard.push_back(b);
  }
  std::stable_sort(heard.begin(), heard.end(), [this](int a, int b) {
    return distressBeacons[a].raisedTime > distressBeacons[b].raisedTime;
  });
  return heard;
}

bool Game::commandAgentToDistress(int agent, int beacon) {
  if (!validAgent(agent) || !validBeacon(*this, beacon)) return false;
  const DistressBeacon& b = distressBeacons[static_cast<size_t>(beacon)];
  if (b.strandedAgent == agent) return false;
  Agent& a = agents[agent];
  const auto refuse = [&](const char* reason) {
    sayToPlayer(*this, a, std::string("rescue blocked: ") + reason);
    return false;
  };
  if (a.ship.inTransit) return refuse("ship already en route");
  if (!distressHeardAt(b, time, a.ship.x, a.ship.y, a.ship.z)) return refuse("signal has not arrived yet");
  if (!(shipCurrentAcceleration(a.ship) > 0.0)) return refuse("no thrust");
  const double drift = validAgent(b.strandedAgent) ? speedOf(agents[b.strandedAgent].ship) : 0.0;
  if (shipCruiseSpeed(a.ship) <= 1.15 * drift) return refuse("cruise too slow to overhaul the drift");

  const int previous = b.rescuerAgent;
  if (validAgent(previous) && previous != agent && agents[previous].rescueTarget == beacon) {
    leaveCall(*this, agents[previous], "stood down from the call");
  }
  a.rescueTarget = beacon;
  a.rescueReached = false;
  a.rescueAux = a.journeyTarget;
  a.ship.inTransit = true;
  a.ship.destination = -3;
  a.status = "answering a distress call";
  distressBeacons[static_cast<size_t>(beacon)].rescuerAgent = agent;
  sayToPlayer(*this, a,
              "rescue set: beacon " + wholeNumberText(std::round(distanceShipToPoint(a.ship, b.x, b.y, b.z))) +
                  " ly out");
  return true;
}

// ---- the pass ------------------------------------------------------------------

namespace {

// The responder the pass chooses for a beacon among the hulls that heard it:
// the quickest, at most the tow time out; -1 for none.
int chooseResponder(const Game& game, int beacon, double driftSpeed, double& etaYears) {
  const DistressBeacon& b = game.distressBeacons[static_cast<size_t>(beacon)];
  const Agent& victim = game.agents[b.strandedAgent];
  int best = -1;
  double bestEta = 0.0;
  for (int i = 0; i < static_cast<int>(game.agents.size()); ++i) {
    const Agent& a = game.agents[i];
    // The cheap tests first: flags, then hearing, then the estimate. Thrust,
    // the dear one (it sums the tanks and the hold), is asked only of a hull
    // that would take the lead: a hull without it never leads, so skipping
    // the question for the rest chooses the same responder.
    if (i == b.strandedAgent || a.rescueTarget >= 0 || a.playerSide) continue;
    if (b.looted && answersDistressAsLooter(game, a, victim)) continue;
    const Ship& s = a.ship;
    if (!distressHeardAt(b, game.time, s.x, s.y, s.z)) continue;
    const double eta = rescueEtaYears(game, a, b, driftSpeed);
    if (!(best < 0 || eta < bestEta)) continue;
    if (!(shipCurrentAcceleration(s) > 0.0)) continue;
    best = i;
    bestEta = eta;
  }
  if (best < 0 || !(bestEta <= TOW_TIME)) return -1;
  etaYears = bestEta;
  return best;
}

// One beacon's turn; false when the beacon was closed (the next one now has
// its index).
bool distressTurn(Game& game, int beacon) {
  const int stranded = game.distressBeacons[static_cast<size_t>(beacon)].strandedAgent;
  if (!game.validAgent(stranded) || !game.agents[stranded].ship.inTransit ||
      shipCurrentAcceleration(game.agents[stranded].ship) > 0.0) {
    closeDistress(game, beacon);
    return false;
  }
  const double drift = speedOf(game.agents[stranded].ship);
  const int responder = game.distressBeacons[static_cast<size_t>(beacon)].rescuerAgent;
  if (game.validAgent(responder) && game.agents[responder].rescueTarget == beacon) {
    Agent& r = game.agents[responder];
    if (keptCallEta(game, r, game.distressBeacons[static_cast<size_t>(beacon)], drift) <= TOW_TIME) return true;
    leaveCall(game, r, "lost the chase");
  }
  game.distressBeacons[static_cast<size_t>(beacon)].rescuerAgent = -1;
  double eta = 0.0;
  const int candidate = chooseResponder(game, beacon, drift, eta);
  if (candidate >= 0) {
    const DistressBeacon& b = game.distressBeacons[static_cast<size_t>(beacon)];
    const double distance = distanceShipToPoint(game.agents[candidate].ship, b.x, b.y, b.z);
    if (launchRescuer(game, beacon, candidate, distance, eta)) return true;
  }
  double distance = 0.0;
  const int cutter = dispatchStateCutter(game, beacon, drift, distance, eta);
  if (cutter >= 0) launchRescuer(game, beacon, cutter, distance, eta);
  return true;
}

}  // namespace

void Game::updateDistress(double dt) {
  if (!std::isfinite(dt) || dt < 0.0) dt = 0.0;
  distressTimer += dt;
  if (distressBeacons.empty()) {
    distressTimer = 0.0;
    return;
  }
  if (distressTimer < 0.25) return;
  distressTimer = 0.0;
  for (int b = 0; b < static_cast<int>(distressBeacons.size());) {
    if (distressTurn(*this, b)) ++b;
  }
}
