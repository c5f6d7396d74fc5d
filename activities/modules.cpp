// The shipyard: module purchases and fitting, hull purchases and the
// player's refits. The catalogue itself is the world's (world/modules.h).
#include <algorithm>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/holdings.h"
#include "world/agent.h"
#include "world/colony.h"
#include "world/drive.h"
#include "world/limits.h"
#include "world/modules.h"
#include "world/ship.h"

namespace {

bool validShipClass(int row) { return row >= 0 && row < static_cast<int>(shipClasses().size()); }

std::string moduleItemName(const ModuleDef& module) { return "Module: " + module.name; }

// The first cargo entry of that name that holds anything; -1 for none.
int heldItemEntry(const Ship& ship, const std::string& item) {
  for (size_t i = 0; i < ship.cargo.size(); ++i) {
    if (ship.cargo[i].name == item && ship.cargo[i].amount > 0.0) return static_cast<int>(i);
  }
  return -1;
}

// Whether the hold takes that much more mass. A capacity or load that is not
// a number takes nothing.
bool holdHasRoomFor(const Ship& ship, double mass) { return shipCargoMass(ship) + mass <= ship.cargoCapacity; }

// Whether a wallet pays a price; a wallet that is not a number pays nothing.
bool walletCovers(double credits, double price) { return credits >= price; }

// A refusal: the status text, with the same line in the news when asked.
bool refuse(Game& game, const std::string& text, bool news) {
  game.statusText = text;
  if (news) game.pushNews(text, 0);
  return false;
}

std::string yardLevelText(const ModuleDef& module) {
  return "need shipyard lvl " + std::to_string(module.shipyardLevel);
}

// The class whose name is the ship's, first in catalogue order; -1 for none.
int currentShipClass(const Ship& ship) {
  const auto& classes = shipClasses();
  for (size_t i = 0; i < classes.size(); ++i) {
    if (ship.name == classes[i].name) return static_cast<int>(i);
  }
  return -1;
}

// The common checks of both hull purchases: good indices, and the agent
// docked at that star.
bool dockedForPurchase(const Game& game, int agent, int star, int shipClass) {
  if (!game.validAgent(agent) || !game.validStar(star) || !validShipClass(shipClass)) return false;
  const Agent& a = game.agents[agent];
  return a.star == star && !a.ship.inTransit;
}

double containmentPrice(int level) {
  const double next = static_cast<double>(level) + 1.0;
  return level < CONTAINMENT_MAX_LEVEL ? 2400000.0 * next * next : 0.0;
}

double platingPrice(int level) {
  return level < PLATING_MAX_LEVEL ? 900000.0 * (static_cast<double>(level) + 1.0) : 0.0;
}

}  // namespace

int Game::shipyardLevelAtStar(int star) const {
  if (!validStar(star)) return 0;
  const std::string& role = cluster.stars[star].role;
  int level = 0;
  if (role == "shipyard") {
    level = 3;
  } else if (role == "military" || role == "refinery") {
    level = 1;
  }
  for (const Colony& c : colonies) {
    if (c.star == star) level = std::max(level, c.shipyardLevel);
  }
  return level;
}

bool Game::buyModule(int agent, int module) {
  if (!validAgent(agent) || !validModuleRow(module)) return false;
  Agent& a = agents[agent];
  const ModuleDef& def = moduleDefs()[module];
  if (a.ship.inTransit) return refuse(*this, "cannot refit in transit", false);
  if (shipyardLevelAtStar(a.star) < def.shipyardLevel) {
    return refuse(*this, yardLevelText(def) + " for " + def.name, true);
  }
  if (!walletCovers(a.credits, def.price)) return refuse(*this, "not enough credits for " + def.name, false);
  if (!holdHasRoomFor(a.ship, def.mass)) return refuse(*this, "not enough cargo space for " + def.name, true);
  a.credits -= def.price;
  listAdd(a.ship.cargo, moduleItemName(def), 1.0);
  a.status = "bought " + def.name;
  statusText = a.status;
  pushNews("Bought " + def.name, 4);
  return true;
}

