// Accounts and credit floats: clearing delays, treasuries net of money in
// flight, the player's transfers between hulls, account and colony vaults.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "game/game.h"
#include "game/save_codec.h"
#include "game/save_fields.h"
#include "tests/game/tick_world.h"
#include "world/exotic.h"
#include "world/market.h"
#include "world/ship.h"

namespace {

// Three stars around a centre at the origin with a radius of 40 light years:
// star 0 ten light years out (owned by the player, with a colony), star 1 (a
// computer faction's, with a colony), star 2 (unowned). The player's hull is
// docked at star 0 with 1000 credits.
struct AccountWorld {
  Game g;
  AccountWorld() {
    g.cluster.stars.emplace_back(10.0, 0.0, 0.0, "Haven-0");
    g.cluster.stars.emplace_back(0.0, -5.0, 0.0, "Brink-1");
    g.cluster.stars.emplace_back(0.0, 0.0, 30.0, "Far-2");
    g.cluster.radius = 40.0;
    g.markets.assign(3, Market());
    g.factions.emplace_back("Ardent Combine");
    g.factions.emplace_back("Clearing House");
    g.factions.emplace_back("Player Freehold");
    g.clearingHouse = 1;
    g.playerFaction = 2;
    tickworld::giveStar(g, 0, 2);
    tickworld::giveStar(g, 1, 0);
    tickworld::addTestColony(g, 0, 2, 500, 1.0);
    tickworld::addTestColony(g, 1, 0, 500, 1.0);
    g.colonies[0].vault = 0.0;
    g.colonies[1].vault = 0.0;
    g.agents.push_back(hull("Hauler", 0, 1000.0));
    g.playerAgent = 0;
  }
  static Agent hull(const std::string& name, int star, double credits) {
    Agent a("player", Ship(name, 0.0, 0.0, 0.0, 0.3, 2));
    a.star = star;
    a.credits = credits;
    a.playerSide = true;
    return a;
  }
  Agent& player() { return g.agents[0]; }
  double& account() { return g.factions[2].treasury; }
};

}  // namespace

TEST(CreditFloat, ClearsAtTheNextWholeYearAfterCrossingTheCluster) {
  AccountWorld w;
  w.g.time = 100.3;
  EXPECT_DOUBLE_EQ(w.g.creditClearYears(0), 50.0);
  EXPECT_DOUBLE_EQ(w.g.creditClearYears(-1), 80.0);  // no valid star: twice the radius
  EXPECT_DOUBLE_EQ(w.g.creditClearYears(3), 80.0);
  EXPECT_DOUBLE_EQ(w.g.playerAccountDeposit(250.0), 250.0);
  EXPECT_DOUBLE_EQ(w.player().credits, 750.0);
  EXPECT_EQ(w.g.statusText, "deposited - clears cluster-wide in 50 yr");
  EXPECT_EQ(w.player().status, "banked credits");
  EXPECT_DOUBLE_EQ(w.account(), 250.0);
  ASSERT_EQ(w.g.creditFloats.size(), 1u);
  EXPECT_EQ(w.g.creditFloats[0].clearTime, 151.0);
  EXPECT_EQ(w.g.creditFloats[0].faction, 2);

  // A second deposit that clears in the same year joins the first float.
  w.g.time = 100.6;
  w.g.playerAccountDeposit(50.0);
  ASSERT_EQ(w.g.creditFloats.size(), 1u);
  EXPECT_DOUBLE_EQ(w.g.creditFloats[0].amount, 300.0);
  // One that clears a year later gets a float of its own.
  w.g.time = 101.2;
  w.g.playerAccountDeposit(25.0);
  ASSERT_EQ(w.g.creditFloats.size(), 2u);
  EXPECT_EQ(w.g.creditFloats[1].clearTime, 152.0);
  EXPECT_DOUBLE_EQ(w.g.factionCreditsInFlight(2), 325.0);
  EXPECT_DOUBLE_EQ(w.g.factionClearedTreasury(2), 0.0);
}

