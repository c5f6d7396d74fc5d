// The yearly faction pass and its pickers on a standard world of 8192 stars
// (seed 42, 17 factions): the pass at setup and with fleets grown to the
// agent cap, each picker per call (pruned and plain), the tick of the grown
// world by pass, and the resident memory after 100 game years of factions
// acting.
#include <benchmark/benchmark.h>

#include "bench/resident.h"
#include "game/factions.h"
#include "game/game.h"
#include "game/holdings.h"

namespace {

// The computer factions' treasuries raised so that every purchase is open
// to them, with their budget plans worked out again.
void enrich(Game& g) {
  for (int f = 0; f < static_cast<int>(g.factions.size()); ++f) {
    if (f == g.playerFaction || f == g.clearingHouse) continue;
    g.factions[f].treasury = 1e12;
    g.factions[f].strategicTreasury = 1e12;
    normalizeFactionStrategicFields(g.factions[f]);
  }
}

const Game& setupWorld() {
  static const Game world = [] {
    Game g;
    g.seed = 42;
    g.init(8192);
    return g;
  }();
  return world;
}

// The setup world with every computer faction growing its fleet, clocks
// reset, until the agent cap stops it.
const Game& grownWorld() {
  static const Game world = [] {
    Game g = setupWorld();
    g.resizeShareBooks();
    for (bool grew = true; grew;) {
      grew = false;
      for (int f = 0; f < static_cast<int>(g.factions.size()); ++f) {
        enrich(g);
        g.fleetClock[f] = -1.0;
        const size_t agents = g.agents.size();
        const int licences = g.licenceOf(f).licenceCount;
        g.factionTryGrowFleet(f);
        grew = grew || g.agents.size() != agents || g.licenceOf(f).licenceCount != licences;
      }
    }
    return g;
  }();
  return world;
}

// The setup world where each faction holds `extra` more stars, spread over
// the cluster.
Game widerHoldings(int extra) {
  Game g = setupWorld();
  const int powers = g.playerFaction;  // the computer factions and the authority
  int given = 0;
  for (int s = 0; s < g.starCount() && given < extra * powers; s += 7) {
    if (g.cluster.stars[s].owner >= 0) continue;
    setStarOwner(g, s, given % powers);
    ++given;
  }
  return g;
}

void BM_FactionPass(benchmark::State& state) {
  Game g = state.range(0) == 0 ? setupWorld() : grownWorld();
  for (auto _ : state) {
    g.factionTimer = 0.0;
    g.updateFactions(0.0);
  }
  state.counters["agents"] = static_cast<double>(g.agents.size());
  state.counters["factions"] = static_cast<double>(g.factions.size());
}
// 0: as set up; 1: fleets grown to the agent cap.
BENCHMARK(BM_FactionPass)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

template <int (*Pick)(const Game&, int, int)>
void BM_Picker(benchmark::State& state) {
  const Game g = widerHoldings(static_cast<int>(state.range(0)));
  const int powers = g.playerFaction;
  int f = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Pick(g, f, g.factions[f].homeStar));
    f = (f + 1) % powers;
  }
  size_t held = 0;
  for (int k = 0; k < powers; ++k) held += g.factions[k].controlled.size();
  state.counters["held_per_faction"] = static_cast<double>(held) / powers;
}
// Arg: stars each faction holds beyond its opening holdings.
BENCHMARK_TEMPLATE(BM_Picker, pickScoutTarget)->Arg(0);
BENCHMARK_TEMPLATE(BM_Picker, pickColonistTarget)->Arg(0)->Arg(60);
BENCHMARK_TEMPLATE(BM_Picker, pickMilitaryTarget)->Arg(0)->Arg(60);
BENCHMARK_TEMPLATE(BM_Picker, pickColonistTargetPlain)->Arg(0)->Arg(60);
BENCHMARK_TEMPLATE(BM_Picker, pickMilitaryTargetPlain)->Arg(0)->Arg(60);

// A tick of 0.01 years of the grown world, and its passes one by one.
enum Pass { WholeTick, Markets, Colonies, Factions, Signals, AnomaliesAndLicence };

void BM_GrownWorldTick(benchmark::State& state) {
  Game g = grownWorld();
  for (int i = 0; i < 100; ++i) g.update(0.01);  // the first sweep behind it
  const auto pass = static_cast<Pass>(state.range(0));
  for (auto _ : state) {
    switch (pass) {
      case WholeTick: g.update(0.01); break;
      case Markets:
        g.time += 0.01;
        g.updateMarkets(0.01);
        break;
      case Colonies:
        g.time += 0.01;
        g.updateColonies(0.01);
        break;
      case Factions:  // once a year: this is its share of a tick
        g.time += 0.01;
        g.updateFactions(0.01);
        break;
      case Signals:
        g.time += 0.01;
        g.processSignals();
        break;
      case AnomaliesAndLicence:
        g.time += 0.01;
        g.updateAnomalies(0.01);
        g.updateLicence(0.01);
        break;
    }
  }
  state.counters["agents"] = static_cast<double>(g.agents.size());
}
BENCHMARK(BM_GrownWorldTick)
    ->ArgName("pass")
    ->DenseRange(WholeTick, AnomaliesAndLicence)
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

// The memory of one world after 100 game years, its factions rich enough to
// buy systems, licences, hulls and shares: what the resident set and the heap
// in use grew by while it was made (the worlds this program keeps for other
// figures are not counted).
void BM_ResidentAfterACentury(benchmark::State& state) {
  for (auto _ : state) {
    const double before = residentMiB();
    const double heapBefore = heapInUseMiB();
    Game g;
    g.seed = 42;
    g.init(8192);
    enrich(g);
    for (int t = 0; t < 10000; ++t) g.update(0.01);
    state.counters["world_MiB"] = residentMiB() - before;
    state.counters["world_heap_MiB"] = heapInUseMiB() - heapBefore;
    state.counters["agents"] = static_cast<double>(g.agents.size());
  }
}
BENCHMARK(BM_ResidentAfterACentury)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
