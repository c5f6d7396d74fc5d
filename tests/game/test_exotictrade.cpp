// Exotic trade: the player's purchases into the containment bay and sales
// from it, with the 3 % floor, the purchase tariff that never overdraws, the
// sale's tariff, licence fee and buyback, and the per-star reserves that are
// made at their targets and drift back toward them between trades.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>

#include "game/game.h"
#include "game/relations.h"
#include "game/save_codec.h"
#include "game/save_fields.h"
#include "tests/game/hull_world.h"
#include "tests/game/tick_world.h"
#include "tests/game/world_state_hash.h"
#include "world/exotic.h"

using namespace hullworld;

namespace {

constexpr int AM = 0, NM = 1;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Three stars; star 0 is a neutron star owned by North that trades
// neutronium only. The player's "Hauler" is docked there with a bay of 100
// units and ten million credits.
struct ExoticWorld {
  Game g = lineWorld(3, 2.0);
  int hull = -1;
  ExoticWorld() {
    ClusterStar& s = g.cluster.stars[0];
    s.kind = StarKind::NeutronStar;
    s.mass = 1.4;
    tickworld::giveStar(g, 0, NORTH);
    hull = addHull(g, "player", "Hauler", PLAYER, 0, true);
    g.playerAgent = hull;
    ship().exoticHoldCapacity = 100.0;
    agent().credits = 1e7;
    g.resizeFactionLicence();
  }
  Agent& agent() { return g.agents[hull]; }
  Ship& ship() { return agent().ship; }
  const ClusterStar& market() const { return g.cluster.stars[0]; }
  double target(int k = NM) const { return exoticTargetStock(market(), k); }
  // Star 0's reserve of neutronium as of now.
  void setStock(double units) {
    ExoticStock rec;
    rec.star = 0;
    rec.stock[NM] = units;
    rec.time = g.time;
    g.exoticStocks = {rec};
  }
  double recordedStock() const { return g.exoticStocks.at(0).stock[NM]; }
};

uint64_t agentHash(const Agent& a) {
  worldhash::Hasher h;
  worldhash::addAgent(h, a);
  return h.value();
}

}  // namespace

TEST(ExoticTrade, TheMarketStarHasTheKindsTheFixtureNeeds) {
  ExoticWorld w;
  EXPECT_GT(w.target(NM), 0.0);
  EXPECT_EQ(w.target(AM), 0.0);
}

TEST(ExoticTrade, AFirstPurchaseMakesTheRecordAtTargetAndPaysTheTariffToTheOwner) {
  ExoticWorld w;
  const double north = w.g.factions[NORTH].treasury;
  const double t = w.target();
  const double u = exoticExecutionPrice(w.market(), NM, t, w.g.clusterLevel, 10.0, false);
  const double cost = u * 10.0;
  const double tariff = tariffFor(w.g, 0, PLAYER, 0.014) * cost;
  const size_t memory = w.g.signalMemory[0].size();

  EXPECT_DOUBLE_EQ(w.g.playerBuyExotic(NM, 10.0), 10.0);
  EXPECT_EQ(w.g.statusText, "bought NM");
  EXPECT_DOUBLE_EQ(w.ship().neutronium, 10.0);
  EXPECT_DOUBLE_EQ(w.agent().credits, 1e7 - cost - tariff);
  EXPECT_DOUBLE_EQ(w.g.factions[NORTH].treasury, north + tariff);
  ASSERT_EQ(w.g.exoticStocks.size(), 1u);
  EXPECT_EQ(w.g.exoticStocks[0].star, 0);
  EXPECT_DOUBLE_EQ(w.recordedStock(), t - 10.0);
  EXPECT_DOUBLE_EQ(w.g.exoticStocks[0].time, w.g.time);
  // Purchases send no settlement report and count no trade.
  EXPECT_EQ(w.g.signalMemory[0].size(), memory);
  EXPECT_EQ(w.agent().tradeCount, 0);
  EXPECT_DOUBLE_EQ(w.g.exoticsSold, 0.0);

  // The CHARM bonus divides the tariff.
  ExoticWorld charm;
  charm.g.charmBonus = 2.0;
  charm.g.playerBuyExotic(NM, 10.0);
  EXPECT_DOUBLE_EQ(charm.agent().credits, 1e7 - cost - tariff / 2.0);
}

