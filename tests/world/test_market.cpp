#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>

#include "world/economy.h"
#include "world/element.h"
#include "world/lanes.h"
#include "world/market.h"
#include "world/market_passes.h"
#include "tests/plain_twin.h"

namespace {

constexpr int FE = 25;

// Deposits shaped like a mid-sized star's: every element at its abundance.
std::vector<Resource> abundanceDeposits() {
  std::vector<Resource> deposits;
  for (const ElementDefinition& d : elementDefinitions()) deposits.emplace_back(d.symbol, d.abundance);
  return deposits;
}

Market seededMarket(const std::string& role = "habitat", double population = 5e7, double industry = 1.2) {
  Market m;
  m.seed(abundanceDeposits(), std::vector<double>(elementCount(), 1.0), role, population, industry);
  return m;
}

bool sameResources(const std::vector<Resource>& a, const std::vector<Resource>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].name != b[i].name || a[i].amount != b[i].amount) return false;
  }
  return true;
}

bool sameMarket(const Market& a, const Market& b) {
  return sameResources(a.stock, b.stock) && sameResources(a.reserve, b.reserve) && a.prices == b.prices &&
         a.production == b.production && a.demandRate == b.demandRate && a.shocks == b.shocks &&
         a.demandWave == b.demandWave && a.needs == b.needs && a.meanServiceCost == b.meanServiceCost &&
         a.functionResponse == b.functionResponse && a.availability == b.availability && a.role == b.role &&
         a.strain == b.strain && a.sizeWeight == b.sizeWeight && a.scale == b.scale;
}

// An element that serves no economic function, so no market ever demands it.
int undemandedElement() {
  for (int e = static_cast<int>(elementCount()) - 1; e >= 0; --e) {
    bool serves = false;
    for (int f = 0; f < 10; ++f) serves = serves || econQualityPow(e, f) > 0.0;
    if (!serves && marketReferencePrice(e) > 0.0) return e;
  }
  return -1;
}

// The demand rate the next substitution pass will give each element.
std::vector<double> nextDemand(const Market& m) {
  Market probe = m;
  probe.updatePrices();
  return probe.demandRate;
}

class MarketTest : public ::testing::Test {
 protected:
  void SetUp() override { marketSetClusterLevel(1.0); }
  void TearDown() override { marketSetClusterLevel(1.0); }
};

TEST_F(MarketTest, NewMarketIsEmpty) {
  Market m;
  EXPECT_TRUE(m.prices.empty());
  EXPECT_TRUE(m.stock.empty());
  EXPECT_EQ(m.sizeWeight, 0.5);
  EXPECT_EQ(m.scale, 0.0);
  EXPECT_EQ(m.pricePressure(), 1.0);
}

TEST_F(MarketTest, SeedingFillsEveryListInCatalogueOrder) {
  Market m = seededMarket();
  const size_t n = elementCount();
  ASSERT_EQ(m.stock.size(), n);
  ASSERT_EQ(m.reserve.size(), n);
  ASSERT_EQ(m.prices.size(), n);
  ASSERT_EQ(m.production.size(), n);
  ASSERT_EQ(m.demandRate.size(), n);
  ASSERT_EQ(m.needs.size(), 10u);
  ASSERT_EQ(m.functionResponse.size(), 10u);
  for (size_t e = 0; e < n; ++e) {
    EXPECT_EQ(m.stock[e].name, std::string(elementDefinitions()[e].symbol));
    EXPECT_EQ(m.reserve[e].amount, 8.0 * m.demandRate[e]);
    EXPECT_GE(m.prices[e], marketPriceFloor(static_cast<int>(e)));
    EXPECT_LE(m.prices[e], marketPriceCap(static_cast<int>(e)));
    EXPECT_EQ(m.shocks[e], 1.0);
    EXPECT_EQ(m.demandWave[e], 0.0);
  }
  // Production is shared out 10 % above the total demand the first pass saw.
  double production = 0.0;
  for (double p : m.production) production += p;
  EXPECT_GT(production, 0.0);
  EXPECT_GT(m.meanServiceCost, 0.0);
}

TEST_F(MarketTest, SeedingIsRepeatable) {
  EXPECT_TRUE(sameMarket(seededMarket("refinery"), seededMarket("refinery")));
}

TEST_F(MarketTest, SeedingScaleAndSizeWeight) {
  struct Case {
    double population, industry, scale, sizeWeight;
  };
  const Case cases[] = {
      {0.0, 1.0, 0.5, 0.1 + 0.9 * 0.5 / 500000.0},
      {1e8, 1.7, 558000.0, 1.0},
      {1e6, 1.0, 3900.0, 0.10702},
  };
  for (const Case& c : cases) {
    Market m = seededMarket("habitat", c.population, c.industry);
    EXPECT_NEAR(m.scale, c.scale, 1e-6 * c.scale) << c.population;
    EXPECT_NEAR(m.sizeWeight, c.sizeWeight, 1e-9) << c.population;
    const auto profile = econRoleNeedProfile("habitat");
    EXPECT_NEAR(m.needs[2], profile[2] * c.scale, 1e-9 * c.scale);
  }
}