bool Game::equipModule(int agent, int module) {
  if (!validAgent(agent) || !validModuleRow(module)) return false;
  const ModuleDef& def = moduleDefs()[module];
  if (agents[agent].ship.inTransit) return refuse(*this, "cannot refit in transit", false);

  // A drive module takes the place of the fitted drive, if any.
  int replaced = -1;
  if (moduleSlotIsExclusive(def.slot)) {
    const std::vector<int>& fitted = agents[agent].ship.modules;
    for (size_t i = 0; i < fitted.size(); ++i) {
      if (!validModuleRow(fitted[i]) || !moduleSlotIsExclusive(moduleDefs()[fitted[i]].slot)) continue;
      if (fitted[i] == module) return refuse(*this, def.name + " already installed", false);
      replaced = static_cast<int>(i);
      break;
    }
  }
  const Ship& ship = agents[agent].ship;
  if (replaced < 0 && static_cast<int>(ship.modules.size()) >= ship.moduleSlots) {
    return refuse(*this, "no upgrade slots available", true);
  }
  if (shipyardLevelAtStar(agents[agent].star) < def.shipyardLevel) {
    return refuse(*this, yardLevelText(def) + " for " + def.name, true);
  }
  const std::string item = moduleItemName(def);
  if (heldItemEntry(ship, item) < 0) return refuse(*this, def.name + " not in cargo", false);
  // The old drive goes back into the hold first, with all its own checks.
  if (replaced >= 0 && !unequipModule(agent, replaced)) return false;

  Agent& a = agents[agent];
  const int entry = heldItemEntry(a.ship, item);
  a.ship.cargo[entry].amount -= 1.0;
  if (a.ship.cargo[entry].amount <= 0.0) a.ship.cargo.erase(a.ship.cargo.begin() + entry);
  a.ship.modules.push_back(module);
  applyModuleToShip(a.ship, def);
  a.status = "equipped " + def.name;
  statusText = a.status;
  return true;
}

bool Game::unequipModule(int agent, int position) {
  if (!validAgent(agent)) return false;
  Agent& a = agents[agent];
  // A bad position, or a fitted row outside the catalogue (only a damaged
  // save brings one), is refused without a word.
  if (position < 0 || position >= static_cast<int>(a.ship.modules.size())) return false;
  const int row = a.ship.modules[position];
  if (!validModuleRow(row)) return false;
  const ModuleDef& def = moduleDefs()[row];
  if (a.ship.inTransit) return refuse(*this, "cannot refit in transit", false);
  if (shipyardLevelAtStar(a.star) < def.shipyardLevel) {
    return refuse(*this, yardLevelText(def) + " to remove " + def.name, true);
  }
  // The room is counted before the module comes off: a cargo module still
  // counts its own capacity.
  if (!holdHasRoomFor(a.ship, def.mass)) return refuse(*this, "not enough cargo space to unequip " + def.name, true);
  removeModuleFromShip(a.ship, def);
  a.ship.modules.erase(a.ship.modules.begin() + position);
  listAdd(a.ship.cargo, moduleItemName(def), 1.0);
  a.status = "unequipped " + def.name;
  statusText = a.status;
  return true;
}

bool Game::buyShip(int agent, int star, int shipClass) {
  if (!dockedForPurchase(*this, agent, star, shipClass)) return false;
  Agent& a = agents[agent];
  const ShipClass& k = shipClasses()[shipClass];
  const int current = currentShipClass(a.ship);
  const double tradeIn = current >= 0 ? shipClasses()[current].price : 0.0;
  const double cost = std::max(0.0, k.price - tradeIn);
  // The hold goes to the new hull: one more than it may carry is refused
  // (sell first).
  if (!holdFits(shipCargoMass(a.ship), k.cargoCapacity)) {
    statusText = "buy blocked: overloaded";
    return false;
  }
  if (!walletCovers(a.credits, cost)) return false;
  a.credits -= cost;

  Ship& ship = a.ship;
  ship.name = k.name;
  // The fitted modules move to the new hull, even past its slot count. The
  // hull keeps its acceleration, and in it what the modules gave it already.
  const std::vector<int> fitted = ship.modules;
  shipApplyClass(ship, k);
  const double acceleration = ship.maxAcceleration;
  for (const int row : fitted) {
    if (validModuleRow(row)) applyModuleToShip(ship, moduleDefs()[row]);
  }
  ship.maxAcceleration = acceleration;
  rebakeBakedBonuses(agent);
  ship.hull = ship.maxHull;
  shipTuneDrive(ship, 1.0, 1.0);
  a.status = std::string("bought ") + k.name;
  return true;
}

