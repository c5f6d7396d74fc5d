// Consumables and refuelling: buying fuel and propellant at a market (1.9
// times the list price plus the port tariff), the automatic purchase for a
// planned route, the refuel command with its targets and quote, moving
// consumables between the hold and the tanks, and the reactor fuel V's deep
// model burns.
#include "game/consumables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "game/agents_internal.h"
#include "game/game.h"
#include "world/element.h"
#include "world/limits.h"
#include "world/ship.h"

namespace {

// One tank as a purchase or a quote sees it: the element it takes, what it
// holds and how much it can hold.
struct TankView {
  int element = -1;
  MixSummary mix;
  double volume = 0.0;
};

TankView fuelTank(const Ship& ship) {
  return {shipDominantFuelElement(ship), shipFuelMix(ship), shipFuelTankVolume(ship)};
}

TankView propellantTank(const Ship& ship) {
  return {shipDominantPropellantElement(ship), shipPropellantMix(ship), ship.propellantVolume};
}

// Units of the tank's element that bring it toward targetMass within its free
// volume (never below 0).
double unitsToward(const TankView& tank, double targetMass) {
  const double byVolume =
      std::max((tank.volume - tank.mix.volume) / std::max(elementUnitVolume(tank.element), 1e-9), 0.0);
  const double byMass = std::max(targetMass - tank.mix.mass, 0.0) / std::max(elementUnitMass(tank.element), 1e-6);
  return std::min(byVolume, byMass);
}

// The purchase tariff rate a hull pays at a star; the player's is eased by
// the CHARM bonus.
double purchaseTariff(const Game& game, const Agent& agent, int star) {
  return portTariffRate(game, agent, star, 0.014);
}

// Half a tank of its element by mass.
double halfTankMass(int element, double volume) {
  if (!validElement(element)) return 0.0;
  return elementUnitMass(element) * 0.5 * volume / std::max(elementUnitVolume(element), 1e-9);
}

// Tops a tank list up by volume with its element; true when anything went in.
bool topUp(std::vector<Resource>& tank, const TankView& view) {
  if (!validElement(view.element)) return false;
  const double units = std::max(view.volume - view.mix.volume, 0.0) / std::max(elementUnitVolume(view.element), 1e-9);
  if (!(units > 1e-9)) return false;
  listAdd(tank, elementDefinitions()[view.element].symbol, units);
  return true;
}

// What topping a tank up toward its target costs at a market.
double quoteTank(const Market& market, const TankView& tank, double target, double tariff) {
  const int e = tank.element;
  if (!validElement(e) || static_cast<size_t>(e) >= market.prices.size()) return 0.0;
  double units = unitsToward(tank, target);
  if (static_cast<size_t>(e) < market.stock.size()) units = std::min(units, std::max(market.stock[e].amount, 0.0));
  return units * market.prices[e] * 1.9 * (1.0 + tariff);
}

// Transfers between hold and tanks: refused in flight with a status text.
template <typename Move>
double transfer(Game& game, int agent, Move move) {
  if (!game.validAgent(agent)) return 0.0;
  Agent& a = game.agents[agent];
  if (a.ship.inTransit) {
    game.statusText = "cannot transfer in transit";
    return 0.0;
  }
  return move(a);
}

}  // namespace

