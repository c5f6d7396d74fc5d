// Share books: every power (the computer factions, the Clearing House and the
// player's freehold) is divided into 1,000,000 shares. A power publishes a
// book now and then; its value sets the share price and the income published
// with it the dividend. The player and the computer factions buy shares, and
// the holders receive a quarter of the published income a year.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "game/game.h"
#include "world/limits.h"

namespace {

constexpr double STAKE_CAP = SHARES_PER_POWER / 4.0;  // a quarter of a power, per holder
constexpr double DIVIDEND_SHARE = 0.25;         // of the published income, per year
constexpr double PUBLISHED_FROM = BOOK_NEVER_PUBLISHED / 10.0;  // any time below this means never
static_assert(PUBLISHED_FROM < -1.0, "a book published at a time of the game counts as published");
constexpr double BOOK_INCOME_YEARS = 50.0;      // a book counts 50 years of income
constexpr double TURNOVER_INCOME_SHARE = 0.029; // income of a star without colony income
constexpr double SHARE_EPSILON = 1e-6;
constexpr size_t BOOK_NEWS_MAX = 191;

// A per-faction clock of a wrong length grows with zeros or is cut; a clock
// that was empty starts staggered over `span` years.
void sizeClock(std::vector<double>& clock, size_t n, double span) {
  if (clock.size() == n) return;
  const bool wasEmpty = clock.empty();
  clock.resize(n, 0.0);
  if (wasEmpty) {
    for (size_t i = 0; i < n; ++i) clock[i] = static_cast<double>(i) * span / static_cast<double>(n);
  }
}

// Entry f of a per-faction vector; `missing` when the vector is too short.
double entryOr(const std::vector<double>& v, int f, double missing) {
  return f >= 0 && static_cast<size_t>(f) < v.size() ? v[f] : missing;
}

// Drops a UTF-8 character cut short at the end of a text (a bounded format
// may stop inside one).
void dropCutCharacter(std::string& text) {
  size_t lead = text.size();
  while (lead > 0 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0u) == 0x80u) --lead;
  if (lead == 0) return;
  const auto first = static_cast<unsigned char>(text[lead - 1]);
  const size_t length = first >= 0xF0u ? 4 : first >= 0xE0u ? 3 : first >= 0xC0u ? 2 : 1;
  if (text.size() - (lead - 1) < length) text.resize(lead - 1);
}

// The hull the player flies, when it is docked: shares change hands only
// there. Null, with the reason on the status line, in transit.
Agent* dockedPlayerHull(Game& game) {
  Agent& hull = game.agents[game.playerAgent];
  if (hull.ship.inTransit) {
    game.statusText = "cannot trade in transit";
    return nullptr;
  }
  return &hull;
}

// The price a share of the power trades at; 0, with the reason on the status
// line, while it has published no report.
double quotedSharePrice(Game& game, int f) {
  const double price = game.factionSharePrice(f);
  if (!(price > 0.0)) game.statusText = "no published report for this power";
  return price;
}

}  // namespace

// ---- sizing -------------------------------------------------------------------

void Game::resizeShareBooks() {
  const size_t n = factions.size();
  if (factionShares.size() != n * n) factionShares.assign(n * n, 0.0);
  sizeClock(buyClock, n, 1000.0);
  sizeClock(fleetClock, n, 250.0);
  if (shareBookValue.size() != n) shareBookValue.assign(n, 0.0);
  if (shareIncome.size() != n) shareIncome.assign(n, 0.0);
  if (shareBookTime.size() != n) shareBookTime.assign(n, BOOK_NEVER_PUBLISHED);
  playerShares.resize(n, 0.0);
  playerShareCost.resize(n, 0.0);
}

// ---- publication ----------------------------------------------------------------

