// The simulation tick on a full world, per tick and per pass: the mean and
// the 99th percentile of a tick of 0.01 game years, the market pass alone,
// and the colony pass with 2,000 colonies.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "game/game.h"
#include "world/market.h"

namespace {

// A world built by hand the way world setup starts one: the generated
// cluster, one seeded market per star, the route cache, a few powers holding
// stars with colonies, and the player's hull.
Game buildWorld(int stars, int colonyCount) {
  Game g;
  g.seed = 42;
  g.cluster.generate(static_cast<uint64_t>(stars), g.seed);
  marketSetClusterLevel(1.0);
  g.markets.assign(g.cluster.stars.size(), Market());
  for (std::size_t i = 0; i < g.cluster.stars.size(); ++i) {
    const ClusterStar& s = g.cluster.stars[i];
    g.markets[i].seed(s.deposits, s.elementWeights, s.role, s.population, s.industry);
  }
  g.marketClock.assign(g.markets.size(), -1.0);
  g.rebuildRouteCache();
  for (int f = 0; f < 15; ++f) g.factions.emplace_back("Power " + std::to_string(f));
  g.factions.emplace_back("Clearing House");
  g.factions.emplace_back("Player Freehold");
  g.clearingHouse = 15;
  g.playerFaction = 16;
  const int n = g.starCount();
  for (int c = 0; c < colonyCount && c < n; ++c) {
    const int star = static_cast<int>((static_cast<int64_t>(c) * 7919) % n);
    const int owner = c % 17 == 15 ? 16 : c % 17;
    ClusterStar& s = g.cluster.stars[star];
    if (s.owner >= 0) continue;
    s.owner = owner;
    g.factions[owner].controlled.push_back(star);
    const double people = std::max(120.0, 0.16 * s.population);
    g.colonies.emplace_back(s.name + "_Charter", static_cast<uint64_t>(people), s.role, star, owner,
                            std::max(0.55, 0.72 * s.industry));
  }
  const ClusterStar& home = g.cluster.stars[g.factions[16].controlled.empty() ? 0 : g.factions[16].controlled[0]];
  Agent player("player", Ship("Hauler", home.x, home.y, home.z, 0.3, 16));
  player.star = g.factions[16].controlled.empty() ? 0 : g.factions[16].controlled[0];
  player.credits = 100.0;
  player.playerSide = true;
  g.agents.push_back(player);
  g.playerAgent = 0;
  // Settle into the steady state: the first sweep advances every market.
  for (int i = 0; i < 100; ++i) g.update(0.01);
  return g;
}

Game& standardWorld() {
  static Game world = buildWorld(8192, 60);
  return world;
}

// Runs one call per iteration, timing each, and reports the mean and the
// 99th percentile in microseconds.
template <class Step>
void timePerCall(benchmark::State& state, Step step) {
  std::vector<double> micros;
  micros.reserve(1 << 16);
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    step();
    const auto t1 = std::chrono::steady_clock::now();
    micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  if (micros.empty()) return;
  double sum = 0.0;
  for (double m : micros) sum += m;
  std::sort(micros.begin(), micros.end());
  state.counters["mean_us"] = sum / static_cast<double>(micros.size());
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

void BM_TickWorld8192(benchmark::State& state) {
  Game g = standardWorld();
  timePerCall(state, [&] { g.update(0.01); });
}
BENCHMARK(BM_TickWorld8192)->Iterations(3000);

void BM_MarketPass8192(benchmark::State& state) {
  Game g = standardWorld();
  timePerCall(state, [&] {
    g.time += 0.01;
    g.updateMarkets(0.01);
  });
}
BENCHMARK(BM_MarketPass8192)->Iterations(3000);

void BM_ColonyPass(benchmark::State& state) {
  static Game world = buildWorld(8192, static_cast<int>(state.range(0)));
  Game g = world;
  timePerCall(state, [&] {
    g.time += 0.01;
    g.updateColonies(0.01);
  });
  state.counters["colonies"] = static_cast<double>(g.colonies.size());
}
BENCHMARK(BM_ColonyPass)->Arg(2000)->Iterations(3000);

void BM_CreditFloatsAndWallet(benchmark::State& state) {
  // The tick with neither markets nor colonies: route check, float removal
  // over a long list of floats, and the wallet check.
  Game g = standardWorld();
  g.markets.clear();
  g.marketClock.clear();
  g.colonies.clear();
  for (int i = 0; i < 64; ++i) g.addCreditFloat(16, 10.0, i);
  timePerCall(state, [&] { g.update(0.01); });
}
BENCHMARK(BM_CreditFloatsAndWallet)->Iterations(3000);

}  // namespace
