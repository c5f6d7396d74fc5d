// Hulls on the standard world of 8192 stars: starting a journey (route plan
// and estimate) for a tuned "Hauler" to stars 1, 10 and 50 hops away, the
// journey start of a computer cargo run with its five cruise trials, and the
// refuel quote the interface asks for every frame.
#include <benchmark/benchmark.h>

#include "bench/standard_world.h"
#include "game/agents_internal.h"
#include "game/game.h"
#include "world/ship.h"

namespace {

void BM_CommandAgentToStar(benchmark::State& state) {
  Game& world = standardWorld();
  const int hops = static_cast<int>(state.range(0));
  const int from = world.agents[world.playerAgent].star;
  const int target = starHopsAway(world, from, hops);
  const Agent hull = tunedHauler(world);
  Game g = world;
  for (auto _ : state) {
    g.agents[g.playerAgent] = hull;
    benchmark::DoNotOptimize(g.commandAgentToStar(g.playerAgent, target));
  }
  state.counters["ly"] = distanceBetween(g, from, target);
  state.counters["route_ly"] = g.routeDistance(from, target);
}
BENCHMARK(BM_CommandAgentToStar)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

// A computer trader with gold aboard: the cruise choice runs its five trials.
void BM_StartJourneyCargoRun(benchmark::State& state) {
  Game& world = standardWorld();
  Game g = world;
  int trader = -1;
  for (int i = 0; i < static_cast<int>(g.agents.size()) && trader < 0; ++i) {
    if (g.agents[i].role == "trader") trader = i;
  }
  Agent base = g.agents[trader];
  base.ship.cargo = {Resource("Au", 10.0)};
  const int target = starHopsAway(g, base.star, 10);
  for (auto _ : state) {
    g.agents[trader] = base;
    benchmark::DoNotOptimize(startJourney(g, g.agents[trader], target));
  }
}
BENCHMARK(BM_StartJourneyCargoRun)->Unit(benchmark::kMicrosecond);

void BM_RefuelQuote(benchmark::State& state) {
  Game& g = standardWorld();
  for (auto _ : state) benchmark::DoNotOptimize(g.agentRefuelQuote(g.playerAgent));
}
BENCHMARK(BM_RefuelQuote)->Unit(benchmark::kMicrosecond);

}  // namespace
