// The simulation tick on a standard world, per tick and per pass: the mean
// and the 99th percentile of a tick of 0.01 game years (as set up, and with
// every computer hull under way), forty whole-year steps after setup (the
// economy report's workload), the market pass, the colony pass (as set up,
// and with 2,000 colonies), the agent pass, signal delivery, the licence and
// anomaly passes, and the rest of the tick.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <time.h>
#include <vector>

#include "bench/pass_timer.h"
#include "bench/per_call_timing.h"
#include "bench/saved_worlds.h"
#include "game/game.h"
#include "game/workpool.h"
#include "world/market.h"

namespace {

// A standard world of 8192 stars from world setup, settled for one game year
// so that the first sweep (which advances every market by up to two years)
// is behind it. With colonyCount above what setup founded, further stars are
// chartered for the factions in turn until the world holds that many colonies.
Game buildWorld(int colonyCount) {
  Game g;
  g.seed = 42;
  g.init(8192);
  const int n = g.starCount();
  const int powers = g.playerFaction + 1;
  for (int c = 0; static_cast<int>(g.colonies.size()) < colonyCount && c < n; ++c) {
    const int star = static_cast<int>((static_cast<int64_t>(c) * 7919) % n);
    if (g.cluster.stars[star].owner >= 0) continue;
    const int faction = c % powers;
    setStarOwner(g, star, faction);
    addColony(g, star, faction, false);
  }
  for (int i = 0; i < 100; ++i) g.update(0.01);
  return g;
}

Game& standardWorld() {
  static Game world = buildWorld(0);
  return world;
}

// The standard world with every computer hull sent to its typical hop
// (the fourth nearest star): a fleet under way for the next two game years.
Game& movingWorld() {
  static Game world = [] {
    Game g = standardWorld();
    for (int i = 0; i < static_cast<int>(g.agents.size()); ++i) {
      if (i != g.playerAgent) g.commandAgentToStar(i, g.typicalHopStar(g.agents[i].star));
    }
    return g;
  }();
  return world;
}

int shipsInFlight(const Game& g) {
  int n = 0;
  for (const Agent& a : g.agents) n += a.ship.inTransit ? 1 : 0;
  return n;
}

// Arg 0: the world as set up (every hull docked); 1: the moving fleet, timed
// over two game years (200 ticks).
Game worldFor(const benchmark::State& state) { return state.range(0) == 0 ? standardWorld() : movingWorld(); }

void BM_TickWorld8192(benchmark::State& state) {
  Game g = worldFor(state);
  g.roleTally = Game::RoleTally();
  PassTimer timer;
  const auto t0 = std::chrono::steady_clock::now();
  timePerCall(state, [&] { g.update(0.01, &timer); });
  const double whole = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  state.counters["in_flight"] = shipsInFlight(g);
  // The role step's share of the tick and the role decisions per tick.
  const double ticks = static_cast<double>(state.iterations());
  state.counters["role_share"] = whole > 0.0 ? timer.decisionSeconds / whole : 0.0;
  state.counters["role_us"] = 1e6 * timer.decisionSeconds / ticks;
  state.counters["decisions_per_tick"] = static_cast<double>(g.roleTally.decisions) / ticks;
}
BENCHMARK(BM_TickWorld8192)->Arg(0)->Iterations(3000);
BENCHMARK(BM_TickWorld8192)->Arg(1)->Iterations(200);

// The tick of a seed-42 game saved at year 0 and at year 2000 (colonies
// grown, factions rich), loaded as a player would continue it: the mean and
// the 99th percentile over two game years of ticks, and the thread's
// processor time per tick (cpu_us, the figure to read on a busy machine).
void BM_TickOfSavedYear(benchmark::State& state) {
  const std::string path = savedWorldOfYear(static_cast<int>(state.range(0)));
  Game g;
  if (path.empty() || !g.loadFromFile(path)) {
    state.SkipWithError("no saved world");
    return;
  }
  // The steady tick: the route table filled, as the background searchers
  // have it soon after a load (the first ticks' searches are the worst-tick
  // benchmark's matter).
  if (g.routeTable) g.routeTable->buildAll(0);
  for (int i = 0; i < 50; ++i) g.update(0.01);
  PassTimer timer;
  double passSeconds[TICK_PASSES] = {};
  // The slowest tick by the sum of its passes: its game time and its passes.
  double slowest = 0.0, slowestAt = 0.0;
  PassFigures slowestTimes;
  timespec c0{}, c1{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c0);
  timePerCall(state, [&] {
    g.update(0.01, &timer);
    double tick = 0.0;
    for (int p = 0; p < TICK_PASSES; ++p) {
      passSeconds[p] += timer.last.seconds[p];
      tick += timer.last.seconds[p];
    }
    if (tick > slowest) {
      slowest = tick;
      slowestAt = g.time;
      slowestTimes = timer.last;
    }
  });
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c1);
  // The slowest tick and each of its passes of 0.1 ms or more.
  state.counters["slowest_us"] = 1e6 * slowest;
  state.counters["slowest_at_year"] = slowestAt;
  for (int p = 0; p < TICK_PASSES; ++p) {
    if (slowestTimes.seconds[p] < 1e-4) continue;
    state.counters[std::string("slowest_") + tickPassName(p) + "_us"] = 1e6 * slowestTimes.seconds[p];
  }
  // The mean of each pass that takes a noticeable share of the tick.
  for (int p = 0; p < TICK_PASSES; ++p) {
    const double us = 1e6 * passSeconds[p] / static_cast<double>(state.iterations());
    if (us >= 5.0) state.counters[std::string(tickPassName(p)) + "_us"] = us;
  }
  const double cpu = static_cast<double>(c1.tv_sec - c0.tv_sec) + 1e-9 * static_cast<double>(c1.tv_nsec - c0.tv_nsec);
  state.counters["cpu_us"] = 1e6 * cpu / static_cast<double>(state.iterations());
  state.counters["colonies"] = static_cast<double>(g.colonies.size());
  state.counters["agents"] = static_cast<double>(g.agents.size());
}
BENCHMARK(BM_TickOfSavedYear)->Arg(0)->Arg(2000)->Iterations(200);

