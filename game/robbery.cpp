// Robbery between two hulls docked at the same star. The attack is a
// one-shot exchange of fire from each ship's weapons and armour, preceded by
// a chance for a more agile victim to get away. The winner takes the loser's
// whole hold; no money changes hands. Every fought attack costs the two
// factions 50 points of relation each way, an escape 10.
#include "game/robbery.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/agents_internal.h"
#include "game/game.h"
#include "game/threats.h"
#include "world/limits.h"
#include "world/modules.h"
#include "world/ship.h"

namespace {

// Damage a defender takes from an attacker's fire: the heavy guns hit as
// far as the defender cannot dodge, the armour soaks up the guns, and the
// attacker's sensors always land. A figure that is not finite counts as 0.
double damageTo(const Ship& defender, const Ship& attacker) {
  const double dodge = std::max(0.1, 1.0 - 2.0 * defender.maxAcceleration);
  const double guns = std::max(0.0, dodge * attacker.heavyWeapons + attacker.lightWeapons - defender.armor);
  const double d = guns + attacker.sensors;
  return std::isfinite(d) ? std::max(d, 0.0) : 0.0;
}

// Every cargo entry of from passes to to, merged into to's first entry of
// the same name or appended; from's hold is emptied and its cost basis goes.
// What would take to's hold past the most a hold may carry stays behind
// with from.
void passCargo(Agent& from, Agent& to) {
  double room = holdRoom(to.ship.cargoCapacity) - shipCargoMass(to.ship);
  std::vector<Resource> left;
  for (const Resource& r : from.ship.cargo) {
    const double unit = resourceUnitMass(r.name);
    const double mass = std::max(r.amount, 0.0) * unit;
    if (mass <= room) {
      listAdd(to.ship.cargo, r.name, r.amount);
      room -= mass;
    } else {
      left.push_back(r);
    }
  }
  from.ship.cargo = std::move(left);
  from.cargoCost = 0.0;
}

// The hull is lost and an escape pod carries its crew on; the player hears
// of a hull of theirs in the log, as of one lost in local flight.
void becomePod(Game& game, int index, bool& lost) {
  loseHullToEscapePod(game, index);
  lost = true;
  if (game.agents[index].playerSide) game.pushNews(SHIP_LOST_NEWS, SHIP_LOST_NEWS_KIND);
}

// The ship's hull takes the damage (only when both the damage and its
// maximum hull are above 0); at 0 or below it becomes an escape pod.
void takeDamage(Game& game, int index, double damage, bool& lost) {
  Ship& ship = game.agents[index].ship;
  if (!(damage > 0.0) || !(ship.maxHull > 0.0)) return;
  ship.hull -= damage;
  if (ship.hull <= 0.0) becomePod(game, index, lost);
}

// The attack itself, between two hulls docked side by side: true when the
// robber robbed or destroyed the victim.
bool fight(Game& game, int robber, int victim, RobberyLosses& lost) {
  const int robberOwner = game.agents[robber].ship.owner;
  const int victimOwner = game.agents[victim].ship.owner;
  const bool factions = game.validFaction(robberOwner) && game.validFaction(victimOwner);

  // The more agile victim may get away before a shot is fired.
  if (game.agents[victim].ship.maxAcceleration > 1.2 * game.agents[robber].ship.maxAcceleration &&
      static_cast<double>(randomer(100)) / 100.0 < 0.6) {
    game.agents[robber].status = "failed to catch " + game.agents[victim].role;
    game.agents[victim].status = "fled from " + game.agents[robber].role;
    if (factions) game.adjustFactionRelation(victimOwner, robberOwner, -10);
    return false;
  }

  const double roll = static_cast<double>(randomer(100)) / 100.0;
  if (factions) {
    game.adjustFactionRelation(victimOwner, robberOwner, -25);
    game.adjustFactionRelation(robberOwner, victimOwner, -25);
  }
  const double dv = damageTo(game.agents[victim].ship, game.agents[robber].ship);
  const double dr = damageTo(game.agents[robber].ship, game.agents[victim].ship);
  const double p = dv / (dv + dr + 0.1);
  const std::string robberRole = game.agents[robber].role;
  const std::string victimRole = game.agents[victim].role;

  if (roll < p + 0.15) {
    if (dv > 1.5 * dr && roll < p) {
      game.agents[robber].status = "destroyed " + victimRole;
      game.agents[victim].status = "destroyed by " + robberRole;
      passCargo(game.agents[victim], game.agents[robber]);
      becomePod(game, victim, lost.victim);
      return true;
    }
    game.agents[robber].status = "robbed " + victimRole;
    game.agents[victim].status = "robbed by " + robberRole;
    passCargo(game.agents[victim], game.agents[robber]);
    takeDamage(game, victim, dv, lost.victim);
    takeDamage(game, robber, dr, lost.robber);
    return true;
  }
  if (dr > 1.5 * dv && roll > p + 0.3) {
    game.agents[victim].status = "destroyed pirate " + robberRole;
    game.agents[robber].status = "destroyed by " + victimRole;
    passCargo(game.agents[robber], game.agents[victim]);
    becomePod(game, robber, lost.robber);
    return false;
  }
  game.agents[robber].status = "repelled by " + victimRole;
  game.agents[victim].status = "repelled pirate " + robberRole;
  takeDamage(game, robber, dr, lost.robber);
  takeDamage(game, victim, dv, lost.victim);
  return false;
}

}  // namespace

