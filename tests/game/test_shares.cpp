// Share books: sizing, publication and its news, prices, dividends, the
// player's purchases and sales with their refusals, and the computer
// factions' purchases.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "game/game.h"
#include "tests/game/powers_world.h"

namespace {

// North, South, the authority and the player's faction; the player's hull
// docked at star 0 with 1000 credits. No power holds a star, so a book is the
// power's treasury.
Game shareWorld() {
  Game g;
  g.cluster.stars = {ClusterStar(0, 0, 0, "Ara-0"), ClusterStar(3, 0, 0, "Bel-1")};
  g.cluster.radius = 3.0;
  addPowersAndPlayerHull(g);
  g.agents[0].credits = 1000.0;
  g.resizeFactionLicence();
  g.resizeShareBooks();
  return g;
}

// Publishes a book of the given value for a power that holds no star.
void publishBook(Game& g, int f, double value) {
  g.factions[f].treasury = value;
  g.publishFactionBook(f);
}

}  // namespace

TEST(ShareBooks, SizingKeepsWhatItMayAndStaggersTheClocks) {
  Game g;
  for (int i = 0; i < 5; ++i) g.factions.emplace_back("F" + std::to_string(i));
  g.resizeShareBooks();
  EXPECT_EQ(g.buyClock, (std::vector<double>{0, 200, 400, 600, 800}));
  EXPECT_EQ(g.fleetClock, (std::vector<double>{0, 50, 100, 150, 200}));
  EXPECT_EQ(g.factionShares.size(), 25u);
  EXPECT_EQ(g.shareBookTime, std::vector<double>(5, -1e18));
  EXPECT_EQ(g.factionBookAge(0), -1.0);

  // A sixth faction: clocks grow with zeros, player holdings stay, the book
  // figures and computer holdings start again.
  g.playerShares[1] = 70.0;
  g.playerShareCost[1] = 7.0;
  g.shareBookValue[1] = 5e6;
  g.factionShares[3] = 11.0;
  g.factions.emplace_back("F5");
  g.resizeShareBooks();
  EXPECT_EQ(g.buyClock.back(), 0.0);
  EXPECT_EQ(g.buyClock[4], 800.0);
  EXPECT_EQ(g.playerShares[1], 70.0);
  EXPECT_EQ(g.playerShareCost[1], 7.0);
  EXPECT_EQ(g.playerShares.size(), 6u);
  EXPECT_EQ(g.shareBookValue[1], 0.0);
  EXPECT_EQ(g.factionShares, std::vector<double>(36, 0.0));

  // Queries read what is there and treat missing entries as neutral.
  g.shareBookValue.clear();
  g.shareIncome.clear();
  g.shareBookTime.clear();
  g.factionShares.clear();
  EXPECT_EQ(g.factionSharePrice(1), 0.0);
  EXPECT_EQ(g.factionShareDividend(1), 0.0);
  EXPECT_EQ(g.factionBookAge(1), -1.0);
  EXPECT_EQ(g.factionShareHoldingOf(1, 2), 0.0);
  for (int bad : {-1, 6, std::numeric_limits<int>::min()}) {
    EXPECT_EQ(g.factionSharePrice(bad), 0.0);
    EXPECT_EQ(g.factionShareDividend(bad), 0.0);
    EXPECT_EQ(g.factionBookAge(bad), -1.0);
    EXPECT_EQ(g.factionShareHoldingOf(bad, 0), 0.0);
    EXPECT_EQ(g.factionShareHoldingOf(0, bad), 0.0);
  }
}

TEST(ShareBooks, HoldingReferencesAndTheScratchCell) {
  Game g = shareWorld();
  g.factionShareHolding(NORTH, SOUTH) = 40.0;
  EXPECT_EQ(g.factionShareHoldingOf(NORTH, SOUTH), 40.0);
  EXPECT_EQ(g.factionShares[NORTH * 4 + SOUTH], 40.0);
  // A bad index writes a scratch cell that belongs to no holding and is 0
  // again at the next call.
  g.factionShareHolding(-1, SOUTH) = 99.0;
  EXPECT_EQ(g.factionShareHolding(NORTH, 7), 0.0);
  double total = 0.0;
  for (double h : g.factionShares) total += h;
  EXPECT_EQ(total, 40.0);
  // Each Game has its own scratch cell.
  Game other = shareWorld();
  double& mine = g.factionShareHolding(9, 9);
  other.factionShareHolding(9, 9) = 5.0;
  EXPECT_EQ(mine, 0.0);
}