// Money paid into a float stops at the largest number, as every payment
// does: the player's colony pays a surplus as large as that into a float
// already there, and the float's row still saves.
TEST(CreditFloat, AFloatAtItsTopTakingAColonysSurplusStaysThereAndSaves) {
  AccountWorld w;
  w.g.addCreditFloat(2, 1.0, 0);
  ASSERT_EQ(w.g.creditFloats.size(), 1u);
  w.g.creditFloats[0].amount = SAVE_VALUE_LIMIT;
  w.g.colonies[0].queue.clear();
  w.g.colonies[0].vault = SAVE_VALUE_LIMIT;
  w.g.updateColonies(0.01);
  ASSERT_EQ(w.g.creditFloats.size(), 1u);
  EXPECT_EQ(w.g.creditFloats[0].amount, SAVE_VALUE_LIMIT);
  SaveWriter out;
  out.part("credit float entry");
  writeFields(out, savedFields(std::as_const(w.g.creditFloats[0])));
  EXPECT_TRUE(out.good()) << out.failedPart();
}

TEST(CreditFloat, RefusesBadFactionsAndAmountsAndKeepsFactionsApart) {
  AccountWorld w;
  w.g.addCreditFloat(-1, 10.0, 0);
  w.g.addCreditFloat(3, 10.0, 0);
  w.g.addCreditFloat(0, 0.0, 0);
  w.g.addCreditFloat(0, -5.0, 0);
  w.g.addCreditFloat(0, std::numeric_limits<double>::quiet_NaN(), 0);
  EXPECT_TRUE(w.g.creditFloats.empty());
  w.g.addCreditFloat(0, 10.0, 0);
  w.g.addCreditFloat(2, 10.0, 0);
  w.g.addCreditFloat(0, 5.0, 0);
  ASSERT_EQ(w.g.creditFloats.size(), 2u);
  EXPECT_DOUBLE_EQ(w.g.factionCreditsInFlight(0), 15.0);
  EXPECT_DOUBLE_EQ(w.g.factionCreditsInFlight(2), 10.0);
  EXPECT_EQ(w.g.factionCreditsInFlight(7), 0.0);
  EXPECT_EQ(w.g.factionTreasuryAt(7), 0.0);
  EXPECT_EQ(w.g.factionClearedTreasury(-1), 0.0);
}

TEST(Account, WithdrawDrawsOnlyWhatHasCleared) {
  struct Case {
    double treasury, inFlight, request, drawn;
    const char* status;  // nullptr: the status text is left as it was
  };
  const Case cases[] = {
      {500.0, 300.0, 1000.0, 200.0, nullptr},  // at most the cleared 200
      {500.0, 300.0, 120.0, 120.0, nullptr},
      {500.0, 300.0, 200.0, 200.0, nullptr},   // exactly the cleared amount
      {500.0, 300.0, 0.0, 200.0, nullptr},     // 0 asks for everything cleared
      {500.0, 300.0, -4.0, 200.0, nullptr},
      {500.0, 500.0, 100.0, 0.0, "account blocked: credits still in flight"},
      {0.0, 0.0, 100.0, 0.0, "account blocked: nothing cleared"},
  };
  for (const Case& c : cases) {
    AccountWorld w;
    w.account() = c.treasury;
    if (c.inFlight > 0.0) w.g.creditFloats.push_back(CreditFloat{2, c.inFlight, 99.0});
    w.g.statusText = "unchanged";
    EXPECT_DOUBLE_EQ(w.g.playerAccountWithdraw(c.request), c.drawn) << c.request;
    EXPECT_DOUBLE_EQ(w.player().credits, 1000.0 + c.drawn);
    EXPECT_DOUBLE_EQ(w.account(), c.treasury - c.drawn);
    EXPECT_EQ(w.g.statusText, c.status ? c.status : "unchanged");
    if (c.drawn > 0.0) {
      EXPECT_EQ(w.player().status, "drew on the account");
    }
  }
}

