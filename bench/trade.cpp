// Trade on the standard world of 8192 stars: one trade plan of a computer
// hauler whose faction knows every market (the costly case: 96 known
// destinations, every affordable element priced), the same with the same
// draws each time (its price rows in the cache), the same where it knows
// only its home region (most draws unknown), and one purchase with the sale
// of the hold that follows it.
#include <benchmark/benchmark.h>

#include <random>

#include "game/agents_internal.h"
#include "bench/standard_world.h"
#include "game/game.h"
#include "world/element.h"

namespace {

// The first computer trader docked at a star, -1 for none.
int dockedTrader(const Game& g) {
  for (int i = 0; i < static_cast<int>(g.agents.size()); ++i) {
    const Agent& a = g.agents[i];
    if (a.role == "trader" && !a.ship.inTransit && g.validStar(a.star)) return i;
  }
  return -1;
}

// Plans of the trader, counting those that find a run. With `sameDraws` every
// plan starts from the same generator state, so it draws the same stars.
void planLoop(benchmark::State& state, const Game& g, int trader, bool sameDraws = false) {
  if (trader < 0) {
    state.SkipWithError("no docked trader");
    return;
  }
  const std::mt19937 start(99);
  std::mt19937 engine = start;
  int plans = 0;
  for (auto _ : state) {
    if (sameDraws) engine = start;
    const TradePlan plan = findBestTrade(g, g.agents[trader], &engine);
    plans += plan.destStar >= 0 ? 1 : 0;
    benchmark::DoNotOptimize(plan);
  }
  state.counters["plans_found"] = benchmark::Counter(plans, benchmark::Counter::kAvgIterations);
}

// The hauler's faction knows every market of the standard world; the
// hauler holds 20000 Cr.
Game& allKnownWorld() {
  static Game g = [] {
    Game copy = standardWorld();
    const int t = dockedTrader(copy);
    const int f = t >= 0 ? copy.agents[t].ship.owner : -1;
    for (int s = 0; s < copy.starCount(); ++s) {
      copy.observeStarForFaction(f, s);
      copy.observeMarketForFaction(f, s);
    }
    if (t >= 0) copy.agents[t].credits = 20000.0;
    return copy;
  }();
  return g;
}

void BM_FindBestTradeAllKnown(benchmark::State& state) {
  const Game& g = allKnownWorld();
  planLoop(state, g, dockedTrader(g));
}
BENCHMARK(BM_FindBestTradeAllKnown)->Unit(benchmark::kMicrosecond);

// The same plan over and over (the same draws each time): the destinations'
// price rows stay in the cache, so this is the planner's own work without
// the waits for memory that dominate the case above.
void BM_FindBestTradeAllKnownSameDraws(benchmark::State& state) {
  const Game& g = allKnownWorld();
  planLoop(state, g, dockedTrader(g), true);
}
BENCHMARK(BM_FindBestTradeAllKnownSameDraws)->Unit(benchmark::kMicrosecond);

void BM_FindBestTradeHomeRegion(benchmark::State& state) {
  const Game& g = standardWorld();
  planLoop(state, g, dockedTrader(g));
}
BENCHMARK(BM_FindBestTradeHomeRegion)->Unit(benchmark::kMicrosecond);

void BM_BuyThenSellHold(benchmark::State& state) {
  static Game g = standardWorld();
  const int trader = dockedTrader(g);
  if (trader < 0) {
    state.SkipWithError("no docked trader");
    return;
  }
  const int fe = elementIndex("Fe");
  for (auto _ : state) {
    g.agents[trader].credits = 5000.0;
    benchmark::DoNotOptimize(g.agentBuyElementAmount(trader, fe, 20.0));
    benchmark::DoNotOptimize(g.agentSellAllCargo(trader));
  }
}
BENCHMARK(BM_BuyThenSellHold)->Unit(benchmark::kMicrosecond);

}  // namespace
