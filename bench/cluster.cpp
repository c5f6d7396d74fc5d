// Cost of generating a play-size cluster, name registration with the
// translator included, and of the star-name generator alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "world/cluster.h"
#include "world/starnames.h"

namespace {

void BM_ClusterGenerate(benchmark::State& state) {
  const auto count = static_cast<std::uint64_t>(state.range(0));
  std::uint32_t seed = 42;
  {
    // The element catalogue and the translator's dictionaries are built on
    // first use; that one-time cost is not the generator's.
    Cluster warm;
    warm.generate(16, seed);
  }
  for (auto _ : state) {
    Cluster cluster;
    const bool ok = cluster.generate(count, seed);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(cluster.stars.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}
BENCHMARK(BM_ClusterGenerate)->Arg(8192)->Unit(benchmark::kMillisecond);

void BM_StarNames(benchmark::State& state) {
  std::uint64_t index = 0;
  for (auto _ : state) {
    std::string name = starNameFor(42, StarIndex(index++));
    benchmark::DoNotOptimize(name.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StarNames);

void BM_StarNameCyrillic(benchmark::State& state) {
  const std::string stem = "Strofaim";
  for (auto _ : state) {
    std::string cyr = starNameCyrillic(stem);
    benchmark::DoNotOptimize(cyr.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StarNameCyrillic);

void BM_RegisterNames(benchmark::State& state) {
  Cluster cluster;
  cluster.generate(8192, 42);
  for (auto _ : state) cluster.registerNames();
  state.SetItemsProcessed(state.iterations() * 8192);
}
BENCHMARK(BM_RegisterNames)->Unit(benchmark::kMillisecond);

}  // namespace
