// The market pass: a share of the markets per tick in turn, each advanced by
// the time since its own last update, with the carry of a fraction between
// ticks and the demand wave written before each update.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "game/game.h"
#include "game/workpool.h"
#include "tests/game/tick_world.h"
#include "world/exotic.h"
#include "world/market.h"

namespace {

// Markets whose clock shows the current time, i.e. updated in the last pass.
int updatedNow(const Game& g) {
  int n = 0;
  for (double clock : g.marketClock) n += clock == g.time ? 1 : 0;
  return n;
}

// A game of `count` empty markets (no stars needed for the pass itself).
Game emptyMarkets(int count) {
  Game g;
  g.markets.assign(static_cast<std::size_t>(count), Market());
  return g;
}

double waveValue(double time, int market, int element) {
  const double phi = 0.03 * time + 73.0 * market + 137.0 * element;
  const double w = std::sin(phi) * std::sin(1.83 * phi);
  return w > 0.0 ? 25.0 * w : 0.0;
}

}  // namespace

TEST(MarketPass, SweepsAboutEightyTwoMarketsPerTickAndTheClusterOncePerYear) {
  Game g = emptyMarkets(8192);
  std::vector<int> timesUpdated(8192, 0);
  int total = 0;
  for (int tick = 0; tick < 100; ++tick) {
    g.time += 0.01;
    g.updateMarkets(0.01);
    const int n = updatedNow(g);
    EXPECT_TRUE(n == 81 || n == 82) << "tick " << tick << " updated " << n;
    for (int m = 0; m < 8192; ++m) timesUpdated[m] += g.marketClock[m] == g.time ? 1 : 0;
    total += n;
    EXPECT_GE(g.marketCarry, 0.0);
    EXPECT_LT(g.marketCarry, 1.0);
  }
  // One game year sweeps the cluster once: every market once, give or take
  // the fraction still in the carry.
  EXPECT_GE(total, 8191);
  EXPECT_LE(total, 8192);
  int twice = 0;
  for (int m = 0; m < 8192; ++m) twice += timesUpdated[m] > 1 ? 1 : 0;
  EXPECT_EQ(twice, 0);
  EXPECT_EQ(g.marketCursor, total % 8192);
}

TEST(MarketPass, ShortTicksAccumulateInTheCarry) {
  Game g = emptyMarkets(10);
  const int expected[] = {0, 0, 0, 1, 0, 0, 1};  // 0.3 a tick: 0.3, 0.6, 0.9, 1.2 ...
  for (int tick = 0; tick < 7; ++tick) {
    g.time += 0.03;
    g.updateMarkets(0.03);
    EXPECT_EQ(updatedNow(g), expected[tick]) << "tick " << tick;
  }
  EXPECT_NEAR(g.marketCarry, 0.1, 1e-12);
  EXPECT_EQ(g.marketCursor, 2);
}

TEST(MarketPass, NoTimeOrNegativeTimeUpdatesNothingAndKeepsTheCarry) {
  for (double dt : {0.0, -0.5, std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()}) {
    Game g = emptyMarkets(10);
    g.time = 5.0;
    g.marketClock.assign(10, 4.0);
    g.marketCursor = 3;
    g.marketCarry = 0.7;
    g.updateMarkets(dt);
    EXPECT_EQ(updatedNow(g), 0) << dt;
    EXPECT_EQ(g.marketCarry, 0.7) << dt;
    EXPECT_EQ(g.marketCursor, 3) << dt;
  }
}

TEST(MarketPass, AWholeSweepKeepsOnlyTheFractionInTheCarry) {
  // 10 markets and a tick of 1.25 years make 12.5 markets due: all ten are
  // updated once and only the half is carried, so the next short tick does
  // not sweep the whole cluster again.
  Game g = emptyMarkets(10);
  g.time = 1.25;
  g.updateMarkets(1.25);
  EXPECT_EQ(updatedNow(g), 10);
  EXPECT_DOUBLE_EQ(g.marketCarry, 0.5);
  EXPECT_EQ(g.marketCursor, 0);
  g.time += 0.01;
  g.updateMarkets(0.01);
  EXPECT_EQ(updatedNow(g), 0);
  EXPECT_NEAR(g.marketCarry, 0.6, 1e-12);
  // The economy report's whole-year ticks on a large cluster stay a sweep a year.
  Game big = emptyMarkets(8192);
  for (int year = 1; year <= 3; ++year) {
    big.time = year;
    big.updateMarkets(1.0);
    EXPECT_EQ(updatedNow(big), 8192);
    EXPECT_EQ(big.marketCarry, 0.0);
  }
}

