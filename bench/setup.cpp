// World setup of a standard 8192-star cluster, whole and phase by phase:
// cluster generation, market seeding, the route cache, the factions' first
// knowledge and the computer fleets. Each figure gives the wall time and the
// processor time of the whole process (wall_s, cpu_s: every thread counted).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/process_clock.h"
#include "bench/standard_world.h"
#include "game/game.h"

namespace {

constexpr unsigned long long STARS = 8192;

// Times each call of `step` on the wall clock and in process CPU, and
// reports the means per call as wall_s and cpu_s.
template <class Step>
void wallAndCpu(benchmark::State& state, Step step) {
  double wall = 0.0, cpu = 0.0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = processCpuSeconds();
    step(state);
    cpu += processCpuSeconds() - c0;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["wall_s"] = wall / n;
  state.counters["cpu_s"] = cpu / n;
}

void BM_SetupWhole(benchmark::State& state) {
  int rows = 0;
  wallAndCpu(state, [&](benchmark::State&) {
    auto g = std::make_unique<Game>();
    g->seed = 42;
    g->init(STARS);
    rows = g->routeTable ? g->routeTable->builtRows() : 0;
    benchmark::DoNotOptimize(g->agents.size());
  });
  // Route rows searched while setting up (of 8192).
  state.counters["route_rows"] = rows;
}
BENCHMARK(BM_SetupWhole)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SetupCluster(benchmark::State& state) {
  wallAndCpu(state, [](benchmark::State&) {
    Cluster c;
    c.generate(STARS, 42);
    benchmark::DoNotOptimize(c.radius);
  });
}
BENCHMARK(BM_SetupCluster)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SetupMarkets(benchmark::State& state) {
  Game g;
  g.cluster.generate(STARS, 42);
  wallAndCpu(state, [&](benchmark::State&) {
    g.markets.assign(STARS, Market());
    g.seedMarkets();
    benchmark::DoNotOptimize(g.markets.back().meanServiceCost);
  });
}
BENCHMARK(BM_SetupMarkets)->Unit(benchmark::kMillisecond)->UseRealTime();

// The route cache as setup makes it: the star graph (the rows are searched
// later, as they are asked for).
void BM_SetupRouteCache(benchmark::State& state) {
  Game g;
  g.cluster.generate(STARS, 42);
  wallAndCpu(state, [&](benchmark::State&) {
    g.routeTable.reset();
    g.rebuildRouteCache();
    benchmark::DoNotOptimize(g.routeTable.get());
  });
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