TEST(ExoticTrade, APurchaseIsLimitedByBayFloorAndWallet) {
  struct Case {
    const char* name;
    double stockShare, credits, capacity, held, amount;
    std::function<double(ExoticWorld&)> expected;
  };
  const Case cases[] = {
      {"the amount asked", 1.0, 1e9, 100.0, 0.0, 7.5, [](ExoticWorld&) { return 7.5; }},
      {"the bay's room", 1.0, 1e9, 100.0, 60.0, 1e12, [](ExoticWorld&) { return 40.0; }},
      {"the 3 % floor", 0.05, 1e12, 1e6, 0.0, 1e12,
       [](ExoticWorld& w) { return 0.05 * w.target() - 0.03 * w.target(); }},
      // At 5 % of the target the price stands at its ceiling: the wallet buys
      // exactly credits / price and is emptied, not refused by a rounding error.
      {"the wallet at a flat price", 0.05, 1234567.0, 1e6, 0.0, 1e12,
       [](ExoticWorld& w) { return 1234567.0 / exoticPriceAt(w.market(), NM, 0.05 * w.target(), 1.0); }},
  };
  for (const Case& c : cases) {
    ExoticWorld w;
    w.g.cluster.stars[0].owner = -1;  // no tariff: the wallet goes to the matter alone
    w.setStock(c.stockShare * w.target());
    w.agent().credits = c.credits;
    w.ship().exoticHoldCapacity = c.capacity;
    w.ship().neutronium = c.held;
    const double q = w.g.playerBuyExotic(NM, c.amount);
    EXPECT_NEAR(q, c.expected(w), 1e-9 * c.expected(w)) << c.name;
    EXPECT_DOUBLE_EQ(w.ship().neutronium, c.held + q) << c.name;
    EXPECT_GE(w.agent().credits, 0.0) << c.name;
  }
  // A wallet whose share at the flat price comes back a rounding error above
  // the wallet still buys, and spends the wallet to the last credit.
  ExoticWorld w;
  w.g.cluster.stars[0].owner = -1;
  w.setStock(0.05 * w.target());
  w.ship().exoticHoldCapacity = 1e6;
  const double u = exoticExecutionPrice(w.market(), NM, 0.05 * w.target(), 1.0, 1.0, false);
  double wallet = 1234567.0;
  while (!(wallet / u * u > wallet)) wallet += 1.0;
  w.agent().credits = wallet;
  EXPECT_GT(w.g.playerBuyExotic(NM, 1e12), 0.0);
  EXPECT_EQ(w.g.statusText, "bought NM");
  EXPECT_EQ(w.agent().credits, 0.0);
}

TEST(ExoticTrade, ThePurchaseTariffIsCutToWhatTheWalletHasLeft) {
  ExoticWorld w;
  const double u = exoticExecutionPrice(w.market(), NM, w.target(), w.g.clusterLevel, 5.0, false);
  w.agent().credits = u * 5.0 * 1.001;  // the matter and a tenth of the tariff
  const double north = w.g.factions[NORTH].treasury;
  ASSERT_DOUBLE_EQ(w.g.playerBuyExotic(NM, 5.0), 5.0);
  EXPECT_EQ(w.agent().credits, 0.0);
  EXPECT_NEAR(w.g.factions[NORTH].treasury - north, u * 5.0 * 0.001, 1e-6);
}