void downgradeAgentToEscapePod(Agent& agent) {
  Ship& ship = agent.ship;
  ship.name = "Escape Pod";
  ship.cargo.clear();
  // The modules go with the hull, and so does the acceleration they gave it
  // (never more than the hull has: a hull below what its drive gives keeps
  // none).
  for (const int row : ship.modules) {
    if (!validModuleRow(row)) continue;
    const double given = moduleDefs()[static_cast<std::size_t>(row)].accelerationBonus;
    ship.maxAcceleration = std::max(0.0, ship.maxAcceleration - given);
  }
  ship.modules.clear();
  shipApplyClass(ship, shipClasses().front());
  agent.cargoCost = 0.0;
  ship.containmentLevel = 0;
  ship.platingLevel = 0;
  ship.antimatter = 0.0;
  ship.neutronium = 0.0;
  ship.condensate = 0.0;
  ship.exoticHoldCapacity = 0.0;
}

void loseHullToEscapePod(Game& game, int agent) {
  if (!game.validAgent(agent)) return;
  downgradeAgentToEscapePod(game.agents[static_cast<std::size_t>(agent)]);
  game.rebakeBakedBonuses(agent);
}

void losePlayerShipInFlight(Game& game) {
  if (game.validAgent(game.playerAgent)) {
    loseHullToEscapePod(game, game.playerAgent);
    Ship& ship = game.agents[static_cast<std::size_t>(game.playerAgent)].ship;
    ship.hull = ship.maxHull;
  }
  game.statusText = "ship destroyed - using escape pod";
  game.pushNews(SHIP_LOST_NEWS, SHIP_LOST_NEWS_KIND);
}

double Game::robOdds(int robber, int victim) const {
  if (!validAgent(robber) || !validAgent(victim)) return 0.0;
  const double pr = combatPower(*this, agents[robber]);
  const double pv = combatPower(*this, agents[victim]);
  return std::min(1.0, 0.15 + 0.5 * pr / (pr + pv));
}

bool Game::robAgent(int robber, int victim) {
  RobberyLosses lost;
  return robAgentCountingLosses(*this, robber, victim, lost);
}

bool robAgentCountingLosses(Game& game, int robber, int victim, RobberyLosses& lost) {
  lost = RobberyLosses{};
  if (!game.validAgent(robber) || !game.validAgent(victim) || robber == victim) return false;
  {
    const Agent& r = game.agents[robber];
    const Agent& v = game.agents[victim];
    // Both docked, at one real star: two hulls at rest in deep space are not
    // side by side merely because neither has a star.
    if (r.ship.inTransit || !game.validStar(r.star)) {
      sayToPlayer(game, r, "rob blocked: dock in the system first");
      return false;
    }
    if (v.ship.inTransit || v.star != r.star) {
      sayToPlayer(game, r, "rob blocked: target not docked here");
      return false;
    }
  }
  const bool won = fight(game, robber, victim, lost);
  const Agent& r = game.agents[robber];
  sayToPlayer(game, r, r.status);
  return won;
}
