// The drive optimiser on the standard world of 8192 stars: a "Hauler" docked
// at the player's start star searches its 21 x 17 settings for a star 1 and
// 20 or more hops away (the cluster's far side), each setting costed along
// the planned route. With full tanks most settings reach in one straight
// burn; with the tanks a tenth full every setting walks the route hop by hop.
#include <benchmark/benchmark.h>

#include <utility>

#include "bench/standard_world.h"
#include "game/game.h"

namespace {

// Hops along the cached route from one star to another.
int routeHops(const Game& g, int from, int to) {
  int hops = 0;
  for (int at = from; at != to && hops < g.starCount(); ++hops) at = g.routeNextStar(at, to);
  return hops;
}

// The start star and a target exactly `hops` hops from it along the cached
// route: the player's start star when some star lies that far, else the
// first star (in index order) from which one does.
std::pair<int, int> routeOfHops(const Game& g, int hops) {
  const int start = g.agents[g.playerAgent].star;
  for (int from = start; from < g.starCount(); from = from == start ? 0 : from + 1) {
    for (int to = 0; to < g.starCount(); ++to) {
      if (routeHops(g, from, to) == hops) return {from, to};
    }
  }
  return {start, start};
}

void BM_AgentOptimiseForTarget(benchmark::State& state) {
  Game& world = standardWorld();
  const auto [from, target] = routeOfHops(world, static_cast<int>(state.range(0)));
  Agent hull = tunedHauler(world);
  const ClusterStar& s = world.cluster.stars[from];
  hull.star = from;
  hull.ship.x = s.x;
  hull.ship.y = s.y;
  hull.ship.z = s.z;
  const double fill = static_cast<double>(state.range(1)) / 100.0;
  for (Resource& r : hull.ship.fuel) r.amount *= fill;
  for (Resource& r : hull.ship.propellant) r.amount *= fill;
  Game g = world;
  bool found = false;
  for (auto _ : state) {
    g.agents[g.playerAgent] = hull;
    found = g.agentOptimiseForTarget(g.playerAgent, target);
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = found ? 1.0 : 0.0;
  state.counters["ly"] = distanceBetween(g, from, target);
  state.counters["route_ly"] = g.routeDistance(from, target);
  state.counters["route_hops"] = routeHops(g, from, target);
}
BENCHMARK(BM_AgentOptimiseForTarget)
    ->ArgNames({"hops", "fill%"})
    ->Args({1, 100})
    ->Args({20, 100})
    ->Args({1, 10})
    ->Args({20, 10})
    ->Unit(benchmark::kMillisecond);

}  // namespace
