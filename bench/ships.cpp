// Ship physics measured where the planners lean on it: leg estimates of a
// tuned and an untuned hull, tuning, summarising a tank, the total mass and
// copying the whole record.
#include <benchmark/benchmark.h>

#include <vector>

#include "world/element.h"
#include "world/ship.h"

namespace {

// One loaded, tuned hull shared by every benchmark below, so their figures describe the same
// record; the untuned case clears tunedExhaustVelocity on it instead of building another.
Ship loadedHauler() {
  Ship s("Hauler", 0, 0, 0, 0.25, 0);
  s.cargo = {Resource("Fe", 20.0), Resource("Cu", 10.0), Resource("Module: Cargo Pod I", 1.0)};
  s.fuel.emplace_back("H", 200.0);
  s.antimatter = 2.0;
  s.neutronium = 1.0;
  shipTuneDrive(s, 1.0, 1.0);
  return s;
}

void BM_EstimateRouteTuned(benchmark::State& state) {
  const Ship s = loadedHauler();
  double d = 1.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(shipEstimateRoute(s, d, 1.3, 2.1));
    // Sweeps the distance so no call repeats the last one: 1.0, 1.37, … 39.85, 40.22, then back to
    // 1.0, which is 107 distances per cycle.
    d = d < 40.0 ? d + 0.37 : 1.0;
  }
}
BENCHMARK(BM_EstimateRouteTuned);

void BM_EstimateRouteUntuned(benchmark::State& state) {
  Ship s = loadedHauler();
  // This is the only change from the tuned benchmark.
  s.tunedExhaustVelocity = 0.0;
  double d = 1.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(shipEstimateRoute(s, d, 1.3, 2.1));
    d = d < 40.0 ? d + 0.37 : 1.0;
  }
}
BENCHMARK(BM_EstimateRouteUntuned);

void BM_TuneDrive(benchmark::State& state) {
  Ship s = loadedHauler();
  for (auto _ : state) {
    benchmark::DoNotOptimize(shipTuneDrive(s, 1.3, 2.1));
    // The same hull is re-tuned every round, so its writes must count as observed.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TuneDrive);

void BM_Summarize(benchmark::State& state) {
  const Ship s = loadedHauler();
  for (auto _ : state) benchmark::DoNotOptimize(summarize(s.fuel, s.driveIndex));
}
BENCHMARK(BM_Summarize);

void BM_TotalMass(benchmark::State& state) {
  const Ship s = loadedHauler();
  for (auto _ : state) benchmark::DoNotOptimize(shipTotalMass(s));
}
BENCHMARK(BM_TotalMass);

void BM_ShipCopy(benchmark::State& state) {
  const Ship s = loadedHauler();
  for (auto _ : state) {
    // Made inside the loop, so each round pays for both the copy and its destruction.
    Ship copy = s;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_ShipCopy);

}  // namespace
