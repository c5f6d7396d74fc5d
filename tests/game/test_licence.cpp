/*
 * Tests the trading licence rules of Game: the per-faction licence book and its fallback record,
 * the figures derived from it, the cluster service-cost median and price level, and the period
 * close in updateLicence that renews or revokes, corrects prices and posts news. It also tests the
 * player's buyback, licence purchase and cash settlement commands, and the status text a sale
 * prints while revoked. Each test builds its own world with licenceWorld or SaleTextWorld, so no
 * state carries between them. The exception is the market-wide cluster level, which the renewal
 * test sets and puts back to 1.0.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/game.h"
#include "tests/game/hull_world.h"
#include "tests/game/powers_world.h"
#include "world/element.h"
#include "world/market.h"

namespace {

// Two computer factions, the authority and the player's faction, with the
// player's hull docked at star 0 of a two-star cluster.
Game licenceWorld() {
  Game g;
  g.cluster.stars = {ClusterStar(0, 0, 0, "Ara-0"), ClusterStar(3, 0, 0, "Bel-1")};
  addPowersAndPlayerHull(g);
  // A zero wallet makes every purchase test set the credits it needs, so "needs N Cr" refusals
  // come from the shown figures alone.
  g.agents[0].credits = 0.0;
  // Sizes the book to the faction list; the first test asserts this gives four records.
  g.resizeFactionLicence();
  return g;
}

// Answers an empty string on no news, so tests can compare without indexing an empty vector.
std::string lastNews(const Game& g) { return g.news.empty() ? std::string() : g.news.back().text; }

TEST(LicenceBook, ResizingAndTheFallbackRecord) {
  Game g = licenceWorld();
  ASSERT_EQ(g.licenceBook.size(), 4u);
  g.licenceBook[NORTH].licenceCount = 5;
  g.factions.emplace_back("Late");
  EXPECT_EQ(g.licenceOf(4).baseQuota, 10000.0);  // grows the book
  EXPECT_EQ(g.licenceBook.size(), 5u);
  EXPECT_EQ(g.licenceBook[NORTH].licenceCount, 5);
  g.factions.pop_back();
  g.resizeFactionLicence();
  EXPECT_EQ(g.licenceBook.size(), 4u);

  // A bad index answers the default record, and writing through it leaks
  // into nobody's view.
  TradingLicence& fallback = g.licenceOf(-1);
  // The record answered for a bad index is rebuilt each time: revoked and a count of 99 written
  // here read back as false and 1.
  fallback.revoked = true;
  fallback.licenceCount = 99;
  EXPECT_FALSE(g.licenceOf(-1).revoked);
  EXPECT_EQ(g.licenceOf(17).licenceCount, 1);
  EXPECT_EQ(g.licenceBook.size(), 4u);
  // The const overload answers the same defaults without growing the book: tariff 0.1, period end
  // 1000.
  const Game& cg = g;
  EXPECT_EQ(cg.licenceOf(-1).tariffRate, 0.1);
  EXPECT_EQ(cg.licenceOf(99).periodEnd, 1000.0);

  // Without a player faction the player's record is the default one.
  Game empty;
  EXPECT_EQ(empty.licence().baseQuota, 10000.0);
  EXPECT_FALSE(empty.licence().revoked);
}

TEST(LicenceFigures, QuotaPricesTrustAndFreeLicences) {
  Game g = licenceWorld();
  // The target is the base quota times the licence count: 10000 × 1.
  EXPECT_EQ(g.licenceQuotaTarget(), 10000.0);
  EXPECT_EQ(g.licencePriceOf(NORTH), 1000000.0);
  EXPECT_EQ(g.licencePrice(), 1000000.0);
  EXPECT_EQ(g.playerBestTrustTier(), 0.0);
  // The best trust tier is taken over all reputation entries; at tier 1 the licence price halves,
  // from 1000000 to 500000.
  g.reputation = {250.0, 1000.0, -50.0, 0.0};
  EXPECT_EQ(g.playerBestTrustTier(), 1.0);
  EXPECT_EQ(g.licencePrice(), 500000.0);
  // With the 1000 entry replaced by -4000, the best tier falls to 0.5, so the 250 entry alone is
  // worth half a tier.
  g.reputation = {250.0, -4000.0};
  EXPECT_DOUBLE_EQ(g.playerBestTrustTier(), 0.5);

  g.licenceBook[SOUTH].licenceCount = 2;
  g.licenceBook[SOUTH].baseQuota = 10100.0;
  // 2 licences × 10100 = 20200.
  EXPECT_EQ(g.licenceQuotaTargetOf(SOUTH), 20200.0);
  g.licenceBook[SOUTH].licenceCount = 0;  // counts as one
  EXPECT_EQ(g.licenceQuotaTargetOf(SOUTH), 10100.0);

  g.licence().paid = 4000.0;
  // With 4000 paid against 10000, the shortfall is 6000, and the cash price of settling it is one
  // and a half times that.
  EXPECT_EQ(g.licenceSettleCost(), 9000.0);

  EXPECT_EQ(g.playerShipCount(), 1);
  // Free licences are the licence count less the player's hulls: 1 − 1 = 0, then 3 − 2 = 1 below.
  EXPECT_EQ(g.playerFreeLicences(), 0);
  g.licence().licenceCount = 3;
  g.agents.emplace_back("player", Ship("Second", 0, 0, 0, 0.12, PLAYER));
  g.agents.back().playerSide = true;
  // A hull of another faction that is not player-side does not count against the player's
  // licences.
  g.agents.emplace_back("trader", Ship("Other", 0, 0, 0, 0.12, NORTH));
  EXPECT_EQ(g.playerShipCount(), 2);
  EXPECT_EQ(g.playerFreeLicences(), 1);

  g.licenceBook[NORTH].licenceCount = 4;
  g.factions[NORTH].fleets = {2};
  // Four licences less one hull gives 3 in both fleet shapes; an index outside the faction list
  // answers 0.
  EXPECT_EQ(g.factionFreeLicences(NORTH), 3);
  g.factions[NORTH].fleets = {};
  EXPECT_EQ(g.factionFreeLicences(NORTH), 3);  // an empty fleet counts as one hull
  EXPECT_EQ(g.factionFreeLicences(-1), 0);
  EXPECT_EQ(g.factionFreeLicences(4), 0);
}

TEST(LicenceFigures, SurveyedMarketsFromTheDockedStarOrTheTables) {
  Game g = licenceWorld();
  g.markets.resize(2);
  // The knowledge table holds one entry per faction per market, hence the PLAYER * 2 + 1 slot for
  // market 1.
  g.resizeFactionKnowledge();
  // While docked, the market at the docked star counts even though its table entry is still
  // unknown.
  EXPECT_EQ(g.playerSurveyedMarketCount(), 1);  // docked: the live market here
  g.factionMarketKnowledge[PLAYER * 2 + 1].known = true;
  EXPECT_EQ(g.playerSurveyedMarketCount(), 2);
  // In transit only the tables count.
  g.agents[0].ship.inTransit = true;
  EXPECT_EQ(g.playerSurveyedMarketCount(), 1);
  g.playerFaction = -1;
  // With no player faction there is no table row to read, so the count is 0.
  EXPECT_EQ(g.playerSurveyedMarketCount(), 0);
  Game empty;
  EXPECT_EQ(empty.playerSurveyedMarketCount(), 0);
}

TEST(ClusterServiceCost, UpperMedianOfThePositiveCosts) {
  Game g;
  // With no markets there is nothing to take a median of, and the cost is 0.
  EXPECT_EQ(g.measureClusterServiceCost(), 0.0);
  g.markets.resize(6);
  const double costs[] = {5.0, -1.0, 0.0, 3.0, 9.0, 7.0};
  for (int i = 0; i < 6; ++i) g.markets[i].meanServiceCost = costs[i];
  // Zero and negative costs are dropped. The four left sort to 3, 5, 7, 9, and the upper median is
  // the element at index 4 / 2 = 2, which is 7.
  EXPECT_EQ(g.measureClusterServiceCost(), 7.0);  // of 3, 5, 7, 9
  g.markets[5].meanServiceCost = 0.0;
  EXPECT_EQ(g.measureClusterServiceCost(), 5.0);  // of 3, 5, 9
  g.clusterLevel = 2.0;
  // The level is the median cost over 140: 5 / 140. The current level of 2 plays no part while
  // some cost is positive.
  EXPECT_DOUBLE_EQ(g.measureClusterPriceLevel(), 5.0 / 140.0);
  for (Market& m : g.markets) m.meanServiceCost = 0.0;
  // With no positive cost, the measurement answers the current level unchanged.
  EXPECT_EQ(g.measureClusterPriceLevel(), 2.0);
  g.markets[0].meanServiceCost = 1e-12;
  // 1e-12 / 140 is raised to a floor of 1e-6.
  EXPECT_EQ(g.measureClusterPriceLevel(), 1e-6);
}

TEST(UpdateLicence, TariffFollowsThePriceLevelEveryTick) {
  struct Case {
    double level, base, rate;
  };
  // Each case pins the tariff for a level-to-base ratio: 1.5 → 0.14, 1.2 → 0.12, 0.4 → 0.05. A
  // zero or negative base leaves the default 0.1.
  for (const Case c : {Case{1.5, 1.0, 0.14}, Case{0.4, 1.0, 0.05}, Case{1.2, 1.0, 0.12}, Case{3.0, 0.0, 0.1},
                       Case{3.0, -2.0, 0.1}}) {
    Game g = licenceWorld();
    g.clusterLevel = c.level;
    g.baseClusterLevel = c.base;
    // Time 10 is well inside the first period, so only the tariff moves and no news is posted.
    g.time = 10.0;
    g.updateLicence(0.01);
    for (const TradingLicence& l : g.licenceBook) EXPECT_DOUBLE_EQ(l.tariffRate, c.rate) << c.level << " " << c.base;
    EXPECT_TRUE(g.news.empty());
  }
}

TEST(UpdateLicence, WithoutAPlayerHullNothingHappens) {
  Game g = licenceWorld();
  g.playerAgent = -1;
  g.clusterLevel = 1.5;
  // Past the period end, but with no player hull the whole update is skipped: tariffs, periods and
  // level all keep their defaults.
  g.time = 2000.0;
  g.updateLicence(0.01);
  for (const TradingLicence& l : g.licenceBook) {
    EXPECT_EQ(l.tariffRate, 0.1);
    EXPECT_EQ(l.periodEnd, 1000.0);
  }
  EXPECT_TRUE(g.news.empty());
  EXPECT_EQ(g.clusterLevel, 1.5);
}

TEST(UpdateLicence, APeriodMetRenewsAndCorrectsThePriceLevel) {
  Game g = licenceWorld();
  g.markets.resize(2);
  g.markets[0].meanServiceCost = 280.0;  // measured level 2
  g.licence().paid = 9999.9999995;       // within the tolerance
  // One tick short of the period end of 1000, nothing closes yet.
  g.time = 999.99;
  g.updateLicence(0.01);
  EXPECT_TRUE(g.news.empty());
  g.time = 1000.0;
  // Sets the market-wide level to 1.0. Both it and the game's level then move halfway to the
  // measured 280 / 140 = 2, giving 1.5.
  marketSetClusterLevel(1.0);
  g.updateLicence(0.01);
  EXPECT_DOUBLE_EQ(g.clusterLevel, 1.5);
  EXPECT_DOUBLE_EQ(marketClusterLevel(), 1.5);
  for (const TradingLicence& l : g.licenceBook) EXPECT_DOUBLE_EQ(l.tariffRate, 0.14);
  // The price correction is posted before the renewal, and the quota figure is shown rounded down:
  // 9999.9999995 reads 9999.
  ASSERT_EQ(g.news.size(), 2u);
  EXPECT_EQ(g.news[0].text,
            "Millennial relativistic market correction: cluster prices at 150% of founding, tariff now 140 per mille.");
  EXPECT_EQ(g.news[0].kind, 1);
  EXPECT_EQ(g.news[1].text, "Licence renewed: quota met (9999/10000 Cr).");
  EXPECT_EQ(g.news[1].kind, 4);
  EXPECT_EQ(g.statusText, "licence renewed");
  const TradingLicence& own = g.licence();
  EXPECT_EQ(own.renewals, 1);
  EXPECT_FALSE(own.revoked);
  EXPECT_EQ(own.paid, 0.0);
  // Closing a period resets the paid sum, raises the base quota by 1%, from 10000 to 10100, and
  // moves the period end on by 1000.
  EXPECT_DOUBLE_EQ(own.baseQuota, 10100.0);
  EXPECT_EQ(own.periodEnd, 2000.0);
  // The computer factions closed with the player; the authority did not.
  EXPECT_DOUBLE_EQ(g.licenceBook[NORTH].baseQuota, 10100.0);
  EXPECT_EQ(g.licenceBook[NORTH].periodEnd, 2000.0);
  EXPECT_EQ(g.licenceBook[AUTHORITY].baseQuota, 10000.0);
  // Puts the market-wide level back so later tests start from 1.0.
  marketSetClusterLevel(1.0);
}

TEST(UpdateLicence, AMissedPeriodRevokesWithABuyback) {
  struct Case {
    double paid, buyback;
    const char* news;
  };
  // The buyback is twice the shortfall for 3000 → 6000 and 9999.5 → 19999, but a 150 shortfall is
  // charged 400 rather than 300. The 9999.5 shortfall is shown as 10000 in the news.
  for (const Case c : {Case{9850.0, 400.0, "LICENCE REVOKED: quota short by 150 Cr. Trading frozen until bought back (400 Cr)."},
                       Case{7000.0, 6000.0, "LICENCE REVOKED: quota short by 3000 Cr. Trading frozen until bought back (6000 Cr)."},
                       Case{0.5, 19999.0, "LICENCE REVOKED: quota short by 10000 Cr. Trading frozen until bought back (19999 Cr)."}}) {
    Game g = licenceWorld();
    g.licence().paid = c.paid;
    g.time = 1000.0;
    g.updateLicence(0.01);
    EXPECT_TRUE(g.licence().revoked);
    EXPECT_DOUBLE_EQ(g.licence().buybackPrice, c.buyback);
    EXPECT_EQ(lastNews(g), c.news);
    EXPECT_EQ(g.news.back().kind, 2);
    EXPECT_EQ(g.statusText, "licence revoked - trading frozen");
    // No market reports a cost: the level stays.
    EXPECT_EQ(g.clusterLevel, 1.0);
    // The correction news is still posted at a close when the level does not change.
    EXPECT_EQ(g.news.front().text,
              "Millennial relativistic market correction: cluster prices at 100% of founding, tariff now 100 per mille.");

    // Missing again while revoked: no news, the buyback stands.
    g.statusText.clear();
    g.time = 2000.0;
    const size_t newsBefore = g.news.size();
    g.updateLicence(0.01);
    // A second miss while revoked posts no revocation news, keeps the buyback and still advances
    // the period to 3000.
    EXPECT_EQ(g.news.size(), newsBefore + 1);  // only the price correction
    EXPECT_DOUBLE_EQ(g.licence().buybackPrice, c.buyback);
    EXPECT_TRUE(g.statusText.empty());
    EXPECT_EQ(g.licence().periodEnd, 3000.0);
  }
}

TEST(CloseFactionLicencePeriod, AComputerFactionPaysItsBuybackAtOnceWhenItCan) {
  Game g = licenceWorld();
  g.licenceBook[NORTH].paid = 9000.0;
  g.factions[NORTH].treasury = 5000.0;
  g.licenceBook[SOUTH].paid = 9000.0;
  g.factions[SOUTH].treasury = 1000.0;
  g.time = 1234.0;
  // Both factions fall 1000 short, so each owes 2000. NORTH's treasury of 5000 covers it at once,
  // leaving 3000. SOUTH's 1000 does not, so SOUTH stays revoked with its treasury untouched.
  g.closeFactionLicencePeriod(NORTH);
  g.closeFactionLicencePeriod(SOUTH);
  EXPECT_FALSE(g.licenceBook[NORTH].revoked);
  EXPECT_EQ(g.licenceBook[NORTH].buybackPrice, 0.0);
  EXPECT_EQ(g.factions[NORTH].treasury, 3000.0);
  EXPECT_TRUE(g.licenceBook[SOUTH].revoked);
  EXPECT_EQ(g.licenceBook[SOUTH].buybackPrice, 2000.0);
  EXPECT_EQ(g.factions[SOUTH].treasury, 1000.0);
  // Only NORTH's payment reaches the authority.
  EXPECT_EQ(g.factions[AUTHORITY].treasury, 2000.0);
  for (const int f : {NORTH, SOUTH}) {
    EXPECT_EQ(g.licenceBook[f].paid, 0.0);
    EXPECT_EQ(g.licenceBook[f].periodEnd, 2234.0);
    // The base quota rises at every close, met or missed, and a close with no renewal leaves the
    // count at 0.
    EXPECT_DOUBLE_EQ(g.licenceBook[f].baseQuota, 10100.0);
    EXPECT_EQ(g.licenceBook[f].renewals, 0);
  }
  // Computer factions' closes post no news.
  EXPECT_TRUE(g.news.empty());

  // A revoked faction tries again at the next close; one that met its quota
  // counts a renewal.
  g.factions[SOUTH].treasury = 2500.0;
  g.licenceBook[NORTH].paid = 10101.0;
  // SOUTH pays the standing 2000 from 2500, not a buyback for the new shortfall, and is
  // reinstated. NORTH's 10101 meets the 10100 target and counts a renewal.
  g.closeFactionLicencePeriod(SOUTH);
  g.closeFactionLicencePeriod(NORTH);
  EXPECT_FALSE(g.licenceBook[SOUTH].revoked);
  EXPECT_EQ(g.factions[SOUTH].treasury, 500.0);
  EXPECT_EQ(g.licenceBook[NORTH].renewals, 1);
  // Out-of-range factions are ignored at a close.
  g.closeFactionLicencePeriod(-1);
  g.closeFactionLicencePeriod(4);
}

TEST(LicenceBuyback, SaleProceedsWorkItOff) {
  Game g = licenceWorld();
  // Proceeds are only absorbed while revoked; the return value is the amount taken.
  EXPECT_EQ(g.applyLicenceBuyback(300.0), 0.0);  // not revoked
  g.licence().revoked = true;
  g.licence().buybackPrice = 250.0;
  g.licence().paid = 77.0;
  g.time = 1500.0;
  // Checking the block also writes the status line with the amount still owed.
  EXPECT_TRUE(g.playerTradingBlocked());
  EXPECT_EQ(g.statusText, "trading frozen - pay it with F2 or sell cargo, exotics or shares to work off 250 CR");
  EXPECT_EQ(g.applyLicenceBuyback(-5.0), 0.0);
  EXPECT_EQ(g.applyLicenceBuyback(100.0), 100.0);
  EXPECT_EQ(g.licence().buybackPrice, 150.0);
  EXPECT_TRUE(g.licence().revoked);
  // Only the 150 still owed is taken from 300. Clearing the debt reinstates the licence, resets
  // paid and starts a period ending at 1500 + 1000.
  EXPECT_EQ(g.applyLicenceBuyback(300.0), 150.0);
  EXPECT_FALSE(g.licence().revoked);
  EXPECT_EQ(g.licence().buybackPrice, 0.0);
  EXPECT_EQ(g.licence().paid, 0.0);
  EXPECT_EQ(g.licence().periodEnd, 2500.0);
  EXPECT_EQ(g.factions[AUTHORITY].treasury, 250.0);
  EXPECT_EQ(lastNews(g), "Licence worked off. Trading resumed.");
  EXPECT_EQ(g.news.back().kind, 4);
  EXPECT_EQ(g.statusText, "licence worked off - trading resumed");
  g.statusText.clear();
  // An unblocked check leaves the status line untouched.
  EXPECT_FALSE(g.playerTradingBlocked());
  EXPECT_TRUE(g.statusText.empty());

  // Revoked with nothing owed: the revocation is simply lifted.
  g.licence().revoked = true;
  g.licence().buybackPrice = 0.0;
  // Nothing is taken, yet the revocation is lifted because nothing is owed.
  EXPECT_EQ(g.applyLicenceBuyback(50.0), 0.0);
  EXPECT_FALSE(g.licence().revoked);
}

TEST(LicenceCommands, BuybackPaysInFull) {
  Game g = licenceWorld();
  EXPECT_FALSE(g.playerBuybackLicence());
  EXPECT_EQ(g.statusText, "licence is valid");
  g.licence().revoked = true;
  g.licence().buybackPrice = 400.4;
  g.agents[0].credits = 400.0;
  EXPECT_FALSE(g.playerBuybackLicence());
  // The amount needed is rounded up, 400.4 → 401, while the payment below is exact: 500 − 400.4 =
  // 99.6.
  EXPECT_EQ(g.statusText, "buyback needs 401 Cr");
  g.agents[0].credits = 500.0;
  g.time = 10.0;
  EXPECT_TRUE(g.playerBuybackLicence());
  EXPECT_DOUBLE_EQ(g.agents[0].credits, 99.6);
  EXPECT_DOUBLE_EQ(g.factions[AUTHORITY].treasury, 400.4);
  EXPECT_FALSE(g.licence().revoked);
  // A buyback starts a new period from now: 10 + 1000.
  EXPECT_EQ(g.licence().periodEnd, 1010.0);
  EXPECT_EQ(lastNews(g), "Licence bought back. Trading resumed.");
  EXPECT_EQ(g.statusText, "licence bought back");
}

TEST(LicenceCommands, BuyingALicenceRaisesTheQuota) {
  Game g = licenceWorld();
  g.agents[0].credits = 999999.0;
  EXPECT_FALSE(g.playerBuyLicence());
  EXPECT_EQ(g.statusText, "licence needs 1000000 Cr");
  g.agents[0].credits = 1000000.0;
  // The purchase needs the full price, so 999999 is refused and exactly 1000000 succeeds, leaving
  // 0. Two licences double the quota to 20000.
  EXPECT_TRUE(g.playerBuyLicence());
  EXPECT_EQ(g.agents[0].credits, 0.0);
  EXPECT_EQ(g.factions[AUTHORITY].treasury, 1000000.0);
  EXPECT_EQ(g.licence().licenceCount, 2);
  EXPECT_EQ(lastNews(g), "Trading licence #2 acquired. Quota is now 20000 Cr per period.");
  EXPECT_EQ(g.statusText, "licence acquired - one more hull permitted");
  g.playerAgent = -1;
  g.statusText.clear();
  // With no player hull the purchase fails without writing a status.
  EXPECT_FALSE(g.playerBuyLicence());
  EXPECT_TRUE(g.statusText.empty());
}

TEST(LicenceCommands, SettlingTheQuotaInCash) {
  Game g = licenceWorld();
  g.licence().paid = 4000.0;
  g.agents[0].credits = 8999.0;
  EXPECT_FALSE(g.playerSettleQuota());
  EXPECT_EQ(g.statusText, "settlement needs 9000 Cr");
  g.agents[0].credits = 9000.0;
  EXPECT_TRUE(g.playerSettleQuota());
  // Settling tops the paid sum up to the 10000 target for the 9000 cash price, so a second
  // settlement is refused as already met.
  EXPECT_EQ(g.licence().paid, 10000.0);
  EXPECT_EQ(g.agents[0].credits, 0.0);
  EXPECT_EQ(g.factions[AUTHORITY].treasury, 9000.0);
  EXPECT_EQ(lastNews(g), "Quota settled in cash for 9000 Cr.");
  EXPECT_EQ(g.statusText, "quota settled");
  EXPECT_FALSE(g.playerSettleQuota());
  EXPECT_EQ(g.statusText, "quota already met");
  g.licence().revoked = true;
  // A revoked licence must be bought back before settling.
  EXPECT_FALSE(g.playerSettleQuota());
  EXPECT_EQ(g.statusText, "licence revoked: buy it back first (F2)");
}

}  // namespace

namespace {

// The player's "Hauler" docked at unowned star 0 of a two-star line (no port
// tariff), a neutron star that trades neutronium, with a deep iron market,
// 50 units of iron and one of neutronium aboard, and 10 shares of North at
// 5 Cr each.
struct SaleTextWorld {
  // Two stars in a line at spacing 1.0; the player's hull is added in the constructor.
  Game g = hullworld::lineWorld(2, 1.0);
  int hull = -1;
  int iron = elementIndex("Fe");
  SaleTextWorld() {
    ClusterStar& s = g.cluster.stars[0];
    s.kind = StarKind::NeutronStar;
    s.mass = 1.4;
    hull = hullworld::addHull(g, "player", "Hauler", PLAYER, 0, true);
    g.playerAgent = hull;
    Market& m = g.markets[0];
    m.prices[iron] = 10.0;
    // Vast production, no demand and a deep stock let every sale below go through at about 10 Cr.
    m.production[iron] = 1e9 / 6.0;
    m.demandRate[iron] = 0.0;
    m.stock[iron].amount = 1e6;
    Agent& a = g.agents[hull];
    a.ship.cargo = {{"Fe", 50.0}};
    a.ship.exoticHoldCapacity = 10.0;
    a.ship.neutronium = 1.0;
    a.credits = 1000.0;
    // Both books are resized after the hull is added, so the player's licence record and share
    // book exist.
    g.resizeFactionLicence();
    g.resizeShareBooks();
    g.factions[NORTH].treasury = 5e6;
    // Publishing NORTH's book with a 5e6 treasury gives its shares a price the sale can realise.
    g.publishFactionBook(NORTH);
    g.playerShares[NORTH] = 10.0;
  }
};

}  // namespace

// A sale while the licence is revoked says where its proceeds went: to the
// buyback with what is still owed, or, once that is paid, what the wallet
// kept and that trading resumed. Cargo by Q and by SELL ALL, exotic matter
// and shares alike; the figures are those the money moved.
TEST(LicenceBuyback, ASaleUnderARevokedLicenceSaysWhereTheProceedsWent) {
  struct Sale {
    const char* name;
    std::function<bool(Game&, int hull, int iron)> sell;
    const char* said;  // what the sale says before its proceeds
  };
  // Each entry reports success as a bool. Selling all counts lots, and only the iron lot is
  // aboard.
  const Sale sales[] = {
      {"Q", [](Game& g, int hull, int) { return g.agentSellCargo(hull); }, "sold Fe"},
      {"one element", [](Game& g, int hull, int iron) { return g.agentSellCargoAmount(hull, 20.0, iron); }, "sold Fe"},
      {"sell all", [](Game& g, int hull, int) { return g.agentSellAllCargo(hull) == 1; }, "hold sold: 1 lot"},
      {"exotics", [](Game& g, int, int) { return g.playerSellExotic(1, 1.0) > 0.0; }, "sold NM"},
      {"shares", [](Game& g, int, int) { return g.playerSellShares(NORTH, 10.0) > 0.0; }, "sold shares in North"},
  };
  for (const Sale& sale : sales) {
    // No sale here can pay off 1e9, while any sale pays off 1.5, so each sale is tried both ways.
    for (const double owed : {1e9, 1.5}) {
      SCOPED_TRACE(std::string(sale.name) + (owed > 1.0e6 ? ", still owed" : ", worked off"));
      SaleTextWorld w;
      Game& g = w.g;
      g.licence().revoked = true;
      g.licence().buybackPrice = owed;
      // The wallet before the sale measures what the proceeds left for the player.
      const double wallet = g.agents[w.hull].credits;
      ASSERT_TRUE(sale.sell(g, w.hull, w.iron));
      const double gained = g.agents[w.hull].credits - wallet;
      ASSERT_EQ(g.licence().revoked, owed > 1.0e6);
      if (g.licence().revoked) {
        const double left = g.licence().buybackPrice;
        EXPECT_LT(left, owed);
        // While the debt stands, every credit of the sale goes to the buyback and the wallet is
        // unchanged.
        EXPECT_EQ(gained, 0.0);
        // The status names the part taken, owed − left, and the rest due as creditsDue(left).
        EXPECT_EQ(g.statusText, std::string(sale.said) + " - " + wholeNumberText(owed - left) +
                                    " Cr to the licence buyback, " + wholeNumberText(creditsDue(left)) +
                                    " CR left to pay");
      } else {
        // Once the 1.5 is cleared, the remainder of the proceeds reaches the wallet and the status
        // reports that amount.
        EXPECT_GT(gained, 0.0);
        EXPECT_EQ(g.statusText, std::string(sale.said) + " - " + wholeNumberText(gained) +
                                    " Cr after the buyback - licence worked off - trading resumed");
      }
    }
  }
}