TEST(ShareBooks, PublicationFiguresAndIncome) {
  Game g = shareWorld();
  g.time = 30.0;
  publishBook(g, NORTH, 2e6);
  EXPECT_DOUBLE_EQ(g.factionSharePrice(NORTH), 2.0);
  EXPECT_EQ(g.factionShareDividend(NORTH), 0.0);  // no income
  EXPECT_EQ(g.factionBookAge(NORTH), 0.0);
  g.time = 32.5;
  EXPECT_DOUBLE_EQ(g.factionBookAge(NORTH), 2.5);

  // A treasury of -50 and no stars: a book of 0, and no trade in its shares.
  publishBook(g, SOUTH, -50.0);
  EXPECT_EQ(g.shareBookValue[SOUTH], 0.0);
  EXPECT_EQ(g.factionSharePrice(SOUTH), 0.0);
  EXPECT_EQ(g.playerBuyShares(SOUTH, 10.0), 0.0);
  EXPECT_EQ(g.statusText, "no published report for this power");
  g.statusText.clear();
  g.playerShares[SOUTH] = 10.0;
  EXPECT_EQ(g.playerSellShares(SOUTH, 10.0), 0.0);
  EXPECT_EQ(g.statusText, "no published report for this power");

  // Income: the colony's income where it has one, else 0.029 of the turnover.
  g.markets.assign(2, Market());
  g.markets[1].prices.assign(3, 10.0);
  g.markets[1].production.assign(3, 100.0);  // turnover 3000
  g.factions[SOUTH].controlled = {1, -4, 17};
  g.cluster.stars[1].owner = SOUTH;
  publishBook(g, SOUTH, 1000.0);
  EXPECT_DOUBLE_EQ(g.shareIncome[SOUTH], 0.029 * 3000.0);
  EXPECT_DOUBLE_EQ(g.shareBookValue[SOUTH], 1000.0 + 50.0 * 0.029 * 3000.0);
  // Bad indices publish nothing.
  const auto news = g.news.size();
  g.publishFactionBook(-1);
  g.publishFactionBook(4);
  EXPECT_EQ(g.news.size(), news);
}

TEST(ShareBooks, BookNewsOnlyForMovesOfTenPercent) {
  struct Case {
    double previous;  // book before; < 0 = never published
    double book;
    bool stake;
    const char* text;  // "" = no news
    int kind;
  };
  const Case cases[] = {
      {-1.0, 5000.0, false, "", 0},                   // first publication
      {0.0, 5000.0, false, "", 0},                    // after a book of 0
      {1000.0, 1099.0, false, "", 0},                 // 9.9 %
      {1000.0, 1100.0, false, "North report: shares up 10%", 1},
      {1000.0, 1100.0, true, "North report: shares up 10% - you hold a stake", 4},
      {1000.0, 901.0, false, "", 0},
      {1000.0, 900.0, false, "North report: shares down 10%", 1},
      {1000.0, 0.0, true, "North report: shares down 100% - you hold a stake", 4},
      {2.0, 4.5e8, false, "North report: shares up 22499999900%", 1},  // no int to overflow
  };
  for (const Case& c : cases) {
    Game g = shareWorld();
    if (c.previous >= 0.0) {
      g.shareBookValue[NORTH] = c.previous;
      g.shareBookTime[NORTH] = 0.0;
    }
    if (c.stake) g.playerShares[NORTH] = 1.0;
    const auto before = g.news.size();
    publishBook(g, NORTH, c.book);
    if (std::string(c.text).empty()) {
      EXPECT_EQ(g.news.size(), before) << c.previous << " -> " << c.book;
      continue;
    }
    ASSERT_EQ(g.news.size(), before + 1) << c.text;
    EXPECT_EQ(g.news.back().text, c.text);
    EXPECT_EQ(g.news.back().kind, c.kind);
  }

  // A name of any length gives a line of at most 191 bytes, cut before a
  // character rather than through it.
  Game g = shareWorld();
  g.factions[NORTH].name = "xy";
  for (int i = 0; i < 200; ++i) g.factions[NORTH].name += "\xd0\x96";
  g.shareBookValue[NORTH] = 1000.0;
  g.shareBookTime[NORTH] = 0.0;
  publishBook(g, NORTH, 5000.0);
  ASSERT_FALSE(g.news.empty());
  const std::string& line = g.news.back().text;
  EXPECT_EQ(line.size(), 190u);  // byte 191 would start a character
  EXPECT_EQ(line.substr(188), "\xd0\x96");
}