// The agent pass where the tick runs it (the other passes run untimed).
void BM_AgentPass8192(benchmark::State& state) {
  Game g = worldFor(state);
  std::vector<double> micros;
  for (auto _ : state) {
    g.time += 0.01;
    g.updateMarkets(0.01);
    g.updateColonies(0.01);
    const auto t0 = std::chrono::steady_clock::now();
    g.updateAgents(0.01);
    const auto t1 = std::chrono::steady_clock::now();
    g.processSignals();
    g.updateAnomalies(0.01);
    g.updateLicence(0.01);
    micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  double sum = 0.0;
  for (double m : micros) sum += m;
  std::sort(micros.begin(), micros.end());
  state.counters["mean_us"] = sum / static_cast<double>(micros.size());
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  state.counters["in_flight"] = shipsInFlight(g);
  state.counters["agents"] = static_cast<double>(g.agents.size());
}
BENCHMARK(BM_AgentPass8192)->Arg(0)->Iterations(3000);
BENCHMARK(BM_AgentPass8192)->Arg(1)->Iterations(200);

// The economy report's workload: a freshly set-up world advanced forty
// whole years, one call a year (setup itself not timed).
// The counters tell what the distress calls came to, as seen between the
// yearly steps (calls raised and closed within one step are not seen).
void BM_FortyYearSteps8192(benchmark::State& state) {
  double beacons = 0, rescues = 0, lootings = 0, tows = 0, cutters = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Game g;
    g.seed = 42;
    g.init(8192);
    std::vector<std::string> status;
    std::map<std::pair<int, double>, bool> calls;
    const std::size_t initial = g.agents.size();
    state.ResumeTiming();
    for (int year = 0; year < 40; ++year) {
      g.update(1.0);
      state.PauseTiming();
      for (const DistressBeacon& b : g.distressBeacons) calls[{b.strandedAgent, b.raisedTime}] = true;
      status.resize(g.agents.size());
      for (std::size_t i = 0; i < g.agents.size(); ++i) {
        const std::string& now = g.agents[i].status;
        if (now == status[i]) continue;
        rescues += now == "answered a distress call";
        lootings += now == "stripped a distress call";
        tows += now == "towed in";
        status[i] = now;
      }
      state.ResumeTiming();
    }
    beacons += static_cast<double>(calls.size());
    for (std::size_t i = initial; i < g.agents.size(); ++i) cutters += g.agents[i].role == "rescue" ? 1.0 : 0.0;
    benchmark::DoNotOptimize(g.time);
    state.PauseTiming();
    const Game::RoleTally& r = g.roleTally;
    state.counters["trades"] = static_cast<double>(r.trades + r.sales);
    state.counters["robberies"] = static_cast<double>(r.robberies);
    state.counters["claims"] = static_cast<double>(r.claims);
    state.counters["captures"] = static_cast<double>(r.captures);
    state.counters["settlements"] = static_cast<double>(r.settlements);
    // What the forty years must leave sound: no wallet below 0, no NaN, no
    // cargo below 0.
    int broken = 0;
    for (const Agent& a : g.agents) {
      if (!(a.credits >= 0.0) || !std::isfinite(a.credits)) ++broken;
      for (const Resource& c : a.ship.cargo) broken += (!std::isfinite(c.amount) || c.amount < 0.0) ? 1 : 0;
      for (double v : {a.ship.x, a.ship.y, a.ship.z, a.ship.vx, a.ship.vy, a.ship.vz}) broken += std::isfinite(v) ? 0 : 1;
    }
    state.counters["broken_agents"] = broken;
    if (broken > 0) state.SkipWithError("an agent's wallet, cargo or motion went bad");
    state.ResumeTiming();
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["beacons_raised"] = beacons / runs;
  state.counters["rescues"] = rescues / runs;
  state.counters["lootings"] = lootings / runs;
  state.counters["tows"] = tows / runs;
  state.counters["cutters"] = cutters / runs;
}
BENCHMARK(BM_FortyYearSteps8192)->Unit(benchmark::kMillisecond)->Iterations(2);

// The market pass by the work pool's helper threads (first argument: -1 the
// count chosen job by job, 0 everything on the calling thread, 1 to 3 fixed)
// on the standard world at year 0 and on the seed-42 game saved at year 2000
// (second argument). The third figure is the processor time of the whole
// process per pass (helpers included).
Game& marketWorldOfYear(int year) {
  static Game late = [] {
    Game g;
    const std::string path = savedWorldOfYear(2000);
    if (!path.empty()) g.loadFromFile(path);
    return g;
  }();
  return year == 0 ? standardWorld() : late;
}

void BM_MarketPass8192(benchmark::State& state) {
  Game g = marketWorldOfYear(static_cast<int>(state.range(1)));
  workpool::setHelpers(static_cast<int>(state.range(0)));
  timespec c0{}, c1{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
  timePerCall(state, [&] {
    g.time += 0.01;
    g.updateMarkets(0.01);
  });
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
  const double cpu = static_cast<double>(c1.tv_sec - c0.tv_sec) + 1e-9 * static_cast<double>(c1.tv_nsec - c0.tv_nsec);
  state.counters["process_cpu_us"] = 1e6 * cpu / static_cast<double>(state.iterations());
  state.counters["helpers"] = workpool::helpers();
  workpool::setHelpers(-1);
}
BENCHMARK(BM_MarketPass8192)
    ->ArgsProduct({{-1, 0, 1, 2, 3}, {0, 2000}})
    ->Iterations(3000);

void BM_ColonyPass(benchmark::State& state) {
  static std::map<int, Game> worlds;
  const int wanted = static_cast<int>(state.range(0));
  if (worlds.find(wanted) == worlds.end()) worlds.emplace(wanted, buildWorld(wanted));
  Game g = worlds.at(wanted);
  timePerCall(state, [&] {
    g.time += 0.01;
    g.updateColonies(0.01);
  });
  state.counters["colonies"] = static_cast<double>(g.colonies.size());
}
BENCHMARK(BM_ColonyPass)->Arg(0)->Arg(2000)->Iterations(3000);

void BM_SignalDelivery(benchmark::State& state) {
  Game g = standardWorld();
  timePerCall(state, [&] {
    g.time += 0.01;
    g.processSignals();
  });
  state.counters["pending"] = static_cast<double>(g.pendingSignals.size());
}
BENCHMARK(BM_SignalDelivery)->Iterations(3000);

void BM_AnomaliesAndLicence(benchmark::State& state) {
  Game g = standardWorld();
  timePerCall(state, [&] {
    g.time += 0.01;
    g.updateAnomalies(0.01);
    g.updateLicence(0.01);
  });
}
BENCHMARK(BM_AnomaliesAndLicence)->Iterations(3000);

void BM_ObserveDockedStar(benchmark::State& state) {
  Game g = standardWorld();
  const int star = g.agents[g.playerAgent].star;
  timePerCall(state, [&] {
    g.time += 0.01;
    g.observeStar(star);
  });
}
BENCHMARK(BM_ObserveDockedStar)->Iterations(3000);

// The first ten game years of a new seed-42 world in ticks of 0.01 years, as
// the main loop runs them: the worst tick with its cause (its passes of a
// millisecond or more, and the route rows searched in each), the mean and
// the 99th percentile, and the route rows searched in all. The worst tick is
// the one of the most processor time of the thread (worst_cpu_ms), so that a
// busy machine's pauses do not pick it; worst_wall_ms is the longest on the
// wall clock.
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return 1e3 * static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_nsec);
}

