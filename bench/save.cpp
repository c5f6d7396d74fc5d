// Saving and loading the standard world of 8192 stars (seed 42): at year 0,
// and after some game years with every pass running (the age is read from
// VANTORELLIS_SAVE_BENCH_YEARS, 100 by default, in steps of a whole year as
// the economy report takes them). Reported beside each time:
//   - the save, and a plain write of the same bytes to the same folder the
//     way the save writes them (a new file, synced to disk and renamed over
//     the previous one), and the ratio of the two;
//   - the load, split into reading and parsing, cluster generation with
//     market seeding, and the route table;
//   - what a load adds to the resident peak (VmHWM after resetting it, less
//     the resident set before), so that the worlds the program keeps for
//     the other figures do not count;
//   - the file's size, and per section on standard error once.
// Every file a run writes is removed before it ends.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <unistd.h>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench/standard_world.h"
#include "game/game.h"
#include "game/save_file.h"
#include "text/regular_file.h"
#include "world/market.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// CPU seconds of the whole process (all threads): on a shared, busy machine
// the wall clock says more about the neighbours than about the code.
double processCpu() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// A file of this run's own in the temporary folder: two runs side by side
// (or a test run writing its saves) never share one.
std::string benchFile(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "_" + name)).string();
}

int agedYears() {
  const char* env = std::getenv("VANTORELLIS_SAVE_BENCH_YEARS");
  const int years = env != nullptr ? std::atoi(env) : 100;
  return years > 0 ? years : 100;
}

// The standard world advanced by agedYears() with every pass running.
Game& agedWorld() {
  static Game world = [] {
    Game g = standardWorld();
    for (int y = 0; y < agedYears(); ++y) g.update(1.0);
    return g;
  }();
  return world;
}

// Removes the files at the paths when it goes out of scope, however the
// benchmark ends.
struct RemovedAtEnd {
  std::vector<std::string> paths;
  ~RemovedAtEnd() {
    for (const std::string& p : paths) std::remove(p.c_str());
  }
};

// Resets the resident peak of this process; false when the system cannot.
bool resetPeak() {
  std::ofstream f("/proc/self/clear_refs");
  f << "5";
  f.flush();
  return static_cast<bool>(f);
}

// A figure of /proc/self/status in MiB ("VmHWM:" the resident peak since the
// last reset, "VmRSS:" the resident set now), 0 when unknown.
double statusMiB(const char* field) {
  std::ifstream f("/proc/self/status");
  std::string key;
  while (f >> key) {
    if (key == field) {
      double kb = 0.0;
      f >> kb;
      return kb / 1024.0;
    }
    std::getline(f, key);
  }
  return 0.0;
}

// Bytes of each section of a save file's text (the header line counts to SEED).
void printSectionSizes(const char* label, const std::string& text) {
  static const char* SECTIONS[] = {
      "SEED", "RNG", "TIME", "LICENCE", "STARS", "MARKETS", "FACTIONS", "RELATIONS", "COLONIES", "CONTRACTS",
      "JOBEXTRA", "REPUTATION", "JOURNAL", "AGENTS", "KNOWLEDGE", "PLAYER_KNOWLEDGE", "SIGNALS", "SIGNAL_MEMORY",
      "TECH", "MARKET_EVENTS", "ANOMALIES", "NEWS", "MINING", "CREDIT_FLOAT", "LOCAL_CLAIMS", "SHARES",
      "LICENCEBOOK", "BUYCLOCK", "FACTIONSHARES", "EXOTIC", "PROGRESS", "DISTRESS", "RESCUERS", "MARKETCLOCK",
      "LEAN", "MARKETSTATE"};
  std::vector<std::size_t> starts;
  std::size_t from = 0;
  for (const char* tag : SECTIONS) {
    const std::string needle = std::string("\n") + tag + " ";
    std::size_t at = text.find(needle, from);
    if (at == std::string::npos) at = text.find(std::string("\n") + tag + "\n", from);
    starts.push_back(at == std::string::npos ? from : at + 1);
    from = starts.back();
  }
  starts.push_back(text.size());
  std::fprintf(stderr, "%s: %.1f MB in all\n", label, text.size() / 1e6);
  for (std::size_t i = 0; i < std::size(SECTIONS); ++i) {
    const double mb = (starts[i + 1] - starts[i]) / 1e6;
    if (mb >= 0.01) std::fprintf(stderr, "  %-16s %9.2f MB\n", SECTIONS[i], mb);
  }
}