TEST_F(MarketTest, SeedingShortListsAndOddDeposits) {
  const size_t n = elementCount();
  // Deposits for the first ten elements only, and element weights for five.
  const std::vector<Resource> all = abundanceDeposits();
  std::vector<Resource> deposits(all.begin(), all.begin() + 10);
  std::vector<double> weights = {6.0, 0.0, -2.0, 1.0, 10.0};
  Market m;
  m.seed(deposits, weights, "shipyard", 1e7, 1.0);
  for (size_t e = 10; e < n; ++e) {
    EXPECT_EQ(m.production[e], 0.00001);
  }
  EXPECT_EQ(m.availability[0], 2.4);
  EXPECT_EQ(m.availability[1], 0.72);
  EXPECT_EQ(m.availability[2], 0.72);
  EXPECT_DOUBLE_EQ(m.availability[3], 1.0);
  EXPECT_EQ(m.availability[4], 2.4);
  EXPECT_EQ(m.availability[5], 1.0);

  // Deposits that sum to nothing still leave every production at its minimum.
  std::vector<Resource> empty;
  for (const ElementDefinition& d : elementDefinitions()) empty.emplace_back(d.symbol, 0.0);
  Market z;
  z.seed(empty, {}, "frontier", 1e7, 1.0);
  for (size_t e = 0; e < n; ++e) EXPECT_EQ(z.production[e], 0.00001);
}

TEST_F(MarketTest, StockBeyondDepositsIsSixYearsOfMinimumProduction) {
  Market m;
  m.seed({}, {}, "habitat", 1e7, 1.0);
  for (size_t e = 0; e < elementCount(); ++e) {
    EXPECT_EQ(m.production[e], 0.00001);
    EXPECT_NEAR(m.stock[e].amount, 0.00006, 1e-15);
  }
}

TEST_F(MarketTest, ReferencePricesAreBoundedAndPositive) {
  EXPECT_EQ(marketReferencePrice(-1), 0.0);
  EXPECT_EQ(marketReferencePrice(static_cast<int>(elementCount())), 0.0);
  for (int e = 0; e < static_cast<int>(elementCount()); ++e) {
    const double ref = marketReferencePrice(e);
    EXPECT_GE(ref, marketPriceFloor(e)) << e;
    EXPECT_LE(ref, marketPriceCap(e)) << e;
  }
  EXPECT_EQ(marketReferencePrice(FE), marketReferencePrice(FE));  // built once, never changed
}

TEST_F(MarketTest, EquilibriumKeepsItsPrice) {
  Market m = seededMarket();
  m.prices[FE] = marketReferencePrice(FE);
  const double demand = nextDemand(m)[FE];
  ASSERT_GT(demand, 0.0);
  m.production[FE] = demand;
  m.stock[FE].amount = 6.0 * demand;
  m.shocks[FE] = 1.0;
  Market pass = m;
  m.update(1.0);
  EXPECT_NEAR(m.prices[FE], marketReferencePrice(FE), 1e-9 * marketReferencePrice(FE));
  pass.updatePrices();
  EXPECT_NEAR(pass.prices[FE], marketReferencePrice(FE), 1e-9 * marketReferencePrice(FE));
}

TEST_F(MarketTest, ShortageWithNothingInStockRaisesByEToThe034) {
  Market m = seededMarket();
  m.prices[FE] = marketReferencePrice(FE);
  ASSERT_GT(nextDemand(m)[FE], 0.0);
  m.production[FE] = 0.0;
  m.stock[FE].amount = 0.0;
  Market pass = m;
  const double before = m.prices[FE];
  m.update(1.0);
  EXPECT_NEAR(m.prices[FE] / before, std::exp(0.34), 1e-6);
  pass.updatePrices();
  EXPECT_NEAR(pass.prices[FE] / before, std::exp(0.34), 1e-6);
}

TEST_F(MarketTest, UpdateWithoutElapsedTimeChangesNothing) {
  const Market base = seededMarket();
  for (double dt : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity(),
                    -std::numeric_limits<double>::infinity()}) {
    Market m = base;
    m.update(dt);
    EXPECT_TRUE(sameMarket(m, base)) << dt;
  }
}

