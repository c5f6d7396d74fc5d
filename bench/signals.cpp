// Signal delivery with many packets in flight, queue insertion, and the
// memory a full-size world's knowledge tables and star memories take after
// a century of reports.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <unordered_set>

#include "game/game.h"
#include "game/knowledge.h"
#include "game/routes.h"
#include "game/signals.h"
#include "world/cluster.h"
#include "world/element.h"
#include "world/market.h"

namespace {

double residentMiB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

double unit(std::mt19937& r) { return static_cast<double>(r()) / 4294967296.0; }

Market syntheticMarket(std::mt19937& r) {
  Market m;
  const size_t n = elementCount();
  for (size_t i = 0; i < n; ++i) {
    const std::string symbol = elementDefinitions()[i].symbol;
    m.prices.push_back(1.0 + 100.0 * unit(r));
    m.stock.emplace_back(symbol, 100.0 * unit(r));
    m.reserve.emplace_back(symbol, 50.0 * unit(r));
    m.production.push_back(unit(r));
    m.demandRate.push_back(unit(r));
  }
  return m;
}

// A world of `stars` stars in a cube, a market at each, `factions` factions
// each controlling `owned` stars (the nearest to its home, or scattered over
// the cube), and the route table.
Game syntheticWorld(int stars, int factions, int owned, unsigned seed, bool scattered = true) {
  std::mt19937 r(seed);
  Game g;
  const double side = 40.0 * std::cbrt(static_cast<double>(stars) / 64.0);
  for (int i = 0; i < stars; ++i) {
    const double x = side * unit(r), y = side * unit(r), z = side * unit(r);
    g.cluster.stars.emplace_back(x, y, z, "S-" + std::to_string(i));
    g.markets.push_back(syntheticMarket(r));
  }
  for (int f = 0; f < factions; ++f) {
    g.factions.emplace_back("F" + std::to_string(f));
    const int home = static_cast<int>(r() % static_cast<unsigned>(stars));
    g.factions[f].homeStar = home;
    std::vector<int> picks;
    if (scattered) {
      for (int k = 0; k < owned; ++k) picks.push_back((home + k * 7) % stars);
    } else {
      std::vector<std::pair<double, int>> byDistance;
      for (int s = 0; s < stars; ++s) {
        byDistance.emplace_back(distanceBetween(g.cluster.stars[home], g.cluster.stars[s]), s);
      }
      std::partial_sort(byDistance.begin(), byDistance.begin() + owned, byDistance.end());
      for (int k = 0; k < owned; ++k) picks.push_back(byDistance[k].second);
    }
    for (int s : picks) {
      g.factions[f].controlled.push_back(s);
      g.cluster.stars[s].owner = f;
    }
  }
  g.signalMemory.assign(static_cast<size_t>(stars), {});
  g.resizeFactionKnowledge();
  g.resizeFactionRelations();
  g.rebuildRouteCache();
  return g;
}

// The generated cluster of `stars` stars with its seeded markets, `factions`
// factions each holding the `owned` stars nearest to a home star drawn at
// random, and the route table.
Game generatedWorld(int stars, int factions, int owned, unsigned seed) {
  Game g;
  g.cluster.generate(static_cast<uint64_t>(stars), seed);
  for (const ClusterStar& s : g.cluster.stars) {
    g.markets.emplace_back();
    g.markets.back().seed(s.deposits, s.elementWeights, s.role, s.population, s.industry);
  }
  std::mt19937 r(seed);
  for (int f = 0; f < factions; ++f) {
    g.factions.emplace_back("F" + std::to_string(f));
    const int home = static_cast<int>(r() % static_cast<unsigned>(stars));
    g.factions[f].homeStar = home;
    std::vector<std::pair<double, int>> byDistance;
    for (int s = 0; s < stars; ++s) {
      byDistance.emplace_back(distanceBetween(g.cluster.stars[home], g.cluster.stars[s]), s);
    }
    std::partial_sort(byDistance.begin(), byDistance.begin() + owned, byDistance.end());
    for (int k = 0; k < owned; ++k) {
      g.factions[f].controlled.push_back(byDistance[k].second);
      g.cluster.stars[byDistance[k].second].owner = f;
    }
  }
  g.signalMemory.assign(static_cast<size_t>(stars), {});
  g.resizeFactionKnowledge();
  g.resizeFactionRelations();
  g.rebuildRouteCache();
  return g;
}

// Keeps about `inFlight` packets travelling: every tick emits as many owner
// and market reports from random stars as were delivered.
void BM_ProcessSignals(benchmark::State& state) {
  const int inFlight = static_cast<int>(state.range(0));
  Game g = syntheticWorld(2048, 17, 12, 7);
  std::mt19937 r(11);
  auto emit = [&g, &r] {
    const int f = static_cast<int>(r() % g.factions.size());
    const int s = static_cast<int>(r() % static_cast<unsigned>(g.starCount()));
    if (r() & 1u) {
      g.queueMarketSignal(f, s, s);
    } else {
      g.queueOwnerSignal(f, s, s);
    }
  };
  while (static_cast<int>(g.pendingSignals.size()) < inFlight) emit();
  g.time += 5.0;  // let the queue spread out over its arrival times
  size_t delivered = 0;
  for (auto _ : state) {
    g.time += 0.01;
    g.processSignals();
    state.PauseTiming();
    while (static_cast<int>(g.pendingSignals.size()) < inFlight) emit();
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(delivered);
  state.counters["in_flight"] = static_cast<double>(g.pendingSignals.size());
}
BENCHMARK(BM_ProcessSignals)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 10,000 packets in flight, all due at once: one call lets every packet's
// star remember it and starts its next leg or delivers it.
void BM_ProcessSignalsAllDue(benchmark::State& state) {
  const int inFlight = static_cast<int>(state.range(0));
  Game start = syntheticWorld(2048, 17, 12, 7);
  std::mt19937 r(11);
  while (static_cast<int>(start.pendingSignals.size()) < inFlight) {
    const int f = static_cast<int>(r() % start.factions.size());
    const int s = static_cast<int>(r() % static_cast<unsigned>(start.starCount()));
    start.queueMarketSignal(f, s, s);
  }
  start.time += 500.0;
  for (auto _ : state) {
    state.PauseTiming();
    Game g = start;
    state.ResumeTiming();
    g.processSignals();
    benchmark::DoNotOptimize(g.pendingSignals.size());
    state.PauseTiming();
    g = Game();
    state.ResumeTiming();
  }
  state.counters["packets"] = static_cast<double>(inFlight);
}
BENCHMARK(BM_ProcessSignalsAllDue)->Arg(10000)->Unit(benchmark::kMillisecond);

// One packet into a queue of `n` packets (the duplicate check and the ordered
// insertion), then out again.
void BM_EnqueueIntoQueue(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Game g;
  std::mt19937 r(3);
  SignalPacket p;
  p.type = SignalType::OwnerReport;
  p.addresseeFaction = 1;
  for (int i = 0; i < n; ++i) {
    p.subjectStar = i;
    p.destinationStar = i % 97;
    p.nextStar = i % 89;
    p.arrivalTime = 100.0 * unit(r);
    enqueuePendingSignal(g, p);
  }
  p.subjectStar = n + 1;
  for (auto _ : state) {
    p.arrivalTime = 100.0 * unit(r);
    p.sentTime += 1.0;
    enqueuePendingSignal(g, p);  // replaces the copy of the last round
  }
  state.counters["queued"] = static_cast<double>(g.pendingSignals.size());
}
BENCHMARK(BM_EnqueueIntoQueue)->Arg(10000)->Arg(100000);

// A century on a full-size world: 8192 stars, 17 factions, 1024 hulls that
// each report owner and market of range(0) stars a year to their faction
// (range(1) = 0: the generated cluster and seeded markets with territories
// around the home stars; 1: a synthetic cube of stars with territories
// scattered over it), every market's prices and stocks moving each year, a tick of 0.05 years, and the
// yearly faction step at every controlled star. Reports resident memory
// before and after.
void BM_CenturyOfKnowledge(benchmark::State& state) {
  const int visitsPerYear = static_cast<int>(state.range(0));
  const bool scattered = state.range(1) != 0;
  for (auto _ : state) {
    Game g = scattered ? syntheticWorld(8192, 17, 24, 5, true) : generatedWorld(8192, 17, 24, 5);
    for (int f = 0; f < 17; ++f) g.seedFactionKnowledge(f, g.factions[f].homeStar, 10.0);
    const double before = residentMiB();
    std::mt19937 r(9);
    const int hulls = 1024;
    for (int year = 0; year < 100; ++year) {
      for (Market& m : g.markets) {
        for (double& price : m.prices) price *= 1.0 + 0.01 * (unit(r) - 0.5);
        for (Resource& held : m.stock) held.amount *= 1.0 + 0.01 * (unit(r) - 0.5);
      }
      for (int tick = 0; tick < 20; ++tick) {
        g.time += 0.05;
        for (int h = 0; h < hulls * visitsPerYear / 20; ++h) {
          const int f = static_cast<int>(r() % 17u);
          const int s = static_cast<int>(r() % 8192u);
          g.queueOwnerSignal(f, s, s);
          g.queueMarketSignal(f, s, s);
        }
        g.processSignals();
      }
      for (int f = 0; f < 17; ++f) {
        for (int s : g.factions[f].controlled) applyLocalFactionReports(g, f, s);
      }
    }
    const double after = residentMiB();
    size_t records = 0, knownPairs = 0, marketRecords = 0;
    std::unordered_set<const void*> payloads;
    double payloadBytes = 0.0;
    auto count = [&payloads, &payloadBytes](const SharedDoubles& v) {
      if (v.payload() && payloads.insert(v.payload().get()).second) payloadBytes += 8.0 * v.size();
    };
    for (const auto& list : g.signalMemory) {
      records += list.size();
      for (const SignalMemoryRecord& rec : list) {
        if (rec.type == SignalType::MarketReport) ++marketRecords;
        count(rec.prices);
        count(rec.supplyPressure);
        count(rec.demandPressure);
      }
    }
    for (size_t i = 0; i < g.knownPrices.size(); ++i) {
      if (g.factionMarketKnowledge[i].known) ++knownPairs;
      count(g.knownPrices[i]);
      count(g.knownSupply[i]);
      count(g.knownDemand[i]);
    }
    for (const SignalPacket& p : g.pendingSignals) {
      count(p.prices);
      count(p.supplyPressure);
      count(p.demandPressure);
    }
    state.counters["rss_world_MiB"] = before;
    state.counters["rss_after_MiB"] = after;
    state.counters["added_MiB"] = after - before;
    state.counters["memory_records"] = static_cast<double>(records);
    state.counters["market_records"] = static_cast<double>(marketRecords);
    state.counters["known_market_pairs"] = static_cast<double>(knownPairs);
    state.counters["payload_lists"] = static_cast<double>(payloads.size());
    state.counters["payload_MiB"] = payloadBytes / (1024.0 * 1024.0);
    state.counters["in_flight"] = static_cast<double>(g.pendingSignals.size());
  }
}
BENCHMARK(BM_CenturyOfKnowledge)->Args({1, 0})->Args({4, 1})->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
