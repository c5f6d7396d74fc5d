// Building the static catalogues and their hot queries.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "world/cluster.h"
#include "world/drive.h"
#include "world/economy.h"
#include "world/element.h"
#include "world/exotic.h"

namespace {

void BM_BuildElements(benchmark::State& state) {
  for (auto _ : state) {
    // Each pass builds the whole table afresh; DoNotOptimize on its data keeps the build from
    // being dropped.
    std::vector<ElementDefinition> defs = buildElements();
    benchmark::DoNotOptimize(defs.data());
  }
}
BENCHMARK(BM_BuildElements);

void BM_BuildEconTables(benchmark::State& state) {
  // Definitions are fetched once outside the loop, so only buildTables is timed.
  const auto& elements = elementDefinitions();
  for (auto _ : state) {
    EconTables t = buildTables(elements);
    benchmark::DoNotOptimize(t.quality.data());
  }
}
BENCHMARK(BM_BuildEconTables);

void BM_BuildDriveDefs(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<DriveDef> defs = buildDriveDefs();
    benchmark::DoNotOptimize(defs.data());
  }
}
BENCHMARK(BM_BuildDriveDefs);

void BM_BuildExoticDefs(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<ExoticDef> defs = buildExoticDefs();
    benchmark::DoNotOptimize(defs.data());
  }
}
BENCHMARK(BM_BuildExoticDefs);

// The texts a market pass looks up: every symbol, as std::string like Resource names.
std::vector<std::string> symbolKeys() {
  std::vector<std::string> keys;
  // Keys come from the definitions themselves, so every lookup is of an existing symbol.
  for (const ElementDefinition& e : elementDefinitions()) keys.emplace_back(e.symbol);
  return keys;
}

void BM_ElementIndexSymbol(benchmark::State& state) {
  const std::vector<std::string> keys = symbolKeys();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(elementIndex(keys[i]));
    // Cycles through every key in turn, wrapping at the end.
    if (++i == keys.size()) i = 0;
  }
}
BENCHMARK(BM_ElementIndexSymbol);

void BM_ElementIndexName(benchmark::State& state) {
  std::vector<std::string> keys;
  // The same walk, but with full names instead of symbols.
  for (const ElementDefinition& e : elementDefinitions()) keys.emplace_back(e.name);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(elementIndex(keys[i]));
    if (++i == keys.size()) i = 0;
  }
}
BENCHMARK(BM_ElementIndexName);

void BM_ElementIndexMiss(benchmark::State& state) {
  // The keys differ from the symbols in case or length, or are empty; each result is discarded, so
  // only the time counts.
  const std::vector<std::string> keys = {"Module: Cargo Pod", "iron", "FE", "", "Xx", "Unobtainium"};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(elementIndex(keys[i]));
    if (++i == keys.size()) i = 0;
  }
}
BENCHMARK(BM_ElementIndexMiss);

// Baseline for comparison: the same lookup through std::unordered_map.
void BM_ElementIndexUnorderedMapBaseline(benchmark::State& state) {
  std::unordered_map<std::string, int> map;
  int n = 0;
  for (const ElementDefinition& e : elementDefinitions()) {
    // Both the symbol and the name map to the same index n. emplace keeps the first entry if a
    // text repeats.
    map.emplace(e.symbol, n);
    map.emplace(e.name, n);
    ++n;
  }
  // Only symbol keys are probed, so this compares directly with BM_ElementIndexSymbol.
  const std::vector<std::string> keys = symbolKeys();
  std::size_t i = 0;
  for (auto _ : state) {
    auto it = map.find(keys[i]);
    benchmark::DoNotOptimize(it == map.end() ? -1 : it->second);
    if (++i == keys.size()) i = 0;
  }
}
BENCHMARK(BM_ElementIndexUnorderedMapBaseline);

void BM_DriveExhaustCeiling(benchmark::State& state) {
  std::vector<MixSummary> mixes;
  for (int e = 0; e < static_cast<int>(elementCount()); ++e) {
    const ElementDefinition& d = elementDefinitions()[static_cast<std::size_t>(e)];
    // Each mix is 10 units of one element, with mass and volume scaled from the unit values.
    mixes.push_back(MixSummary{10.0 * elementUnitMass(e), 10.0 * elementUnitVolume(e), d.massNumber, d.ionization,
                               d.hazard, d.specificEnergy});
  }
  std::size_t i = 0;
  int drive = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(driveExhaustCeiling(drive, mixes[i]));
    if (++i == mixes.size()) i = 0;
    // Element and drive advance together but wrap separately, so the pairs shift from one cycle to
    // the next.
    if (++drive == DRIVE_COUNT) drive = 0;
  }
}
BENCHMARK(BM_DriveExhaustCeiling);

void BM_DriveIgnitionFraction(benchmark::State& state) {
  int e = 0;
  int drive = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(driveIgnitionFraction(drive, e));
    if (++e == 118) e = 0;
    if (++drive == DRIVE_COUNT) drive = 0;
  }
}
BENCHMARK(BM_DriveIgnitionFraction);

void BM_ExoticPriceFactor(benchmark::State& state) {
  double stock = 0.0;
  for (auto _ : state) {
    // Stock runs 0, 37, ..., 14985. The next step gives 15022, which is past 15000, so it resets;
    // that makes 406 stock levels per cycle.
    benchmark::DoNotOptimize(exoticPriceFactor(stock, 2221.0));
    stock += 37.0;
    if (stock > 15000.0) stock = 0.0;
  }
}
BENCHMARK(BM_ExoticPriceFactor);

ClusterStar benchNeutronStar() {
  // A fixed star with set kind, mass, industry, population and defense, so each price call sees
  // the same inputs.
  ClusterStar s(0.0, 0.0, 0.0, "Bench-1");
  s.kind = StarKind::NeutronStar;
  s.mass = 2.0;
  s.industry = 1.8;
  s.population = 3e8;
  s.defense = 6.0;
  return s;
}

void BM_ExoticPriceAt(benchmark::State& state) {
  const ClusterStar star = benchNeutronStar();
  double stock = 0.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(exoticPriceAt(star, 1, stock, 1.0));
    stock += 37.0;
    if (stock > 15000.0) stock = 0.0;
  }
}
BENCHMARK(BM_ExoticPriceAt);

void BM_ExoticExecutionPrice(benchmark::State& state) {
  const ClusterStar star = benchNeutronStar();
  bool adding = false;
  for (auto _ : state) {
    benchmark::DoNotOptimize(exoticExecutionPrice(star, 1, 2400.0, 1.0, 120.0, adding));
    // Alternates the adding flag, so both branches are timed equally.
    adding = !adding;
  }
}
BENCHMARK(BM_ExoticExecutionPrice);

void BM_EconQualityPow(benchmark::State& state) {
  int e = 0;
  int f = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(econQualityPow(e, f));
    // f runs through every function before e moves on; e wraps at 118, so every element-function
    // pair is visited in order.
    if (++f == ECON_FUNCTION_COUNT) {
      f = 0;
      if (++e == 118) e = 0;
    }
  }
}
BENCHMARK(BM_EconQualityPow);

}  // namespace