TEST_F(MarketTest, LongAndShortStepsAreClamped) {
  // An undemanded element: balance and coverage both -1; a shock of 3.4 adds
  // 1.2, so z is 0.2 and the step length shows in the price factor.
  const int e = undemandedElement();
  ASSERT_GE(e, 0);
  Market base = seededMarket();
  base.prices[e] = marketReferencePrice(e);
  base.production[e] = 1.0;
  base.stock[e].amount = 100.0;
  base.shocks[e] = 3.4;
  struct Case {
    double dt, priceYears, stockYears;
  };
  for (const Case& c : {Case{100.0, 6.0, 40.0}, Case{0.01, 0.1, 0.01}, Case{2.0, 2.0, 2.0}}) {
    Market m = base;
    m.update(c.dt);
    EXPECT_NEAR(m.stock[e].amount, 100.0 + c.stockYears, 1e-9) << c.dt;
    EXPECT_NEAR(m.prices[e] / base.prices[e], std::exp(0.34 * c.priceYears * 0.2), 1e-6) << c.dt;
  }
}

TEST_F(MarketTest, MarketWithShortStockIsOnlyBroughtToLength) {
  Market m = seededMarket();
  m.stock.resize(10);
  m.needs.resize(3);
  m.availability.resize(7);
  Market expected = m;
  expected.needs.assign(10, 0.0);
  expected.availability.assign(m.prices.size(), 1.0);
  m.update(1.0);
  EXPECT_TRUE(sameMarket(m, expected));
}

TEST_F(MarketTest, WholeCatalogueMarketsMoveExactlyAsMarketsWithShortLists) {
  // A market whose lists cover the whole catalogue takes the quick passes; a
  // wave or shock list one short sends it down the general ones. With the
  // last element's wave 0 and shock 1 (what a missing entry counts as), both
  // must give the same numbers to the bit, also with prices outside the
  // reference band, prices at their floor or cap (rising, falling or held
  // there) and a stock that runs short.
  Market whole = seededMarket("refinery", 3e7, 1.6);
  const size_t n = whole.prices.size();
  for (size_t e = 0; e + 1 < n; ++e) {
    whole.demandWave[e] = static_cast<double>((e * 7) % 26);
    whole.shocks[e] = 0.6 + 0.05 * static_cast<double>(e % 31);
  }
  whole.shocks[n - 1] = 1.0;
  for (size_t e = 3; e < n; e += 9) whole.prices[e] = 30.0 * marketReferencePrice(static_cast<int>(e));
  for (size_t e = 5; e < n; e += 13) whole.prices[e] = 0.05 * marketReferencePrice(static_cast<int>(e));
  for (size_t e = 7; e < n; e += 11) whole.prices[e] = marketPriceFloor(static_cast<int>(e));
  for (size_t e = 2; e < n; e += 10) whole.prices[e] = marketPriceCap(static_cast<int>(e));
  for (size_t e = 0; e < n; e += 4) whole.stock[e].amount = 0.0;
  Market shortLists = whole;
  shortLists.demandWave.pop_back();
  shortLists.shocks.pop_back();
  Market other = seededMarket("military");
  const auto expectSame = [&](const char* step) {
    EXPECT_EQ(whole.prices, shortLists.prices) << step;
    EXPECT_EQ(whole.demandRate, shortLists.demandRate) << step;
    EXPECT_TRUE(sameResources(whole.stock, shortLists.stock)) << step;
    EXPECT_TRUE(sameResources(whole.reserve, shortLists.reserve)) << step;
    EXPECT_EQ(whole.functionResponse, shortLists.functionResponse) << step;
    EXPECT_EQ(whole.meanServiceCost, shortLists.meanServiceCost) << step;
    EXPECT_EQ(whole.strain, shortLists.strain) << step;
  };
  whole.updatePrices();
  shortLists.updatePrices();
  expectSame("price pass");
  // Being told the next market changes nothing but what is in the cache.
  whole.update(1.0, &other);
  shortLists.update(1.0);
  expectSame("update");
  marketSetClusterLevel(0.7);
  whole.update(0.37);
  shortLists.update(0.37, &other);
  expectSame("short update at a low cluster level");
  whole.applyTrade(FE, -5.0 * whole.depthOf(FE));
  shortLists.applyTrade(FE, -5.0 * shortLists.depthOf(FE));
  whole.update(2.5);
  shortLists.update(2.5);
  expectSame("update after a trade");
}

// Each pass of an update in its fast form gives its plain twin's results to
// the bit: the substitution's demand and responses, consumption's stock and
// met shares, the needs met, and the price move, for an update and for a
// price pass, with the live reference band and without it (as while the
// reference table is built), at several cluster levels. The markets hold
// prices far outside the reference band, at their floor and cap, waves,
// shocks and empty stocks; their catalogue of 118 elements ends in a step
// of two lanes.
struct TwinCase {
  std::string name;
  Market market;
  double dt;       // 0: a price pass
  bool reference;  // the live reference band, else none
  double levelDrive;
};
struct TwinResult {
  Market market;
  std::vector<double> met;
  std::array<double, marketpasses::FUNCTION_COUNT> satisfied{};
};

