// Exotic trade: the player's ship buys antimatter, neutronium and condensate
// into its containment bay at a star's exotic market and sells them from
// there. A star's reserves are kept in one record per star once it has been
// traded at, drawn back toward their targets every time a trade looks at it.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/agents_internal.h"
#include "game/game.h"
#include "game/relations.h"
#include "world/exotic.h"
#include "world/limits.h"
#include "world/ship.h"

namespace {

bool validKind(int kind) { return kind >= 0 && kind < EXOTIC_KIND_COUNT; }

// The bay's amount of one kind, in kind order.
double& heldOf(Ship& ship, int kind) {
  if (kind == 0) return ship.antimatter;
  if (kind == 1) return ship.neutronium;
  return ship.condensate;
}

// Credits a purchase may spend: a negative or NaN wallet buys nothing.
double spendable(double credits) { return credits > 0.0 ? credits : 0.0; }

// The star's record (the first one naming it, as Game::exoticStockAt reads
// them), made at the target stocks on first use and brought up to now.
ExoticStock& exoticRecordFor(Game& game, int star) {
  const ClusterStar& s = game.cluster.stars[star];
  ExoticStock* record = nullptr;
  for (ExoticStock& r : game.exoticStocks) {
    if (r.star == star) {
      record = &r;
      break;
    }
  }
  if (!record) {
    ExoticStock fresh;
    fresh.star = star;
    for (int k = 0; k < EXOTIC_KIND_COUNT; ++k) fresh.stock[k] = exoticTargetStock(s, k);
    fresh.time = game.time;
    game.exoticStocks.push_back(fresh);
    record = &game.exoticStocks.back();
  }
  const double years = std::max(game.time - record->time, 0.0);
  for (int k = 0; k < EXOTIC_KIND_COUNT; ++k) record->stock[k] = exoticRelaxStock(s, k, record->stock[k], years);
  record->time = game.time;
  return *record;
}

// The player's hull docked at a star with an exotic market for the kind, or
// null with the refusal written (silently for no star to trade at).
Agent* exoticTrader(Game& game, int kind) {
  Agent& hull = game.agents[game.playerAgent];
  if (hull.ship.inTransit) {
    game.statusText = "cannot trade in transit";
    return nullptr;
  }
  if (!game.validStar(hull.star)) return nullptr;
  if (!(exoticTargetStock(game.cluster.stars[hull.star], kind) > 0.0)) {
    game.statusText = "no exotics market here";
    return nullptr;
  }
  return &hull;
}

}  // namespace

double Game::playerBuyExotic(int kind, double amount) {
  if (!validAgent(playerAgent) || !validKind(kind) || !(amount > 0.0)) return 0.0;
  if (playerTradingBlocked()) return 0.0;
  Agent* trader = exoticTrader(*this, kind);
  if (!trader) return 0.0;
  Agent& hull = *trader;
  Ship& ship = hull.ship;
  const int s = hull.star;
  if (!(ship.exoticHoldCapacity > 0.0)) {
    statusText = "no containment bay - refit first";
    return 0.0;
  }
  const ClusterStar& star = cluster.stars[s];
  ExoticStock& record = exoticRecordFor(*this, s);
  double& stock = record.stock[kind];
  // A purchase never takes the market below 3 % of its target stock.
  const double floor = 0.03 * exoticTargetStock(star, kind);
  double q = std::min({shipExoticRoom(ship), amount, std::max(stock - floor, 0.0)});
  if (!(q > 1e-6)) {
    statusText = "nothing to buy here";
    return 0.0;
  }
  for (int pass = 0; pass < 2; ++pass) {
    const double u = exoticExecutionPrice(star, kind, stock, clusterLevel, q, false);
    if (u > 0.0) q = std::min(spendable(hull.credits) / u, q);
  }
  if (!(q > 1e-6)) {
    statusText = "not enough credits";
    return 0.0;
  }
  double cost = exoticExecutionPrice(star, kind, stock, clusterLevel, q, false) * q;
  // Where the price is flat, a purchase the wallet limited comes to the
  // wallet give or take a rounding error: it takes the wallet exactly.
  if (cost > hull.credits && cost <= hull.credits * (1.0 + 1e-12)) cost = hull.credits;
  if (!(cost <= hull.credits)) return 0.0;

  hull.credits -= cost;
  heldOf(ship, kind) += q;
  stock = exoticStockAfterTrade(star, kind, stock, -q);
  const int owner = star.owner;
  if (validFaction(owner)) {
    // The tariff takes what is left at most: the wallet never goes below 0.
    const double rate = tariffFor(*this, s, ship.owner, 0.014) / std::max(1.0, charmBonus);
    const double t = std::min(rate * cost, spendable(hull.credits));
    if (t > 0.0) {
      hull.credits -= t;
      addMoney(factions[owner].treasury, t);
    }
  }
  statusText = "bought " + exoticDefs()[kind].code;
  return q;
}