void Game::publishFactionBook(int f) {
  resizeShareBooks();
  if (!validFaction(f)) return;
  const Faction& faction = factions[f];
  double income = 0.0;
  for (const int s : faction.controlled) {
    if (!validStar(s)) continue;
    const double colonyIncome = colonyIncomeAt(s);
    income += colonyIncome > 0.0 ? colonyIncome : TURNOVER_INCOME_SHARE * systemTurnover(s);
  }
  const double book = std::max(0.0, faction.treasury) + BOOK_INCOME_YEARS * income;

  const double previous = shareBookValue[f];
  const bool hadBook = shareBookTime[f] >= PUBLISHED_FROM && previous > 0.0;
  shareBookValue[f] = book;
  shareIncome[f] = income;
  shareBookTime[f] = time;
  if (!hadBook) return;

  const double change = (book - previous) / previous;
  const char* word = change <= -0.1 ? "down" : change >= 0.1 ? "up" : nullptr;
  if (word == nullptr) return;
  // The percentage as a whole number, written without a conversion to int.
  const double percent = std::floor(std::fabs(change) * 100.0 + 0.5);
  const bool stake = playerShares[f] > 0.0;
  char line[BOOK_NEWS_MAX + 1];
  const int length = std::snprintf(line, sizeof line, "%s report: shares %s %.0f%%%s", faction.name.c_str(), word,
                                   percent, stake ? " - you hold a stake" : "");
  std::string text(line);
  if (length > static_cast<int>(BOOK_NEWS_MAX)) dropCutCharacter(text);
  pushNews(text, stake ? 4 : 1);
}

// ---- queries ----------------------------------------------------------------------

double Game::factionSharePrice(int f) const {
  if (!validFaction(f)) return 0.0;
  const double value = entryOr(shareBookValue, f, 0.0);
  if (!(entryOr(shareBookTime, f, BOOK_NEVER_PUBLISHED) >= PUBLISHED_FROM) || !(value > 0.0)) return 0.0;
  return value / SHARES_PER_POWER;
}

double Game::factionShareDividend(int f) const {
  if (!validFaction(f)) return 0.0;
  const double income = entryOr(shareIncome, f, 0.0);
  return income > 0.0 ? income * DIVIDEND_SHARE / SHARES_PER_POWER : 0.0;
}

double Game::factionBookAge(int f) const {
  if (!validFaction(f)) return -1.0;
  const double published = entryOr(shareBookTime, f, BOOK_NEVER_PUBLISHED);
  if (!(published >= PUBLISHED_FROM)) return -1.0;
  return std::max(0.0, time - published);
}

double Game::playerShareValue() const {
  double sum = 0.0;
  const int n = std::min(static_cast<int>(factions.size()), static_cast<int>(playerShares.size()));
  for (int f = 0; f < n; ++f) {
    if (playerShares[f] > 0.0) sum += playerShares[f] * factionSharePrice(f);
  }
  return sum;
}

double Game::factionShareHoldingOf(int holder, int issuer) const {
  if (!validFaction(holder) || !validFaction(issuer)) return 0.0;
  const size_t at = static_cast<size_t>(holder) * factions.size() + static_cast<size_t>(issuer);
  return at < factionShares.size() ? factionShares[at] : 0.0;
}

double& Game::factionShareHolding(int holder, int issuer) {
  resizeShareBooks();
  if (!validFaction(holder) || !validFaction(issuer)) {
    shareHoldingScratch = 0.0;
    return shareHoldingScratch;
  }
  return factionShares[static_cast<size_t>(holder) * factions.size() + static_cast<size_t>(issuer)];
}

// ---- dividends ------------------------------------------------------------------------

void Game::payShareDividends(double years) {
  if (!(years > 0.0) || !validFaction(playerFaction)) return;
  resizeShareBooks();
  const int n = static_cast<int>(factions.size());
  for (int i = 0; i < n; ++i) {
    if (i == playerFaction || i == clearingHouse) continue;
    for (int j = 0; j < n; ++j) {
      if (j == i) continue;
      const double held = factionShares[static_cast<size_t>(i) * n + j];
      if (!(held > 0.0)) continue;
      double& issuer = factions[j].treasury;
      const double pay = std::min(std::max(0.0, issuer), factionShareDividend(j) * held * years);
      if (!(pay > 0.0)) continue;
      issuer = std::max(0.0, issuer - pay);
      addMoney(factions[i].treasury, pay);
    }
  }
  for (int i = 0; i < n; ++i) {
    const double held = playerShares[i];
    if (!(held > 0.0)) continue;
    const double pay = std::min(held * factionShareDividend(i) * years, std::max(0.0, factions[i].treasury));
    if (!(pay > 0.0)) continue;
    int origin = factions[i].homeStar;
    if (!validStar(origin)) origin = validAgent(playerAgent) ? agents[playerAgent].star : -1;
    addMoney(factions[playerFaction].treasury, pay);
    addCreditFloat(playerFaction, pay, origin);
    factions[i].treasury = std::max(0.0, factions[i].treasury - pay);
  }
}

