// The resident memory of the game: a seed-42 world of 8192 stars played for
// a century in ticks of 0.01 years (the rows of the route table it asked for
// included), and the same process after three loads in a row of the world
// saved at year 0. Run each figure in a process of its own
// (--benchmark_filter), so that one does not inherit the other's heap.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/resident.h"
#include "bench/saved_worlds.h"
#include "game/game.h"

namespace {

void BM_ResidentAfterACentury(benchmark::State& state) {
  for (auto _ : state) {
    Game g;
    g.seed = 42;
    g.init(8192);
    const double built = residentMiB();
    for (int t = 0; t < 10000; ++t) g.update(0.01);
    state.counters["built_MiB"] = built;
    state.counters["century_MiB"] = residentMiB();
    state.counters["route_rows"] = g.routeTable ? g.routeTable->builtRows() : 0;
  }
}
BENCHMARK(BM_ResidentAfterACentury)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ResidentAfterThreeLoads(benchmark::State& state) {
  const std::string path = savedWorldOfYear(0);
  for (auto _ : state) {
    Game g;
    for (int i = 1; i <= 3; ++i) {
      if (!g.loadFromFile(path)) {
        state.SkipWithError("no saved world");
        return;
      }
      state.counters["load" + std::to_string(i) + "_MiB"] = residentMiB();
    }
  }
}
BENCHMARK(BM_ResidentAfterThreeLoads)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