// Every refusal leaves the ship and the wallet as they were, with its text
// or none.
TEST(ExoticTrade, RefusalsChangeNeitherShipNorWallet) {
  struct Case {
    const char* name;
    bool buy;
    int kind;
    double amount;
    std::function<void(ExoticWorld&)> setup;
    const char* status;  // null: no text
  };
  const auto none = [](ExoticWorld&) {};
  const Case cases[] = {
      {"kind -1", true, -1, 5.0, none, nullptr},
      {"kind 3", false, 3, 5.0, none, nullptr},
      {"amount 0", true, NM, 0.0, none, nullptr},
      {"negative amount", false, NM, -2.0, none, nullptr},
      {"NaN amount", true, NM, kNaN, none, nullptr},
      {"NaN amount sale", false, NM, kNaN, none, nullptr},
      {"no player hull", true, NM, 5.0, [](ExoticWorld& w) { w.g.playerAgent = -1; }, nullptr},
      {"player index past the list", false, NM, 5.0, [](ExoticWorld& w) { w.g.playerAgent = 7; }, nullptr},
      {"revoked licence", true, NM, 5.0,
       [](ExoticWorld& w) {
         w.g.licence().revoked = true;
         w.g.licence().buybackPrice = 499.2;
       },
       "trading frozen - pay it with F2 or sell cargo, exotics or shares to work off 500 CR"},
      {"in transit", true, NM, 5.0, [](ExoticWorld& w) { w.ship().inTransit = true; }, "cannot trade in transit"},
      {"in transit sale", false, NM, 5.0, [](ExoticWorld& w) { w.ship().inTransit = true; },
       "cannot trade in transit"},
      {"deep space", true, NM, 5.0, [](ExoticWorld& w) { w.agent().star = -1; }, nullptr},
      {"deep space sale", false, NM, 5.0, [](ExoticWorld& w) { w.agent().star = -1; }, nullptr},
      {"kind not traded here", true, AM, 5.0, none, "no exotics market here"},
      {"kind not traded here, sale", false, AM, 5.0, [](ExoticWorld& w) { w.ship().antimatter = 10.0; },
       "no exotics market here"},
      {"star without exotics", true, NM, 5.0, [](ExoticWorld& w) { w.agent().star = 1; }, "no exotics market here"},
      {"no bay", true, NM, 5.0, [](ExoticWorld& w) { w.ship().exoticHoldCapacity = 0.0; },
       "no containment bay - refit first"},
      {"market at the floor", true, NM, 5.0, [](ExoticWorld& w) { w.setStock(0.03 * w.target()); },
       "nothing to buy here"},
      {"bay full", true, NM, 5.0, [](ExoticWorld& w) { w.ship().antimatter = 100.0; }, "nothing to buy here"},
      {"empty wallet", true, NM, 5.0, [](ExoticWorld& w) { w.agent().credits = 0.0; }, "not enough credits"},
      {"wallet in debt", true, NM, 5.0, [](ExoticWorld& w) { w.agent().credits = -500.0; }, "not enough credits"},
      {"NaN wallet", true, NM, 5.0, [](ExoticWorld& w) { w.agent().credits = kNaN; }, "not enough credits"},
      {"NaN wallet sale", false, NM, 5.0,
       [](ExoticWorld& w) {
         w.agent().credits = kNaN;
         w.ship().neutronium = 10.0;
       },
       nullptr},
      {"nothing held", false, NM, 5.0, none, "nothing to sell"},
      {"a crumb held", false, NM, 5.0, [](ExoticWorld& w) { w.ship().neutronium = 0.0000005; }, "nothing to sell"},
      {"NaN held", false, NM, 5.0, [](ExoticWorld& w) { w.ship().neutronium = kNaN; }, "nothing to sell"},
  };
  for (const Case& c : cases) {
    ExoticWorld w;
    c.setup(w);
    w.g.statusText = "before";
    const uint64_t before = agentHash(w.agent());
    const double north = w.g.factions[NORTH].treasury;
    const double q = c.buy ? w.g.playerBuyExotic(c.kind, c.amount) : w.g.playerSellExotic(c.kind, c.amount);
    EXPECT_EQ(q, 0.0) << c.name;
    EXPECT_EQ(w.g.statusText, c.status ? c.status : "before") << c.name;
    EXPECT_EQ(agentHash(w.agent()), before) << c.name;
    EXPECT_EQ(w.g.factions[NORTH].treasury, north) << c.name;
    EXPECT_EQ(w.g.exoticsSold, 0.0) << c.name;
  }
}

