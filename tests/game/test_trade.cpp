// Selling and buying cargo: where the money of a trade goes (trader, star
// owner, licence, Clearing House, buyback), gifts and takings at the player's
// own stars, cost basis, reserved job cargo, dust, the wallet limit of a
// purchase and the fuel reserve of the player's unlimited purchase.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "game/agents_internal.h"
#include "game/game.h"
#include "game/relations.h"
#include "game/save_codec.h"
#include "game/save_fields.h"
#include "game/save_file.h"
#include "game/trade.h"
#include "hull_world.h"
#include "text/i18n.h"
#include "world/element.h"
#include "world/market.h"

namespace {

using namespace hullworld;

// An infinite amount is a real input, not a sentinel: the pick cases expect it to sell the whole
// parcel, and the bad-purchase test expects it to make the unlimited purchase.
constexpr double INF = std::numeric_limits<double>::infinity();

// The lots test builds parcels from the elements at FE, FE-1, … FE-20, so it relies on iron's
// index being at least 20.
const int FE = elementIndex("Fe");
const int HE = elementIndex("He");

// Sets the star's owner and adds it to that faction's controlled list only for a real faction; -1
// leaves the star unowned and touches no faction.
void tradeGiveStar(Game& g, int star, int faction) {
  g.cluster.stars[star].owner = faction;
  if (faction >= 0) g.factions[faction].controlled.push_back(star);
}

// Tests take this sum before and after a trade, so money reaching any faction counts, whoever owns
// the star.
double treasuries(const Game& g) {
  double sum = 0.0;
  for (const Faction& f : g.factions) sum += f.treasury;
  return sum;
}

// Only Settlement records count; the sale and purchase tests compare this total directly with the
// tariff, so star 0 must start with none.
double settlementAt(const Game& g, int star) {
  double sum = 0.0;
  for (const SignalMemoryRecord& r : g.signalMemory[star]) {
    if (r.type == SignalType::Settlement) sum += r.value;
  }
  return sum;
}

// Returns the first parcel with that name, or 0 when there is none; a second parcel of the same
// name is not added in.
double parcel(const Agent& a, const std::string& name) {
  for (const Resource& r : a.ship.cargo) {
    if (r.name == name) return r.amount;
  }
  return 0.0;
}

// A market entry with a set list price and depth (six years of production).
void flatEntry(Market& m, int e, double price, double depth, double stock) {
  // Depth is spread over six years, so a depth of 100 gives a production of 16.67. Zero demand
  // keeps the entry from moving on its own.
  m.prices[e] = price;
  m.production[e] = depth / 6.0;
  m.demandRate[e] = 0.0;
  m.stock[e].amount = stock;
}

// Tanks down to a trace of their elements: refuelling costs money.
void drainTanks(Ship& ship) {
  // Scales every tank by 1e-3 (100 becomes 0.1), so a trace is left and the refuel quote turns
  // large rather than zero.
  for (Resource& r : ship.fuel) r.amount *= 1e-3;
  for (Resource& r : ship.propellant) r.amount *= 1e-3;
}

// Three-star line world with one hull docked at star 0; on the player's side it becomes
// playerAgent.
struct World {
  Game g = lineWorld(3, 1.0);
  int trader = -1;
  World(int owner, bool playerSide) {
    trader = addHull(g, "trader", "Hauler", owner, 0, playerSide);
    // Making it playerAgent is what routes its outcomes to g.statusText, which several tests read.
    if (playerSide) g.playerAgent = trader;
  }
  Agent& a() { return g.agents[trader]; }
};

// ---- sales: where the money goes ------------------------------------------

struct SaleCase {
  const char* name;
  int starOwner;    // -1 unowned
  int traderFaction;
  bool playerSide;
  bool revoked;     // the trader's licence
  double buyback;   // still owed on a revoked licence
  bool gift;
  bool feePaid;
};

class SaleMoney : public ::testing::TestWithParam<SaleCase> {};

// Sets up a 30-unit iron parcel with a cost basis of 120 and charm 2.0, records every money pot,
// sells, then checks that the pots' changes add up to the market's payment.
TEST_P(SaleMoney, WhatTheMarketPaysIsSharedOutExactly) {
  const SaleCase& c = GetParam();
  World w(c.traderFaction, c.playerSide);
  Game& g = w.g;
  if (c.starOwner >= 0) tradeGiveStar(g, 0, c.starOwner);
  g.licenceOf(c.traderFaction).revoked = c.revoked;
  g.licenceOf(c.traderFaction).buybackPrice = c.buyback;
  g.charmBonus = 2.0;
  w.a().ship.cargo = {{"Fe", 30.0}};
  w.a().cargoCost = 120.0;

  // Gross is taken from the untouched market before the sale, so it is the exact sum that the
  // trader, owner, licence and buyback share.
  const double gross = g.markets[0].executionPrice(FE, 30.0, true) * 30.0;
  const double credits = w.a().credits;
  const double owed = c.buyback;
  const double treasury = treasuries(g);
  const double paid = g.licenceOf(c.traderFaction).paid;
  const double reserveBefore = g.markets[0].reserve[FE].amount;

  ASSERT_TRUE(g.agentSellCargo(w.trader));
  // The part of the buyback debt this sale paid off; it is zero whenever nothing was owed.
  const double taken = owed - g.licenceOf(c.traderFaction).buybackPrice;
  const double received = w.a().credits - credits;
  const double toFactions = treasuries(g) - treasury;
  const double fee = g.licenceOf(c.traderFaction).paid - paid;
  if (c.gift) {
    EXPECT_EQ(received, 0.0);
    EXPECT_EQ(toFactions, 0.0);
    EXPECT_EQ(w.a().status, "gave Fe");
  } else {
    // The Clearing House's buyback share is already in the faction treasuries.
    EXPECT_NEAR(received + toFactions, gross, 1e-9 * gross);
    EXPECT_EQ(w.a().status, "sold Fe");
  }
  // The licence fee appears exactly in the cases marked feePaid, and there it is 10% of gross.
  EXPECT_EQ(fee > 0.0, c.feePaid);
  if (c.feePaid) {
    EXPECT_NEAR(fee, 0.1 * gross, 1e-9 * gross);
  }
  if (c.starOwner >= 0 && !c.gift) {
    // The player's side pays half the tariff: a rate of r becomes r/2 before it is applied to
    // gross.
    double rate = tariffFor(g, 0, c.traderFaction, 0.026);
    if (c.playerSide) rate /= 2.0;
    const double tariff = rate * gross;
    EXPECT_NEAR(settlementAt(g, 0), tariff, 1e-9);
    // The wallet gets what is left after the tariff, the fee and the buyback share. For example,
    // gross 100, tariff 1.3, fee 10 and nothing owed leave 88.7.
    EXPECT_NEAR(received, gross - tariff - fee - taken, 1e-9 * gross);
  }
  if (c.starOwner < 0) {
    EXPECT_NEAR(received, gross - fee - taken, 1e-9 * gross);
  }
  EXPECT_TRUE(w.a().ship.cargo.empty());
  EXPECT_EQ(w.a().cargoCost, 0.0);
  // The whole 120 basis is charged against this sale, because the hold held a single parcel.
  EXPECT_NEAR(w.a().lastProfit, received - 120.0, 1e-9);
  EXPECT_EQ(w.a().tradeCount, 1);
  // The reserve falls by the 30 units sold but is clamped at zero.
  EXPECT_EQ(g.markets[0].reserve[FE].amount, std::max(reserveBefore - 30.0, 0.0));
}

// A computer hull with a revoked licence still sells, but pays no fee. The authority's hull pays
// none either. The player at its own star gives the cargo away.
INSTANTIATE_TEST_SUITE_P(
    Trade, SaleMoney,
    ::testing::Values(SaleCase{"unowned", -1, NORTH, false, false, 0.0, false, true},
                      SaleCase{"foreign", SOUTH, NORTH, false, false, 0.0, false, true},
                      SaleCase{"home", NORTH, NORTH, false, false, 0.0, false, true},
                      SaleCase{"authority", SOUTH, AUTHORITY, false, false, 0.0, false, false},
                      SaleCase{"revoked", SOUTH, NORTH, false, true, 0.0, false, false},
                      SaleCase{"playerForeign", SOUTH, PLAYER, true, false, 0.0, false, true},
                      SaleCase{"playerBuyback", SOUTH, PLAYER, true, true, 300.0, false, false},
                      SaleCase{"playerOwnStar", PLAYER, PLAYER, true, false, 0.0, true, false}),
    [](const ::testing::TestParamInfo<SaleCase>& info) { return std::string(info.param.name); });

// At 10 a unit, 50 units bring 500: 300 clears the debt into the authority's treasury, the other
// 200 reaches the wallet, and buying works again.
TEST(Trade, BuybackTakesWhatIsOwedAndRestoresTheLicence) {
  World w(PLAYER, true);
  Game& g = w.g;
  TradingLicence& l = g.licenceOf(PLAYER);
  l.revoked = true;
  l.buybackPrice = 300.0;
  flatEntry(g.markets[0], FE, 10.0, 1e9, 1e6);  // a deep market: 50 units bring 500
  w.a().ship.cargo = {{"Fe", 50.0}};
  const double credits = w.a().credits;
  const double chest = g.factions[AUTHORITY].treasury;
  // Purchases stay frozen while the licence is revoked.
  EXPECT_FALSE(g.agentBuyElementAmount(w.trader, FE, 1.0));
  EXPECT_EQ(g.statusText, "trading frozen - pay it with F2 or sell cargo, exotics or shares to work off 300 CR");
  ASSERT_TRUE(g.agentSellCargo(w.trader));
  EXPECT_NEAR(w.a().credits - credits, 200.0, 1e-6);
  EXPECT_NEAR(g.factions[AUTHORITY].treasury - chest, 300.0, 1e-9);
  EXPECT_FALSE(l.revoked);
  EXPECT_TRUE(g.agentBuyElementAmount(w.trader, FE, 1.0));
}

// A licence rate a file holds at the top of its range (the first tick sets
// it from the price level again) takes what the port's tariff leaves of a
// sale, never more: the seller's wallet, empty before, stays at 0, and the
// market's money still goes to the owner and the licence in full.
TEST(Trade, ALicenceRateAtItsTopTakesWhatTheSaleLeaves) {
  World w(NORTH, false);
  Game& g = w.g;
  tradeGiveStar(g, 0, SOUTH);
  // A rate of 1.0 would ask for all of gross; the test checks that the licence receives only gross
  // minus the port tariff.
  g.licenceOf(NORTH).tariffRate = 1.0;
  w.a().credits = 0.0;
  w.a().ship.cargo = {{"Fe", 30.0}};
  const double gross = g.markets[0].executionPrice(FE, 30.0, true) * 30.0;
  const double treasury = treasuries(g);
  ASSERT_TRUE(g.agentSellCargo(w.trader));
  const double tariff = tariffFor(g, 0, NORTH, 0.026) * gross;
  // The seller started at 0 and the licence took the rest, so nothing is left over for the wallet.
  EXPECT_EQ(w.a().credits, 0.0);
  EXPECT_NEAR(g.licenceOf(NORTH).paid, gross - tariff, 1e-9 * gross);
  EXPECT_NEAR(treasuries(g) - treasury, gross, 1e-9 * gross);
}

// With nothing owed there is no buyback to work off, so all three sale calls refuse. The cargo
// stays and the status names 0 CR.
TEST(Trade, AFrozenLicenceWithNothingOwedBlocksSales) {
  World w(PLAYER, true);
  Game& g = w.g;
  g.licenceOf(PLAYER).revoked = true;
  w.a().ship.cargo = {{"Fe", 5.0}};
  EXPECT_FALSE(g.agentSellCargo(w.trader));
  EXPECT_FALSE(g.agentSellCargoAmount(w.trader, 2.0, FE));
  EXPECT_EQ(g.agentSellAllCargo(w.trader), 0);
  EXPECT_EQ(parcel(w.a(), "Fe"), 5.0);
  EXPECT_EQ(g.statusText, "trading frozen - pay it with F2 or sell cargo, exotics or shares to work off 0 CR");
}

// ---- what a sale takes ------------------------------------------------------

struct PickCase {
  const char* name;
  std::vector<Resource> hold;
  double amount;
  // The element is passed straight to agentSellCargoAmount, so -1 also covers the skipping of dust
  // and modules.
  int element;  // -1: the first sellable parcel
  bool sold;
  std::vector<Resource> left;
};

class SalePick : public ::testing::TestWithParam<PickCase> {};

// Whether refused or sold, the hold must end exactly as listed in left, parcel by parcel and in
// order.
TEST_P(SalePick, SellsTheRightParcelOrRefuses) {
  const PickCase& c = GetParam();
  World w(NORTH, false);
  w.a().ship.cargo = c.hold;
  const double credits = w.a().credits;
  EXPECT_EQ(w.g.agentSellCargoAmount(w.trader, c.amount, c.element), c.sold);
  if (!c.sold) {
    // A refused sale must not move money.
    EXPECT_EQ(w.a().credits, credits);
  }
  ASSERT_EQ(w.a().ship.cargo.size(), c.left.size());
  for (size_t i = 0; i < c.left.size(); ++i) {
    EXPECT_EQ(w.a().ship.cargo[i].name, c.left[i].name);
    EXPECT_NEAR(w.a().ship.cargo[i].amount, c.left[i].amount, 1e-12);
  }
}

// Selling 0.005 is refused, and so is a parcel of 0.008. Selling 4.995 of 5 removes the 0.005 left
// behind. NaN is refused. A 0.004 He parcel and a module are passed over for the iron behind them.
INSTANTIATE_TEST_SUITE_P(
    Trade, SalePick,
    ::testing::Values(
        PickCase{"tooLittle", {{"Fe", 5.0}}, 0.005, FE, false, {{"Fe", 5.0}}},
        PickCase{"dustParcel", {{"Fe", 0.008}}, 1.0, FE, false, {{"Fe", 0.008}}},
        PickCase{"restRemoved", {{"Fe", 5.0}}, 4.995, FE, true, {}},
        PickCase{"partial", {{"Fe", 5.0}}, 2.0, FE, true, {{"Fe", 3.0}}},
        PickCase{"infiniteIsWhole", {{"Fe", 5.0}}, INF, FE, true, {}},
        PickCase{"nanRefused", {{"Fe", 5.0}}, std::nan(""), FE, false, {{"Fe", 5.0}}},
        PickCase{"ashSkipped", {{"He", 0.004}, {"Fe", 5.0}}, 5.0, -1, true, {{"He", 0.004}}},
        PickCase{"moduleSkipped", {{"Module: Scanner", 1.0}, {"Fe", 5.0}}, 1.0, -1, true,
                 {{"Module: Scanner", 1.0}, {"Fe", 4.0}}},
        PickCase{"missingElement", {{"Fe", 5.0}}, 1.0, HE, false, {{"Fe", 5.0}}}),
    [](const ::testing::TestParamInfo<PickCase>& info) { return std::string(info.param.name); });

// Two parcels share a 500 basis, and all of it lands on the first sale. The second sale's profit
// is then its whole proceeds. Research only gains from a profit above zero.
TEST(Trade, SellingTheFirstParcelTakesTheWholeCostBasis) {
  World w(PLAYER, true);
  Game& g = w.g;
  w.a().ship.cargo = {{"Fe", 10.0}, {"Cu", 10.0}};
  w.a().cargoCost = 500.0;
  const double credits = w.a().credits;
  ASSERT_TRUE(g.agentSellCargo(w.trader));
  const double first = w.a().credits - credits;
  EXPECT_EQ(w.a().cargoCost, 0.0);
  EXPECT_NEAR(w.a().lastProfit, first - 500.0, 1e-9);
  EXPECT_NEAR(g.pendingTradeProfit, std::max(first - 500.0, 0.0), 1e-9);
  const double pending = g.pendingTradeProfit;
  ASSERT_TRUE(g.agentSellCargo(w.trader));
  const double second = w.a().credits - credits - first;
  EXPECT_NEAR(w.a().lastProfit, second, 1e-9);
  EXPECT_NEAR(g.pendingTradeProfit - pending, second, 1e-9);
  EXPECT_EQ(w.a().tradeCount, 2);
  // An autopilot hull's profit feeds no research.
  w.a().ship.cargo = {{"Fe", 10.0}};
  // Same hull and same sale, but on autopilot: pendingTradeProfit must not move.
  w.a().autoTrade = true;
  ASSERT_TRUE(g.agentSellCargo(w.trader));
  EXPECT_NEAR(g.pendingTradeProfit - pending, second, 1e-9);
}

// The trade profit owed to research stops at the top of the range a save
// keeps it in: a hold as large as a file holds, sold at no cost into a
// profit already at the top, leaves it there, and the game still saves.
TEST(Trade, AProfitOwedAtItsTopStaysThereAndSaves) {
  World w(PLAYER, true);
  Game& g = w.g;
  // The capacity is raised so that a 1e40 hold is legal. The sale's profit far exceeds the limit,
  // yet the pending profit must stay clamped.
  w.a().ship.cargoCapacity = SAVE_VALUE_LIMIT;
  w.a().ship.cargo = {{"Fe", 1e40}};
  w.a().cargoCost = 0.0;
  g.pendingTradeProfit = SAVE_VALUE_LIMIT;
  ASSERT_TRUE(g.agentSellCargo(w.trader));
  ASSERT_GT(w.a().lastProfit, 1e35);  // far more than the top's last digit
  EXPECT_EQ(g.pendingTradeProfit, SAVE_VALUE_LIMIT);
  SaveWriter out;
  out.part("progress");
  // Writing the progress fields is the check that a clamped value still passes the save writer's
  // range test.
  writeFields(out, savedProgressFields(std::as_const(g)));
  EXPECT_TRUE(out.good()) << out.failedPart();
}

// "hold sold: N lots" agrees with its count in both languages: in English
// one lot and any other number of lots; in Russian one (and 21) lot, two to
// four lots and five or more take their own forms.
TEST(SellAll, TheLotsSoldAgreeWithTheirCount) {
  struct Case {
    int parcels;
    const char* english;
    const char* russian;
  };
  const Case cases[] = {{1, "hold sold: 1 lot", "ТРЮМ ПРОДАН: 1 ПАРТИЯ"},
                        {2, "hold sold: 2 lots", "ТРЮМ ПРОДАН: 2 ПАРТИИ"},
                        {5, "hold sold: 5 lots", "ТРЮМ ПРОДАН: 5 ПАРТИЙ"},
                        {21, "hold sold: 21 lots", "ТРЮМ ПРОДАН: 21 ПАРТИЯ"}};
  for (const Case& c : cases) {
    World w(PLAYER, true);
    // One unit of each of c.parcels distinct elements, so every parcel is its own lot.
    for (int e = 0; e < c.parcels; ++e) w.a().ship.cargo.emplace_back(elementDefinitions()[FE - e].symbol, 1.0);
    ASSERT_EQ(w.g.agentSellAllCargo(w.trader), c.parcels) << w.g.statusText;
    EXPECT_EQ(w.g.statusText, c.english);
    EXPECT_EQ(I18N::tr(w.g.statusText), c.english);
    // The language is switched back at once so that later cases and tests translate into English.
    I18N::setLang(I18N::Lang::Russian);
    EXPECT_EQ(I18N::tr(w.g.statusText), c.russian);
    I18N::setLang(I18N::Lang::English);
  }
}

// ---- reserved job cargo -----------------------------------------------------

struct ReserveCase {
  const char* name;
  std::vector<Resource> hold;
  bool carrier;  // the hull carries the job rather than holding it
  bool closed;   // the job is completed
  int lots;
  double ironLeft;
};

class ReservedCargo : public ::testing::TestWithParam<ReserveCase> {};

// A 6-unit iron job is tied to this hull, either as the taker or as one of its carriers. Selling
// the hold must leave 6 iron aboard unless the job is completed.
TEST_P(ReservedCargo, OpenJobsKeepTheirCargoAboard) {
  const ReserveCase& c = GetParam();
  World w(PLAYER, true);
  Game& g = w.g;
  const int other = addHull(g, "trader", "Hauler", PLAYER, 0, true);
  Contract job;
  job.id = 1;
  job.element = FE;
  job.amount = 6.0;
  job.takerAgent = c.carrier ? other : w.trader;
  // Here the other hull is the taker and this hull only a carrier; the reservation must still
  // hold.
  if (c.carrier) job.carriers = {other, w.trader};
  job.completed = c.closed;
  g.contracts.push_back(job);
  w.a().ship.cargo = c.hold;
  EXPECT_EQ(g.agentSellAllCargo(w.trader), c.lots);
  double iron = 0.0;
  // Iron is summed over all parcels, because the reservation may be kept in either of two Fe
  // parcels.
  for (const Resource& r : w.a().ship.cargo) iron += r.name == "Fe" ? r.amount : 0.0;
  EXPECT_NEAR(iron, c.ironLeft, 1e-9);
  // The status counts lots, with "lot" for one. When every unit is reserved it reads "hold empty".
  EXPECT_EQ(g.statusText, c.lots > 0 ? "hold sold: " + std::to_string(c.lots) + (c.lots == 1 ? " lot" : " lots")
                                     : "hold empty");
  // Nothing more to sell: every further sale is refused.
  EXPECT_FALSE(g.agentSellCargo(w.trader));
}

INSTANTIATE_TEST_SUITE_P(
    Trade, ReservedCargo,
    ::testing::Values(ReserveCase{"held", {{"Fe", 10.0}}, false, false, 1, 6.0},
                      ReserveCase{"carried", {{"Fe", 10.0}}, true, false, 1, 6.0},
                      ReserveCase{"completedJob", {{"Fe", 10.0}}, false, true, 1, 0.0},
                      ReserveCase{"allReserved", {{"Fe", 6.0}}, false, false, 0, 6.0},
                      ReserveCase{"twoParcels", {{"Fe", 4.0}, {"Fe", 6.0}}, false, false, 1, 6.0},
                      ReserveCase{"withOtherGoods", {{"Fe", 10.0}, {"Cu", 5.0}}, false, false, 2, 6.0}),
    [](const ::testing::TestParamInfo<ReserveCase>& info) { return std::string(info.param.name); });

// The sale is refused at a star other than the docked one (1), for indices -1 and 99, and in
// transit. Only star 0 while docked sells the whole hold.
TEST(Trade, StationSaleNeedsTheHullDockedThere) {
  World w(NORTH, false);
  w.a().ship.cargo = {{"Fe", 5.0}};
  EXPECT_FALSE(localDockSellCargo(w.g, w.trader, 1));
  EXPECT_FALSE(localDockSellCargo(w.g, -1, 0));
  EXPECT_FALSE(localDockSellCargo(w.g, 99, 0));
  w.a().ship.inTransit = true;
  EXPECT_FALSE(localDockSellCargo(w.g, w.trader, 0));
  w.a().ship.inTransit = false;
  EXPECT_TRUE(localDockSellCargo(w.g, w.trader, 0));
  EXPECT_TRUE(w.a().ship.cargo.empty());
}

// ---- purchases --------------------------------------------------------------

TEST(Trade, APurchaseNeverOverdrawsTheWallet) {
  World w(NORTH, false);
  Game& g = w.g;
  // The test needs the list price above the floor; otherwise the floor, not 10, would set the
  // cost.
  ASSERT_LT(marketPriceFloor(FE), 10.0);
  flatEntry(g.markets[0], FE, 10.0, 100.0, 1e6);
  w.a().ship.cargoCapacity = 1e6;
  w.a().credits = 1000.0;
  ASSERT_TRUE(g.agentBuyElementAmount(w.trader, FE, 1e6));
  // The wallet binds: 1000 credits at price 10 and depth 100 buy 100/0.35·ln(1.35) ≈ 85.7 units
  // and spend the wallet to within 1e-6.
  EXPECT_NEAR(parcel(w.a(), "Fe"), 100.0 / 0.35 * std::log(1.35), 1e-6);
  EXPECT_GE(w.a().credits, 0.0);
  EXPECT_LT(w.a().credits, 1e-6);
  EXPECT_EQ(w.a().status, "bought Fe");
  EXPECT_NEAR(w.a().cargoCost, 1000.0, 1e-6);
}

struct BuyCase {
  const char* name;
  int starOwner;
  int traderFaction;
  bool playerSide;
  double credits;
  double want;
  double room;   // hold capacity
  double stock;
};

class PurchaseMoney : public ::testing::TestWithParam<BuyCase> {};

// Each case lets one limit bind: wallet, wanted amount, stock or hold room. Every unit paid for
// must reach the market or the star's owner, never the licence.
TEST_P(PurchaseMoney, WhatTheBuyerPaysGoesToTheMarketAndTheOwner) {
  const BuyCase& c = GetParam();
  World w(c.traderFaction, c.playerSide);
  Game& g = w.g;
  if (c.starOwner >= 0) tradeGiveStar(g, 0, c.starOwner);
  g.charmBonus = 1.5;
  flatEntry(g.markets[0], FE, 20.0, 50.0, c.stock);
  w.a().ship.cargoCapacity = c.room;
  w.a().credits = c.credits;
  const double treasury = treasuries(g);
  const double reserve = g.markets[0].reserve[FE].amount;
  const double paidLicence = g.licenceOf(c.traderFaction).paid;
  // A copy of the market before the trade, because the price is checked at the pre-purchase state.
  const Market before = g.markets[0];

  const bool bought = g.agentBuyElementAmount(w.trader, FE, c.want);
  const double u = parcel(w.a(), "Fe");
  ASSERT_TRUE(bought);
  const double paid = c.credits - w.a().credits;
  const double toOwner = treasuries(g) - treasury;
  // Only the player at its own star takes goods for free.
  const bool taking = c.starOwner == PLAYER && c.playerSide;
  if (taking) {
    EXPECT_EQ(paid, 0.0);
    EXPECT_EQ(w.a().status, "took Fe");
  } else {
    // What the buyer pays beyond the owner's share equals the pre-trade execution price times the
    // units. The owner's share is logged as a settlement.
    EXPECT_NEAR(paid - toOwner, before.executionPrice(FE, u, false) * u, 1e-9 * paid);
    EXPECT_NEAR(settlementAt(g, 0), toOwner, 1e-9);
    EXPECT_EQ(w.a().status, "bought Fe");
  }
  EXPECT_GE(w.a().credits, 0.0);
  EXPECT_NEAR(w.a().cargoCost, paid, 1e-9);
  EXPECT_EQ(g.licenceOf(c.traderFaction).paid, paidLicence);
  EXPECT_LE(u, std::min(c.want, c.stock) + 1e-9);
  // Room is a mass limit: units times iron's unit mass, with a relative slack of 1e-12.
  EXPECT_LE(u * resourceUnitMassByIndex(FE), c.room * (1.0 + 1e-12));
  // The market's reserve gains 45% of the units bought, while its stock loses all of them.
  EXPECT_NEAR(g.markets[0].reserve[FE].amount - reserve, 0.45 * u, 1e-9);
  EXPECT_NEAR(g.markets[0].stock[FE].amount, c.stock - u, 1e-9);
}

// walletBinds has 300 credits; wantBinds wants 12; stockBinds has 7 in stock; roomBinds has 100
// mass of room at an unowned star; ownStarTaking has an empty wallet and still takes.
INSTANTIATE_TEST_SUITE_P(Trade, PurchaseMoney,
                         ::testing::Values(BuyCase{"walletBinds", SOUTH, NORTH, false, 300.0, 1e9, 1e6, 1e6},
                                           BuyCase{"wantBinds", SOUTH, NORTH, false, 1e6, 12.0, 1e6, 1e6},
                                           BuyCase{"stockBinds", NORTH, NORTH, false, 1e6, 1e9, 1e6, 7.0},
                                           BuyCase{"roomBinds", -1, NORTH, false, 1e6, 1e9, 100.0, 1e6},
                                           BuyCase{"playerCharm", SOUTH, PLAYER, true, 300.0, 40.0, 1e6, 1e6},
                                           BuyCase{"ownStarTaking", PLAYER, PLAYER, true, 0.0, 1e9, 100.0, 1e6}),
                         [](const ::testing::TestParamInfo<BuyCase>& info) { return std::string(info.param.name); });

TEST(Trade, UnlimitedPurchaseKeepsFuelMoney) {
  // Empty tanks: the refuel need is far above half the wallet, so half stays.
  World w(PLAYER, true);
  Game& g = w.g;
  flatEntry(g.markets[0], FE, 2.0, 1e6, 1e6);
  w.a().credits = 100.0;
  drainTanks(w.a().ship);
  // The quote must exceed half of the 100 wallet, so the reserve is capped at 50; the wallet then
  // ends between 50 and 50.5.
  ASSERT_GT(g.agentRefuelQuote(w.trader), 50.0);
  ASSERT_TRUE(g.agentBuyElement(w.trader, FE));
  EXPECT_GE(w.a().credits, 50.0);
  EXPECT_LT(w.a().credits, 50.5);

  // Nothing to refuel and no journey: the whole wallet is spent.
  World full(PLAYER, true);
  flatEntry(full.g.markets[0], FE, 2.0, 1e6, 1e6);
  full.a().credits = 100.0;
  // With the journey target at the docked star, no reserve is kept, so the spend goes down to
  // under 0.5.
  full.a().journeyTarget = 0;
  ASSERT_EQ(full.g.agentRefuelQuote(full.trader), 0.0);
  ASSERT_TRUE(full.g.agentBuyElement(full.trader, FE));
  EXPECT_GE(full.a().credits, 0.0);
  EXPECT_LT(full.a().credits, 0.5);

  // Too poor to buy anything beyond the reserve.
  World poor(PLAYER, true);
  flatEntry(poor.g.markets[0], FE, 2.0, 1e6, 1e6);
  // At 0.03 credits with empty tanks, nothing is left to spend after the fuel reserve. The call
  // fails and the wallet is untouched.
  poor.a().credits = 0.03;
  drainTanks(poor.a().ship);
  EXPECT_FALSE(poor.g.agentBuyElement(poor.trader, FE));
  EXPECT_EQ(poor.g.statusText, "keeping 1 Cr for fuel");
  EXPECT_EQ(poor.a().credits, 0.03);
}

TEST(Trade, BadPurchasesChangeNothing) {
  World w(NORTH, false);
  Game& g = w.g;
  const double credits = w.a().credits;
  // In order: bad hull, an element below 0, an element one past the end, a NaN amount, a negative
  // amount, a hull in transit, stock of only 0.005, and a NaN wallet. Each is refused.
  EXPECT_FALSE(g.agentBuyElementAmount(-1, FE, 5.0));
  EXPECT_FALSE(g.agentBuyElementAmount(w.trader, -1, 5.0));
  EXPECT_FALSE(g.agentBuyElementAmount(w.trader, static_cast<int>(elementCount()), 5.0));
  EXPECT_FALSE(g.agentBuyElementAmount(w.trader, FE, std::nan("")));
  EXPECT_FALSE(g.agentBuyElementAmount(w.trader, FE, -3.0));
  w.a().ship.inTransit = true;
  EXPECT_FALSE(g.agentBuyElementAmount(w.trader, FE, 5.0));
  w.a().ship.inTransit = false;
  g.markets[0].stock[FE].amount = 0.005;
  EXPECT_FALSE(g.agentBuyElementAmount(w.trader, FE, 5.0));
  g.markets[0].stock[FE].amount = 100.0;
  w.a().credits = std::nan("");
  EXPECT_FALSE(g.agentBuyElementAmount(w.trader, FE, 5.0));
  // The NaN wallet is put back before the checks below, which need a real balance.
  w.a().credits = credits;
  EXPECT_TRUE(w.a().ship.cargo.empty());
  EXPECT_EQ(w.a().credits, credits);
  // An infinite amount is the unlimited purchase.
  EXPECT_TRUE(g.agentBuyElementAmount(w.trader, FE, INF));
  EXPECT_GE(w.a().credits, 0.0);
}

}  // namespace

