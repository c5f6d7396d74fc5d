// Costs of the faction budget plan and the contract state helpers, which the
// yearly faction tick and the contract pass run over every record.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/contract.h"
#include "world/faction.h"

namespace {

void BM_NormalizeFactions(benchmark::State& state) {
  std::vector<Faction> factions;
  // The modular spreads give each field both signs across the 16 factions, e.g. i = 3 has
  // aggression 0.1 × 3 − 0.2 = 0.1 and threat 0.15 × 3 − 0.5 = −0.05.
  for (int i = 0; i < 16; ++i) {
    Faction f("F", i, i, i);
    f.treasury = 1000.0 + 37.0 * i;
    f.aggression = 0.1 * (i % 11) - 0.2;
    f.threat = 0.15 * (i % 9) - 0.5;
    f.borderPressure = 0.2 * (i % 7) - 0.4;
    factions.push_back(f);
  }
  for (auto _ : state) {
    // The same records are normalized again every iteration, so later passes see the output of
    // earlier ones.
    for (Faction& f : factions) normalizeFactionStrategicFields(f);
    benchmark::DoNotOptimize(factions.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(factions.size()));
}
BENCHMARK(BM_NormalizeFactions);

void BM_ContractOpenScan(benchmark::State& state) {
  std::vector<Contract> contracts(4096);
  // Every third contract is taken, every seventh failed and every eleventh completed, so states
  // overlap: index 21 is taken and failed, and index 0 is all three.
  for (size_t i = 0; i < contracts.size(); ++i) {
    contracts[i].takerAgent = (i % 3 == 0) ? static_cast<int32_t>(i) : -1;
    contracts[i].failed = (i % 7 == 0);
    contracts[i].completed = (i % 11 == 0);
  }
  for (auto _ : state) {
    int open = 0;
    for (const Contract& c : contracts) open += contractIsOpen(c) ? 1 : 0;
    benchmark::DoNotOptimize(open);
  }
  // One item per contract checked per iteration.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(contracts.size()));
}
BENCHMARK(BM_ContractOpenScan);

}  // namespace

#include "world/colony.h"

namespace {

void BM_ColonyFounding(benchmark::State& state) {
  const char* roles[] = {"habitat", "shipyard", "military", "refinery", "frontier", "research"};
  int i = 0;
  for (auto _ : state) {
    // Each iteration changes the seed number, cycles through the six roles, and steps the last
    // argument from 1.00 to 1.49 over 50 iterations.
    Colony col("Star_Charter", 16000000ull + static_cast<uint64_t>(i), roles[i % 6], i, 1, 1.0 + 0.01 * (i % 50));
    benchmark::DoNotOptimize(col.vault);
    ++i;
  }
}
BENCHMARK(BM_ColonyFounding);

void BM_ColonyConstructionCycle(benchmark::State& state) {
  Colony col("Star_Prime", 32000000ull, "shipyard", 0, 0, 2.0);
  for (auto _ : state) {
    ConstructionItem item = colonySuggestedConstruction(col);
    colonyApplyConstructionEffect(col, item);
    benchmark::DoNotOptimize(colonyQueueLabel(col));
    // Once the shipyard level passes 50 the colony is rebuilt. On those iterations the rebuild's
    // cost falls inside the timing.
    if (col.shipyardLevel > 50) col = Colony("Star_Prime", 32000000ull, "shipyard", 0, 0, 2.0);
  }
}
BENCHMARK(BM_ColonyConstructionCycle);

void BM_ColonyRaid(benchmark::State& state) {
  Colony col("Star_Charter", 16000000ull, "military", 0, 0, 3.0);
  const Colony fresh = col;
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(colonyApplyRaidDamage(col, 0.42));
    // Every 64th raid restores the undamaged copy, so damage at 0.42 never accumulates past 64
    // raids.
    if (++i % 64 == 0) col = fresh;
  }
}
BENCHMARK(BM_ColonyRaid);

}  // namespace
