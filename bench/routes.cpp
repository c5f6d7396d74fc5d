/*
 * Benchmarks the route cache of a world of 8192 stars: building the neighbour graph, filling the
 * table with 1 to 8 workers, rebuilding the cache in a game, the first search of single rows,
 * rebuilding after game time moves on, next-star lookups, cached route costs and resident memory.
 * Most benchmarks copy one cluster generated once with seed 42, so their figures describe the same
 * stars. routedWorld adds a market per star and a built cache, and pairWithHops walks that cache
 * to pick endpoints by route length.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "bench/per_call_timing.h"
#include "bench/resident.h"
#include "game/game.h"
#include "game/routecost.h"

namespace {

const std::vector<ClusterStar>& stars8192() {
  // A function-local static: the cluster is generated on the first call only, and every later call
  // returns the same vector.
  static const std::vector<ClusterStar> stars = [] {
    Cluster c;
    c.generate(8192, 42);
    return c.stars;
  }();
  return stars;
}

void BM_RouteNeighbourGraph8192(benchmark::State& state) {
  const auto& stars = stars8192();
  for (auto _ : state) {
    auto adjacency = routeBuildGraph(stars);
    benchmark::DoNotOptimize(adjacency.data());
  }
}
BENCHMARK(BM_RouteNeighbourGraph8192)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RouteTable8192(benchmark::State& state) {
  const auto adjacency = routeBuildGraph(stars8192());
  std::vector<uint16_t> table;
  for (auto _ : state) {
    // The table is reused across iterations; state.range(0) is the worker count, one of 1, 2, 4 or
    // 8.
    routeFillTable(adjacency, table, static_cast<unsigned>(state.range(0)));
    benchmark::DoNotOptimize(table.data());
  }
  state.counters["workers"] = static_cast<double>(state.range(0));
}
// Real time is reported because the work runs on several threads, whose time the main thread's CPU
// clock would not show.
BENCHMARK(BM_RouteTable8192)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A new table for the standard stars: the star graph and empty rows.
void BM_RouteRebuild8192(benchmark::State& state) {
  Game g;
  g.cluster.stars = stars8192();
  for (auto _ : state) {
    // Dropping the table makes each rebuild start with no table at all.
    g.routeTable.reset();
    g.rebuildRouteCache();
  }
}
BENCHMARK(BM_RouteRebuild8192)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The first use of one row: its search, on the thread that asks (mean, 99th
// percentile and worst over 400 rows spread over the cluster).
void BM_RouteFirstUseOfARow8192(benchmark::State& state) {
  Game g;
  g.cluster.stars = stars8192();
  g.rebuildRouteCache();
  int next = 0;
  double worst = 0.0;
  timePerCall(state, [&] {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(g.routeTable->row(next));
    worst = std::max(worst, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    // Steps of 20 over 400 iterations reach only rows 0 to 7980, so no row is asked for twice and
    // each call is that row's first search.
    next = (next + 20) % 8192;
  });
  state.counters["worst_us"] = worst;
}
BENCHMARK(BM_RouteFirstUseOfARow8192)->Iterations(400)->Unit(benchmark::kMicrosecond);

void BM_RouteRestamp8192(benchmark::State& state) {
  Game g;
  g.cluster.stars = stars8192();
  g.rebuildRouteCache();
  for (auto _ : state) {
    // The time moves on while the table already exists, unlike the rebuild benchmark, which drops
    // it first.
    g.time += 1000.0;
    g.rebuildRouteCache();
  }
}
BENCHMARK(BM_RouteRestamp8192)->Unit(benchmark::kMicrosecond);

// A world for the lookups and route costs.
Game& routedWorld() {
  static Game g = [] {
    Game w;
    w.cluster.stars = stars8192();
    std::vector<Resource> deposits;
    for (const ElementDefinition& d : elementDefinitions()) deposits.emplace_back(d.symbol, d.abundance);
    Market m;
    m.seed(deposits, {}, "refinery", 2e7, 1.0);
    // Every star gets a copy of the same seeded market.
    w.markets.assign(w.cluster.stars.size(), m);
    w.rebuildRouteCache();
    return w;
  }();
  return g;
}

// A pair of stars whose cached route has about the wanted number of hops.
std::pair<int, int> pairWithHops(const Game& g, int hops) {
  for (int to = 1; to < g.starCount(); ++to) {
    int legs = 0;
    // The walk stops on arrival or once it has gone past the wanted count, so legs equals hops
    // only for a route of exactly that many legs; for hops 1 that is a direct neighbour of star 0.
    for (int cur = 0; cur != to && legs <= hops; ++legs) cur = g.routeNextStar(cur, to);
    if (legs == hops) return {0, to};
  }
  // Falls back to stars 0 and 1 when no route has that length.
  return {0, 1};
}

void BM_RouteNextStar(benchmark::State& state) {
  const Game& g = routedWorld();
  int a = 0;
  for (auto _ : state) {
    a = g.routeNextStar(a, 4000);
    // Starts again from star 0 on arrival, so the walk repeats the route to star 4000.
    if (a == 4000) a = 0;
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_RouteNextStar);

void BM_CachedRouteCostHauler(benchmark::State& state) {
  const Game& g = routedWorld();
  const auto& classes = shipClasses();
  int k = 0;
  for (size_t i = 0; i < classes.size(); ++i) {
    // The last class named Hauler wins; class 0 is used when there is none.
    if (std::strcmp(classes[i].name, "Hauler") == 0) k = static_cast<int>(i);
  }
  Ship ship("Hauler", 0, 0, 0, shipClassMaxSpeed(classes[k]), -1);
  shipApplyClass(ship, classes[k]);
  const auto [from, to] = pairWithHops(g, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const RouteCost c = cachedRouteCost(g, ship, from, to, 1.0, 1.0);
    benchmark::DoNotOptimize(c);
  }
  state.counters["hops"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_CachedRouteCostHauler)->Arg(1)->Arg(10)->Arg(50);

}  // namespace

namespace {

// The resident memory a world of 8192 stars takes: cluster, a seeded market
// per star and the route table with every row searched.
void BM_GameResidentMemory8192(benchmark::State& state) {
  for (auto _ : state) {
    const double before = residentMiB();
    Game g;
    g.cluster.generate(8192, 7);
    for (const ClusterStar& s : g.cluster.stars) {
      Market m;
      m.seed(s.deposits, s.elementWeights, s.role, s.population, s.industry);
      g.markets.push_back(std::move(m));
    }
    const double withMarkets = residentMiB();
    g.rebuildRouteCache();
    g.routeTable->buildAll(0);
    const double withRoutes = residentMiB();
    // Each figure is a difference of resident sizes, so memory the process held before this
    // iteration is not counted.
    state.counters["world_MiB"] = withMarkets - before;
    state.counters["route_table_MiB"] = withRoutes - withMarkets;
    state.counters["total_MiB"] = withRoutes - before;
  }
}
BENCHMARK(BM_GameResidentMemory8192)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
