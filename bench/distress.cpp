// The distress pass on the standard world of 8192 stars grown to 1280 hulls,
// 50 of them adrift with dry tanks and calls 30 years old (so that every hull
// within 30 light years has heard them): one pass choosing a responder for
// every call (the state is restored, untimed, before each pass), and one that
// only confirms the responders already flying.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/standard_world.h"
#include "game/agents_internal.h"
#include "game/game.h"

namespace {

Game& distressWorld() {
  static Game g = [] {
    Game w = standardWorld();
    w.factions[w.clearingHouse].treasury = 1e7;
    for (int i = 0; static_cast<int>(w.agents.size()) < 1280; ++i) {
      Agent copy = w.agents[static_cast<size_t>(i % static_cast<int>(w.agents.size()))];
      if (copy.playerSide) continue;
      w.agents.push_back(copy);
    }
    w.time += 30.0;
    int adrift = 0;
    for (int i = 0; i < static_cast<int>(w.agents.size()) && adrift < 50; i += 23) {
      Agent& a = w.agents[static_cast<size_t>(i)];
      if (a.playerSide || !w.validStar(a.star)) continue;
      a.ship.inTransit = true;
      a.ship.destination = w.typicalHopStar(a.star);
      a.ship.vx = 0.01;
      a.ship.fuel.clear();
      raiseDistress(w, i);
      w.distressBeacons.back().raisedTime = w.time - 30.0;
      ++adrift;
    }
    return w;
  }();
  return g;
}

void BM_DistressPassChoosing(benchmark::State& state) {
  const Game& start = distressWorld();
  int answered = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Copied and destroyed untimed.
    auto g = std::make_unique<Game>(start);
    state.ResumeTiming();
    g->updateDistress(0.25);
    state.PauseTiming();
    answered = 0;
    for (const DistressBeacon& b : g->distressBeacons) answered += b.rescuerAgent >= 0 ? 1 : 0;
    g.reset();
    state.ResumeTiming();
  }
  state.counters["beacons"] = static_cast<double>(start.distressBeacons.size());
  state.counters["answered"] = answered;
  state.counters["agents"] = static_cast<double>(start.agents.size());
}
BENCHMARK(BM_DistressPassChoosing)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_DistressPassKeeping(benchmark::State& state) {
  Game g = distressWorld();
  g.updateDistress(0.25);
  for (auto _ : state) g.updateDistress(0.25);
  state.counters["beacons"] = static_cast<double>(g.distressBeacons.size());
}
BENCHMARK(BM_DistressPassKeeping)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
