// The trading licence: one record per faction in the licence book, the
// quota cycle of 1000-year periods with renewal or revocation, the buyback
// that lifts a revocation, the player's licence commands, and the cluster
// price level that is corrected at the close of each of the player's periods.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "game/game.h"
#include "world/limits.h"
#include "world/economy.h"
#include "world/market.h"

namespace {

// The length of a quota period in game years; each close sets the next period's end to the current
// time plus this.
constexpr double LICENCE_PERIOD = 1000.0;
// Lets a paid total that falls a hair short of the quota, through floating-point sums, still count
// as met at a close.
constexpr double QUOTA_TOLERANCE = 1e-6;
// The factor that grows a base quota at each close, applied through scaledUpTo with
// LICENCE_QUOTA_LIMIT as its cap.
constexpr double QUOTA_GROWTH = 1.01;
// The lowest buyback price a revocation sets: a shortfall of 100 gives 2 × 100 = 200, which is
// raised to 400.
constexpr double MIN_BUYBACK = 400.0;

// The record every accessor answers for a faction outside the book. The
// writable one is scratch, one per thread, handed out fresh each time, so
// nothing written through it survives into the next caller's view: never
// state.
const TradingLicence& defaultLicence() {
  // Holds the default field values of TradingLicence and is never written, so every out-of-range
  // const lookup sees the same record.
  static const TradingLicence record;
  return record;
}

TradingLicence& writableFallbackLicence() {
  thread_local TradingLicence record;
  // Resetting on each call means whatever an earlier caller wrote through the scratch record is
  // gone before the next caller sees it.
  record = TradingLicence{};
  return record;
}

// The base quota of the next period.
double grownQuota(double base) { return scaledUpTo(base, QUOTA_GROWTH, LICENCE_QUOTA_LIMIT); }

// A licence count below 1 is treated as 1; three licences at a base of 10000 give a target of
// 30000.
double quotaTarget(const TradingLicence& l) { return std::max(1, l.licenceCount) * l.baseQuota; }

// The price level against the founding level in percent; 100 while the
// founding level is 0 or less.
double priceLevelPercent(const Game& g) {
  // A level of 1.2 against a founding level of 1.0 gives 120.
  return g.baseClusterLevel > 0.0 ? 100.0 * g.clusterLevel / g.baseClusterLevel : 100.0;
}

// The licence fee follows the price level: 0.1 at the founding level,
// within 0.05..0.14.
double tariffRateFor(const Game& g) {
  // A level of 1.5 times the founding level gives 0.15, which is clamped to 0.14; 0.4 times gives
  // 0.04, which is raised to 0.05.
  const double rate = g.baseClusterLevel > 0.0 ? 0.1 * g.clusterLevel / g.baseClusterLevel : 0.1;
  return std::clamp(rate, 0.05, 0.14);
}

bool validPlayerHull(const Game& g) { return g.validAgent(g.playerAgent); }

}  // namespace

// ---- book access ------------------------------------------------------------

void Game::resizeFactionLicence() { licenceBook.resize(factions.size()); }

// Resizing first gives a faction added since the last resize a default record here instead of the
// scratch one.
TradingLicence& Game::licenceOf(int f) {
  resizeFactionLicence();
  if (f < 0 || f >= static_cast<int>(licenceBook.size())) return writableFallbackLicence();
  return licenceBook[f];
}

// The const overload cannot resize the book, so a faction beyond its current size gets the shared
// default record.
const TradingLicence& Game::licenceOf(int f) const {
  if (f < 0 || f >= static_cast<int>(licenceBook.size())) return defaultLicence();
  return licenceBook[f];
}

TradingLicence& Game::licence() { return licenceOf(playerFaction); }

const TradingLicence& Game::licence() const { return licenceOf(playerFaction); }

// ---- queries ------------------------------------------------------------------

double Game::licenceQuotaTarget() const { return quotaTarget(licence()); }

double Game::licenceQuotaTargetOf(int f) const { return quotaTarget(licenceOf(f)); }

// Takes the highest job tier over all reputation entries, never below 0, so with no reputation the
// price is not discounted.
double Game::playerBestTrustTier() const {
  double best = 0.0;
  for (const double r : reputation) best = std::max(best, jobTierOfReputation(r));
  return best;
}

double Game::licencePrice() const {
  const TradingLicence& l = licence();
  // The best trust tier divides the price: base 10000, two licences and tier 1 give 100 × 10000 ×
  // 2 / 2 = 1,000,000.
  return 100.0 * l.baseQuota * std::max(1, l.licenceCount) / (1.0 + playerBestTrustTier());
}