// ---- the player's purchase and sale -------------------------------------------------

double Game::playerBuyShares(int f, double shares) {
  resizeShareBooks();
  if (!validFaction(f) || !(shares > 0.0) || !validAgent(playerAgent)) return 0.0;
  if (playerTradingBlocked()) return 0.0;
  Agent* hull = dockedPlayerHull(*this);
  if (!hull) return 0.0;
  if (f == playerFaction) {
    statusText = "you cannot buy shares in your own freehold";
    return 0.0;
  }
  const double price = quotedSharePrice(*this, f);
  if (!(price > 0.0)) return 0.0;
  const double wallet = std::max(0.0, hull->credits);
  const double room = std::max(0.0, STAKE_CAP - playerShares[f]);
  const double bought = std::min({shares, room, wallet / price});
  if (!(bought > SHARE_EPSILON)) {
    statusText = room <= SHARE_EPSILON ? "stake capped at a quarter of the power" : "not enough credits for shares";
    return 0.0;
  }
  // A purchase the wallet limited takes exactly the wallet, never a rounding
  // error past it.
  const double charged = std::min(price * bought, wallet);
  hull->credits -= charged;
  playerShares[f] += bought;
  addMoney(playerShareCost[f], charged);
  statusText = "bought shares in " + factions[f].name;
  return bought;
}

double Game::playerSellShares(int f, double shares) {
  resizeShareBooks();
  if (!validFaction(f) || !(shares > 0.0) || !validAgent(playerAgent)) return 0.0;
  Agent* hull = dockedPlayerHull(*this);
  if (!hull) return 0.0;
  const double price = quotedSharePrice(*this, f);
  if (!(price > 0.0)) return 0.0;
  const double held = playerShares[f];
  const double sold = std::min(shares, held);
  if (!(sold > SHARE_EPSILON)) {
    statusText = "no shares to sell";
    return 0.0;
  }
  const double costShare = held > 1e-9 ? sold / held * playerShareCost[f] : 0.0;
  const double proceeds = price * sold;
  const double owed = playerBuybackOwed(*this);
  const double taken = applyLicenceBuyback(proceeds);
  addMoney(hull->credits, proceeds - taken);
  playerShares[f] = held - sold;
  playerShareCost[f] = std::max(0.0, playerShareCost[f] - costShare);
  statusText = "sold shares in " + factions[f].name + buybackSaleText(*this, owed, proceeds - taken);
  return sold;
}

// ---- computer purchases -------------------------------------------------------------

void Game::factionTryBuyShares(int f) {
  if (!validFaction(f) || f == playerFaction || f == clearingHouse) return;
  resizeShareBooks();
  if (licenceOf(f).revoked) return;
  const double budget = std::min(factions[f].shareBudget, factions[f].treasury);
  if (!(budget > 0.0)) return;
  const int n = static_cast<int>(factions.size());
  int best = -1;
  double bestYield = 0.0;
  for (int i = 0; i < n; ++i) {
    if (i == f || i == playerFaction || i == clearingHouse) continue;
    const double price = factionSharePrice(i);
    if (!(price > 0.0)) continue;
    const double yield = factionShareDividend(i) / price;
    if (yield > bestYield) {
      best = i;
      bestYield = yield;
    }
  }
  if (best < 0) return;
  double& held = factionShares[static_cast<size_t>(f) * n + best];
  const double room = std::max(0.0, STAKE_CAP - held);
  if (!(room > SHARE_EPSILON)) return;
  const double price = factionSharePrice(best);
  const double bought = std::min(budget / price, room);
  if (!(bought > SHARE_EPSILON)) return;
  factions[f].treasury -= std::min(price * bought, budget);
  held += bought;
}
