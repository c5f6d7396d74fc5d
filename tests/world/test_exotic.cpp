#include "world/exotic.h"

#include <gtest/gtest.h>

#include "world/cluster.h"

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

TEST(ExoticCatalogue, Rows) {
  struct Row { const char* code; const char* name; double price; double mass; const char* description; };
  const Row rows[] = {
      {"AM", "ANTIMATTER", 240000, 0.02, "ANNIHILATION CATALYST - MIXES INTO THE BUNKER"},
      {"NM", "NEUTRONIUM", 95000, 4.0, "DEGENERATE MATTER - THE DENSEST ARMOUR THERE IS"},
      {"QC", "CONDENSATE", 420000, 0.35, "COHERENT SUBSTRATE - THE BODY OF A CHROMOCORE"},
  };
  const auto& defs = exoticDefs();
  ASSERT_EQ(defs.size(), 3u);
  for (std::size_t k = 0; k < defs.size(); ++k) {
    EXPECT_EQ(defs[k].code, rows[k].code);
    EXPECT_EQ(defs[k].name, rows[k].name);
    EXPECT_EQ(defs[k].basePrice, rows[k].price);
    EXPECT_EQ(defs[k].unitMass, rows[k].mass);
    EXPECT_EQ(defs[k].description, rows[k].description);
  }
  EXPECT_EQ(static_cast<int>(ExoticKind::Condensate), 2);
  const ExoticStock fresh;
  EXPECT_EQ(fresh.star, -1);
  EXPECT_EQ(fresh.stock[0] + fresh.stock[1] + fresh.stock[2], 0.0);
}

TEST(ExoticCatalogue, PriceFactor) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case { double stock; double target; double expected; };
  const Case cases[] = {
      {100, 100, 1.0},
      {600, 100, std::pow(6.0, -0.55)},   // about 0.373
      {6000, 100, std::pow(6.0, -0.55)},  // capped at six times the target
      {2, 100, std::pow(0.02, -0.55)},    // exactly 2%: the power law, 8.6, clamped to 4
      {1.9, 100, 4.0},
      {0, 100, 4.0},
      {-50, 100, 4.0},
      {50, 100, std::pow(0.5, -0.55)},
      {100, 0, 0.0},
      {100, -5, 0.0},
      {100, nan, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(exoticPriceFactor(c.stock, c.target), std::min(c.expected, 4.0), 1e-12) << c.stock << "/" << c.target;
  }
  EXPECT_NEAR(exoticPriceFactor(600, 100), 0.373, 5e-4);
}

namespace {

ClusterStar makeStar(StarKind kind, double industry, double population, double defense, double mass = 1.0,
                     double luminosity = 1.0, double qc = 0.5) {
  ClusterStar s(0.0, 0.0, 0.0, "Test-1");
  s.kind = static_cast<decltype(s.kind)>(kind);
  s.industry = industry;
  s.population = population;
  s.defense = defense;
  s.mass = mass;
  s.luminosity = luminosity;
  s.qcSourceFactor = qc;
  return s;
}

constexpr int AM = 0, NM = 1, QC = 2;

}  // namespace