TEST(Account, DepositAndWithdrawNeedADockedHull) {
  AccountWorld w;
  w.account() = 100.0;
  w.player().ship.inTransit = true;
  EXPECT_EQ(w.g.playerAccountDeposit(10.0), 0.0);
  EXPECT_EQ(w.g.statusText, "account blocked: dock in a system first");
  w.g.statusText.clear();
  EXPECT_EQ(w.g.playerAccountWithdraw(10.0), 0.0);
  EXPECT_EQ(w.g.statusText, "account blocked: dock in a system first");
  w.player().ship.inTransit = false;
  w.player().star = -1;
  EXPECT_EQ(w.g.playerAccountDeposit(10.0), 0.0);
  EXPECT_DOUBLE_EQ(w.player().credits, 1000.0);
  // Without a player faction nothing happens and nothing is said.
  AccountWorld v;
  v.g.playerFaction = -1;
  EXPECT_EQ(v.g.playerAccountDeposit(10.0), 0.0);
  EXPECT_EQ(v.g.playerAccountWithdraw(10.0), 0.0);
  EXPECT_EQ(v.g.statusText, "");
}

TEST(Account, DepositTakesTheWholeWalletForZeroOrTooMuch) {
  for (double request : {0.0, -1.0, 1000.0, 5000.0}) {
    AccountWorld w;
    EXPECT_DOUBLE_EQ(w.g.playerAccountDeposit(request), 1000.0) << request;
    EXPECT_EQ(w.player().credits, 0.0);
  }
  AccountWorld empty;
  empty.player().credits = 0.0;
  EXPECT_EQ(empty.g.playerAccountDeposit(0.0), 0.0);
  EXPECT_EQ(empty.g.statusText, "");
  EXPECT_TRUE(empty.g.creditFloats.empty());
  // A request that is not a number moves nothing.
  AccountWorld nan;
  EXPECT_EQ(nan.g.playerAccountDeposit(std::numeric_limits<double>::quiet_NaN()), 0.0);
  EXPECT_EQ(nan.g.playerAccountWithdraw(std::numeric_limits<double>::quiet_NaN()), 0.0);
  EXPECT_EQ(nan.player().credits, 1000.0);
}

TEST(Transfer, MovesCreditsBetweenTheFlownHullAndAnotherDockedHere) {
  AccountWorld w;
  EXPECT_EQ(w.g.playerOtherShipHere(), -1);
  EXPECT_EQ(w.g.playerTransferCredits(10.0, true), 0.0);
  EXPECT_EQ(w.g.statusText, "transfer blocked: no second ship of yours docked here");

  w.g.agents.push_back(AccountWorld::hull("Courier", 1, 50.0));   // elsewhere
  w.g.agents.push_back(AccountWorld::hull("Skiff", 0, 40.0));     // here, but in transit
  w.g.agents.back().ship.inTransit = true;
  Agent stranger("trader", Ship("Trader_4", 0.0, 0.0, 0.0, 0.3, 0));  // here, not the player's
  stranger.star = 0;
  w.g.agents.push_back(stranger);
  w.g.agents.push_back(AccountWorld::hull("Barge", 0, 30.0));     // agent 4
  EXPECT_EQ(w.g.playerOtherShipHere(), 4);

  EXPECT_DOUBLE_EQ(w.g.playerTransferCredits(12.9, true), 12.9);
  EXPECT_EQ(w.g.statusText, "sent 12 Cr");
  EXPECT_EQ(w.player().status, "handed credits over");
  EXPECT_DOUBLE_EQ(w.g.agents[4].credits, 42.9);
  EXPECT_DOUBLE_EQ(w.g.playerTransferCredits(0.0, false), 42.9);  // 0 takes everything
  EXPECT_EQ(w.g.statusText, "drew 42 Cr");
  EXPECT_EQ(w.player().status, "took credits aboard");
  EXPECT_EQ(w.g.agents[4].credits, 0.0);
  EXPECT_EQ(w.g.playerTransferCredits(5.0, false), 0.0);
  EXPECT_EQ(w.g.statusText, "transfer blocked: the other ship has nothing");
  EXPECT_DOUBLE_EQ(w.g.playerTransferCredits(0.0, true), 1030.0);  // the whole wallet
  EXPECT_EQ(w.g.playerTransferCredits(0.0, true), 0.0);
  EXPECT_EQ(w.g.statusText, "transfer blocked: your wallet is empty");
  EXPECT_DOUBLE_EQ(w.g.playerTransferCredits(5000.0, false), 1030.0);  // at most what it holds

  // In transit the flown hull has no neighbour.
  w.player().ship.inTransit = true;
  EXPECT_EQ(w.g.playerOtherShipHere(), -1);
}