Market strainedMarket(const std::string& role, double population, double industry) {
  Market m = seededMarket(role, population, industry);
  const size_t n = m.prices.size();
  for (size_t e = 0; e < n; ++e) {
    m.demandWave[e] = static_cast<double>((e * 7) % 26);
    m.shocks[e] = 0.6 + 0.05 * static_cast<double>(e % 31);
  }
  for (size_t e = 3; e < n; e += 9) m.prices[e] = 30.0 * marketReferencePrice(static_cast<int>(e));
  for (size_t e = 5; e < n; e += 13) m.prices[e] = 0.05 * marketReferencePrice(static_cast<int>(e));
  for (size_t e = 7; e < n; e += 11) m.prices[e] = marketPriceFloor(static_cast<int>(e));
  for (size_t e = 2; e < n; e += 10) m.prices[e] = marketPriceCap(static_cast<int>(e));
  for (size_t e = 0; e < n; e += 4) m.stock[e].amount = 0.0;
  m.stock[n - 1].amount = 0.0;
  m.prices[n - 2] = marketPriceFloor(static_cast<int>(n - 2));
  return m;
}

// Needs between none and a thousandth, beside none and ordinary ones: a
// function is served only above a need of 1e-9, and the faint ones here lie
// on both sides of it. `turn` shifts the list along the functions, so that
// the two functions walked side by side meet other mixes.
Market faintNeedsMarket(const std::string& role, int turn) {
  Market m = strainedMarket(role, 4e6, 1.1);
  const double needs[] = {0.0, 5e-4, 2e-9, 0.0, 1e-3, 1e-9, 3e-6, 0.8, 0.0, 7e-10};
  m.needs.assign(std::begin(needs), std::end(needs));
  std::rotate(m.needs.begin(), m.needs.begin() + turn, m.needs.end());
  return m;
}

std::vector<TwinCase> marketTwinCases() {
  const std::pair<std::string, Market> markets[] = {
      {"settled habitat", seededMarket()},
      {"strained refinery", strainedMarket("refinery", 3e7, 1.6)},
      {"small military", strainedMarket("military", 2e5, 0.4)},
      {"frontier without needs", [] {
         Market m = strainedMarket("frontier", 8e7, 2.0);
         m.needs.assign(10, 0.0);
         return m;
       }()},
      {"faint needs", faintNeedsMarket("habitat", 0)},
      {"faint needs turned", faintNeedsMarket("refinery", 3)},
  };
  std::vector<TwinCase> cases;
  for (const auto& [name, market] : markets) {
    for (const double dt : {0.0, 0.05, 1.0, 7.5}) {
      for (const bool reference : {true, false}) {
        for (const double drive : {0.0, -0.9, 1.2}) {
          cases.push_back({name + " dt " + std::to_string(dt) + (reference ? " banded" : " unbanded") + " drive " +
                               std::to_string(drive),
                           market, dt, reference, drive});
        }
      }
    }
  }
  return cases;
}

TEST_F(MarketTest, FastPassesGiveThePlainResults) {
  using namespace marketpasses;
  const auto run = [](const TwinCase& c, bool fast) {
    TwinResult r{c.market, std::vector<double>(c.market.prices.size() + 1, -1.0), {}};
    Market& m = r.market;
    MarketUpdateScratch s;
    const MoveContext ctx{&priceBounds(), c.reference ? liveMoveContext().reference : nullptr, c.levelDrive};
    EXPECT_TRUE(pairedSubstitutionCovers(m) && priceLanesCover(ctx, m)) << c.name;
    const Lookahead none;
    if (fast) {
      substitutionPaired(m, s, none);
    } else {
      substitutionPlain(m, s);
    }
    if (c.dt > 0.0) {
      if (fast) {
        consumeAndProduceLanes(m, c.dt, r.met.data(), none);
        r.satisfied = satisfiedNeedsPaired(m, s, r.met.data());
      } else {
        consumeAndProducePlain(m, c.dt, r.met.data());
        r.satisfied = satisfiedNeedsPlain(m, s, r.met.data());
      }
    }
    if (fast) {
      movePricesLanes(ctx, m, c.dt, none);
    } else {
      movePricesPlain(ctx, m, c.dt);
    }
    return r;
  };
  int moved = 0;
  plaintwin::expectSameAsPlain(
      marketTwinCases(), [&](const TwinCase& c) { return run(c, true); }, [&](const TwinCase& c) { return run(c, false); },
      [&](const plaintwin::Same& same, const TwinResult& fast, const TwinResult& plain) {
        same("demand", fast.market.demandRate, plain.market.demandRate);
        same("response", fast.market.functionResponse, plain.market.functionResponse);
        same("service cost", fast.market.meanServiceCost, plain.market.meanServiceCost);
        same("stock", fast.market.stock, plain.market.stock);
        same("met", fast.met, plain.met);
        same("satisfied", fast.satisfied, plain.satisfied);
        same("prices", fast.market.prices, plain.market.prices);
        moved += fast.market.prices != seededMarket().prices ? 1 : 0;
      });
  EXPECT_GT(moved, 0);
}

