// The contract pass on a standard world of 8192 stars: one yearly pass (the
// timer forced due, passes taken year after year), each generator on its own
// at random stars, the per-tick expiry of open offers over about 1000
// contracts, and setup's 260 delivery attempts.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/per_call_timing.h"
#include "bench/standard_world.h"
#include "game/agents_internal.h"
#include "game/game.h"

namespace {

// One full pass a game year: the clock moves a year, the timer is due.
void BM_ContractPassYearly8192(benchmark::State& state) {
  Game g = standardWorld();
  timePerCall(
      state,
      [&] {
        g.time += 1.0;
        g.contractTimer = 0.0;
      },
      [&] { g.updateContracts(0.0); });
  state.counters["contracts"] = static_cast<double>(g.contracts.size());
}
BENCHMARK(BM_ContractPassYearly8192)->Iterations(300);

// One generator at a random star per call; the boards are emptied every 64
// calls so that full boards do not cut the work short.
void BM_ContractGenerator8192(benchmark::State& state) {
  using Generator = void (*)(Game&, int);
  static const Generator generators[] = {tryCreateDeliveryContract, tryCreateCourierContract,
                                         tryCreateScoutContract,    tryCreateBountyContract,
                                         tryCreateEscortContract,   tryCreateRaidContract,
                                         tryCreateColonySupplyContract};
  static const char* names[] = {"delivery", "courier", "scout", "bounty", "escort", "raid", "colony_supply"};
  const Generator generate = generators[state.range(0)];
  Game g = standardWorld();
  std::mt19937 stars(7);
  int calls = 0;
  int star = 0;
  timePerCall(
      state,
      [&] {
        if (++calls % 64 == 0) g.contracts.clear();
        star = randomer(stars, g.starCount() - 1);
        g.observeLocalThreatsForFaction(g.cluster.stars[star].owner, star);
      },
      [&] { generate(g, star); });
  state.SetLabel(names[state.range(0)]);
}
BENCHMARK(BM_ContractGenerator8192)->DenseRange(0, 6)->Iterations(2000);

// The per-tick part: about 1000 contracts, none due, nothing else runs.
void BM_ContractExpiryPerTick(benchmark::State& state) {
  Game g = standardWorld();
  while (g.contracts.size() < 1000) {
    Contract c = g.contracts[g.contracts.size() % 100];
    c.id = g.nextContractId++;
    g.contracts.push_back(c);
  }
  g.contractTimer = 1e9;
  timePerCall(state, [&] { g.updateContracts(0.0); });
  state.counters["contracts"] = static_cast<double>(g.contracts.size());
}
BENCHMARK(BM_ContractExpiryPerTick)->Iterations(20000);

// Setup's share: four deliveries at the start star and 256 at random stars.
void BM_SetupDeliveries8192(benchmark::State& state) {
  Game g = standardWorld();
  const int start = g.agents[g.playerAgent].star;
  timePerCall(
      state, [&] { g.contracts.clear(); },
      [&] {
        for (int i = 0; i < 4; ++i) tryCreateDeliveryContract(g, start);
        for (int i = 0; i < 256; ++i) {
          const int star = randomer(g.starCount() - 1);
          tryCreateDeliveryContract(g, star);
        }
      });
}
BENCHMARK(BM_SetupDeliveries8192)->Iterations(20);

}  // namespace