TEST(ShareBooks, DividendsAreBoundedByTheIssuersTreasury) {
  Game g = shareWorld();
  g.shareIncome[SOUTH] = 2000.0;
  EXPECT_DOUBLE_EQ(g.factionShareDividend(SOUTH), 0.0005);  // published or not
  g.factions[SOUTH].treasury = 1000.0;
  g.factionShares[NORTH * 4 + SOUTH] = 250000.0;  // earns 125 a year
  g.factionShares[AUTHORITY * 4 + SOUTH] = 250000.0;  // the authority earns nothing
  g.payShareDividends(1.0);
  EXPECT_DOUBLE_EQ(g.factions[NORTH].treasury, 125.0);
  EXPECT_DOUBLE_EQ(g.factions[SOUTH].treasury, 875.0);
  EXPECT_EQ(g.factions[AUTHORITY].treasury, 0.0);

  // Never more than the issuer holds, and nothing out of a negative treasury.
  g.factions[SOUTH].treasury = 100.0;
  g.payShareDividends(1.0);
  EXPECT_DOUBLE_EQ(g.factions[NORTH].treasury, 225.0);
  EXPECT_EQ(g.factions[SOUTH].treasury, 0.0);
  g.factions[SOUTH].treasury = -40.0;
  g.payShareDividends(1.0);
  EXPECT_DOUBLE_EQ(g.factions[NORTH].treasury, 225.0);
  EXPECT_EQ(g.factions[SOUTH].treasury, -40.0);

  // Nothing for a span of 0 or NaN, or without a valid player faction.
  g.factions[SOUTH].treasury = 1000.0;
  for (double years : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) g.payShareDividends(years);
  g.playerFaction = 9;
  g.payShareDividends(1.0);
  EXPECT_EQ(g.factions[SOUTH].treasury, 1000.0);
}

TEST(ShareBooks, ThePlayersDividendsAreMoneyInFlight) {
  Game g = shareWorld();
  g.time = 10.0;
  g.shareIncome[SOUTH] = 2000.0;
  g.factions[SOUTH].treasury = 1000.0;
  g.factions[SOUTH].homeStar = 1;
  g.playerShares[SOUTH] = 250000.0;
  g.factionTimer = 100.0;  // no faction pass in the tick below
  g.payShareDividends(2.0);
  EXPECT_DOUBLE_EQ(g.factions[PLAYER].treasury, 250.0);
  EXPECT_DOUBLE_EQ(g.factions[SOUTH].treasury, 750.0);
  EXPECT_DOUBLE_EQ(g.factionCreditsInFlight(PLAYER), 250.0);
  EXPECT_EQ(g.factionClearedTreasury(PLAYER), 0.0);
  ASSERT_EQ(g.creditFloats.size(), 1u);
  // Paid from South's home, 3 light years from the centre (0): clears at
  // the next whole year after 10 + 3 + 3.
  EXPECT_EQ(g.creditFloats[0].clearTime, 16.0);
  g.update(6.0);
  EXPECT_DOUBLE_EQ(g.factionClearedTreasury(PLAYER), 250.0);
}