TEST_F(MarketTest, NoNeedsMeansNoDemandAndNoStrain) {
  Market m = seededMarket();
  m.needs.assign(10, 0.0);
  m.update(1.0);
  EXPECT_EQ(m.strain, 0.0);
  EXPECT_EQ(m.meanServiceCost, 0.0);
  for (double d : m.demandRate) EXPECT_EQ(d, 0.0);
  for (double r : m.functionResponse) EXPECT_EQ(r, 0.0);
}

TEST_F(MarketTest, ResponseFallsWithTheCheapestServiceCost) {
  // Scaling every price scales each function's cheapest service cost c; the
  // response is (140 / c)^2 between 0.02 and 1, and a function whose
  // weights all but vanish is not served at all.
  const Market base = seededMarket();
  for (double k : {1.0, 40.0, 300.0, 1e7}) {
    Market m = base;
    for (double& p : m.prices) p *= k;
    std::vector<double> cheapest(10, 1e300), weights(10, 0.0);
    for (int e = 0; e < static_cast<int>(m.prices.size()); ++e) {
      for (int f = 0; f < 10; ++f) {
        if (econQualityPow(e, f) <= 0.0) continue;
        cheapest[f] = std::min(cheapest[f], econQualityInv(e, f) * m.prices[e]);
        weights[f] += econQualityPow(e, f) * std::pow(std::max(m.prices[e], 0.02), -3.5) * m.availability[e];
      }
    }
    m.updatePrices();
    for (int f = 0; f < 10; ++f) {
      const double r = 140.0 / cheapest[f];
      const double expected = weights[f] > 1e-9 ? std::clamp(r * r, 0.02, 1.0) : 0.0;
      EXPECT_NEAR(m.functionResponse[f], expected, 1e-9) << "scale " << k << " function " << f;
    }
  }
}

TEST_F(MarketTest, ExecutionPriceAndTradeImpactExample) {
  Market m = seededMarket();
  m.prices[FE] = 10.0;
  const double depth = m.depthOf(FE);
  EXPECT_NEAR(m.executionPrice(FE, depth, true), 8.4375, 1e-4);
  EXPECT_NEAR(m.executionPrice(FE, depth, false), 11.9734, 1e-4);
  Market sold = m;
  sold.applyTrade(FE, depth);
  EXPECT_NEAR(sold.prices[FE], 7.0469, 1e-4);
  Market bought = m;
  bought.applyTrade(FE, -depth);
  EXPECT_NEAR(bought.prices[FE], 14.1907, 1e-4);
  // The mean lies between the price before and the price after.
  EXPECT_LT(m.executionPrice(FE, depth, true), 10.0);
  EXPECT_GT(m.executionPrice(FE, depth, true), sold.prices[FE]);
}

TEST_F(MarketTest, ExecutionPriceEdgeCases) {
  Market m = seededMarket();
  m.prices[FE] = 10.0;
  EXPECT_EQ(m.executionPrice(FE, 0.0, true), 10.0);
  EXPECT_EQ(m.executionPrice(FE, -5.0, false), 10.0);
  EXPECT_EQ(m.executionPrice(FE, std::nan(""), false), 10.0);
  EXPECT_EQ(m.executionPrice(-1, 1.0, true), 0.0);
  EXPECT_EQ(m.executionPrice(static_cast<int>(m.prices.size()), 1.0, true), 0.0);
  m.prices[FE] = 0.0;  // a price of 0 comes back as it is, below the floor
  EXPECT_EQ(m.executionPrice(FE, 5.0, true), 0.0);
  m.prices[FE] = 10.0;
  const double depth = m.depthOf(FE);
  const double at40 = 10.0 * (std::exp(40.0) - 1.0) / 40.0;
  EXPECT_DOUBLE_EQ(m.executionPrice(FE, depth * 400.0, false), at40);
  EXPECT_DOUBLE_EQ(marketExecutionFactor(depth * 400.0, depth, false), at40 / 10.0);
  EXPECT_EQ(marketExecutionFactor(0.0, depth, true), 1.0);
  EXPECT_EQ(marketExecutionFactor(1.0, 0.0, true), 1.0);
  EXPECT_EQ(m.depthOf(-1), 0.000001);
}

