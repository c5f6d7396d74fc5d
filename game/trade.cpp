// Selling and buying cargo at a star's market. A trade moves money between
// the trader, the market, the faction that owns the star (the port tariff),
// the trader's licence and the Clearing House (the licence fee on sales) and,
// while the player's licence is revoked, the outstanding buyback. Player-side
// hulls at a star of the player's own faction give and take goods for free.
#include "game/trade.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "game/agents_internal.h"
#include "game/game.h"
#include "game/relations.h"
#include "game/routecost.h"
#include "world/element.h"
#include "world/limits.h"
#include "world/ship.h"
#include "world/ship_elements.h"

namespace {

// An amount of goods as the status line shows it: whole units from 10 up,
// one decimal below.
std::string amountText(double units) {
  if (units >= 10.0) return wholeNumberText(units);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", units);
  return buf;
}

// The index of an agent held in Game::agents; -1 for a copy held elsewhere.
int indexOfAgent(const Game& game, const Agent& agent) {
  if (game.agents.empty()) return -1;
  const Agent* first = game.agents.data();
  if (&agent < first || &agent >= first + game.agents.size()) return -1;
  return static_cast<int>(&agent - first);
}

// Units of each element that the open cargo jobs this agent holds or carries
// keep aboard, amounts of one element added up.
std::vector<Resource> cargoReservations(const Game& game, int agent) {
  std::vector<Resource> reserved;
  if (agent < 0) return reserved;
  for (const Contract& c : game.contracts) {
    if (c.completed || c.failed || c.takerAgent < 0 || !contractIsCargoJob(c) || !validElement(c.element)) continue;
    const bool mine =
        c.takerAgent == agent || std::find(c.carriers.begin(), c.carriers.end(), agent) != c.carriers.end();
    if (!mine || !(c.amount > 0.0)) continue;
    listAdd(reserved, elementDefinitions()[c.element].symbol, c.amount);
  }
  return reserved;
}

// The part of parcel i that the reservations hold back: they fall on the
// parcels of that name from the front of the hold.
double reservedPart(const std::vector<Resource>& cargo, size_t i, const std::vector<Resource>& reserved) {
  if (reserved.empty()) return 0.0;
  double left = 0.0;
  for (const Resource& r : reserved) {
    if (r.name == cargo[i].name) left = r.amount;
  }
  for (size_t j = 0; j < i && left > 0.0; ++j) {
    if (cargo[j].name == cargo[i].name) left -= std::min(std::max(cargo[j].amount, 0.0), left);
  }
  return std::min(std::max(cargo[i].amount, 0.0), std::max(left, 0.0));
}

double sellablePart(const std::vector<Resource>& cargo, size_t i, const std::vector<Resource>& reserved) {
  return cargo[i].amount - reservedPart(cargo, i, reserved);
}

// The parcel a sale takes: the first one named item (with an empty item, the
// first element parcel) that has more than 0.01 units to sell; -1 for none.
int chooseParcel(const std::vector<Resource>& cargo, const std::string& item, const std::vector<Resource>& reserved) {
  for (size_t i = 0; i < cargo.size(); ++i) {
    const bool named = item.empty() ? shipElementLookup(cargo[i].name) >= 0 : cargo[i].name == item;
    if (named && sellablePart(cargo, i, reserved) > 0.01) return static_cast<int>(i);
  }
  return -1;
}

// Sells up to maxAmount units of parcel i at the star (both already checked).
bool sellParcel(Game& game, Agent& agent, int star, double maxAmount, size_t i,
                const std::vector<Resource>& reserved) {
  std::vector<Resource>& cargo = agent.ship.cargo;
  Market& market = game.markets[star];
  const std::string name = cargo[i].name;
  const int e = shipElementLookup(name);
  const double held = cargo[i].amount;
  if (!(held > 0.0) || e < 0 || static_cast<size_t>(e) >= market.prices.size()) return false;
  const double q = std::min(maxAmount, sellablePart(cargo, i, reserved));
  if (!(q > 0.01)) return false;

  const bool gift = ownStarTrade(game, agent, star);
  double gross = 0.0;
  double tariff = 0.0;
  if (!gift) {
    gross = market.executionPrice(e, q, true) * q;
    tariff = portTariffRate(game, agent, star, 0.026) * gross;
  }
  market.applyTrade(e, q);
  if (static_cast<size_t>(e) < market.reserve.size()) {
    double& r = market.reserve[e].amount;
    r = std::max(r - q, 0.0);
  }
  // Tariff to the star's owner, the licence fee (nothing on a gift, whose
  // gross is 0) and, for the player's side, the buyback.
  const double net = settleSaleProceeds(game, agent, star, gross, tariff, agent.ship.owner, agent.playerSide);

  const double share = q / std::max(held, 0.001) * agent.cargoCost;
  agent.lastProfit = signedWithin(net - share, NUMBER_LIMIT);
  if (agent.playerSide && !agent.autoTrade && net - share > 0.0) addMoney(game.pendingTradeProfit, net - share);
  agentCountTrade(agent);
  agent.cargoCost = std::max(agent.cargoCost - share, 0.0);
  agent.status = (gift ? "gave " : "sold ") + name;

  cargo[i].amount -= q;
  if (cargo[i].amount <= 0.01) {
    cargo.erase(cargo.begin() + static_cast<std::ptrdiff_t>(i));
    if (cargo.empty()) agent.cargoCost = 0.0;
  }
  return true;
}

// Execution cost of buying u units (list price times the execution factor).
double purchaseCost(const Market& market, int e, double u) { return market.executionPrice(e, u, false) * u; }

// Whether a sale is refused for the player's licence: true (with the licence
// text) for a player-side hull while the licence is revoked with no buyback
// left to work off. Computer traders are never refused here.
bool salesFrozen(Game& game, const Agent& a) {
  if (!a.playerSide) return false;
  const TradingLicence& l = game.licenceOf(game.playerFaction);
  return l.revoked && l.buybackPrice <= 0.0 && game.playerTradingBlocked();
}

bool dockedAtValidStar(const Game& game, const Agent& a) { return !a.ship.inTransit && game.validMarket(a.star); }

}  // namespace