TEST(ShareBooks, ThePlayerBuysUpToAQuarterOfAPower) {
  Game g = shareWorld();
  publishBook(g, NORTH, 2e6);  // 2 a share
  g.agents[0].credits = 1e6;
  EXPECT_EQ(g.playerBuyShares(NORTH, 300000.0), 250000.0);
  EXPECT_EQ(g.statusText, "bought shares in North");
  EXPECT_DOUBLE_EQ(g.agents[0].credits, 500000.0);
  EXPECT_DOUBLE_EQ(g.playerShareCost[NORTH], 500000.0);
  EXPECT_DOUBLE_EQ(g.playerShareValue(), 500000.0);
  EXPECT_DOUBLE_EQ(g.playerNetWorth().shares, 500000.0);
  EXPECT_EQ(g.playerBuyShares(NORTH, 1.0), 0.0);
  EXPECT_EQ(g.statusText, "stake capped at a quarter of the power");
  EXPECT_DOUBLE_EQ(g.agents[0].credits, 500000.0);
  // The money went to no treasury.
  EXPECT_EQ(g.factions[NORTH].treasury, 2e6);
}

TEST(ShareBooks, APurchaseTheWalletLimitsEndsAtExactlyZero) {
  // 100 credits at 0.3 a share: price x (100 / 0.3) rounds past 100.
  Game g = shareWorld();
  publishBook(g, SOUTH, 300000.0);
  g.agents[0].credits = 100.0;
  EXPECT_DOUBLE_EQ(g.playerBuyShares(SOUTH, 1e9), 100.0 / 0.3);
  EXPECT_EQ(g.agents[0].credits, 0.0);
  EXPECT_EQ(g.playerShareCost[SOUTH], 100.0);
  EXPECT_EQ(g.playerBuyShares(SOUTH, 5.0), 0.0);
  EXPECT_EQ(g.statusText, "not enough credits for shares");
}

TEST(ShareBooks, RefusalsWriteTheirTextAndMoveNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    int power;
    double shares;
    bool noHull, inTransit, revoked;
    const char* status;  // "" = no status text
  };
  const Case cases[] = {
      {"bad power", -1, 10.0, false, false, false, ""},
      {"power past the list", 4, 10.0, false, false, false, ""},
      {"NaN shares", NORTH, nan, false, false, false, ""},
      {"no shares", NORTH, 0.0, false, false, false, ""},
      {"negative shares", NORTH, -3.0, false, false, false, ""},
      {"no player hull", NORTH, 10.0, true, false, false, ""},
      {"in transit", NORTH, 10.0, false, true, false, "cannot trade in transit"},
      {"own freehold", PLAYER, 10.0, false, false, false, "you cannot buy shares in your own freehold"},
      {"unpublished", SOUTH, 10.0, false, false, false, "no published report for this power"},
      {"licence revoked", NORTH, 10.0, false, false, true,
       "trading frozen - pay it with F2 or sell cargo, exotics or shares to work off 401 CR"},
  };
  for (const Case& c : cases) {
    Game g = shareWorld();
    publishBook(g, NORTH, 2e6);
    publishBook(g, PLAYER, 2e6);
    g.playerShares[NORTH] = 50.0;
    if (c.noHull) g.playerAgent = 3;
    g.agents[0].ship.inTransit = c.inTransit;
    if (c.revoked) {
      g.licenceBook[PLAYER].revoked = true;
      g.licenceBook[PLAYER].buybackPrice = 400.5;
    }
    EXPECT_EQ(g.playerBuyShares(c.power, c.shares), 0.0) << c.what;
    EXPECT_EQ(g.statusText, c.status) << c.what;
    EXPECT_EQ(g.agents[0].credits, 1000.0) << c.what;
    EXPECT_EQ(g.playerShares[NORTH], 50.0) << c.what;
  }
  // The sale's own refusals.
  Game g = shareWorld();
  publishBook(g, NORTH, 2e6);
  EXPECT_EQ(g.playerSellShares(NORTH, 5.0), 0.0);
  EXPECT_EQ(g.statusText, "no shares to sell");
  g.statusText.clear();
  for (double bad : {nan, 0.0, -1.0}) EXPECT_EQ(g.playerSellShares(NORTH, bad), 0.0);
  EXPECT_EQ(g.playerSellShares(-2, 5.0), 0.0);
  EXPECT_EQ(g.statusText, "");
  g.playerShares[NORTH] = 5.0;
  g.agents[0].ship.inTransit = true;
  EXPECT_EQ(g.playerSellShares(NORTH, 5.0), 0.0);
  EXPECT_EQ(g.statusText, "cannot trade in transit");
  EXPECT_EQ(g.playerShares[NORTH], 5.0);
}