TEST_F(MarketTest, TradeImpactLimitsAndStock) {
  Market m = seededMarket();
  m.prices[FE] = 10.0;
  const double depth = m.depthOf(FE);
  Market big = m;
  big.applyTrade(FE, 3.0 * depth);
  EXPECT_DOUBLE_EQ(big.prices[FE], 5.0);
  big = m;
  big.applyTrade(FE, -3.0 * depth);
  EXPECT_DOUBLE_EQ(big.prices[FE], 22.0);

  Market none = m;
  none.applyTrade(FE, 0.0);
  EXPECT_TRUE(sameMarket(none, m));
  none.applyTrade(-1, 5.0);
  none.applyTrade(static_cast<int>(m.prices.size()), 5.0);
  none.applyTrade(FE, std::nan(""));
  EXPECT_TRUE(sameMarket(none, m));

  Market drained = m;
  drained.applyTrade(FE, -(m.stock[FE].amount + 1000.0));
  EXPECT_EQ(drained.stock[FE].amount, 0.0);
  drained.stock[FE].amount = 0.0;
  drained.applyTrade(FE, 4.0);
  EXPECT_EQ(drained.stock[FE].amount, 4.0);
}

TEST_F(MarketTest, RandomTradesKeepPricesInBandAndStocksNonNegative) {
  Market m = seededMarket("military");
  std::mt19937 rng(7);
  const int n = static_cast<int>(m.prices.size());
  for (int i = 0; i < 20000; ++i) {
    const int e = static_cast<int>(rng() % static_cast<unsigned>(n));
    const double depth = m.depthOf(e);
    const double fraction = static_cast<double>(rng()) / 4294967296.0 * 6.0 - 3.0;
    const double before = m.prices[e];
    m.applyTrade(e, fraction * depth);
    ASSERT_GE(m.prices[e], marketPriceFloor(e));
    ASSERT_LE(m.prices[e], marketPriceCap(e));
    ASSERT_GE(m.prices[e], before * 0.5 * (1 - 1e-12));
    ASSERT_LE(m.prices[e], before * 2.2 * (1 + 1e-12));
    ASSERT_GE(m.stock[e].amount, 0.0);
    if (i % 500 == 0) m.update(0.37);
  }
  for (int e = 0; e < n; ++e) {
    EXPECT_TRUE(std::isfinite(m.prices[e]));
    EXPECT_GE(m.stock[e].amount, 0.0);
  }
}

TEST_F(MarketTest, ClusterLevel) {
  struct Case {
    double level, stored, drive;
  };
  const Case cases[] = {
      {0.0, 1.0, 0.0}, {-3.0, 1.0, 0.0}, {std::exp(2.0), std::exp(2.0), -1.2}, {0.1, 0.1, 1.2}, {1.5, 1.5, -std::log(1.5)},
      {std::nan(""), 1.0, 0.0},
      // Any level above 0 is kept, however high; the drive stays at its bound.
      {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), -1.2},
  };
  for (const Case& c : cases) {
    marketSetClusterLevel(c.level);
    EXPECT_DOUBLE_EQ(marketClusterLevel(), c.stored) << c.level;
    EXPECT_NEAR(marketLevelDrive(), c.drive, 1e-12) << c.level;
  }
}

TEST_F(MarketTest, LowClusterLevelPushesPricesUp) {
  // Hydrogen's reference price sits well inside its band.
  constexpr int H = 0;
  Market base = seededMarket();
  base.prices[H] = marketReferencePrice(H);
  Market low = base;
  marketSetClusterLevel(0.5);
  low.updatePrices();
  marketSetClusterLevel(1.0);
  Market even = base;
  even.updatePrices();
  EXPECT_NEAR(low.prices[H] / even.prices[H], std::exp(0.34 * 0.6 * std::log(2.0)), 1e-9);
}