TEST(ExoticTrade, ASalePaysTariffAndLicenceFeeAndSendsTheSettlement) {
  ExoticWorld w;
  w.ship().neutronium = 20.0;
  const double t = w.target();
  const double u = exoticExecutionPrice(w.market(), NM, t, w.g.clusterLevel, 12.0, true);
  const double gross = u * 12.0;
  const double tariff = tariffFor(w.g, 0, PLAYER, 0.026) * gross;
  const double fee = w.g.licence().tariffRate * gross;
  const double north = w.g.factions[NORTH].treasury;
  const double authority = w.g.factions[AUTHORITY].treasury;

  EXPECT_DOUBLE_EQ(w.g.playerSellExotic(NM, 12.0), 12.0);
  EXPECT_EQ(w.g.statusText, "sold NM");
  EXPECT_DOUBLE_EQ(w.ship().neutronium, 8.0);
  EXPECT_DOUBLE_EQ(w.agent().credits, 1e7 + (gross - tariff - fee));
  EXPECT_DOUBLE_EQ(w.g.factions[NORTH].treasury, north + tariff);
  EXPECT_DOUBLE_EQ(w.g.factions[AUTHORITY].treasury, authority + fee);
  EXPECT_DOUBLE_EQ(w.g.licence().paid, fee);
  EXPECT_DOUBLE_EQ(w.recordedStock(), t + 12.0);
  EXPECT_EQ(w.agent().tradeCount, 1);
  EXPECT_DOUBLE_EQ(w.g.exoticsSold, 12.0);
  bool settled = false;
  for (const SignalMemoryRecord& r : w.g.signalMemory[0]) {
    settled = settled || (r.type == SignalType::Settlement && r.subjectStar == 0 && r.value == tariff);
  }
  EXPECT_TRUE(settled);

  // Asking for more than is held sells what is held.
  EXPECT_DOUBLE_EQ(w.g.playerSellExotic(NM, 1e12), 8.0);
  EXPECT_EQ(w.ship().neutronium, 0.0);
}

// The tally of exotics sold stops at the top of the range a save keeps it
// in, however much a sale moves: a hold as large as a file holds, sold into
// a tally already more than half way there, and the game still saves.
TEST(ExoticTrade, TheTallySoldStopsAtTheTopOfItsSavedRange) {
  ExoticWorld w;
  w.ship().neutronium = SAVE_VALUE_LIMIT;
  w.g.exoticsSold = 0.6 * SAVE_VALUE_LIMIT;
  EXPECT_DOUBLE_EQ(w.g.playerSellExotic(NM, SAVE_VALUE_LIMIT), SAVE_VALUE_LIMIT);
  EXPECT_EQ(w.g.exoticsSold, SAVE_VALUE_LIMIT);
  SaveWriter out;
  out.part("progress");
  writeFields(out, savedProgressFields(std::as_const(w.g)));
  EXPECT_TRUE(out.good()) << out.failedPart();
}