TEST(ExoticMarkets, SourcesBelongToStellarTypes) {
  // A G-class main-sequence star never produces neutronium or condensate.
  const ClusterStar g = makeStar(StarKind::MainSequence, 2.6, 5e8, 60.0);
  EXPECT_EQ(exoticSourceStrength(g, NM), 0.0);
  EXPECT_EQ(exoticSourceStrength(g, QC), 0.0);
  // ... but a busy, heavily defended one still consumes enough neutronium for a market.
  EXPECT_NEAR(exoticSinkStrength(g, NM), 2.0 * 60.35 * 0.08, 1e-12);
  EXPECT_NEAR(exoticTargetStock(g, NM), 45.0 + 90.0 * 2.0 * 60.35 * 0.08, 1e-9);
  const ClusterStar quiet = makeStar(StarKind::MainSequence, 2.6, 5e8, 5.0);
  EXPECT_LT(exoticSinkStrength(quiet, NM), 4.2);
  EXPECT_EQ(exoticTargetStock(quiet, NM), 0.0);

  struct Case { const char* what; ClusterStar star; int k; double source; };
  const Case cases[] = {
      {"neutron star of mass 2", makeStar(StarKind::NeutronStar, 1.0, 0, 1, 2.0), NM, 3.4},
      {"black hole of mass 10", makeStar(StarKind::BlackHole, 1.0, 0, 1, 10.0), NM, 0.12 * 10 + 1.1},
      {"black hole of mass 40", makeStar(StarKind::BlackHole, 1.0, 0, 1, 40.0), NM, 0.12 * 15 + 1.1},
      {"white dwarf", makeStar(StarKind::WhiteDwarf, 1.44, 0, 1, 0.6, 0.01, 0.55), QC, 1.2 * 1.0 * 1.5},
      {"white dwarf, idle", makeStar(StarKind::WhiteDwarf, 0.0, 0, 1, 0.6, 0.01, 0.55), QC,
       std::sqrt(0.1) * 1.5},
      {"giant has no neutronium", makeStar(StarKind::Giant, 1.0, 0, 1, 20.0), NM, 0.0},
      {"antimatter, bright industrial", makeStar(StarKind::MainSequence, 2.35, 1e8, 1, 1.0, 16.0), AM,
       2.0 * 1.0 * 1.0},
      {"antimatter, industry at the edge", makeStar(StarKind::MainSequence, 1.35, 1e8, 1, 1.0, 16.0), AM, 0.0},
      {"antimatter, too dim", makeStar(StarKind::MainSequence, 2.35, 1e8, 1, 1.0, 0.5), AM, 0.0},
      {"antimatter, no population", makeStar(StarKind::MainSequence, 2.35, -5.0, 1, 1.0, 1.0), AM,
       std::pow(0.02, 0.3)},
  };
  for (const Case& c : cases) EXPECT_NEAR(exoticSourceStrength(c.star, c.k), c.source, 1e-12) << c.what;

  const ClusterStar ns = cases[0].star;
  EXPECT_GE(exoticTargetStock(ns, NM), 45.0 + 640.0 * 3.4);
  EXPECT_NEAR(exoticTargetStock(ns, NM), 45.0 + 640.0 * 3.4 + 90.0 * exoticSinkStrength(ns, NM), 1e-9);
  EXPECT_TRUE(exoticStarHasMarket(ns));
  EXPECT_FALSE(exoticStarHasMarket(makeStar(StarKind::MainSequence, 0.4, 1e6, 1.0)));
  EXPECT_EQ(exoticTargetStock(ns, ExoticKind::Neutronium), exoticTargetStock(ns, NM));
}

TEST(ExoticMarkets, SinkStrengths) {
  const ClusterStar s = makeStar(StarKind::MainSequence, 2.0, 4e8, 3.0);
  EXPECT_NEAR(exoticSinkStrength(s, AM), 1.5 * std::pow(4.0, 0.35), 1e-12);
  EXPECT_NEAR(exoticSinkStrength(s, NM), 1.4 * 3.35 * 0.08, 1e-12);
  EXPECT_NEAR(exoticSinkStrength(s, QC), 1.3 * std::pow(4.0, 0.45), 1e-12);
  const ClusterStar empty = makeStar(StarKind::MainSequence, 2.0, 0.0, 3.0);
  EXPECT_NEAR(exoticSinkStrength(empty, AM), 1.5 * std::pow(0.02, 0.35), 1e-12);
  const ClusterStar idle = makeStar(StarKind::MainSequence, 0.3, 4e8, 3.0);
  for (int k : {AM, NM, QC}) EXPECT_EQ(exoticSinkStrength(idle, k), 0.0);
}

TEST(ExoticMarkets, UnitPriceFollowsStock) {
  const ClusterStar ns = makeStar(StarKind::NeutronStar, 1.5, 2e8, 4.0, 2.0);
  const double source = exoticSourceStrength(ns, NM);
  const double sink = exoticSinkStrength(ns, NM);
  const double T = exoticTargetStock(ns, NM);
  const double base = 95000.0 * (0.34 + 2.6 * sink / (source + sink + 0.3));
  struct Case { double ratio; double factor; };
  const Case cases[] = {{1.0, 1.0}, {6.0, std::pow(6.0, -0.55)}, {60.0, std::pow(6.0, -0.55)},
                        {0.02 * 0.99, 4.0}, {0.0, 4.0}, {0.5, std::pow(0.5, -0.55)}};
  for (const Case& c : cases) {
    EXPECT_NEAR(exoticPriceAt(ns, NM, c.ratio * T, 1.0), c.factor * base, 1e-9 * base) << c.ratio;
  }
  // The price scale multiplies; a scale that is not a positive finite number counts as 1.
  const double atTarget = exoticPriceAt(ns, NM, T, 1.0);
  EXPECT_NEAR(exoticPriceAt(ns, NM, T, 2.5), 2.5 * atTarget, 1e-9 * atTarget);
  for (double bad : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(exoticPriceAt(ns, NM, T, bad), atTarget) << bad;
  }
  // No market, or a kind outside the table: no price.
  EXPECT_EQ(exoticPriceAt(ns, QC, 10.0, 1.0), 0.0);
  EXPECT_EQ(exoticPriceAt(ns, -1, T, 1.0), 0.0);
  EXPECT_EQ(exoticPriceAt(ns, 3, T, 1.0), 0.0);
  EXPECT_EQ(exoticTargetStock(ns, 3), 0.0);
  EXPECT_EQ(exoticSourceStrength(ns, -1), 0.0);
  EXPECT_EQ(exoticSinkStrength(ns, 7), 0.0);
}