TEST_F(MarketTest, Queries) {
  Market m = seededMarket();
  EXPECT_EQ(m.coverageYears(-1), 0.0);
  EXPECT_EQ(m.coverageYears(static_cast<int>(m.stock.size())), 0.0);
  const int idle = undemandedElement();
  EXPECT_EQ(m.coverageYears(idle), 999.0);
  EXPECT_NEAR(m.coverageYears(FE), m.stock[FE].amount / m.demandRate[FE], 1e-12);

  Market needs;
  EXPECT_EQ(needs.dominantNeedFunction(), -1);
  needs.needs.assign(10, 0.0);
  EXPECT_EQ(needs.dominantNeedFunction(), -1);
  needs.needs[3] = 5.0;
  needs.needs[7] = 5.0;
  EXPECT_EQ(needs.dominantNeedFunction(), 3);
  needs.needs[8] = 6.0;
  EXPECT_EQ(needs.dominantNeedFunction(), 8);

  EXPECT_EQ(m.serviceCost(-1), 0.0);
  EXPECT_EQ(m.serviceCost(10), 0.0);
  EXPECT_GT(m.serviceCost(2), 0.0);
  EXPECT_EQ(m.fairPrice(-1), 0.0);
  double best = 0.0;
  for (int f = 0; f < 10; ++f) {
    if (econQuality(FE, f) > 0.008) best = std::max(best, econQuality(FE, f) * m.serviceCost(f));
  }
  EXPECT_GT(best, 0.0);
  EXPECT_DOUBLE_EQ(m.fairPrice(FE), best);

  double shares = 0.0;
  for (int e = 0; e < static_cast<int>(m.prices.size()); ++e) shares += m.marketShare(e, 2);
  EXPECT_NEAR(shares, 1.0, 1e-9);
  EXPECT_EQ(m.marketShare(FE, -1), 0.0);
  EXPECT_EQ(m.marketShare(-1, 2), 0.0);
  EXPECT_EQ(Market().marketShare(FE, 2), 0.0);
  EXPECT_EQ(Market().serviceCost(2), 0.0);
}

TEST_F(MarketTest, RescaleAndRestore) {
  Market m = seededMarket("habitat", 1e7, 1.0);
  const Market before = m;
  EXPECT_FALSE(m.rescale(1.04e7, 1.0));
  EXPECT_TRUE(sameMarket(m, before));

  EXPECT_TRUE(m.rescale(2e7, 1.0));
  EXPECT_NEAR(m.scale, 2.0 * before.scale, 1e-9);
  EXPECT_NEAR(m.production[FE], 2.0 * before.production[FE], 1e-12);
  EXPECT_NEAR(m.needs[2], 2.0 * before.needs[2], 1e-9);

  Market zero = before;
  zero.scale = 0.0;
  EXPECT_FALSE(zero.rescale(2e7, 1.0));
  EXPECT_NEAR(zero.scale, 2.0 * before.scale, 1e-9);
  EXPECT_EQ(zero.needs, before.needs);
  EXPECT_FALSE(Market().rescale(1e7, 1.0));

  Market restored = before;
  restored.restoreScale(558000.0);
  EXPECT_EQ(restored.scale, 558000.0);
  EXPECT_EQ(restored.sizeWeight, 1.0);
  restored.restoreScale(0.0);
  restored.restoreScale(-4.0);
  EXPECT_EQ(restored.scale, 558000.0);
}

TEST_F(MarketTest, PricePressureIsOneAtReferencePrices) {
  Market m = seededMarket();
  for (int e = 0; e < static_cast<int>(m.prices.size()); ++e) {
    if (marketReferencePrice(e) > 0.0) m.prices[e] = marketReferencePrice(e);
  }
  EXPECT_NEAR(m.pricePressure(), 1.0, 1e-12);
  for (double& p : m.prices) p *= 2.0;
  EXPECT_NEAR(m.pricePressure(), 2.0, 1e-12);
}

}  // namespace

// The market's two-lane helpers give, lane by lane, what the plain
// operations give: std::max and std::min with their own answer for a NaN
// and for +0 against -0, masks that choose, and a square root.
TEST(MarketLanes, TwoLanesAgreeWithThePlainOperations) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double as[] = {1.5, -2.0, 0.0, -0.0, nan, 3.0, nan, 7.25};
  const double bs[] = {-1.0, 4.0, -0.0, 0.0, 2.0, nan, nan, 7.25};
  for (size_t i = 0; i + 2 <= std::size(as); i += 2) {
    const lanes::Two a = lanes::load<lanes::Two>(as + i);
    const lanes::Two b = lanes::load<lanes::Two>(bs + i);
    double got[2];
    lanes::store(got, lanes::maxOf(a, b));
    for (int lane = 0; lane < 2; ++lane) {
      const double want = lanes::maxOf(as[i + lane], bs[i + lane]);
      EXPECT_EQ(std::memcmp(&got[lane], &want, sizeof want), 0) << "max at " << i + lane;
    }
    lanes::store(got, lanes::minOf(a, b));
    for (int lane = 0; lane < 2; ++lane) {
      const double want = lanes::minOf(as[i + lane], bs[i + lane]);
      EXPECT_EQ(std::memcmp(&got[lane], &want, sizeof want), 0) << "min at " << i + lane;
    }
    lanes::store(got, lanes::pick(lanes::lessThan(a, b), a, b));
    for (int lane = 0; lane < 2; ++lane) {
      const double want = lanes::pick(lanes::lessThan(as[i + lane], bs[i + lane]), as[i + lane], bs[i + lane]);
      EXPECT_EQ(std::memcmp(&got[lane], &want, sizeof want), 0) << "pick at " << i + lane;
    }
  }
  double roots[2];
  lanes::store(roots, lanes::rootOf(lanes::Two{2.0, 0.25}));
  EXPECT_EQ(roots[0], std::sqrt(2.0));
  EXPECT_EQ(roots[1], 0.5);
  double clamped[2];
  lanes::store(clamped, lanes::clampOf(lanes::Two{-3.0, 0.5}, -1.0, 1.0));
  EXPECT_EQ(clamped[0], -1.0);
  EXPECT_EQ(clamped[1], 0.5);
  EXPECT_EQ(lanes::clampOf(4.0, -1.0, 1.0), 1.0);
  // A mask's lanes as bits: bit 0 for lane 0, bit 1 for lane 1.
  const struct {
    bool lane0, lane1;
    int bits;
  } masks[] = {{false, false, 0}, {true, false, 1}, {false, true, 2}, {true, true, 3}};
  for (const auto& m : masks) EXPECT_EQ(lanes::laneBits(lanes::laneMask(m.lane0, m.lane1)), m.bits);
}