double Game::licencePriceOf(int f) const {
  const TradingLicence& l = licenceOf(f);
  // Computer factions pay the same formula without the trust discount.
  return 100.0 * l.baseQuota * std::max(1, l.licenceCount);
}

double Game::licenceSettleCost() const {
  const TradingLicence& l = licence();
  // Charges one and a half times the shortfall, matching playerSettleQuota, and gives 0 once the
  // quota is met.
  return 1.5 * std::max(0.0, quotaTarget(l) - l.paid);
}

int Game::playerShipCount() const {
  const auto hulls = std::count_if(agents.begin(), agents.end(), [](const Agent& a) { return a.playerSide; });
  // Counts player-side agents with a floor of 1, so with no hull the first licence is still
  // counted as in use.
  return std::max(1, static_cast<int>(hulls));
}

int Game::playerFreeLicences() const { return std::max(0, licence().licenceCount - playerShipCount()); }

int Game::factionFreeLicences(int f) const {
  if (!validFaction(f)) return 0;
  // A faction with no fleets counts as having one, as in playerShipCount.
  const int fleet = std::max(1, static_cast<int>(factions[f].fleets.size()));
  return std::max(0, licenceOf(f).licenceCount - fleet);
}

double Game::measureClusterServiceCost() const {
  std::vector<double> costs;
  costs.reserve(markets.size());
  for (const Market& m : markets) {
    // Markets with no positive mean service cost are left out of the median.
    if (m.meanServiceCost > 0.0) costs.push_back(m.meanServiceCost);
  }
  if (costs.empty()) return 0.0;
  // The upper median: the element at count / 2 of the ascending order.
  const auto middle = costs.begin() + static_cast<std::ptrdiff_t>(costs.size() / 2);
  // nth_element only partly reorders the local copy; for costs 4, 2, 6, 8 the element at index 2
  // is 6.
  std::nth_element(costs.begin(), middle, costs.end());
  return *middle;
}

double Game::measureClusterPriceLevel() const {
  const double cost = measureClusterServiceCost();
  // With no market reporting a cost, the current level is returned, so the correction at a close
  // leaves it unchanged.
  return cost > 0.0 ? std::max(cost / ECON_CREDITS_PER_SERVICE, CLUSTER_LEVEL_FLOOR) : clusterLevel;
}

int Game::playerSurveyedMarketCount() const {
  const int n = starCount();
  if (n == 0 || !validFaction(playerFaction)) return 0;
  int count = 0;
  // When docked, the count is taken from the docked star's view through factionKnowsMarketAt; in
  // transit or otherwise, it falls back to the faction's flat knowledge rows.
  if (validPlayerHull(*this) && !agents[playerAgent].ship.inTransit && validStar(agents[playerAgent].star)) {
    const int docked = agents[playerAgent].star;
    for (int s = 0; s < n; ++s) {
      if (factionKnowsMarketAt(playerFaction, docked, s)) ++count;
    }
    return count;
  }
  // Knowledge rows are laid out per faction in blocks of starCount entries; the size check skips
  // entries beyond the vector.
  const size_t base = static_cast<size_t>(playerFaction) * static_cast<size_t>(n);
  for (int s = 0; s < n; ++s) {
    const size_t i = base + static_cast<size_t>(s);
    if (i < factionMarketKnowledge.size() && factionMarketKnowledge[i].known) ++count;
  }
  return count;
}

// ---- the cycle ------------------------------------------------------------------