void BM_WorstTickOfTheFirstTenYears(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Game g;
    g.seed = 42;
    g.init(8192);
    const int rowsAtStart = g.routeTable ? g.routeTable->builtRows() : 0;
    PassTimer timer;
    state.ResumeTiming();
    std::vector<double> ticks;
    double worstCpu = 0.0, worstWall = 0.0, worstYear = 0.0;
    int worstRows = 0, mostRows = 0;
    PassFigures worstTimes;
    for (int t = 0; t < 1000; ++t) {
      const double c0 = threadCpuMs();
      const auto t0 = std::chrono::steady_clock::now();
      g.update(0.01, &timer);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      const double cpu = threadCpuMs() - c0;
      ticks.push_back(cpu);
      worstWall = std::max(worstWall, ms);
      int rows = 0;
      for (int p = 0; p < TICK_PASSES; ++p) rows += timer.last.rows[p];
      mostRows = std::max(mostRows, rows);
      if (cpu > worstCpu) {
        worstCpu = cpu;
        worstYear = g.time;
        worstRows = rows;
        worstTimes = timer.last;
      }
    }
    state.PauseTiming();
    double sum = 0.0;
    for (double m : ticks) sum += m;
    std::sort(ticks.begin(), ticks.end());
    int longest = 0;
    for (int p = 1; p < TICK_PASSES; ++p) {
      if (worstTimes.seconds[p] > worstTimes.seconds[longest]) longest = p;
    }
    state.counters["worst_cpu_ms"] = worstCpu;
    state.counters["worst_wall_ms"] = worstWall;
    state.counters["worst_at_year"] = worstYear;
    state.counters["worst_rows"] = worstRows;
    state.counters["most_rows_in_a_tick"] = mostRows;
    state.counters["mean_cpu_ms"] = sum / static_cast<double>(ticks.size());
    state.counters["p99_cpu_ms"] = ticks[ticks.size() * 99 / 100];
    state.counters["rows_at_start"] = rowsAtStart;
    state.counters["rows_after"] = g.routeTable ? g.routeTable->builtRows() : 0;
    // Every pass of the worst tick that took a millisecond or more.
    for (int p = 0; p < TICK_PASSES; ++p) {
      if (worstTimes.seconds[p] < 1e-3) continue;
      state.counters[std::string("worst_") + tickPassName(p) + "_ms"] = 1e3 * worstTimes.seconds[p];
      state.counters[std::string("worst_") + tickPassName(p) + "_rows"] = worstTimes.rows[p];
    }
    state.SetLabel(std::string("worst tick's longest pass: ") + tickPassName(longest));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WorstTickOfTheFirstTenYears)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
