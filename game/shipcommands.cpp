// Ship commands: the drive's throttle and cruise fraction, the search for the
// cheapest drive setting that reaches a star, the journey target refuelling
// plans for, the emergency stop in flight, jettisoning cargo and the switch
// to another own hull. None of them starts a journey. Each retune uses the
// consumable prices of the market where the hull lies (1 and 1 away from any
// star).
#include <algorithm>
#include <cmath>
#include <string>

#include "game/agents_internal.h"
#include "game/game.h"
#include "game/routecost.h"
#include "text/i18n.h"
#include "world/element.h"
#include "world/ship.h"

namespace {

void retune(Ship& ship, const ConsumableWeights& w) { shipTuneDrive(ship, w.propellant, w.fuel); }

// The docked hull a drive command may change, or null: a bad index, or in
// transit (the player's hull then shows why).
Agent* dockedForCommand(Game& game, int agent, const char* lockedText) {
  if (!game.validAgent(agent)) return nullptr;
  Agent& a = game.agents[agent];
  if (a.ship.inTransit) {
    if (a.playerSide) game.statusText = lockedText;
    return nullptr;
  }
  return &a;
}

constexpr const char* DRIVE_LOCKED = "drive locked in flight - STOP first";

// The longest step the main loop gives the tick, in years.
constexpr double LONGEST_TICK_YEARS = 0.01;

// Volume per mass unit of a tank's mix; 0 for an empty tank.
double volumePerMass(const MixSummary& mix) { return mix.mass > 0.0 ? mix.volume / mix.mass : 0.0; }

}  // namespace

void Game::agentSetThrottle(int agent, double throttle) {
  if (std::isnan(throttle)) return;
  Agent* a = dockedForCommand(*this, agent, DRIVE_LOCKED);
  if (!a) return;
  a->ship.throttle = std::clamp(throttle, 0.0, 1.0);
  retune(a->ship, shipConsumableWeights(*this, a->ship, a->star));
}

void Game::agentSetCruiseFraction(int agent, double fraction) {
  if (std::isnan(fraction)) return;
  Agent* a = dockedForCommand(*this, agent, "cruise locked in flight - STOP first");
  if (!a) return;
  a->ship.cruiseFraction = std::clamp(fraction, 0.2, 1.0);
  retune(a->ship, shipConsumableWeights(*this, a->ship, a->star));
}

bool Game::agentOptimiseForTarget(int agent, int star) {
  if (!validStar(star)) return false;
  Agent* a = dockedForCommand(*this, agent, DRIVE_LOCKED);
  if (!a) return false;
  Ship& ship = a->ship;
  const int from = a->star;
  const ConsumableWeights w = shipConsumableWeights(*this, ship, from);
  // The tanks' contents do not change with the setting: their densities and
  // the straight distance are taken once.
  const double propellantPerMass = volumePerMass(shipPropellantMix(ship));
  const double fuelPerMass = volumePerMass(shipFuelMix(ship));
  const double fuelRoom = shipFuelTankVolume(ship);
  const double straight = distanceShipToStar(ship, cluster.stars[star]);

  // Settings are tried on a copy; throttle outer, the lowest cost first found wins.
  Ship trial = ship;
  bool found = false;
  double bestCost = 0.0;
  double bestThrottle = 0.0;
  double bestCruise = 0.0;
  for (int m = 0; m <= 20; ++m) {
    for (int i = 0; i <= 16; ++i) {
      trial.throttle = m / 20.0;
      trial.cruiseFraction = 0.2 + 0.05 * i;
      retune(trial, w);
      const RouteCost route = validStar(from)
                                  ? plannedRouteCost(*this, trial, from, star)
                                  : withPlanningMargin(shipEstimateRoute(trial, straight, w.propellant, w.fuel));
      if (!route.feasible) continue;
      if (route.propellantMass * propellantPerMass > ship.propellantVolume) continue;
      if (route.fuelMass * fuelPerMass > fuelRoom) continue;
      const double cost = route.fuelMass * w.fuel + route.propellantMass * w.propellant;
      if (std::isnan(cost) || (found && !(cost < bestCost))) continue;
      found = true;
      bestCost = cost;
      bestThrottle = trial.throttle;
      bestCruise = trial.cruiseFraction;
    }
  }
  if (found) {
    ship.throttle = bestThrottle;
    ship.cruiseFraction = bestCruise;
  }
  retune(ship, w);
  statusText = found ? "drive tuned for " + cluster.stars[star].name : "no drive setting reaches that system";
  return found;
}

bool Game::setAgentDestination(int agent, int star) {
  if (!validStar(star)) return false;
  Agent* a = dockedForCommand(*this, agent, "cannot retarget in transit");
  if (!a) return false;
  a->journeyTarget = star;
  if (a->playerSide) statusText = "destination: " + cluster.stars[star].name;
  return true;
}

bool Game::abortAgentRoute(int agent) {
  if (!validAgent(agent)) return false;
  Agent& a = agents[agent];
  if (!a.ship.inTransit) {
    if (a.playerSide) statusText = "stop: ship is not under way";
    return false;
  }
  if (a.playerSide && validStar(a.star)) {
    // A player's hull that has not yet moved off its star (no tick has flown
    // it: it would dock there at rest) stays docked instead of braking to a
    // stop beside the port it never left.
    const Ship& ship = a.ship;
    const double speed = std::sqrt(ship.vx * ship.vx + ship.vy * ship.vy + ship.vz * ship.vz);
    if (distanceShipToStar(ship, cluster.stars[a.star]) < STAR_ARRIVAL_AT_REST_RANGE &&
        speed <= shipCurrentAcceleration(ship) * LONGEST_TICK_YEARS) {
      keepDockedAtStar(*this, agent);
      return true;
    }
  }
  // The travel step brakes a drifting hull to a stop in open space; a
  // player's hull that comes to rest within its star's docking range stays
  // docked there.
  a.ship.destination = -2;
  a.status = "emergency braking";
  if (a.playerSide) statusText = a.status;
  return true;
}

double Game::agentJettisonCargo(int agent, int element, double amount) {
  if (!validAgent(agent) || element < 0 || static_cast<size_t>(element) >= elementCount()) return 0.0;
  if (!(amount > 0.0)) return 0.0;
  Agent& a = agents[agent];
  std::vector<Resource>& hold = a.ship.cargo;
  const std::string& symbol = elementDefinitions()[element].symbol;
  const auto parcel = std::find_if(hold.begin(), hold.end(), [&](const Resource& r) { return r.name == symbol; });
  if (parcel == hold.end()) return 0.0;
  const double d = std::min(parcel->amount, amount);
  // A parcel that holds nothing (or not a number) has nothing to throw.
  if (!(d > 0.0)) return 0.0;
  parcel->amount -= d;
  if (parcel->amount <= 1e-9) hold.erase(parcel);
  // The goods are simply lost: the cost basis stays and no money moves.
  a.status = "jettisoned " + symbol;
  statusText = "jettisoned " + wholeNumberText(d) + " " + symbol;
  return d;
}

bool Game::playerSwitchToNextHull() {
  const int p = playerAgent;
  const int n = static_cast<int>(agents.size());
  if (p < 0 || n == 0) return false;
  for (int i = 1; i <= n; ++i) {
    const int c = (p + i) % n;
    const Agent& a = agents[static_cast<std::size_t>(c)];
    if (a.autoTrade || !a.playerSide || a.ship.owner != playerFaction) continue;
    if (c == p) break;
    takeHelm(c);
    statusText = "switched to " + I18N::dataText(a.ship.name);
    return true;
  }
  statusText = "no other hull to switch to";
  return false;
}