double portTariffRate(const Game& game, const Agent& agent, int star, double baseRate) {
  double t = tariffFor(game, star, agent.ship.owner, baseRate);
  if (agent.playerSide) t /= std::max(1.0, game.charmBonus);
  return t;
}

bool ownStarTrade(const Game& game, const Agent& agent, int star) {
  return agent.playerSide && game.validFaction(game.playerFaction) && game.validStar(star) &&
         game.cluster.stars[star].owner == game.playerFaction;
}

bool sellCargo(Game& game, Agent& agent, int star, double maxAmount, const std::string& item) {
  if (!game.validMarket(star) || agent.ship.cargo.empty() || !(maxAmount > 0.0)) return false;
  if (!std::isfinite(agent.credits)) return false;
  const std::vector<Resource> reserved = cargoReservations(game, indexOfAgent(game, agent));
  const int i = chooseParcel(agent.ship.cargo, item, reserved);
  if (i < 0) return false;
  return sellParcel(game, agent, star, maxAmount, static_cast<size_t>(i), reserved);
}

double affordableUnits(const Market& market, int e, double budget, double cap) {
  if (!(cap > 0.0) || !(budget > 0.0)) return 0.0;
  if (purchaseCost(market, e, cap) <= budget) return cap;
  const double p = market.prices[e];
  const double depth = market.depthOf(e);
  // The execution cost p(exp(x) - 1)/x per unit at x = 0.35u/depth makes the
  // cost of u units p·depth/0.35·(exp(x) - 1), which inverts exactly while
  // the factor is not capped.
  const double x = std::log1p(0.35 * budget / (p * depth));
  if (x <= 40.0) return std::min(depth / 0.35 * x, cap);
  double lo = depth / 0.35 * 40.0;
  double hi = cap;
  for (int k = 0; k < 80 && hi - lo > 1e-9 * hi; ++k) {
    const double mid = 0.5 * (lo + hi);
    if (purchaseCost(market, e, mid) <= budget) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return lo;
}

void buyCargo(Game& game, Agent& agent, int star, const TradePlan& plan) { buyCargo(game, agent, star, plan, UNLIMITED); }

void buyCargo(Game& game, Agent& agent, int star, const TradePlan& plan, double spendLimit) {
  const int e = plan.element;
  if (!game.validMarket(star) || !validElement(e)) return;
  Market& market = game.markets[star];
  if (static_cast<size_t>(e) >= market.stock.size() || static_cast<size_t>(e) >= market.prices.size()) return;
  if (std::isnan(plan.amount) || !std::isfinite(agent.credits) || std::isnan(spendLimit)) return;
  Ship& ship = agent.ship;
  const double want = std::min(plan.amount, market.stock[e].amount);
  const double room =
      std::max(ship.cargoCapacity - shipCargoMass(ship), 0.0) / std::max(resourceUnitMassByIndex(e), 1e-9);
  const double cap = std::min(room, want);

  const bool taking = ownStarTrade(game, agent, star);
  double u = 0.0;
  double cost = 0.0;
  double tariff = 0.0;
  if (taking) {
    u = cap;
    if (!(u > 0.01)) return;
  } else {
    const double t = std::max(portTariffRate(game, agent, star, 0.014), 0.0);
    const double wallet = std::max(std::min(agent.credits, spendLimit), 0.0);
    u = affordableUnits(market, e, wallet / (t + 1.0), cap);
    // Rounding may leave the cost a hair above the wallet: trim until it fits.
    for (int k = 0; k < 16 && u > 0.01; ++k) {
      cost = purchaseCost(market, e, u);
      tariff = t * cost;
      if (cost + tariff <= wallet) break;
      u *= std::min(wallet / (cost + tariff), 1.0 - 1e-12);
    }
    if (!(u > 0.01)) return;
    cost = purchaseCost(market, e, u);
    tariff = t * cost;
  }

  market.applyTrade(e, -u);
  if (static_cast<size_t>(e) < market.reserve.size()) {
    market.reserve[e].amount = grownUpTo(market.reserve[e].amount, 0.45 * u, MARKET_STOCK_LIMIT);
  }
  agent.credits -= cost + tariff;
  const int owner = game.cluster.stars[star].owner;
  if (game.validFaction(owner)) {
    addMoney(game.factions[owner].treasury, tariff);
    if (tariff > 0.01) game.queueSettlementSignal(owner, star, tariff, 0);
  }
  addMoney(agent.cargoCost, cost + tariff);
  const std::string& symbol = elementDefinitions()[e].symbol;
  listAdd(ship.cargo, symbol, u);
  agent.status = (taking ? "took " : "bought ") + symbol;
}

bool localDockSellCargo(Game& game, int agent, int star) {
  if (!game.validAgent(agent)) return false;
  Agent& a = game.agents[agent];
  if (a.ship.inTransit || a.star != star) return false;
  return sellCargo(game, a, star, UNLIMITED, "");
}

bool Game::agentSellCargoAmount(int agent, double amount, int element) {
  if (!validAgent(agent)) return false;
  Agent& a = agents[agent];
  if (salesFrozen(*this, a)) return false;
  if (!dockedAtValidStar(*this, a)) {
    sayToPlayer(*this, a, "sell blocked: dock in the system first");
    return false;
  }
  if (a.ship.cargo.empty()) {
    sayToPlayer(*this, a, "hold empty");
    return false;
  }
  if (!(amount > 0.0)) return false;
  const std::string item = validElement(element) ? elementDefinitions()[element].symbol : "";
  const double wallet = a.credits;
  const double owed = playerBuybackOwed(*this);
  if (!sellCargo(*this, a, a.star, amount, item)) {
    sayToPlayer(*this, a, "sell blocked: nothing here buys your cargo");
    return false;
  }
  // The agent's own status names what went ("sold Fe", "gave Fe"), then
  // what the wallet gained, or where the proceeds went while the licence is
  // being bought back.
  const std::string buyback = buybackSaleText(*this, owed, a.credits - wallet);
  sayToPlayer(*this, a, a.status + (buyback.empty() ? " - " + wholeNumberText(a.credits - wallet) + " Cr" : buyback));
  return true;
}

bool Game::agentSellCargo(int agent) { return agentSellCargoAmount(agent, UNLIMITED, -1); }

int Game::agentSellAllCargo(int agent) {
  if (!validAgent(agent)) return 0;
  Agent& a = agents[agent];
  if (salesFrozen(*this, a)) return 0;
  if (!dockedAtValidStar(*this, a)) {
    sayToPlayer(*this, a, "sell blocked: dock in the system first");
    return 0;
  }
  if (!std::isfinite(a.credits)) return 0;
  const double wallet = a.credits;
  const double owed = playerBuybackOwed(*this);
  const std::vector<Resource> reserved = cargoReservations(*this, agent);
  std::vector<Resource>& cargo = a.ship.cargo;
  int sold = 0;
  size_t i = 0;
  const size_t steps = cargo.size();
  for (size_t k = 0; k < steps && i < cargo.size(); ++k) {
    const double before = cargo[i].amount;
    const size_t count = cargo.size();
    if (!sellParcel(*this, a, a.star, UNLIMITED, i, reserved)) {
      ++i;
    } else if (cargo.size() < count) {
      ++sold;  // the next parcel has moved into place i
    } else if (!(cargo[i].amount < before - 1e-9)) {
      break;
    } else {
      ++sold;
      ++i;
    }
  }
  if (sold > 0) {
    statusText = "hold sold: " + wholeNumberText(sold) + (sold == 1 ? " lot" : " lots") +
                 buybackSaleText(*this, owed, a.credits - wallet);
  } else {
    sayToPlayer(*this, a, "hold empty");
  }
  return sold;
}

bool Game::agentBuyElementAmount(int agent, int element, double amount) {
  if (!validAgent(agent)) return false;
  Agent& a = agents[agent];
  if (a.playerSide && playerTradingBlocked()) return false;
  if (!dockedAtValidStar(*this, a)) {
    sayToPlayer(*this, a, "buy blocked: dock in the system first");
    return false;
  }
  if (!validElement(element) || !(amount > 0.0)) return false;
  if (!std::isfinite(a.credits)) return false;
  const int s = a.star;
  const Market& market = markets[s];
  if (static_cast<size_t>(element) >= market.prices.size() || static_cast<size_t>(element) >= market.stock.size()) {
    return false;
  }
  const double p = market.prices[element];
  if (!(p > 0.0) || !(market.stock[element].amount > 0.01)) {
    sayToPlayer(*this, a, "buy blocked: none for sale here");
    return false;
  }

  double spendLimit = UNLIMITED;
  if (a.playerSide && amount > 1e11) {
    // The unlimited purchase keeps back what the tanks need for the journey.
    double need = agentRefuelQuote(agent);
    if (validStar(a.journeyTarget) && a.journeyTarget != s) {
      Ship loaded = a.ship;
      loaded.cargo.clear();
      loaded.cargo.emplace_back(elementDefinitions()[element].symbol,
                                std::max(a.ship.cargoCapacity, 0.0) / std::max(resourceUnitMassByIndex(element), 1e-9));
      need = std::max(need, refillCost(*this, loaded, s, plannedRouteCost(*this, loaded, s, a.journeyTarget)));
    }
    const double keep = std::min(0.5 * std::max(a.credits, 0.0), need);
    if (keep > 0.0) {
      amount = std::max(a.credits - keep, 0.0) / p;
      if (amount <= 0.01) {
        statusText = "keeping " + wholeNumberText(std::ceil(keep)) + " Cr for fuel";
        return false;
      }
      spendLimit = a.credits - keep;
    }
  }

  const std::string& symbol = elementDefinitions()[element].symbol;
  const auto firstParcel = [&]() {
    for (const Resource& r : a.ship.cargo) {
      if (r.name == symbol) return r.amount;
    }
    return 0.0;
  };
  const double before = firstParcel();
  TradePlan plan;
  plan.destStar = s;
  plan.element = element;
  plan.amount = amount;
  plan.buyPrice = p;
  plan.sellPrice = p;
  const double wallet = a.credits;
  buyCargo(*this, a, s, plan, spendLimit);
  const double bought = firstParcel() - before;
  if (bought > 0.001) {
    sayToPlayer(*this, a, "bought " + amountText(bought) + " " + symbol + " - " + wholeNumberText(wallet - a.credits) +
                              " Cr");
    return true;
  }
  const bool full = shipCargoMass(a.ship) + resourceUnitMassByIndex(element) > a.ship.cargoCapacity;
  sayToPlayer(*this, a, full ? "buy blocked: hold full" : "buy blocked: not enough credits");
  return false;
}

bool Game::agentBuyElement(int agent, int element) { return agentBuyElementAmount(agent, element, UNLIMITED); }
