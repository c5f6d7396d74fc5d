// Market events and strategic mining on a standard world of 8192 stars, per
// tick of 0.01 game years: the event pass with six events running, the
// mining pass with mining on (a batch every 15 ticks) and off, and the whole
// tick with both at work.
#include <benchmark/benchmark.h>

#include "bench/per_call_timing.h"
#include "game/game.h"

namespace {

// A standard world settled for one game year, with six market events running
// (ending no sooner than 6 years on) and the player mining at its star with a
// hold that never fills.
Game buildWorld() {
  Game g;
  g.seed = 42;
  g.init(8192);
  for (int i = 0; i < 100; ++i) g.update(0.01);
  while (g.marketEvents.size() < 6) g.spawnMarketEvent();
  g.agents[g.playerAgent].ship.cargoCapacity = 1e9;
  g.playerToggleMining();
  return g;
}

const Game& standardWorld() {
  static const Game world = buildWorld();
  return world;
}

// 600 ticks: six years, so the six events run throughout.
void BM_MarketEventPass8192(benchmark::State& state) {
  Game g = standardWorld();
  timePerCall(state, [&] {
    g.time += 0.01;
    g.updateMarketEvents(0.01);
  });
  state.counters["events"] = static_cast<double>(g.marketEvents.size());
}
BENCHMARK(BM_MarketEventPass8192)->Iterations(600);

void BM_MiningPass8192(benchmark::State& state) {
  Game g = standardWorld();
  timePerCall(state, [&] {
    g.time += 0.01;
    g.updateMining(0.01);
  });
  state.counters["mining"] = g.miningActive ? 1.0 : 0.0;
}
BENCHMARK(BM_MiningPass8192)->Iterations(3000);

void BM_MiningPassOff8192(benchmark::State& state) {
  Game g = standardWorld();
  g.playerToggleMining();
  timePerCall(state, [&] {
    g.time += 0.01;
    g.updateMining(0.01);
  });
}
BENCHMARK(BM_MiningPassOff8192)->Iterations(3000);

void BM_TickWithEventsAndMining8192(benchmark::State& state) {
  Game g = standardWorld();
  timePerCall(state, [&] { g.update(0.01); });
  state.counters["events"] = static_cast<double>(g.marketEvents.size());
  state.counters["mining"] = g.miningActive ? 1.0 : 0.0;
}
BENCHMARK(BM_TickWithEventsAndMining8192)->Iterations(3000);

}  // namespace