void Game::updateLicence(double /*dt*/) {
  // Without a valid player hull, neither the tariff refresh nor any period close happens.
  if (!validPlayerHull(*this)) return;
  resizeFactionLicence();
  // Tariffs follow the price level on every update, not only at a close.
  for (TradingLicence& l : licenceBook) l.tariffRate = tariffRateFor(*this);
  if (!validFaction(playerFaction)) return;
  TradingLicence& own = licenceBook[playerFaction];
  // Everything after this point runs once per period, on the first update at or past periodEnd.
  if (time < own.periodEnd) return;

  // The player's period closes.
  const double quota = quotaTarget(own);
  // Moves the level halfway toward the measured one: a level of 1.0 with 1.4 measured becomes 1.2.
  clusterLevel += 0.5 * (measureClusterPriceLevel() - clusterLevel);
  marketSetClusterLevel(clusterLevel);
  const double rate = tariffRateFor(*this);
  // The rate is recomputed after the correction so the news line reports the new tariff.
  for (TradingLicence& l : licenceBook) l.tariffRate = rate;
  pushNews("Millennial relativistic market correction: cluster prices at " +
               wholeNumberText(priceLevelPercent(*this) + 0.5) + "% of founding, tariff now " +
               wholeNumberText(1000.0 * own.tariffRate + 0.5) + " per mille.",
           1);

  // A licence that is already revoked and short again gets no new revocation; its outstanding
  // buyback price stays as it is.
  if (own.paid + QUOTA_TOLERANCE >= quota) {
    own.renewals = countedOneMore(own.renewals);
    pushNews("Licence renewed: quota met (" + wholeNumberText(own.paid) + "/" + wholeNumberText(quota) + " Cr).", 4);
    statusText = "licence renewed";
  } else if (!own.revoked) {
    own.revoked = true;
    // With a quota of 10000 and 7000 paid, the buyback is 6000; with 9900 paid, 200 is raised to
    // MIN_BUYBACK.
    own.buybackPrice = std::max(2.0 * (quota - own.paid), MIN_BUYBACK);
    pushNews("LICENCE REVOKED: quota short by " + wholeNumberText(creditsDue(quota - own.paid)) +
                  " Cr. Trading frozen until bought back (" + wholeNumberText(creditsDue(own.buybackPrice)) + " Cr).",
             2);
    statusText = "licence revoked - trading frozen";
  }
  own.baseQuota = grownQuota(own.baseQuota);
  own.paid = 0.0;
  // The next period runs from now rather than from the old end, so a late close does not shorten
  // it.
  own.periodEnd = time + LICENCE_PERIOD;

  // The computer factions close together with the player, whatever their
  // own period end says.
  for (int i = 0; i < static_cast<int>(factions.size()); ++i) {
    // The clearing house is skipped; every other computer faction is closed here regardless of its
    // own periodEnd.
    if (i != playerFaction && i != clearingHouse) closeFactionLicencePeriod(i);
  }
}

void Game::closeFactionLicencePeriod(int f) {
  if (!validFaction(f)) return;
  TradingLicence& l = licenceOf(f);
  const double quota = quotaTarget(l);
  const bool met = l.paid + QUOTA_TOLERANCE >= quota;
  // A met quota counts as a renewal even while the licence stays revoked; only a payment lifts the
  // revocation.
  if (met) l.renewals = countedOneMore(l.renewals);
  bool tryToPay = false;
  if (l.revoked) {
    tryToPay = l.buybackPrice > 0.0;
  } else if (!met) {
    l.revoked = true;
    l.buybackPrice = std::max(2.0 * (quota - l.paid), MIN_BUYBACK);
    tryToPay = true;
  }
  // The treasury must cover the whole buyback price; otherwise the faction stays revoked and tries
  // again at its next close.
  if (tryToPay && l.buybackPrice <= factions[f].treasury) {
    factions[f].treasury -= l.buybackPrice;
    // The buyback goes to the clearing house only when that faction index is valid.
    if (validFaction(clearingHouse)) addMoney(factions[clearingHouse].treasury, l.buybackPrice);
    l.revoked = false;
    l.buybackPrice = 0.0;
  }
  l.paid = 0.0;
  l.baseQuota = grownQuota(l.baseQuota);
  l.periodEnd = time + LICENCE_PERIOD;
}

// ---- trading freeze and buyback ---------------------------------------------------

// Lifts the player's revocation: nothing owed, a fresh period from now.
void Game::restorePlayerLicence(TradingLicence& l, const std::string& news, const std::string& status) {
  // Clearing paid and restarting the period gives the restored licence a full period of its own.
  l.revoked = false;
  l.buybackPrice = 0.0;
  l.paid = 0.0;
  l.periodEnd = time + LICENCE_PERIOD;
  pushNews(news, 4);
  statusText = status;
}

// While the licence is revoked, each call rewrites the status line with the amount still owed and
// reports trading as blocked.
bool Game::playerTradingBlocked() {
  const TradingLicence& l = licence();
  if (!l.revoked) return false;
  statusText = "trading frozen - pay it with F2 or sell cargo, exotics or shares to work off " +
               wholeNumberText(creditsDue(l.buybackPrice)) + " CR";
  return true;
}