TEST(ColonyVault, FundAndDrawOnlyInThePlayersOwnSystem) {
  AccountWorld w;
  EXPECT_DOUBLE_EQ(w.g.playerColonyDeposit(300.0), 300.0);
  EXPECT_EQ(w.player().status, "funded colony");
  EXPECT_DOUBLE_EQ(w.g.colonyLedgerAt(0), 300.0);
  EXPECT_DOUBLE_EQ(w.g.playerColonyWithdraw(100.0), 100.0);
  EXPECT_EQ(w.player().status, "drew colony profit");
  EXPECT_DOUBLE_EQ(w.g.playerColonyWithdraw(1000.0), 200.0);  // at most the vault
  EXPECT_EQ(w.g.playerColonyWithdraw(0.0), 0.0);              // nothing left
  EXPECT_DOUBLE_EQ(w.player().credits, 1000.0);
  EXPECT_DOUBLE_EQ(w.g.playerColonyDeposit(0.0), 1000.0);     // 0 funds with the whole wallet
  EXPECT_DOUBLE_EQ(w.g.playerColonyWithdraw(-1.0), 1000.0);   // and draws the whole vault

  // Another faction's system refuses, and changes no money.
  w.player().star = 1;
  w.g.colonies[1].vault = 70.0;
  EXPECT_EQ(w.g.playerColonyDeposit(10.0), 0.0);
  EXPECT_EQ(w.g.statusText, "vault blocked: dock in your own system");
  w.g.statusText.clear();
  EXPECT_EQ(w.g.playerColonyWithdraw(10.0), 0.0);
  EXPECT_EQ(w.g.statusText, "vault blocked: dock in your own system");
  EXPECT_EQ(w.g.colonies[1].vault, 70.0);
  // The player's own star without a colony: nothing, and nothing said.
  w.g.colonies.erase(w.g.colonies.begin());
  w.player().star = 0;
  w.g.statusText.clear();
  EXPECT_EQ(w.g.playerColonyDeposit(10.0), 0.0);
  EXPECT_EQ(w.g.statusText, "");
  // In transit counts as not docked.
  w.player().ship.inTransit = true;
  EXPECT_EQ(w.g.playerColonyDeposit(10.0), 0.0);
  EXPECT_EQ(w.g.statusText, "vault blocked: dock in your own system");
  EXPECT_DOUBLE_EQ(w.player().credits, 1000.0);
}

TEST(ColonyIncome, ComesFromTheMarketsTurnoverStabilityAndStrain) {
  AccountWorld w;
  Market& m = w.g.markets[0];
  m.prices = {2.0, 4.0, 1.0};
  m.production = {10.0, 5.0};  // the sum runs over the shorter list: turnover 40
  w.g.colonies[0].stability = 0.5;
  for (double strain : {0.0, 0.25, 1.0, 1.5}) {
    m.strain = strain;
    EXPECT_DOUBLE_EQ(w.g.colonyIncomeAt(0), 0.029 * 40.0 * 0.5 * std::max(0.0, 1.0 - strain)) << strain;
  }
  EXPECT_EQ(w.g.colonyIncomeAt(2), 0.0);   // no colony
  EXPECT_EQ(w.g.colonyIncomeAt(-1), 0.0);
  EXPECT_EQ(w.g.colonyIncomeAt(3), 0.0);
  w.g.markets.resize(1);
  EXPECT_EQ(w.g.colonyIncomeAt(1), 0.0);   // no market for the star
  EXPECT_EQ(w.g.colonyLedgerAt(2), 0.0);
}