// The four-lane helpers: lowering to the smaller lane by lane gives
// std::min's answer for a NaN and for +0 against -0, a mask keeps a lane
// whole or leaves +0, a four-lane value goes to two pairs and back, square
// roots are taken in place, and a mask's lanes read as bits.
TEST(MarketLanes, FourLanesAgreeWithThePlainOperations) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double as[] = {1.5, -2.0, 0.0, -0.0, nan, 3.0, nan, 7.25};
  const double bs[] = {-1.0, 4.0, -0.0, 0.0, 2.0, nan, nan, 7.25};
  for (size_t i = 0; i + 4 <= std::size(as); i += 4) {
    lanes::Four low, b;
    lanes::loadHalves(low, as + i, as + i + 2);
    lanes::loadInto(b, bs + i);
    lanes::lowerTo(low, b);
    double got[4];
    lanes::store(got, low);
    for (int lane = 0; lane < 4; ++lane) {
      const double want = std::min(as[i + lane], bs[i + lane]);
      EXPECT_EQ(std::memcmp(&got[lane], &want, sizeof want), 0) << "min at " << i + lane;
    }
  }
  lanes::Four v{-1.5, -0.0, -0.0, nan};
  lanes::keepWhere(v, reinterpret_cast<lanes::Four>(lanes::FourMask{0, -1, 0, -1}));
  double kept[4];
  lanes::store(kept, v);
  const double keptWant[3] = {0.0, -0.0, 0.0};
  for (int lane = 0; lane < 3; ++lane) {
    EXPECT_EQ(std::memcmp(&kept[lane], &keptWant[lane], sizeof(double)), 0) << "kept at " << lane;
  }
  EXPECT_TRUE(std::isnan(kept[3]));
  lanes::Two lo, hi;
  lanes::splitHalves(lanes::Four{1.0, 2.0, 3.0, 4.0}, lo, hi);
  lanes::Four joined;
  lanes::joinHalves(joined, hi, lo);
  double halves[4], back[4];
  lanes::store(halves, joined);
  lanes::storeHalves(back + 2, back, joined);
  const double halvesWant[4] = {3.0, 4.0, 1.0, 2.0};
  const double backWant[4] = {1.0, 2.0, 3.0, 4.0};
  for (int lane = 0; lane < 4; ++lane) {
    EXPECT_EQ(halves[lane], halvesWant[lane]);
    EXPECT_EQ(back[lane], backWant[lane]);
  }
  // Square roots in place, four lanes and one.
  lanes::Four roots{2.0, 0.25, 0.0, 9.0};
  lanes::rootIn(roots);
  double root = 2.0;
  lanes::rootIn(root);
  const double rootsWant[4] = {std::sqrt(2.0), 0.5, 0.0, 3.0};
  for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(roots[lane], rootsWant[lane]);
  EXPECT_EQ(root, std::sqrt(2.0));
  // A comparison's lanes as bits, bit i for lane i: a NaN compares false.
  const lanes::Four x{1.0, nan, -0.0, 5.0};
  EXPECT_EQ(lanes::laneBits(x <= 0.0), 4);
  EXPECT_EQ(lanes::laneBits(0.0 <= x), 13);
  EXPECT_EQ(lanes::laneBits(x < 10.0), 13);
  EXPECT_EQ(lanes::laneBits(x > 10.0), 0);
  EXPECT_EQ(lanes::laneBits(x == x || x != x), 15);
}