TEST(MarketPass, ACarryThatIsNoFractionCountsAsZero) {
  for (double carry : {-0.5, 1.0, 7.0, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()}) {
    Game g = emptyMarkets(10);
    g.time = 5.0;
    g.marketClock.assign(10, 4.0);
    g.marketCarry = carry;
    g.updateMarkets(0.15);  // 1.5 due with a zero carry
    EXPECT_EQ(updatedNow(g), 1) << carry;
    EXPECT_DOUBLE_EQ(g.marketCarry, 0.5) << carry;
  }
}

TEST(MarketPass, ResizedClocksRestartAndABadCursorRestartsAtZero) {
  Game g = emptyMarkets(10);
  g.time = 20.0;
  g.marketClock.assign(7, 3.0);  // another world's clocks
  g.marketCursor = 5;
  g.marketCarry = 0.9;
  g.updateMarkets(0.2);
  ASSERT_EQ(g.marketClock.size(), 10u);
  // Clocks rebuilt to time - 1, cursor and carry restarted: 2 markets due.
  EXPECT_EQ(g.marketClock[0], 20.0);
  EXPECT_EQ(g.marketClock[1], 20.0);
  for (int m = 2; m < 10; ++m) EXPECT_EQ(g.marketClock[m], 19.0) << m;
  EXPECT_EQ(g.marketCursor, 2);

  for (int cursor : {-3, 10, 15}) {
    Game h = emptyMarkets(10);
    h.time = 20.0;
    h.marketClock.assign(10, 19.0);
    h.marketCursor = cursor;
    h.updateMarkets(0.1);
    EXPECT_EQ(h.marketClock[0], 20.0) << cursor;
    EXPECT_EQ(h.marketCursor, 1) << cursor;
  }
}

TEST(MarketPass, EachMarketAdvancesByItsOwnElapsedTimeWithItsWave) {
  Game g;
  tickworld::buildMarkets(g, 24, 9001);
  g.time = 30.0;
  // Clocks from 0.5 to 12 years behind; market 5 is not behind at all.
  for (int m = 0; m < 24; ++m) g.marketClock[m] = g.time - 0.5 * (m + 1);
  g.marketClock[5] = g.time;
  const std::vector<Market> before = g.markets;
  g.clusterLevel = 1.3;
  g.updateMarkets(24.0 / 24.0);  // exactly one sweep
  EXPECT_EQ(marketClusterLevel(), 1.3);
  marketSetClusterLevel(1.3);
  for (int m = 0; m < 24; ++m) {
    Market expected = before[m];
    if (m != 5) {
      ASSERT_EQ(g.markets[m].demandWave.size(), expected.demandWave.size());
      for (std::size_t j = 0; j < expected.demandWave.size(); ++j) {
        EXPECT_NEAR(g.markets[m].demandWave[j], waveValue(g.time, m, static_cast<int>(j)), 1e-7);
      }
      expected.demandWave = g.markets[m].demandWave;
      expected.update(0.5 * (m + 1));
    }
    EXPECT_EQ(g.marketClock[m], g.time) << m;
    ASSERT_EQ(g.markets[m].prices.size(), expected.prices.size());
    for (std::size_t e = 0; e < expected.prices.size(); ++e) {
      ASSERT_EQ(g.markets[m].prices[e], expected.prices[e]) << "market " << m << " element " << e;
      ASSERT_EQ(g.markets[m].stock[e].amount, expected.stock[e].amount) << "market " << m << " element " << e;
    }
    EXPECT_EQ(g.markets[m].demandWave, expected.demandWave) << m;
  }
  marketSetClusterLevel(1.0);
}