double Game::playerSellExotic(int kind, double amount) {
  if (!validAgent(playerAgent) || !validKind(kind) || !(amount > 0.0)) return 0.0;
  // A wallet that is not a number would swallow the proceeds.
  if (std::isnan(agents[playerAgent].credits)) return 0.0;
  // A revoked licence does not block the sale: the proceeds work off the buyback.
  Agent* trader = exoticTrader(*this, kind);
  if (!trader) return 0.0;
  Agent& hull = *trader;
  Ship& ship = hull.ship;
  const int s = hull.star;
  double& held = heldOf(ship, kind);
  const double q = std::min(held, amount);
  if (!(q > 1e-6)) {
    statusText = "nothing to sell";
    return 0.0;
  }
  const ClusterStar& star = cluster.stars[s];
  ExoticStock& record = exoticRecordFor(*this, s);
  double& stock = record.stock[kind];
  const double u = exoticExecutionPrice(star, kind, stock, clusterLevel, q, true);
  held -= q;
  stock = exoticStockAfterTrade(star, kind, stock, q);

  const double gross = u * q;
  const double tariff = tariffFor(*this, s, ship.owner, 0.026) / std::max(1.0, charmBonus) * gross;
  const double owed = playerBuybackOwed(*this);
  const double gained = settleSaleProceeds(*this, hull, s, gross, tariff, playerFaction, true);
  agentCountTrade(hull);
  // The tally a save keeps stops at the largest number it holds.
  exoticsSold = grownUpTo(exoticsSold, q, NUMBER_LIMIT);
  statusText = "sold " + exoticDefs()[kind].code + buybackSaleText(*this, owed, gained);
  return q;
}

// ---- sale proceeds ------------------------------------------------------------

double settleSaleProceeds(Game& game, Agent& seller, int star, double gross, double tariff, int licenceFaction,
                          bool buyback) {
  // The licence fee, while the seller's licence stands (the authority sells
  // without one).
  double fee = 0.0;
  if (game.validFaction(licenceFaction) && licenceFaction != game.clearingHouse &&
      !game.licenceOf(licenceFaction).revoked) {
    fee = game.licenceOf(licenceFaction).tariffRate * gross;
  }
  // While the player's licence is revoked the proceeds work off its buyback.
  const double kept = buyback ? game.applyLicenceBuyback(gross - tariff) : 0.0;
  // The fee takes at most what the port's tariff and the buyback leave, so
  // that a sale never costs the seller: the rate a file holds may be
  // anything up to 1 until the first tick sets it from the price level (at
  // most 0.14, far below what is left).
  fee = std::min(fee, computedWithin(gross - tariff - kept, NUMBER_LIMIT));
  const double net = gross - tariff - fee - kept;
  addMoney(seller.credits, net);
  const int owner = game.validStar(star) ? game.cluster.stars[star].owner : -1;
  if (game.validFaction(owner)) {
    addMoney(game.factions[owner].treasury, tariff);
    if (tariff > 0.01) game.queueSettlementSignal(owner, star, tariff, 0);
  }
  if (fee > 0.0) {
    addMoney(game.licenceOf(licenceFaction).paid, fee);
    if (game.validFaction(game.clearingHouse)) addMoney(game.factions[game.clearingHouse].treasury, fee);
  }
  return net;
}