TEST(ExoticMarkets, ExecutionPriceInSlices) {
  const ClusterStar ns = makeStar(StarKind::NeutronStar, 1.5, 2e8, 4.0, 2.0);
  const double T = exoticTargetStock(ns, NM);
  const double atT = exoticPriceAt(ns, NM, T, 1.0);
  // Selling into a market already at six times its target: every slice at the 6 T price.
  const double full = 6.0 * T;
  EXPECT_NEAR(exoticExecutionPrice(ns, NM, full, 1.0, 500.0, true), exoticPriceAt(ns, NM, full, 1.0), 1e-9 * atT);
  EXPECT_EQ(exoticStockAfterTrade(ns, NM, full, 500.0), full);
  // Buying from an empty market: every slice at the floor price (factor 4).
  EXPECT_NEAR(exoticExecutionPrice(ns, NM, 0.0, 1.0, 50.0, false), 4.0 * atT, 1e-9 * atT);
  // Buying drains the stock and costs more than the opening price; selling the reverse.
  const double buy = exoticExecutionPrice(ns, NM, T, 1.0, 0.5 * T, false);
  const double sell = exoticExecutionPrice(ns, NM, T, 1.0, 0.5 * T, true);
  EXPECT_GT(buy, atT);
  EXPECT_LT(sell, atT);
  // Mean of the 12 slice prices, each taken half a slice into its slice.
  const double q = 0.5 * T, slice = q / 12.0;
  double sum = 0.0;
  for (int i = 0; i < 12; ++i) sum += exoticPriceAt(ns, NM, T - (i + 0.5) * slice, 1.0);
  EXPECT_NEAR(buy, sum / 12.0, 1e-9 * atT);
  // A tiny trade costs the unit price.
  EXPECT_NEAR(exoticExecutionPrice(ns, NM, T, 1.0, 1e-6, false), atT, 1e-6 * atT);
  // Nothing to trade, no market, bad kind: 0.
  struct Zero { const char* what; int k; double quantity; };
  for (const Zero& z : {Zero{"zero", NM, 0.0}, Zero{"negative", NM, -5.0}, Zero{"no market", QC, 5.0},
                        Zero{"bad kind", 3, 5.0}, Zero{"NaN", NM, std::numeric_limits<double>::quiet_NaN()}}) {
    EXPECT_EQ(exoticExecutionPrice(ns, z.k, T, 1.0, z.quantity, true), 0.0) << z.what;
  }
  EXPECT_NEAR(exoticExecutionPrice(ns, NM, T, 2.0, 100.0, true), 2.0 * exoticExecutionPrice(ns, NM, T, 1.0, 100.0, true),
              1e-9 * atT);
}

TEST(ExoticMarkets, StockAfterTradeAndDrift) {
  const ClusterStar ns = makeStar(StarKind::NeutronStar, 1.5, 2e8, 4.0, 2.0);
  const double T = exoticTargetStock(ns, NM);
  struct Trade { double stock; double delta; double expected; };
  const Trade trades[] = {{T, 10.0, T + 10.0}, {T, -2.0 * T, 0.02 * T}, {T, 10.0 * T, 6.0 * T}, {0.0, 0.0, 0.02 * T}};
  for (const Trade& t : trades) EXPECT_NEAR(exoticStockAfterTrade(ns, NM, t.stock, t.delta), t.expected, 1e-9 * T);
  // No market or a bad kind: the stock is left as it is, even outside the bounds.
  EXPECT_EQ(exoticStockAfterTrade(ns, QC, 7.0, -100.0), 7.0);
  EXPECT_EQ(exoticStockAfterTrade(ns, 5, 7.0, 3.0), 7.0);

  // One time constant closes 1 - 1/e of the gap: 100 would reach about 63.2.
  EXPECT_NEAR(exoticRelaxStock(ns, NM, 0.0, 260.0) / T, 1.0 - std::exp(-1.0), 1e-12);
  EXPECT_NEAR(exoticRelaxStock(ns, NM, 3.0 * T, 260.0 * 2.0), T + 2.0 * T * std::exp(-2.0), 1e-9 * T);
  EXPECT_EQ(exoticRelaxStock(ns, NM, 5.0, 0.0), 5.0);
  EXPECT_EQ(exoticRelaxStock(ns, NM, 5.0, -10.0), 5.0);
  EXPECT_EQ(exoticRelaxStock(ns, QC, 5.0, 100.0), 5.0);
  EXPECT_EQ(exoticRelaxStock(ns, -1, 5.0, 100.0), 5.0);
  EXPECT_EQ(exoticRelaxStock(ns, ExoticKind::Neutronium, 0.0, 260.0), exoticRelaxStock(ns, NM, 0.0, 260.0));
}