// The pass shares its markets among the work pool's threads; the markets
// must come out the same to the bit whatever the number of helpers, in a
// full sweep and in partial ones that start mid-cluster.
TEST(MarketPass, HelperThreadsChangeNoBitOfAnyMarket) {
  Game base;
  tickworld::buildMarkets(base, 300, 4242);
  base.time = 7.0;
  for (int m = 0; m < 300; ++m) base.marketClock[m] = base.time - 0.01 * (m % 97 + 1);
  base.clusterLevel = 0.9;
  const auto run = [&base](int helpers) {
    workpool::setHelpers(helpers);
    Game g = base;
    for (double dt : {1.0, 0.37, 0.11, 0.52}) {
      g.time += dt;
      g.updateMarkets(dt);
    }
    workpool::setHelpers(-1);
    return g;
  };
  const Game alone = run(0);
  for (int helpers : {1, 3, -1}) {  // -1: the count chosen job by job
    const Game shared = run(helpers);
    EXPECT_EQ(shared.marketCursor, alone.marketCursor);
    EXPECT_EQ(shared.marketClock, alone.marketClock);
    for (int m = 0; m < 300; ++m) {
      const Market& a = alone.markets[m];
      const Market& b = shared.markets[m];
      ASSERT_EQ(b.prices, a.prices) << "helpers " << helpers << " market " << m;
      ASSERT_EQ(b.demandWave, a.demandWave) << m;
      ASSERT_EQ(b.demandRate, a.demandRate) << m;
      ASSERT_EQ(b.strain, a.strain) << m;
      for (std::size_t e = 0; e < a.stock.size(); ++e) {
        ASSERT_EQ(b.stock[e].amount, a.stock[e].amount) << m << " " << e;
        ASSERT_EQ(b.reserve[e].amount, a.reserve[e].amount) << m << " " << e;
      }
    }
  }
  marketSetClusterLevel(1.0);
}

TEST(MarketPass, TheDemandWaveIsAClosedFormulaBetweenZeroAndTwentyFive) {
  Game g;
  tickworld::buildMarkets(g, 4, 77);
  g.markets[2].demandWave.clear();  // an empty wave is sized to the prices
  // A shorter list among the markets whose waves are carried side by side.
  g.markets[1].prices.resize(41);
  g.markets[1].demandWave.clear();
  g.time = 812.37;
  g.marketClock.assign(4, 800.0);
  g.updateMarkets(1.0);
  int zeros = 0, positive = 0;
  for (int m = 0; m < 4; ++m) {
    const std::vector<double>& wave = g.markets[m].demandWave;
    ASSERT_EQ(wave.size(), g.markets[m].prices.size());
    for (std::size_t j = 0; j < wave.size(); ++j) {
      EXPECT_GE(wave[j], 0.0);
      EXPECT_LE(wave[j], 25.0);
      EXPECT_NEAR(wave[j], waveValue(g.time, m, static_cast<int>(j)), 1e-7);
      (wave[j] == 0.0 ? zeros : positive) += 1;
    }
  }
  EXPECT_GT(zeros, 0);
  EXPECT_GT(positive, 0);
  marketSetClusterLevel(1.0);
}

TEST(MarketPass, TheWaveHoldsItsFormulaForEveryMarketLateInTheGame) {
  // Markets that only have prices: the pass writes their waves, the update
  // itself finds no stock to work on.
  Game g = emptyMarkets(8192);
  for (Market& m : g.markets) m.prices.assign(118, 1.0);
  double worst = 0.0;
  for (double time : {0.5, 4321.0, 99999.99}) {
    g.time = time;
    g.marketClock.assign(8192, time - 1.0);
    g.updateMarkets(1.0);
    for (int m = 0; m < 8192; m += 7) {
      for (int j = 0; j < 118; ++j) {
        worst = std::max(worst, std::fabs(g.markets[m].demandWave[j] - waveValue(time, m, j)));
      }
    }
  }
  EXPECT_LT(worst, 1e-7);
}

TEST(MarketPass, NoMarketsLeavesEverythingAlone) {
  Game g;
  marketSetClusterLevel(1.0);
  g.clusterLevel = 2.0;
  g.marketCarry = 0.4;
  g.updateMarkets(0.01);
  EXPECT_TRUE(g.marketClock.empty());
  EXPECT_EQ(g.marketCarry, 0.4);
  EXPECT_EQ(marketClusterLevel(), 1.0);
}

