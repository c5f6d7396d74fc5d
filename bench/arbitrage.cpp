// The player's trade advisers on the standard world of 8192 stars, the
// player knowing every market: the arbitrage board of every element (what the
// exchange window builds), the board of one element, and the best run over
// the 128 nearest known markets, the 128 nearest and the 512 nearest at live
// prices.
#include <benchmark/benchmark.h>

#include "bench/standard_world.h"
#include "game/game.h"
#include "world/element.h"

namespace {

// The standard world with the player's hull holding 5000 credits and every
// market known to the player.
Game& advisedWorld() {
  static Game g = [] {
    Game copy = standardWorld();
    copy.agents[copy.playerAgent].credits = 5000.0;
    for (int s = 0; s < copy.starCount(); ++s) copy.observeMarketForFaction(copy.playerFaction, s);
    return copy;
  }();
  return g;
}

void BM_ArbitrageBoardEveryElement(benchmark::State& state) {
  const Game& g = advisedWorld();
  const int star = g.agents[g.playerAgent].star;
  size_t rows = 0;
  for (auto _ : state) {
    const std::vector<ArbitrageDeal> board = g.playerArbitrageBoard(star, 0, -1);
    rows = board.size();
    benchmark::DoNotOptimize(board.data());
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ArbitrageBoardEveryElement)->Unit(benchmark::kMillisecond);

void BM_ArbitrageBoardOneElement(benchmark::State& state) {
  const Game& g = advisedWorld();
  const int star = g.agents[g.playerAgent].star;
  const int fe = elementIndex("Fe");
  size_t rows = 0;
  for (auto _ : state) {
    const std::vector<ArbitrageDeal> board = g.playerArbitrageBoard(star, 0, fe);
    rows = board.size();
    benchmark::DoNotOptimize(board.data());
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ArbitrageBoardOneElement)->Unit(benchmark::kMillisecond);

void BM_BestRun(benchmark::State& state) {
  const Game& g = advisedWorld();
  const int star = g.agents[g.playerAgent].star;
  const int candidates = static_cast<int>(state.range(0));
  const bool knownOnly = state.range(1) != 0;
  int found = 0;
  for (auto _ : state) {
    const BestRun run = g.playerBestRun(star, candidates, knownOnly);
    found = run.found ? 1 : 0;
    benchmark::DoNotOptimize(run);
  }
  state.counters["found"] = found;
}
BENCHMARK(BM_BestRun)->ArgNames({"candidates", "knownOnly"})->Args({128, 1})->Args({128, 0})->Args({512, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
