// Local flight: building the scene of every star of the seed-42 world, of its
// slowest star and of deep space; the claim lookups and the bounty payment
// with one claims row per star (8193 rows, the asked star last).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/standard_world.h"
#include "game/game.h"
#include "local/localgen.h"
#include "world/element.h"

namespace {

constexpr int STARS = 8192;

// The star whose scene takes longest, the best of five timings each.
int slowestStar() {
  static const int star = [] {
    const Game& g = standardWorld();
    LocalScene scene;
    int worst = 0;
    double worstTime = 0.0;
    for (int s = 0; s < g.starCount(); ++s) {
      double best = 1e9;
      for (int k = 0; k < 5; ++k) {
        const auto t0 = std::chrono::steady_clock::now();
        buildLocalScene(g, s, scene);
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
      }
      if (best > worstTime) {
        worstTime = best;
        worst = s;
      }
    }
    return worst;
  }();
  return star;
}

void BM_LocalSceneEveryStar(benchmark::State& state) {
  const Game& g = standardWorld();
  LocalScene scene;
  for (auto _ : state) {
    for (int s = 0; s < g.starCount(); ++s) {
      buildLocalScene(g, s, scene);
      benchmark::DoNotOptimize(scene.rocks.data());
    }
  }
  state.counters["per_star"] = benchmark::Counter(static_cast<double>(g.starCount()),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}
BENCHMARK(BM_LocalSceneEveryStar)->Unit(benchmark::kMillisecond);

void BM_LocalSceneSlowestStar(benchmark::State& state) {
  const Game& g = standardWorld();
  const int star = slowestStar();
  LocalScene scene;
  for (auto _ : state) {
    buildLocalScene(g, star, scene);
    benchmark::DoNotOptimize(scene.rocks.data());
  }
  state.counters["star"] = star;
}
BENCHMARK(BM_LocalSceneSlowestStar)->Unit(benchmark::kMicrosecond);

void BM_LocalSceneDeepSpace(benchmark::State& state) {
  const Game& g = standardWorld();
  LocalScene scene;
  for (auto _ : state) {
    buildLocalScene(g, -1, scene);
    benchmark::DoNotOptimize(scene.signals.data());
  }
}
BENCHMARK(BM_LocalSceneDeepSpace)->Unit(benchmark::kMicrosecond);

// A world of 8192 bare stars with a claims row for deep space and for every
// star, the last star's market turning over 1e5 a year and the player paid.
Game& claimsWorld() {
  static std::unique_ptr<Game> world = [] {
    auto g = std::make_unique<Game>();
    g->cluster.stars.resize(STARS);
    g->markets.resize(STARS);
    Market& m = g->markets.back();
    m.prices.assign(elementCount(), 10.0);
    m.production.assign(elementCount(), 100.0);
    g->factions.emplace_back("Clearing House");
    g->clearingHouse = 0;
    g->factions[0].treasury = 1e12;
    g->agents.emplace_back("player", Ship("Hauler", 0, 0, 0, 0.2, -1));
    g->playerAgent = 0;
    for (int s = -1; s < STARS; ++s) {
      LocalClaims row;
      row.star = s;
      g->localClaims.push_back(row);
    }
    return g;
  }();
  return *world;
}

void BM_LocalRadioClaimedLastRow(benchmark::State& state) {
  Game& g = claimsWorld();
  g.markLocalRadioClaimed(STARS - 1, 3);
  for (auto _ : state) benchmark::DoNotOptimize(g.localRadioClaimed(STARS - 1, 3));
  state.counters["rows"] = static_cast<double>(g.localClaims.size());
}
BENCHMARK(BM_LocalRadioClaimedLastRow)->Unit(benchmark::kMicrosecond);

void BM_PayLocalBountyLastRow(benchmark::State& state) {
  Game& g = claimsWorld();
  for (auto _ : state) {
    g.time += 1.0;  // the budget recovers a little between kills
    benchmark::DoNotOptimize(g.payLocalBounty(STARS - 1, 400.0));
  }
  state.counters["rows"] = static_cast<double>(g.localClaims.size());
}
BENCHMARK(BM_PayLocalBountyLastRow)->Unit(benchmark::kMicrosecond);

}  // namespace