bool buyConsumable(Game& game, Agent& agent, int star, bool fuel, double targetMass) {
  if (!game.validMarket(star)) return false;
  Ship& ship = agent.ship;
  if (!fuel && shipIsTorch(ship)) return false;
  const TankView tank = fuel ? fuelTank(ship) : propellantTank(ship);
  const int e = tank.element;
  if (!validElement(e)) return false;
  const double wanted = unitsToward(tank, targetMass);
  if (!(wanted > 0.01)) return false;
  Market& market = game.markets[star];
  if (static_cast<size_t>(e) >= market.stock.size() || static_cast<size_t>(e) >= market.prices.size()) return false;
  const double t = purchaseTariff(game, agent, star);
  const double price = market.prices[e];
  const double unitCost = 1.9 * price * (1.0 + t);
  if (!(unitCost > 0.0)) return false;
  const double stock = market.stock[e].amount;
  double bought = 0.0;
  if (ownStarTrade(game, agent, star)) {
    bought = std::min(stock, wanted);
    if (!(bought > 0.01)) return false;
    market.applyTrade(e, -bought);
  } else {
    bought = std::min({agent.credits / unitCost, stock, wanted});
    if (!(bought > 0.01)) return false;
    const double cost = 1.9 * price * bought;
    const double tariff = t * cost;
    market.applyTrade(e, -bought);
    // A purchase the wallet bounds may come out an ulp above it in rounding:
    // the wallet ends at 0, never below.
    agent.credits = std::max(agent.credits - (cost + tariff), 0.0);
    const int owner = game.cluster.stars[star].owner;
    if (game.validFaction(owner)) {
      addMoney(game.factions[owner].treasury, tariff);
      if (tariff > 0.01) game.queueSettlementSignal(owner, star, tariff, 0);
    }
  }
  listAdd(fuel ? ship.fuel : ship.propellant, elementDefinitions()[e].symbol, bought);
  agent.status = fuel ? "bunkered fuel" : "loaded propellant";
  return true;
}

void buyRouteConsumables(Game& game, Agent& agent, int star, const RouteCost& cost) {
  const bool propellant = !shipIsTorch(agent.ship);
  if (cost.fuelMass > shipFuelMix(agent.ship).mass && buyConsumable(game, agent, star, true, cost.fuelMass)) {
    if (propellant && cost.propellantMass > shipPropellantMix(agent.ship).mass) {
      buyConsumable(game, agent, star, false, cost.propellantMass);
    }
    agent.status = "refueled";
    return;
  }
  if (!propellant) return;
  if (cost.propellantMass > shipPropellantMix(agent.ship).mass &&
      buyConsumable(game, agent, star, false, cost.propellantMass)) {
    agent.status = "refueled";
  }
}

Ship shipAsItWillLeave(const Ship& ship, bool fillHold) {
  Ship s = ship;
  if (fillHold && elementCount() > 0) {
    const double free = std::max(s.cargoCapacity - shipCargoMass(s), 0.0);
    if (free > 1e-9) s.cargo.emplace_back(elementDefinitions()[0].symbol, free / std::max(elementUnitMass(0), 1e-9));
  }
  if (topUp(s.fuel, fuelTank(s))) s.tunedExhaustVelocity = 0.0;
  if (!shipIsTorch(s) && topUp(s.propellant, propellantTank(s))) s.tunedExhaustVelocity = 0.0;
  return s;
}

// ---- the refuel command ---------------------------------------------------------

void Game::refuelTargets(int agent, double& fuelTarget, double& propellantTarget) const {
  fuelTarget = 0.0;
  propellantTarget = 0.0;
  if (!validAgent(agent)) return;
  const Agent& a = agents[agent];
  const MixSummary fuelMix = shipFuelMix(a.ship);
  const MixSummary propellantMix = shipPropellantMix(a.ship);

  int target = -1;
  if (validStar(a.journeyTarget) && a.journeyTarget != a.star) {
    target = a.journeyTarget;
  } else {
    const int hop = typicalHopStar(a.star);
    if (validStar(hop)) target = hop;
  }
  bool planned = false;
  if (target >= 0 && validStar(a.star)) {
    const RouteCost cost = plannedRouteCost(*this, shipAsItWillLeave(a.ship, true), a.star, target);
    if (cost.feasible) {
      fuelTarget = 1.5 * cost.fuelMass;
      propellantTarget = 1.5 * cost.propellantMass;
      planned = true;
    }
  }
  if (!planned) {
    fuelTarget = halfTankMass(shipDominantFuelElement(a.ship), shipFuelTankVolume(a.ship));
    propellantTarget = halfTankMass(shipDominantPropellantElement(a.ship), a.ship.propellantVolume);
  }
  fuelTarget = std::max(fuelMix.mass, fuelTarget);
  propellantTarget = std::max(propellantMix.mass, propellantTarget);
}

