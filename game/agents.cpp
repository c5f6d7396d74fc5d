// The agent tick: every hull's step, in index order. A ship in a leg
// accelerates toward its star, coasts at cruise and brakes in time, paying
// every velocity change with the rocket (the ash goes to the hold); it docks
// at rest or in passing, is repaired at inhabited stars and reports what it
// sees there; a drifting ship brakes to a halt; a ship without thrust calls
// for help and is towed in after 100 years adrift.
//
// The motion is a point mass in cluster space: light years, fractions of
// light speed, light years per year per year.
#include <algorithm>
#include <cmath>
#include <vector>

#include "game/agents_internal.h"
#include "game/game.h"
#include "game/routecost.h"
#include "world/limits.h"
#include "world/ship.h"

namespace {

double norm(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

// One step of free flight, never beyond the reach of the cluster.
void coast(Ship& ship, double dt) {
  constexpr double reach = SHIP_REACH;
  ship.x = std::clamp(ship.x + ship.vx * dt, -reach, reach);
  ship.y = std::clamp(ship.y + ship.vy * dt, -reach, reach);
  ship.z = std::clamp(ship.z + ship.vz * dt, -reach, reach);
}

// Never faster than cruise (cruise speed is at least 0.02).
void capAtCruise(Ship& ship, double cruise) {
  const double v = norm(ship.vx, ship.vy, ship.vz);
  if (v > cruise) {
    const double scale = cruise / v;
    ship.vx *= scale;
    ship.vy *= scale;
    ship.vz *= scale;
  }
}

// One burn toward the direction (wx, wy, wz) of length `length`: the rocket
// is asked for g x `wanted` of velocity change (g the time dilation at the
// ship's speed, which the burn pays for), and what it achieves, divided by g,
// turns the velocity along that direction. A direction of length 0 turns
// nothing, though the burn still pays. Returns the velocity change achieved.
double burnToward(Ship& ship, double wx, double wy, double wz, double length, double wanted, double g,
                  double& hold) {
  const double r = consumeAndStoreAsh(ship, g * wanted, hold);
  if (length > 0.0) {
    const double k = r / g / length;
    ship.vx += wx * k;
    ship.vy += wy * k;
    ship.vz += wz * k;
  }
  return r;
}

void placeOnStar(Ship& ship, const ClusterStar& star) {
  ship.x = star.x;
  ship.y = star.y;
  ship.z = star.z;
  ship.vx = ship.vy = ship.vz = 0.0;
}

// Docks the ship at star s and, when its journey goes on, starts the next leg.
void arrive(Game& game, int index, int s) {
  {
    Agent& agent = game.agents[index];
    Ship& ship = agent.ship;
    placeOnStar(ship, game.cluster.stars[s]);
    ship.inTransit = false;
    agent.strandedTime = 0.0;
    agent.star = s;
    ship.destination = -1;
    // Free repair at every inhabited star, also for a ship passing through.
    if (game.cluster.stars[s].population > 0.0) ship.hull = ship.maxHull;
  }
  const int owner = game.agents[index].ship.owner;
  if (game.validFaction(owner)) game.observeLocalThreatsForFaction(owner, s);
  game.queueOwnerSignal(owner, s, s);
  game.queueMarketSignal(owner, s, s);
  game.agentCompleteContracts(index);
  Agent& agent = game.agents[index];
  const int target = agent.journeyTarget;
  if (game.validStar(target) && target != s) startJourney(game, agent, target);
}

}  // namespace

void keepDockedAtStar(Game& game, int index) {
  dropDistressCall(game, index);
  closeDistressOf(game, index);
  Agent& agent = game.agents[index];
  const ClusterStar& star = game.cluster.stars[agent.star];
  placeOnStar(agent.ship, star);
  agent.ship.inTransit = false;
  agent.ship.destination = -1;
  // The trip never started: the ship is bound for nowhere but where it is.
  agent.journeyTarget = agent.star;
  agent.strandedTime = 0.0;
  agent.status = "stayed docked";
  sayToPlayer(game, agent, "stop: still docked at " + star.name);
}

namespace {

// A ship without thrust in a leg: one beacon, the years adrift counted, a
// tow at the tow time.
void strand(Game& game, int index, double dt) {
  raiseDistress(game, index);
  Agent& agent = game.agents[index];
  agent.strandedTime += dt;
  if (agent.strandedTime >= TOW_TIME) {
    towStrandedShip(game, index);
    game.agents[index].strandedTime = 0.0;
  }
}

// Drifting (destination -2): brake against the velocity until below 1e-4.
void drift(Game& game, int index, double dt) {
  Agent& agent = game.agents[index];
  Ship& ship = agent.ship;
  const double speed = norm(ship.vx, ship.vy, ship.vz);
  if (speed < 1e-4) {
    if (agent.playerSide && game.validStar(agent.star) &&
        distanceShipToStar(ship, game.cluster.stars[agent.star]) <= STAR_DOCKING_RANGE) {
      // The player's hull came to rest before it left its star.
      keepDockedAtStar(game, index);
      return;
    }
    ship.vx = ship.vy = ship.vz = 0.0;
    ship.inTransit = false;
    ship.destination = -1;
    agent.star = -1;
    agent.status = "stopped in deep space";
    return;
  }
  double hold = 0.0;  // summed with any thrust at all, the only case that burns
  const double a = shipAccelerationSummingHold(ship, hold);
  const double achieved = consumeAndStoreAsh(ship, std::min(speed, a * dt), hold);
  if (achieved > 0.0) {
    agent.waitTimer = 0.0;
    const double k = achieved / speed;
    ship.vx -= ship.vx * k;
    ship.vy -= ship.vy * k;
    ship.vz -= ship.vz * k;
  } else {
    agent.strandedTime += dt;
    if (agent.strandedTime >= TOW_TIME) {
      // Docked by the tow: nothing more moves it this step.
      towStrandedShip(game, index);
      return;
    }
  }
  coast(ship, dt);
  if (!(achieved > 0.0 ? shipAccelerationWithHold(ship, hold) > 0.0 : a > 0.0)) raiseDistress(game, index);
}

// One tick of a leg toward star s.
void flyLeg(Game& game, int index, int s, double dt) {
  Agent& agent = game.agents[index];
  Ship& ship = agent.ship;
  const ClusterStar& star = game.cluster.stars[s];
  const double dx = star.x - ship.x;
  const double dy = star.y - ship.y;
  const double dz = star.z - ship.z;
  const double dist = norm(dx, dy, dz);
  const double speed = norm(ship.vx, ship.vy, ship.vz);
  // The hold is summed once for the acceleration, the burn and the
  // acceleration after it; storing ash sums it again. Only a hull with
  // thrust burns, and its hold has been summed.
  double hold = 0.0;  // summed with any thrust at all, the only case that burns
  const double a = shipAccelerationSummingHold(ship, hold);
  if (dist < STAR_ARRIVAL_AT_REST_RANGE && speed <= a * dt) {
    arrive(game, index, s);
    return;
  }

  double burned = 0.0;
  if (a > 0.0) {
    const double g = 1.0 / std::max(1.0 - speed * speed, 1e-6);
    const double cruise = shipCruiseSpeed(ship);
    const double braking = speed * speed / (2.0 * a) + 0.5 * speed * dt;
    if (braking >= dist && speed > 0.0) {
      burned = burnToward(ship, -ship.vx, -ship.vy, -ship.vz, speed, std::min(speed, a * dt), g, hold);
      ship.legDeltaVSpent += burned;
    } else if (cruise - 1e-9 > speed) {
      burned = burnToward(ship, dx, dy, dz, dist, std::min(cruise - speed, a * dt), g, hold);
      ship.legDeltaVSpent += burned;
      capAtCruise(ship, cruise);
    }
  }
  coast(ship, dt);
  const double newDist = norm(star.x - ship.x, star.y - ship.y, star.z - ship.z);
  if (newDist > dist && dist < std::max(2.0 * speed * dt, STAR_DOCKING_RANGE) && a > 0.0) {
    arrive(game, index, s);
    return;
  }

  // Not arrived. The acceleration changes only when a burn changed the ship.
  const double after = burned > 0.0 ? shipAccelerationWithHold(ship, hold) : a;
  if (after <= 0.0) {
    strand(game, index, dt);
  } else {
    agent.strandedTime = 0.0;
  }
}

// The travel step of a ship in transit.
void travel(Game& game, int index, double dt) {
  Agent& agent = game.agents[index];
  const int destination = agent.ship.destination;
  if (destination == -2) {
    drift(game, index, dt);
  } else if (!game.validStar(destination)) {
    settleShipAtRest(game, agent);
  } else {
    flyLeg(game, index, destination, dt);
  }
}

void updateAgent(Game& game, int index, double dt, TickObserver* observer) {
  // A hull answering a distress call flies its pursuit first.
  if (game.agents[index].rescueTarget >= 0 && !rescuePursuitStep(game, index, dt)) return;
  Agent& agent = game.agents[index];
  if (agent.ship.inTransit) travel(game, index, dt);
  runRoleStep(game, index, dt, observer);
}

// Scratch of a burn that stores its ash: the ash the burn spilled. Reused
// from burn to burn on each thread, so that a burn allocates nothing once
// the list has grown; never state: every burn empties it first.
struct AshScratch {
  std::vector<Resource> spilled;
};
thread_local AshScratch ashScratch;

}  // namespace

double consumeAndStoreAsh(Ship& ship, double deltaV, double& holdMass) {
  std::vector<Resource>& spilled = ashScratch.spilled;
  spilled.clear();
  const double achieved = shipConsumeForDeltaV(ship, deltaV, &spilled, &holdMass);
  // The hold keeps what ash it has room for; the rest goes out with the
  // exhaust, so that a burn never leaves a hull too heavy to fly again. The
  // burn leaves the hold as it was.
  double room = ship.cargoCapacity - holdMass;
  bool stored = false;
  for (const Resource& ash : spilled) {
    if (!(ash.amount > 1e-9) || !(room > 0.0)) continue;
    const double unit = std::max(resourceUnitMass(ash.name), 1e-9);
    const double kept = std::min(ash.amount, room / unit);
    if (!(kept > 1e-9)) continue;
    listAdd(ship.cargo, ash.name, kept);
    room -= kept * unit;
    stored = true;
  }
  if (stored) holdMass = shipCargoMass(ship);
  return achieved;
}

double consumeAndStoreAsh(Ship& ship, double deltaV) {
  double holdMass = shipCargoMass(ship);
  return consumeAndStoreAsh(ship, deltaV, holdMass);
}

void sayToPlayer(Game& game, const Agent& agent, const std::string& text) {
  if (agent.playerSide) game.statusText = text;
}

bool jettisonOverload(Agent& agent) {
  Ship& ship = agent.ship;
  double excess = shipCargoOverload(ship);
  if (!(excess > 0.001)) return false;
  // The newest parcels go first: the ash of the last burns sits at the end.
  while (excess > 0.0 && !ship.cargo.empty()) {
    Resource& r = ship.cargo.back();
    const double unit = std::max(resourceUnitMass(r.name), 1e-9);
    const double thrown = std::min(r.amount, excess / unit);
    if (!(thrown > 0.0) || !(r.amount - thrown > 1e-9)) {
      excess -= std::max(r.amount, 0.0) * unit;
      ship.cargo.pop_back();
      continue;
    }
    r.amount -= thrown;
    excess = 0.0;
  }
  agent.status = "jettisoned overload";
  return true;
}

bool chaseShipToward(Ship& ship, double tx, double ty, double tz, double tvx, double tvy, double tvz, double dt,
                     bool matchVelocity) {
  const double dx = tx - ship.x;
  const double dy = ty - ship.y;
  const double dz = tz - ship.z;
  const double dist = norm(dx, dy, dz);
  const double rel = norm(ship.vx - tvx, ship.vy - tvy, ship.vz - tvz);
  double hold = 0.0;  // summed with any thrust at all, the only case that burns
  const double a = shipAccelerationSummingHold(ship, hold);
  if (dist <= std::max(dt * rel, 0.01)) {
    if (!matchVelocity) return true;
    if (rel <= std::max(a * dt, 1e-4)) {
      ship.x = tx;
      ship.y = ty;
      ship.z = tz;
      ship.vx = tvx;
      ship.vy = tvy;
      ship.vz = tvz;
      return true;
    }
  }
  const double ux = dist > 1e-12 ? dx / dist : 0.0;
  const double uy = dist > 1e-12 ? dy / dist : 0.0;
  const double uz = dist > 1e-12 ? dz / dist : 0.0;
  if (a > 0.0) {
    const double cruise = shipCruiseSpeed(ship);
    const double headroom = std::max(0.0, cruise - norm(tvx, tvy, tvz));
    const double closing = matchVelocity ? std::min(std::sqrt(2.0 * a * dist), headroom) : headroom;
    const double wx = tvx + ux * closing - ship.vx;
    const double wy = tvy + uy * closing - ship.vy;
    const double wz = tvz + uz * closing - ship.vz;
    const double D = norm(wx, wy, wz);
    if (D > 1e-12) {
      const double v = norm(ship.vx, ship.vy, ship.vz);
      const double g = 1.0 / std::max(1.0 - v * v, 1e-6);
      burnToward(ship, wx, wy, wz, D, std::min(a * dt, D), g, hold);
    }
    capAtCruise(ship, cruise);
  }
  coast(ship, dt);
  return false;
}

void Game::updateAgents(double dt, TickObserver* observer) {
  if (!std::isfinite(dt) || dt < 0.0) dt = 0.0;
  const ContractIndexSpan index(*this);
  // The count is read again after every agent: hulls appended during the pass
  // take their turn in it.
  for (int i = 0; i < static_cast<int>(agents.size()); ++i) updateAgent(*this, i, dt, observer);
}
