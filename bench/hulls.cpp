// Hulls on the standard world of 8192 stars: starting a journey (route plan
// and estimate) for a tuned "Hauler" to stars 1, 10 and 50 hops away, the
// journey start of a computer cargo run with its five cruise trials, and the
// refuel quote the interface asks for every frame.
#include <benchmark/benchmark.h>

#include <cstring>

#include "game/agents_internal.h"
#include "game/game.h"
#include "world/ship.h"

namespace {

Game& standardWorld() {
  static Game world = [] {
    Game g;
    g.seed = 42;
    g.init(8192);
    return g;
  }();
  return world;
}

// A star about `hops` hops from `from` along the cached route toward the
// farthest star; `from` itself when the route is shorter.
int starHopsAway(const Game& g, int from, int hops) {
  int far = from;
  double best = -1.0;
  for (int i = 0; i < g.starCount(); ++i) {
    const double d = distanceBetween(g, from, i);
    if (d > best) {
      best = d;
      far = i;
    }
  }
  int at = from;
  for (int h = 0; h < hops && at != far; ++h) at = g.routeNextStar(at, far);
  return at;
}

// The player's hull as a tuned "Hauler" with full tanks at its start star.
Agent tunedHauler(const Game& g) {
  Agent hull = g.agents[g.playerAgent];
  for (const ShipClass& k : shipClasses()) {
    if (std::strcmp(k.name, "Hauler") == 0) shipApplyClass(hull.ship, k);
  }
  shipEmergencyPrime(hull.ship, 1.0);
  hull.credits = 1e9;
  return hull;
}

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