double Game::agentRefuelQuote(int agent) const {
  if (!validAgent(agent)) return 0.0;
  const Agent& a = agents[agent];
  if (a.ship.inTransit || !validMarket(a.star)) return 0.0;
  if (ownStarTrade(*this, a, a.star)) return 0.0;
  const double t = purchaseTariff(*this, a, a.star);
  double fuelTarget = 0.0;
  double propellantTarget = 0.0;
  refuelTargets(agent, fuelTarget, propellantTarget);
  const Market& market = markets[a.star];
  double quote = quoteTank(market, fuelTank(a.ship), fuelTarget, t);
  if (!shipIsTorch(a.ship)) quote += quoteTank(market, propellantTank(a.ship), propellantTarget, t);
  if (a.playerSide) quote = std::min(quote, 0.6 * std::max(a.credits, 0.0));
  return quote;
}

bool Game::agentBuyFuel(int agent) {
  if (!validAgent(agent)) return false;
  if (agents[agent].ship.inTransit || !validMarket(agents[agent].star)) return false;
  double fuelTarget = 0.0;
  double propellantTarget = 0.0;
  refuelTargets(agent, fuelTarget, propellantTarget);

  Agent& a = agents[agent];
  const double wallet = a.credits;
  const double keep = a.playerSide ? 0.4 * std::max(wallet, 0.0) : 0.0;
  const double spendable = wallet - keep;
  a.credits = std::max(spendable, 0.0);
  bool bought = false;
  if (shipIsTorch(a.ship)) {
    bought = buyConsumable(*this, a, a.star, true, fuelTarget);
  } else {
    bought = buyConsumable(*this, a, a.star, false, propellantTarget);
    bought = buyConsumable(*this, a, a.star, true, fuelTarget) || bought;
  }
  const double spent = std::max(spendable, 0.0) - a.credits;
  a.credits = wallet - spent;
  if (!bought) return false;
  if (keep > 0.0 && spent >= spendable - 0.01) {
    statusText = "partial fill: keeping " + wholeNumberText(std::ceil(keep)) + " Cr as working capital";
  }
  return true;
}

double Game::agentLoadFuelFromCargo(int agent, int element, double amount) {
  return transfer(*this, agent, [&](Agent& a) {
    const double moved = shipLoadFuel(a.ship, element, amount);
    if (moved > 0.0) a.status = "bunkered fuel";
    return moved;
  });
}

double Game::agentLoadPropellantFromCargo(int agent, int element, double amount) {
  return transfer(*this, agent, [&](Agent& a) {
    const double moved = shipLoadPropellant(a.ship, element, amount);
    if (moved > 0.0) a.status = "loaded propellant";
    return moved;
  });
}

double Game::agentDrainFuelToCargo(int agent, int element, double amount) {
  return transfer(*this, agent, [&](Agent& a) { return shipDrainFuel(a.ship, element, amount); });
}

double Game::agentDrainPropellantToCargo(int agent, int element, double amount) {
  return transfer(*this, agent, [&](Agent& a) { return shipDrainPropellant(a.ship, element, amount); });
}

bool Game::playerRunDeepModel() {
  if (!validAgent(playerAgent)) return false;
  Ship& ship = agents[static_cast<std::size_t>(playerAgent)].ship;
  const MixSummary mix = summarize(ship.fuel, ship.driveIndex);
  const double fullMass = mix.volume > 1e-9 ? mix.mass / mix.volume * shipFuelTankVolume(ship) : mix.mass;
  const double energy = fullMass * 0.01 * mix.specificEnergy / NUCLEON_REST_MEV;
  const double before = mix.mass;
  std::vector<Resource> products;
  const double drawn = shipDrawReactorEnergy(ship, energy, &products);
  const double burned = before - summarize(ship.fuel, ship.driveIndex).mass;
  // The products go into the hold, past what it carries but not past the
  // most a hold may carry: the rest goes out with the exhaust (a run takes a
  // hundredth of a full bunker, so runs in a row, refuelled between, would
  // fill any hold).
  for (const Resource& p : products) {
    if (!(p.amount > 1e-9)) continue;
    const double kept = std::min(p.amount, shipHoldUnitsBeforeLimit(ship, resourceUnitMass(p.name)));
    if (kept > 1e-9) listAdd(ship.cargo, p.name, kept);
  }
  if (!(drawn > 0.0)) {
    statusText = "model run refused: bunker dry";
    return false;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "model run: %.3F fuel burned", burned);
  statusText = buf;
  return true;
}
