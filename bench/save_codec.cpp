// The save file's encoding: values written and read per second, for the
// kinds that make up nearly all of a save (vectors of 118 doubles, resource
// lists, signal-memory rows), beside the formatted streams they replace.
#include <benchmark/benchmark.h>

#include <iomanip>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/save_codec.h"

namespace {

constexpr std::size_t VALUES = 118;  // one per element, as in a market report

// Prices, pressures and amounts: arbitrary fractions of every magnitude a
// market holds.
std::vector<double> marketValues(std::mt19937& gen) {
  std::vector<double> v(VALUES);
  for (double& x : v) x = 0.01 + 1000.0 * (static_cast<double>(gen()) / 4294967296.0);
  return v;
}

std::vector<std::vector<double>> manyVectors(std::size_t n) {
  std::mt19937 gen(42);
  std::vector<std::vector<double>> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(marketValues(gen));
  return out;
}

// A writer whose sink only counts, so that only formatting is measured.
struct CountingWriter {
  std::size_t bytes = 0;
  SaveWriter writer{[this](std::string_view chunk) {
    bytes += chunk.size();
    return true;
  }};
};

void BM_WriteDoubleVectors(benchmark::State& state) {
  const auto vectors = manyVectors(256);
  CountingWriter out;
  for (auto _ : state) {
    for (const auto& v : vectors) writeDoubleVector(out.writer, "PRICES", v);
  }
  out.writer.flush();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * vectors.size() * VALUES));
  state.SetBytesProcessed(static_cast<int64_t>(out.bytes));
}
BENCHMARK(BM_WriteDoubleVectors);

// The same values through a formatted stream at precision 17, for comparison.
void BM_WriteDoubleVectorsWithStream(benchmark::State& state) {
  const auto vectors = manyVectors(256);
  for (auto _ : state) {
    std::ostringstream out;
    out << std::setprecision(17);
    for (const auto& v : vectors) {
      out << "PRICES " << v.size();
      for (double x : v) out << ' ' << x;
      out << '\n';
    }
    benchmark::DoNotOptimize(out.str().size());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * vectors.size() * VALUES));
}
BENCHMARK(BM_WriteDoubleVectorsWithStream);

std::string vectorText(const std::vector<std::vector<double>>& vectors) {
  SaveWriter w;
  for (const auto& v : vectors) writeDoubleVector(w, "PRICES", v);
  return std::string(w.text());
}

// Reads the vectors back through the reader that open(text) gives.
template <class Open>
void readVectors(benchmark::State& state, Open open) {
  const auto vectors = manyVectors(256);
  const std::string text = vectorText(vectors);
  std::vector<double> v;
  for (auto _ : state) {
    auto source = open(text);
    SaveReader& r = source.reader;
    for (std::size_t i = 0; i < vectors.size(); ++i) {
      if (!readDoubleVector(r, "PRICES", v)) state.SkipWithError("read failed");
    }
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * vectors.size() * VALUES));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

struct MemorySource {
  SaveReader reader;
};
struct StreamSource {
  std::istringstream in;
  SaveReader reader{in};
};

void BM_ReadDoubleVectors(benchmark::State& state) {
  readVectors(state, [](const std::string& text) { return MemorySource{SaveReader(text)}; });
}
BENCHMARK(BM_ReadDoubleVectors);

// Reading through a stream source in chunks, as a file is read.
void BM_ReadDoubleVectorsFromStream(benchmark::State& state) {
  readVectors(state, [](const std::string& text) { return StreamSource{std::istringstream(text)}; });
}
BENCHMARK(BM_ReadDoubleVectorsFromStream);

void BM_ReadDoubleVectorsWithStream(benchmark::State& state) {
  const auto vectors = manyVectors(256);
  const std::string text = vectorText(vectors);
  std::vector<double> v;
  for (auto _ : state) {
    std::istringstream in(text);
    std::string tag;
    std::size_t n = 0;
    for (std::size_t i = 0; i < vectors.size(); ++i) {
      in >> tag >> n;
      v.assign(n, 0.0);
      for (double& x : v) in >> x;
    }
    if (!in) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * vectors.size() * VALUES));
}
BENCHMARK(BM_ReadDoubleVectorsWithStream);

// Stock lists: an element symbol and an amount per item.
std::vector<Resource> stockList(std::mt19937& gen) {
  std::vector<Resource> list;
  const auto values = marketValues(gen);
  for (std::size_t i = 0; i < VALUES; ++i) list.emplace_back("E" + std::to_string(i), values[i]);
  return list;
}

void BM_ResourceLists(benchmark::State& state) {
  std::mt19937 gen(7);
  std::vector<std::vector<Resource>> lists;
  for (int i = 0; i < 64; ++i) lists.push_back(stockList(gen));
  std::vector<Resource> back;
  std::size_t bytes = 0;
  for (auto _ : state) {
    SaveWriter w;
    for (const auto& l : lists) {
      writeResourceList(w, l);
      w.endLine();
    }
    SaveReader r(w.text());
    for (std::size_t i = 0; i < lists.size(); ++i) {
      if (!readResourceList(r, back)) state.SkipWithError("read failed");
    }
    bytes += w.text().size();
  }
  // Each item is two values, a token and a double, written once and read once.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lists.size() * VALUES * 2));
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_ResourceLists);

// Signal-memory rows whose market lists are shared by eight stars each, as a
// report is remembered along its path: the shared lists are formatted once.
void BM_WriteSignalMemoryRows(benchmark::State& state) {
  const bool shared = state.range(0) != 0;
  std::mt19937 gen(3);
  std::vector<SignalMemoryRecord> records(512);
  for (std::size_t i = 0; i < records.size(); ++i) {
    SignalMemoryRecord& m = records[i];
    m.type = SignalType::MarketReport;
    m.eventId = i;
    m.sentTime = static_cast<double>(i) * 0.37;
    if (shared && i % 8 != 0) {
      m.prices = records[i - 1].prices;
      m.supplyPressure = records[i - 1].supplyPressure;
      m.demandPressure = records[i - 1].demandPressure;
    } else {
      m.prices = marketValues(gen);
      m.supplyPressure = marketValues(gen);
      m.demandPressure = marketValues(gen);
    }
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    CountingWriter out;
    for (std::size_t i = 0; i < records.size(); ++i) writeSignalMemoryRecord(out.writer, static_cast<int>(i), records[i]);
    out.writer.flush();
    bytes += out.bytes;
  }
  // 33 row values and three lists a row.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * records.size() * (33 + 3 * VALUES)));
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_WriteSignalMemoryRows)->Arg(0)->Arg(1)->ArgName("shared");

// Star and ship names with blanks, escaped and unescaped.
void BM_Tokens(benchmark::State& state) {
  const std::vector<std::string> names = {"New Hope", "Vantorellis Prime", "Kepler-442", "100% Pure", "Новая Надежда"};
  for (auto _ : state) {
    for (const std::string& n : names) benchmark::DoNotOptimize(loadToken(saveToken(n)).size());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * names.size()));
}
BENCHMARK(BM_Tokens);

}  // namespace