// Writes the bytes to the path as the save writes its file: a new file
// beside it, in chunks of 1 MiB through a C stream, flushed, synced to disk
// and renamed over the previous one; false when any of it fails.
bool plainWrite(const std::string& path, const std::string& bytes) {
  return writeFileStaged(path, [&bytes](StagedFile& f) {
    constexpr std::size_t CHUNK = 1 << 20;
    for (std::size_t done = 0; done < bytes.size(); done += CHUNK) {
      const std::size_t n = std::min(CHUNK, bytes.size() - done);
      if (!f.write(std::string_view(bytes).substr(done, n))) return false;
    }
    return true;
  });
}

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each iteration saves the world, then writes the saved bytes again as a
// plain file; the benchmark's own time is the save, the plain write is a
// counter beside it (both wall seconds; CPU seconds of the process too).
void saveBenchmark(benchmark::State& state, Game& world, const char* label) {
  const std::string path = benchFile("vantorellis_bench.save");
  const std::string plain = benchFile("vantorellis_bench.plain");
  const RemovedAtEnd cleanup{{path, stagingPath(path), plain, stagingPath(plain)}};
  double saveSeconds = 0.0, plainSeconds = 0.0, saveCpu = 0.0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const double cpu = processCpu();
    const bool saved = world.saveToFile(path);
    saveCpu += processCpu() - cpu;
    saveSeconds += secondsSince(start);
    if (!saved) {
      state.SkipWithError(("save failed: " + world.statusText).c_str());
      return;
    }
    state.PauseTiming();
    const std::string text = fileText(path);
    bytes = text.size();
    const auto plainStart = Clock::now();
    const bool written = plainWrite(plain, text);
    plainSeconds += secondsSince(plainStart);
    state.ResumeTiming();
    if (!written) {
      state.SkipWithError("the plain write failed");
      return;
    }
  }
  static std::set<std::string> printed;
  if (printed.insert(label).second) {
    SaveWriter w;
    writeSaveText(world, w);
    printSectionSizes(label, std::string(w.text()));
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["MB"] = bytes / 1e6;
  state.counters["save_s"] = saveSeconds / n;
  state.counters["save_cpu_s"] = saveCpu / n;
  state.counters["plain_write_s"] = plainSeconds / n;
  state.counters["save_over_plain"] = plainSeconds > 0.0 ? saveSeconds / plainSeconds : 0.0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// The load and its parts. Each iteration loads into a game that holds no
// route table (the table is built once); the parts are timed on their own.
void loadBenchmark(benchmark::State& state, Game& world) {
  const std::string path = benchFile("vantorellis_bench_load.save");
  const RemovedAtEnd cleanup{{path, path + ".tmp"}};
  const std::string statusInFile = world.statusText;
  if (!world.saveToFile(path)) {
    state.SkipWithError("save failed");
    return;
  }
  const double bytes = static_cast<double>(std::filesystem::file_size(path));
  double readSeconds = 0.0, generateSeconds = 0.0, routeSeconds = 0.0, added = 0.0;
  double readCpu = 0.0, generateCpu = 0.0, routeCpu = 0.0;
  std::unique_ptr<Game> running;
  bool roundTripChecked = false, identical = false;
  for (auto _ : state) {
    state.PauseTiming();
    running = std::make_unique<Game>();
    const bool canReset = resetPeak();
    const double before = statusMiB("VmRSS:");
    state.ResumeTiming();
    if (!running->loadFromFile(path)) {
      state.SkipWithError(running->statusText.c_str());
      return;
    }
    state.PauseTiming();
    if (canReset) added = std::max(added, statusMiB("VmHWM:") - before);
    // The round trip: the loaded game writes the same file but for the
    // status text on the TIME line.
    if (!roundTripChecked) {
      roundTripChecked = true;
      running->statusText = statusInFile;
      SaveWriter again;
      writeSaveText(*running, again);
      std::ifstream in(path, std::ios::binary);
      const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      identical = again.text() == original;
    }
    // Reading alone (with generation and seeding), into a fresh game.
    {
      Game scratch;
      std::mt19937 engine;
      std::ifstream in(path, std::ios::binary);
      SaveReader reader(in);
      const auto start = Clock::now();
      const double cpu = processCpu();
      readSaveText(reader, scratch, engine);
      readCpu += processCpu() - cpu;
      readSeconds += secondsSince(start);
    }
    // Cluster generation and market seeding alone.
    {
      Game scratch;
      const auto start = Clock::now();
      const double cpu = processCpu();
      scratch.cluster.generate(static_cast<std::uint64_t>(world.starCount()), world.seed);
      scratch.markets.assign(scratch.cluster.stars.size(), Market());
      scratch.seedMarkets();
      generateCpu += processCpu() - cpu;
      generateSeconds += secondsSince(start);
    }
    // The route table alone.
    {
      running->routeTable.reset();
      const auto start = Clock::now();
      const double cpu = processCpu();
      running->rebuildRouteCache();
      routeCpu += processCpu() - cpu;
      routeSeconds += secondsSince(start);
    }
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["MB"] = bytes / 1e6;
  state.counters["read_parse_s"] = (readSeconds - generateSeconds) / n;
  state.counters["generate_seed_s"] = generateSeconds / n;
  state.counters["route_table_s"] = routeSeconds / n;
  state.counters["parse_MB_per_s"] = bytes / 1e6 / ((readSeconds - generateSeconds) / n);
  state.counters["load_peak_added_MiB"] = added;
  state.counters["round_trip_identical"] = identical ? 1 : 0;
  state.counters["read_parse_cpu_s"] = (readCpu - generateCpu) / n;
  state.counters["generate_seed_cpu_s"] = generateCpu / n;
  state.counters["route_table_cpu_s"] = routeCpu / n;
  state.counters["parse_cpu_MB_per_s"] = bytes / 1e6 / ((readCpu - generateCpu) / n);
}

void BM_SaveYear0(benchmark::State& state) { saveBenchmark(state, standardWorld(), "year 0"); }
BENCHMARK(BM_SaveYear0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_LoadYear0(benchmark::State& state) { loadBenchmark(state, standardWorld()); }
BENCHMARK(BM_LoadYear0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_SaveAged(benchmark::State& state) {
  state.counters["years"] = agedYears();
  saveBenchmark(state, agedWorld(), "aged");
}
BENCHMARK(BM_SaveAged)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_LoadAged(benchmark::State& state) {
  state.counters["years"] = agedYears();
  loadBenchmark(state, agedWorld());
}
BENCHMARK(BM_LoadAged)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

namespace {

// Reading and parsing alone, from the text in memory (no file, and the
// cluster generation and market seeding included).
void BM_ReadYear0FromMemory(benchmark::State& state) {
  SaveWriter w;
  writeSaveText(standardWorld(), w);
  const std::string text(w.text());
  for (auto _ : state) {
    Game scratch;
    std::mt19937 engine;
    SaveReader reader{std::string_view(text)};
    if (!readSaveText(reader, scratch, engine).ok) {
      state.SkipWithError("read failed");
      return;
    }
    state.PauseTiming();
    {
      Game drop = std::move(scratch);
    }
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadYear0FromMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

namespace {

// The last check of a load (every stored index against the records it
// names) beside the whole load of the aged world: its share must stay small.
// CPU seconds, as the rest of this file reports them; the check is repeated
// to be measurable.
void BM_LoadIndexCheckShare(benchmark::State& state) {
  Game& world = agedWorld();
  SaveWriter w;
  writeSaveText(world, w);
  if (!w.good()) {
    state.SkipWithError("the world holds a value that is not finite");
    return;
  }
  const std::string text(w.text());
  constexpr int CHECKS = 20;
  double readCpu = 0.0, loadCpu = 0.0, checkCpu = 0.0;
  for (auto _ : state) {
    {
      Game scratch;
      std::mt19937 engine;
      SaveReader reader{std::string_view(text)};
      const double cpu = processCpu();
      if (!readSaveText(reader, scratch, engine).ok) {
        state.SkipWithError("read failed");
        return;
      }
      readCpu += processCpu() - cpu;
      const double checkStart = processCpu();
      for (int i = 0; i < CHECKS; ++i) {
        const char* problem = saveIndexProblem(scratch);
        benchmark::DoNotOptimize(problem);
      }
      checkCpu += (processCpu() - checkStart) / CHECKS;
    }
    {
      Game running;
      SaveReader reader{std::string_view(text)};
      const double cpu = processCpu();
      if (!running.loadFromReader(reader, "bench")) {
        state.SkipWithError(running.statusText.c_str());
        return;
      }
      loadCpu += processCpu() - cpu;
    }
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["years"] = agedYears();
  state.counters["MB"] = text.size() / 1e6;
  state.counters["check_cpu_ms"] = 1e3 * checkCpu / n;
  state.counters["read_cpu_ms"] = 1e3 * readCpu / n;
  state.counters["load_cpu_ms"] = 1e3 * loadCpu / n;
  state.counters["check_share_of_read_pct"] = 100.0 * checkCpu / readCpu;
  state.counters["check_share_of_load_pct"] = 100.0 * checkCpu / loadCpu;
}
BENCHMARK(BM_LoadIndexCheckShare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