bool Game::buyAdditionalShip(int agent, int star, int shipClass) {
  if (!dockedForPurchase(*this, agent, star, shipClass)) return false;
  const ShipClass& k = shipClasses()[shipClass];
  const bool playerSide = agents[agent].playerSide;
  if (playerSide && playerFreeLicences() == 0) {
    statusText = "no free licence - buy one at the brokerage (E)";
    return false;
  }
  if (!walletCovers(agents[agent].credits, k.price)) return false;
  agents[agent].credits -= k.price;

  const ClusterStar& s = cluster.stars[star];
  Ship ship(k.name, s.x, s.y, s.z, 0.0, agents[agent].ship.owner);
  shipApplyClass(ship, k);
  if (playerSide) {
    shipApplyChromocoreFactors(ship, frameBonus, tacticsBonus, speedBonus);
    ship.hull = ship.maxHull;
  }
  Agent hull(agents[agent].role, ship);
  hull.star = star;
  hull.homeStar = star;
  hull.journeyTarget = star;
  hull.credits = 0.0;
  hull.playerSide = playerSide;
  hull.status = std::string("bought ") + k.name;
  agents.push_back(std::move(hull));
  registerFactionAgent(*this, static_cast<int>(agents.size()) - 1);
  if (agent == playerAgent) statusText = "new hull docked here - N to switch, O CARGO to fund it";
  return true;
}

int Game::playerRefitLevel(bool plating) const {
  if (!validAgent(playerAgent)) return 0;
  const Ship& ship = agents[playerAgent].ship;
  return plating ? ship.platingLevel : ship.containmentLevel;
}

double Game::containmentNextPrice() const {
  return containmentPrice(validAgent(playerAgent) ? agents[playerAgent].ship.containmentLevel : 0);
}

double Game::platingNextPrice() const {
  return platingPrice(validAgent(playerAgent) ? agents[playerAgent].ship.platingLevel : 0);
}

bool Game::playerUpgradeContainment() {
  if (!validAgent(playerAgent)) return false;
  Agent& a = agents[playerAgent];
  if (a.ship.inTransit) return refuse(*this, "cannot refit in transit", false);
  if (a.ship.containmentLevel >= CONTAINMENT_MAX_LEVEL) return refuse(*this, "containment at maximum", false);
  if (shipyardLevelAtStar(a.star) < 2) return refuse(*this, "needs shipyard lvl 2 to fit containment", false);
  const double price = containmentNextPrice();
  if (!walletCovers(a.credits, price)) return refuse(*this, "containment bay needs more credits", false);
  a.credits -= price;
  a.ship.containmentLevel += 1;
  a.ship.exoticHoldCapacity = CONTAINMENT_BAY_UNITS * static_cast<double>(a.ship.containmentLevel);
  pushNews("Containment bay fitted: exotic matter can be carried", 4);
  statusText = "containment bay fitted";
  return true;
}

bool Game::playerAddHullPlating() {
  if (!validAgent(playerAgent)) return false;
  Agent& a = agents[playerAgent];
  if (a.ship.inTransit) return refuse(*this, "cannot refit in transit", false);
  if (a.ship.platingLevel >= PLATING_MAX_LEVEL) return refuse(*this, "plating at maximum", false);
  if (shipyardLevelAtStar(a.star) < 2) return refuse(*this, "needs shipyard lvl 2 to weld plating", false);
  if (!(a.ship.neutronium >= PLATING_NEUTRONIUM)) {
    return refuse(*this, "needs neutronium in the containment bay", false);
  }
  const double price = platingNextPrice();
  if (!walletCovers(a.credits, price)) return refuse(*this, "plating needs more credits", false);
  a.ship.platingLevel += 1;
  a.ship.neutronium -= PLATING_NEUTRONIUM;
  a.credits -= price;
  applyPlatingToShip(a.ship, 1);
  a.ship.hull = a.ship.maxHull;
  pushNews("Neutronium welded onto the hull", 4);
  statusText = "hull plated with neutronium";
  return true;
}