TEST(ShareBooks, ASaleCarriesItsShareOfTheCostAndServesTheBuyback) {
  Game g = shareWorld();
  publishBook(g, NORTH, 5e6);  // 5 a share
  g.playerShares[NORTH] = 100.0;
  g.playerShareCost[NORTH] = 500.0;
  EXPECT_EQ(g.playerSellShares(NORTH, 40.0), 40.0);
  EXPECT_EQ(g.statusText, "sold shares in North");
  EXPECT_DOUBLE_EQ(g.playerShareCost[NORTH], 300.0);
  EXPECT_DOUBLE_EQ(g.playerShares[NORTH], 60.0);
  EXPECT_DOUBLE_EQ(g.agents[0].credits, 1200.0);
  EXPECT_EQ(g.factions[NORTH].treasury, 5e6);  // the issuer is not paid

  // Revoked: the sale is allowed, and the buyback takes its proceeds first.
  g.licenceBook[PLAYER].revoked = true;
  g.licenceBook[PLAYER].buybackPrice = 250.0;
  EXPECT_EQ(g.playerSellShares(NORTH, 1e9), 60.0);  // all that is held
  EXPECT_DOUBLE_EQ(g.agents[0].credits, 1200.0 + 300.0 - 250.0);
  EXPECT_DOUBLE_EQ(g.factions[AUTHORITY].treasury, 250.0);
  EXPECT_FALSE(g.licenceBook[PLAYER].revoked);
  EXPECT_EQ(g.playerShareCost[NORTH], 0.0);
}

TEST(ShareBooks, ComputerFactionsBuyTheBestYield) {
  Game g = shareWorld();
  for (const char* name : {"East", "West"}) g.factions.emplace_back(name);  // 4 and 5
  g.resizeShareBooks();
  g.resizeFactionLicence();
  const int n = 6;
  publishBook(g, SOUTH, 1e6);
  publishBook(g, 4, 1e6);
  publishBook(g, 5, 2e6);
  publishBook(g, AUTHORITY, 1e6);
  g.shareIncome[SOUTH] = 4000.0;      // yield 0.001
  g.shareIncome[4] = 4000.0;          // the same: South comes first
  g.shareIncome[5] = 4000.0;          // half the yield
  g.shareIncome[AUTHORITY] = 1e6;     // the authority's shares are not for sale
  g.factions[NORTH].treasury = 1e9;
  g.factions[NORTH].shareBudget = 30.0;
  g.factionTryBuyShares(NORTH);
  EXPECT_DOUBLE_EQ(g.factionShares[NORTH * n + SOUTH], 30.0);
  EXPECT_DOUBLE_EQ(g.factions[NORTH].treasury, 1e9 - 30.0);

  // A treasury below the budget limits the purchase and ends at exactly 0.
  g.factions[NORTH].treasury = 0.1;
  g.factions[NORTH].shareBudget = 1e6;
  g.factionTryBuyShares(NORTH);
  EXPECT_EQ(g.factions[NORTH].treasury, 0.0);
  EXPECT_NEAR(g.factionShares[NORTH * n + SOUTH], 30.1, 1e-9);

  // Capped at a quarter: a full stake buys nothing more.
  g.factionShares[NORTH * n + SOUTH] = 250000.0;
  g.factions[NORTH].treasury = 1e9;
  g.factionTryBuyShares(NORTH);
  EXPECT_EQ(g.factions[NORTH].treasury, 1e9);

  // Refused: revoked, the authority, the player, bad indices.
  g.factionShares[NORTH * n + SOUTH] = 0.0;
  g.licenceBook[NORTH].revoked = true;
  for (int f : {NORTH, AUTHORITY, PLAYER, -1, 6}) g.factionTryBuyShares(f);
  EXPECT_EQ(g.factions[NORTH].treasury, 1e9);
  for (double h : g.factionShares) EXPECT_EQ(h, 0.0);
}
