// World setup of a standard 8192-star cluster, whole and phase by phase:
// cluster generation, market seeding, the route cache, the factions' first
// knowledge and the computer fleets.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/standard_world.h"
#include "game/game.h"

namespace {

constexpr unsigned long long STARS = 8192;

void BM_SetupWhole(benchmark::State& state) {
  for (auto _ : state) {
    auto g = std::make_unique<Game>();
    g->seed = 42;
    g->init(STARS);
    benchmark::DoNotOptimize(g->agents.size());
  }
}
BENCHMARK(BM_SetupWhole)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SetupCluster(benchmark::State& state) {
  for (auto _ : state) {
    Cluster c;
    c.generate(STARS, 42);
    benchmark::DoNotOptimize(c.radius);
  }
}
BENCHMARK(BM_SetupCluster)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SetupMarkets(benchmark::State& state) {
  Game g;
  g.cluster.generate(STARS, 42);
  for (auto _ : state) {
    g.markets.assign(STARS, Market());
    g.seedMarkets();
    benchmark::DoNotOptimize(g.markets.back().meanServiceCost);
  }
}
BENCHMARK(BM_SetupMarkets)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SetupRouteCache(benchmark::State& state) {
  Game g;
  g.cluster.generate(STARS, 42);
  for (auto _ : state) {
    g.routeNextHop.clear();
    g.routeCacheStars = 0;
    g.rebuildRouteCache();
    benchmark::DoNotOptimize(g.routeNextHop.data());
  }
}
BENCHMARK(BM_SetupRouteCache)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SetupKnowledge(benchmark::State& state) {
  Game& g = standardWorld();
  const int start = g.agents[g.playerAgent].star;
  for (auto _ : state) {
    state.PauseTiming();
    g.factionStarKnowledge.clear();
    g.factionMarketKnowledge.clear();
    g.knownPrices.clear();
    g.knownSupply.clear();
    g.knownDemand.clear();
    state.ResumeTiming();
    g.seedInitialKnowledge(start);
    benchmark::DoNotOptimize(g.factionStarKnowledge.data());
  }
}
BENCHMARK(BM_SetupKnowledge)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SetupFleets(benchmark::State& state) {
  Game& g = standardWorld();
  for (auto _ : state) {
    state.PauseTiming();
    g.agents.erase(g.agents.begin() + 1, g.agents.end());  // the player's hull stays
    for (int f = 0; f < static_cast<int>(g.factions.size()); ++f) {
      if (f != g.playerFaction) g.factions[f].fleets.clear();
    }
    state.ResumeTiming();
    g.createInitialFleets();
    benchmark::DoNotOptimize(g.agents.size());
  }
}
BENCHMARK(BM_SetupFleets)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