// B, Q and the trade window's buttons: the player's hull says what it bought
// or sold, or why it could not; a computer hull's trades stay off the line.
TEST(Trade, ThePlayersPurchasesAndSalesReportTheirOutcome) {
  struct Case {
    const char* what;
    void (*setup)(World&);
    bool buy;  // else sell the whole first parcel
    const char* said;  // the start of the status line
  };
  // Each case names the status's opening words. Success is expected exactly when those words hold
  // no "blocked" and are not "hold empty".
  const Case cases[] = {
      {"buy", [](World&) {}, true, "bought 5.0 Fe - "},
      {"buy in transit", [](World& w) { w.a().ship.inTransit = true; }, true, "buy blocked: dock in the system first"},
      {"buy with nothing for sale", [](World& w) { w.g.markets[0].stock[FE].amount = 0.0; }, true,
       "buy blocked: none for sale here"},
      {"buy into a full hold",
       [](World& w) { w.a().ship.cargo = {{"Pb", w.a().ship.cargoCapacity / resourceUnitMass("Pb")}}; }, true,
       "buy blocked: hold full"},
      {"buy with an empty wallet", [](World& w) { w.a().credits = 0.0; }, true, "buy blocked: not enough credits"},
      {"sell", [](World& w) { w.a().ship.cargo = {{"Fe", 4.0}}; }, false, "sold Fe - "},
      {"sell in transit",
       [](World& w) {
         w.a().ship.cargo = {{"Fe", 4.0}};
         w.a().ship.inTransit = true;
       },
       false, "sell blocked: dock in the system first"},
      {"sell an empty hold", [](World&) {}, false, "hold empty"},
  };
  for (const bool player : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (player ? " (player)" : " (computer hull)"));
      World w(PLAYER, player);
      flatEntry(w.g.markets[0], FE, 10.0, 1e6, 1e6);
      // Cleared so that each case starts from an empty hold, whatever addHull loaded.
      w.a().ship.cargo.clear();
      c.setup(w);
      // A sentinel: a computer hull must leave this untouched.
      w.g.statusText = "before";
      const bool ok = c.buy ? w.g.agentBuyElementAmount(w.trader, FE, 5.0) : w.g.agentSellCargo(w.trader);
      EXPECT_EQ(ok, std::string(c.said).find("blocked") == std::string::npos && c.said != std::string("hold empty"));
      if (player) {
        // rfind with position 0 checks that the status begins with the case's words, since the
        // price part varies.
        EXPECT_EQ(w.g.statusText.rfind(c.said, 0), 0u) << w.g.statusText;
      } else {
        EXPECT_EQ(w.g.statusText, "before");
      }
    }
  }
}

// The refusals come in order: a loaded hold is reported before transit, and only an empty, docked
// hull reaches the search for a profitable run.
TEST(Trade, AutoTradeTellsThePlayerWhyItCannotStart) {
  World w(PLAYER, true);
  w.a().ship.cargo = {{"Fe", 4.0}};
  EXPECT_FALSE(w.g.agentAutoTrade(w.trader));
  EXPECT_EQ(w.g.statusText, "auto trade: empty the hold first");
  w.a().ship.inTransit = true;
  EXPECT_FALSE(w.g.agentAutoTrade(w.trader));
  EXPECT_EQ(w.g.statusText, "cannot trade in transit");
  // Every market alike and none known elsewhere: nothing pays.
  w.a().ship.inTransit = false;
  w.a().ship.cargo.clear();
  EXPECT_FALSE(w.g.agentAutoTrade(w.trader));
  EXPECT_EQ(w.g.statusText, "auto trade: no profitable run known from here");
}