TEST(ExoticTrade, ASaleUnderARevokedLicencePaysTheBuybackFirstAndNoFee) {
  struct Case {
    double buyback, credited;  // credited: what reaches the wallet of 500 after tariff
    bool restored;
  };
  const Case cases[] = {{300.0, 200.0, true}, {800.0, 0.0, false}};
  for (const Case& c : cases) {
    ExoticWorld w;
    w.g.cluster.stars[0].owner = -1;  // no tariff
    w.ship().neutronium = 20.0;
    const double u = exoticExecutionPrice(w.market(), NM, w.target(), w.g.clusterLevel, 1.0, true);
    w.g.licence().revoked = true;
    w.g.licence().buybackPrice = c.buyback;
    const double authority = w.g.factions[AUTHORITY].treasury;
    const double units = 500.0 / u;
    EXPECT_DOUBLE_EQ(w.g.playerSellExotic(NM, units), units);
    const double gross = exoticExecutionPrice(w.market(), NM, w.target(), w.g.clusterLevel, units, true) * units;
    const double paidOff = std::min(gross, c.buyback);
    EXPECT_NEAR(w.agent().credits - 1e7, gross - paidOff, 1e-6) << c.buyback;
    EXPECT_NEAR(gross - paidOff, c.credited, 5.0) << c.buyback;  // the price moves a little within the sale
    EXPECT_EQ(w.g.licence().revoked, !c.restored) << c.buyback;
    EXPECT_EQ(w.g.licence().paid, 0.0) << c.buyback;  // no licence fee
    EXPECT_NEAR(w.g.factions[AUTHORITY].treasury - authority, paidOff, 1e-9) << c.buyback;
  }
}

TEST(ExoticTrade, ReservesDriftBackTowardTheirTargetsBetweenTrades) {
  ExoticWorld w;
  const double t = w.target();
  ASSERT_DOUBLE_EQ(w.g.playerBuyExotic(NM, 80.0), 80.0);
  ASSERT_DOUBLE_EQ(w.recordedStock(), t - 80.0);

  // 150 years on, the query and the next trade see the same relaxed reserve;
  // a refused attempt that reaches the record brings it up to date too.
  w.g.time += 150.0;
  const double relaxed = exoticRelaxStock(w.market(), NM, t - 80.0, 150.0);
  ASSERT_GT(relaxed, t - 80.0);
  EXPECT_DOUBLE_EQ(w.g.exoticStockAt(0, NM), relaxed);
  w.agent().credits = 0.0;
  EXPECT_EQ(w.g.playerBuyExotic(NM, 5.0), 0.0);
  EXPECT_EQ(w.g.statusText, "not enough credits");
  EXPECT_DOUBLE_EQ(w.recordedStock(), relaxed);
  EXPECT_DOUBLE_EQ(w.g.exoticStocks[0].time, w.g.time);
  EXPECT_DOUBLE_EQ(w.g.exoticStockAt(0, NM), relaxed);

  w.agent().credits = 1e7;
  ASSERT_DOUBLE_EQ(w.g.playerBuyExotic(NM, 5.0), 5.0);
  EXPECT_DOUBLE_EQ(w.recordedStock(), exoticStockAfterTrade(w.market(), NM, relaxed, -5.0));
  EXPECT_EQ(w.g.exoticStocks.size(), 1u);
}

TEST(ExoticTrade, TheFirstRecordOfAStarCountsAndStrayRecordsAreIgnored) {
  ExoticWorld w;
  const double t = w.target();
  ExoticStock stray;  // names no star
  stray.star = 99;
  stray.stock[NM] = 1.0;
  ExoticStock first;
  first.star = 0;
  first.stock[NM] = 0.5 * t;
  ExoticStock duplicate = first;
  duplicate.stock[NM] = 2.0 * t;
  w.g.exoticStocks = {stray, first, duplicate};

  EXPECT_DOUBLE_EQ(w.g.exoticStockAt(0, NM), 0.5 * t);
  ASSERT_DOUBLE_EQ(w.g.playerBuyExotic(NM, 4.0), 4.0);
  EXPECT_DOUBLE_EQ(w.g.exoticStocks[1].stock[NM], 0.5 * t - 4.0);
  EXPECT_DOUBLE_EQ(w.g.exoticStocks[2].stock[NM], 2.0 * t);
  EXPECT_DOUBLE_EQ(w.g.exoticStocks[0].stock[NM], 1.0);
  EXPECT_DOUBLE_EQ(w.g.exoticStockAt(0, NM), 0.5 * t - 4.0);
  EXPECT_EQ(w.g.exoticStocks.size(), 3u);
}
