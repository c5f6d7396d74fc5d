/*
 * Times the market model: the first build of the reference price table, seeding one market from
 * every element's abundance, a one-year update, a price pass alone, and a buy-then-sell round
 * trip. Benchmarks other than the seed one start from the same seeded() market and mutate it
 * across iterations.
 */
#include <benchmark/benchmark.h>

#include "world/element.h"
#include "world/market.h"

namespace {

// Pairs each element definition's symbol with its abundance, in definition order.
std::vector<Resource> abundanceDeposits() {
  std::vector<Resource> deposits;
  for (const ElementDefinition& d : elementDefinitions()) deposits.emplace_back(d.symbol, d.abundance);
  return deposits;
}

Market seeded() {
  Market m;
  // Every element gets weight 1.0 and the role "habitat".
  m.seed(abundanceDeposits(), std::vector<double>(elementCount(), 1.0), "habitat", 5e7, 1.2);
  return m;
}

void BM_MarketReferenceTable(benchmark::State& state) {
  // First use builds the table (18 model markets, 450 updates); later uses are lookups.
  for (auto _ : state) benchmark::DoNotOptimize(marketReferencePrice(25));
}
// With a single iteration, only the table-building first call is timed.
BENCHMARK(BM_MarketReferenceTable)->Iterations(1);

void BM_MarketSeed(benchmark::State& state) {
  // Builds the reference table before timing, so its one-time cost stays out of the seed figure.
  marketReferencePrice(0);
  const std::vector<Resource> deposits = abundanceDeposits();
  const std::vector<double> weights(elementCount(), 1.0);
  for (auto _ : state) {
    Market m;
    m.seed(deposits, weights, "refinery", 5e7, 1.2);
    benchmark::DoNotOptimize(m.prices.data());
  }
}
BENCHMARK(BM_MarketSeed);

void BM_MarketUpdateOneYear(benchmark::State& state) {
  Market m = seeded();
  for (auto _ : state) {
    // Each call advances the same market, so later iterations start from prices earlier years
    // left.
    m.update(1.0);
    benchmark::DoNotOptimize(m.prices.data());
  }
}
BENCHMARK(BM_MarketUpdateOneYear);

void BM_MarketUpdatePrices(benchmark::State& state) {
  Market m = seeded();
  for (auto _ : state) {
    m.updatePrices();
    benchmark::DoNotOptimize(m.prices.data());
  }
}
BENCHMARK(BM_MarketUpdatePrices);

void BM_MarketTrade(benchmark::State& state) {
  Market m = seeded();
  const int fe = 25;
  // The trade size is a tenth of element 25's depth at seeding. It stays fixed while the market
  // changes.
  double q = m.depthOf(fe) * 0.1;
  for (auto _ : state) {
    const double price = m.executionPrice(fe, q, true);
    m.applyTrade(fe, q);
    const double back = m.executionPrice(fe, q, false);
    // The opposite trade follows each buy, so the loop does not pile up one-sided trades.
    m.applyTrade(fe, -q);
    benchmark::DoNotOptimize(price + back);
  }
}
BENCHMARK(BM_MarketTrade);

}  // namespace