TEST(ExoticQueries, StockAndPriceAtAStarWithAndWithoutATradingRecord) {
  Game g;
  g.cluster.generate(600, 31337);
  g.clusterLevel = 1.2;
  // A star that trades some kind k, and a kind it does not trade (if any).
  int star = -1, traded = -1, untraded = -1;
  for (int s = 0; s < g.starCount() && (star < 0 || untraded < 0); ++s) {
    if (!exoticStarHasMarket(g.cluster.stars[s])) continue;
    int t = -1, u = -1;
    for (int k = 0; k < EXOTIC_KIND_COUNT; ++k) {
      (exoticTargetStock(g.cluster.stars[s], k) > 0.0 ? t : u) = k;
    }
    if (star < 0 || u >= 0) {
      star = s;
      traded = t;
      untraded = u;
    }
  }
  ASSERT_GE(star, 0) << "no exotic market in the cluster";
  const ClusterStar& s = g.cluster.stars[star];
  EXPECT_TRUE(g.exoticMarketAt(star));
  // No record: the target stock and the price at the target.
  const double target = exoticTargetStock(s, traded);
  EXPECT_EQ(g.exoticStockAt(star, traded), target);
  EXPECT_EQ(g.exoticPriceAt(star, traded), exoticPriceAt(s, traded, target, 1.2));
  EXPECT_GT(g.exoticPriceAt(star, traded), 0.0);
  if (untraded >= 0) {
    EXPECT_EQ(g.exoticStockAt(star, untraded), 0.0);
    EXPECT_EQ(g.exoticPriceAt(star, untraded), 0.0);
  }
  // A record traded 30 years ago relaxes toward the target; the record stays as it was.
  ExoticStock record;
  record.star = star;
  record.stock[traded] = 0.1 * target;
  record.time = 70.0;
  g.exoticStocks.push_back(record);
  ExoticStock later = record;  // a second record for the star is never read
  later.stock[traded] = 5.0 * target;
  g.exoticStocks.push_back(later);
  g.time = 100.0;
  const double relaxed = exoticRelaxStock(s, traded, 0.1 * target, 30.0);
  EXPECT_EQ(g.exoticStockAt(star, traded), relaxed);
  EXPECT_GT(relaxed, 0.1 * target);
  EXPECT_LT(relaxed, target);
  EXPECT_EQ(g.exoticPriceAt(star, traded), exoticPriceAt(s, traded, relaxed, 1.2));
  EXPECT_EQ(g.exoticStocks[0].stock[traded], 0.1 * target);
  EXPECT_EQ(g.exoticStocks[0].time, 70.0);
  // A record from the future relaxes by nothing.
  g.time = 50.0;
  EXPECT_EQ(g.exoticStockAt(star, traded), exoticRelaxStock(s, traded, 0.1 * target, 0.0));
}

TEST(ExoticQueries, BadStarsAndKindsGiveNeutralAnswers) {
  Game g;
  g.cluster.generate(20, 5);
  for (int star : {-1, 20, 1000}) {
    EXPECT_FALSE(g.exoticMarketAt(star));
    EXPECT_EQ(g.exoticStockAt(star, 0), 0.0);
    EXPECT_EQ(g.exoticPriceAt(star, 0), 0.0);
  }
  for (int kind : {-1, 3}) {
    EXPECT_EQ(g.exoticStockAt(0, kind), 0.0);
    EXPECT_EQ(g.exoticPriceAt(0, kind), 0.0);
  }
  // A star without any exotic market reports nothing for every kind.
  for (int s = 0; s < 20; ++s) {
    if (exoticStarHasMarket(g.cluster.stars[s])) continue;
    EXPECT_FALSE(g.exoticMarketAt(s));
    for (int k = 0; k < EXOTIC_KIND_COUNT; ++k) {
      EXPECT_EQ(g.exoticStockAt(s, k), 0.0);
      EXPECT_EQ(g.exoticPriceAt(s, k), 0.0);
    }
  }
}