// A star's defence and industry at the largest figures a file holds take
// the neutronium sink to (10^6 - 0.6) x (0.35 + 10^50) x 0.08, some 8 x
// 10^54, and its target 90 times that: the target, a trade's stock and the
// stock drawn back toward the target all stop at the largest stock a save
// keeps, 10^50, while a star of ordinary figures keeps its own.
TEST(ExoticMarkets, TargetsAndStocksStopAtTheLargestStockASaveKeeps) {
  const ClusterStar fortress = makeStar(StarKind::NeutronStar, 1e6, 2e8, 1e50, 2.0);
  EXPECT_GT(exoticSinkStrength(fortress, NM), 1e54);
  EXPECT_EQ(exoticTargetStock(fortress, NM), 1e50);
  const struct {
    const char* what;
    double stock;
    double delta;
  } trades[] = {{"a sale onto the largest stock", 1e50, 1.0},
                {"a purchase from the largest stock", 1e50, -1.0},
                {"a sale onto an empty record", 0.0, 1e50},
                {"a purchase from an empty record", 0.0, -1.0}};
  for (const auto& t : trades) {
    SCOPED_TRACE(t.what);
    const double after = exoticStockAfterTrade(fortress, NM, t.stock, t.delta);
    EXPECT_LE(after, 1e50);
    EXPECT_GE(after, 2e48);  // never below 2 % of the target
  }
  for (const double stock : {0.0, 1e50}) {
    const double relaxed = exoticRelaxStock(fortress, NM, stock, 1000.0);
    EXPECT_LE(relaxed, 1e50);
    EXPECT_GT(relaxed, 9e49);
  }
  EXPECT_GT(exoticPriceAt(fortress, NM, 1e50, 1.0), 0.0);
  // An ordinary neutron star: 0.9 x 2 + 1.6 = 3.4 of source, a sink of
  // (2.6 - 0.6) x (0.35 + 60) x 0.08 = 9.656, and a target of 45 + 640 x 3.4
  // + 90 x 9.656 = 3090.04.
  const ClusterStar ordinary = makeStar(StarKind::NeutronStar, 2.6, 2e8, 60.0, 2.0);
  EXPECT_NEAR(exoticTargetStock(ordinary, NM), 3090.04, 1e-9);
}

TEST(ExoticMarkets, GeneratedCompactStarsTradeTheirKind) {
  Cluster cluster;
  cluster.generate(3000, 7);
  int compact = 0;
  for (const ClusterStar& s : cluster.stars) {
    if (s.kind == StarKind::NeutronStar || s.kind == StarKind::BlackHole) {
      ++compact;
      EXPECT_GT(exoticTargetStock(s, NM), 45.0 + 640.0 * 1.1);
      EXPECT_TRUE(exoticStarHasMarket(s));
    } else {
      EXPECT_EQ(exoticSourceStrength(s, NM), 0.0);
    }
    if (s.kind == StarKind::WhiteDwarf) {
      EXPECT_GT(exoticTargetStock(s, QC), 45.0);
    } else {
      EXPECT_EQ(exoticSourceStrength(s, QC), 0.0);
    }
  }
  EXPECT_GT(compact, 0);
}

TEST(ExoticCatalogue, ConcurrentFirstUseSeesOneCatalogue) {
  const ClusterStar ns = makeStar(StarKind::NeutronStar, 1.5, 2e8, 4.0, 2.0);
  constexpr int kThreads = 8;
  std::vector<const ExoticDef*> seen(kThreads, nullptr);
  std::vector<double> price(kThreads, -1.0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &ns, &seen, &price] {
      price[static_cast<std::size_t>(t)] = exoticExecutionPrice(ns, NM, 100.0, 1.0, 50.0, false);
      seen[static_cast<std::size_t>(t)] = exoticDefs().data();
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(seen[static_cast<std::size_t>(t)], seen[0]);
    EXPECT_EQ(price[static_cast<std::size_t>(t)], price[0]);
  }
  EXPECT_GT(price[0], 0.0);
}