// Returns the part of a sale's proceeds taken toward the buyback: with 500 owed, proceeds of 800
// take 500 and restore the licence, while 300 leave 200 owed.
double Game::applyLicenceBuyback(double proceeds) {
  if (!validFaction(playerFaction)) return 0.0;
  TradingLicence& l = licence();
  if (!l.revoked) return 0.0;
  // A revoked licence with nothing owed is simply lifted, taking none of the proceeds.
  if (l.buybackPrice <= 0.0) {
    l.revoked = false;
    return 0.0;
  }
  // Proceeds that are not a finite positive sum pay nothing.
  if (!(proceeds > 0.0) || !std::isfinite(proceeds)) return 0.0;
  const double take = std::min(proceeds, l.buybackPrice);
  l.buybackPrice -= take;
  if (validFaction(clearingHouse)) addMoney(factions[clearingHouse].treasury, take);
  // A remainder of 0.01 or less is forgiven and the licence is restored.
  if (l.buybackPrice <= 0.01) {
    restorePlayerLicence(l, "Licence worked off. Trading resumed.", "licence worked off - trading resumed");
  }
  return take;
}

double playerBuybackOwed(const Game& game) {
  const TradingLicence& l = game.licence();
  // A negative price counts as nothing owed.
  return l.revoked ? std::max(l.buybackPrice, 0.0) : 0.0;
}

std::string buybackSaleText(const Game& game, double owedBefore, double walletGain) {
  const double left = playerBuybackOwed(game);
  // With 500 owed before the sale and 200 left after it, taken is 300.
  const double taken = owedBefore - left;
  // The negated test also returns empty when taken is NaN.
  if (!(taken > 0.0)) return std::string();
  if (left > 0.0) {
    return " - " + wholeNumberText(taken) + " Cr to the licence buyback, " + wholeNumberText(creditsDue(left)) +
           " CR left to pay";
  }
  return " - " + wholeNumberText(walletGain) + " Cr after the buyback - licence worked off - trading resumed";
}

// ---- the player's commands ------------------------------------------------------

bool Game::playerBuybackLicence() {
  // The revocation is checked before the hull, so a valid licence reports itself even when there
  // is no hull.
  if (!licence().revoked) {
    statusText = "licence is valid";
    return false;
  }
  if (!validPlayerHull(*this)) return false;
  TradingLicence& l = licence();
  Agent& hull = agents[playerAgent];
  // Written as a negation so that NaN credits fail the check.
  if (!(hull.credits >= l.buybackPrice)) {
    statusText = "buyback needs " + wholeNumberText(creditsDue(l.buybackPrice)) + " Cr";
    return false;
  }
  hull.credits -= l.buybackPrice;
  if (validFaction(clearingHouse)) addMoney(factions[clearingHouse].treasury, l.buybackPrice);
  restorePlayerLicence(l, "Licence bought back. Trading resumed.", "licence bought back");
  return true;
}

bool Game::playerBuyLicence() {
  if (!validPlayerHull(*this) || !validFaction(playerFaction)) return false;
  // The price includes the trust discount and is read before the count is incremented.
  const double price = licencePrice();
  Agent& hull = agents[playerAgent];
  if (licence().licenceCount >= COUNT_LIMIT) {
    statusText = "licences at their limit";
    return false;
  }
  if (!(price <= hull.credits)) {
    statusText = "licence needs " + wholeNumberText(creditsDue(price)) + " Cr";
    return false;
  }
  hull.credits -= price;
  if (validFaction(clearingHouse)) addMoney(factions[clearingHouse].treasury, price);
  TradingLicence& l = licence();
  l.licenceCount = countedOneMore(l.licenceCount);
  pushNews("Trading licence #" + std::to_string(l.licenceCount) + " acquired. Quota is now " +
               wholeNumberText(quotaTarget(l)) + " Cr per period.",
           4);
  statusText = "licence acquired - one more hull permitted";
  return true;
}

bool Game::playerSettleQuota() {
  if (!validPlayerHull(*this) || !validFaction(playerFaction)) return false;
  TradingLicence& l = licence();
  if (l.revoked) {
    statusText = "licence revoked: buy it back first (F2)";
    return false;
  }
  const double remaining = std::max(0.0, quotaTarget(l) - l.paid);
  if (remaining <= 0.0) {
    statusText = "quota already met";
    return false;
  }
  // Settling charges 1.5 times the shortfall: a quota of 10000 with 6000 paid costs 6000 credits.
  const double cost = 1.5 * remaining;
  Agent& hull = agents[playerAgent];
  if (!(cost <= hull.credits)) {
    statusText = "settlement needs " + wholeNumberText(creditsDue(cost)) + " Cr";
    return false;
  }
  hull.credits -= cost;
  if (validFaction(clearingHouse)) addMoney(factions[clearingHouse].treasury, cost);
  // Crediting the full shortfall brings paid up to the target, so the next close renews the
  // licence.
  addMoney(l.paid, remaining);
  pushNews("Quota settled in cash for " + wholeNumberText(creditsDue(cost)) + " Cr.", 4);
  statusText = "quota settled";
  return true;
}