namespace {

double classPrice(const std::string& name) {
  for (const ShipClass& c : shipClasses()) {
    if (c.name == name) return c.price;
  }
  return -1.0;
}

}  // namespace

TEST(NetWorth, AddsWalletsAccountFloatsVaultsExoticsAndHulls) {
  AccountWorld w;
  w.account() = 700.0;
  w.g.creditFloats = {{2, 300.0, 90.0}, {0, 55.0, 90.0}};  // a computer faction's float is not ours
  w.g.colonies[0].vault = 40.0;   // the player's colony
  w.g.colonies[1].vault = 999.0;  // another faction's
  Agent nameless = AccountWorld::hull("Mystery Barge", 2, -25.0);  // no such class; a debt counts 0
  nameless.ship.neutronium = 2.0;                                  // no exotic market at star 2
  w.g.agents.push_back(nameless);
  Agent drifter = AccountWorld::hull("Hauler", -1, 10.0);  // at no star
  drifter.ship.condensate = 1.0;
  drifter.ship.antimatter = -3.0;  // nothing for amounts of 0 or less
  w.g.agents.push_back(drifter);
  Agent stranger("trader", Ship("Hauler", 0.0, 0.0, 0.0, 0.3, 0));  // not the player's
  stranger.credits = 5000.0;
  w.g.agents.push_back(stranger);

  ASSERT_GT(classPrice("Hauler"), 0.0);
  ASSERT_FALSE(w.g.exoticMarketAt(2));
  const NetWorth worth = w.g.playerNetWorth();
  EXPECT_DOUBLE_EQ(worth.wallets, 1010.0);
  EXPECT_DOUBLE_EQ(worth.account, 400.0);
  EXPECT_DOUBLE_EQ(worth.inFlight, 300.0);
  EXPECT_DOUBLE_EQ(worth.vaults, 40.0);
  EXPECT_EQ(worth.shares, 0.0);
  EXPECT_DOUBLE_EQ(worth.exotics, 2.0 * 0.5 * exoticDefs()[1].basePrice + 1.0 * 0.5 * exoticDefs()[2].basePrice);
  EXPECT_DOUBLE_EQ(worth.hulls, 2.0 * classPrice("Hauler"));
  EXPECT_DOUBLE_EQ(worth.total, worth.wallets + worth.account + worth.inFlight + worth.vaults + worth.exotics +
                                    worth.hulls);
}

TEST(NetWorth, ExoticsAreValuedAtTheHullsStarWhereItTradesThem) {
  Game g;
  g.cluster.generate(600, 31337);
  g.factions.emplace_back("Player Freehold");
  g.playerFaction = 0;
  int star = -1, kind = -1;
  for (int s = 0; s < g.starCount() && star < 0; ++s) {
    for (int k = 0; k < EXOTIC_KIND_COUNT && star < 0; ++k) {
      if (g.exoticPriceAt(s, k) > 0.0) {
        star = s;
        kind = k;
      }
    }
  }
  ASSERT_GE(star, 0);
  Agent hull("player", Ship("Hauler", 0.0, 0.0, 0.0, 0.3, 0));
  hull.star = star;
  hull.credits = 0.0;
  hull.playerSide = true;
  double* aboard[EXOTIC_KIND_COUNT] = {&hull.ship.antimatter, &hull.ship.neutronium, &hull.ship.condensate};
  *aboard[kind] = 3.0;
  g.agents.push_back(hull);
  g.playerAgent = 0;
  EXPECT_DOUBLE_EQ(g.playerNetWorth().exotics, 3.0 * g.exoticPriceAt(star, kind));
  // Without a player faction the account, floats and vaults are 0.
  g.playerFaction = -1;
  const NetWorth worth = g.playerNetWorth();
  EXPECT_EQ(worth.account + worth.inFlight + worth.vaults, 0.0);
  EXPECT_DOUBLE_EQ(worth.total, worth.exotics + worth.hulls);
}
