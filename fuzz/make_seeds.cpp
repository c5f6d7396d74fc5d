// Writes the save loader's seed corpus into the folder given: one save file of
// each version from 14 to 21, all of one small world that holds a record in
// every section, so that the fuzzer starts from files that load and one
// execution stays well under a millisecond; and one file of the newest
// version of a world of a hundred markets, enough for the loader to read
// them in pieces side by side (it reads 64 or fewer one by one).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

#include "fuzz/fuzz_world.h"
#include "game/game.h"
#include "game/save_file.h"
#include "tests/game/save_versions.h"
#include "tests/game/save_world.h"
#include "world/market.h"

namespace {

// libFuzzer reads at most 1 MB of a seed unless told otherwise, and a
// hundred markets of figures with 17 digits take more. Rounded to whole
// units and sixteenths (prices kept inside their band) they print in a few
// characters, and the file stays whole.
void shortenMarketFigures(Game& g) {
  auto units = [](double v) { return std::round(v); };
  auto sixteenths = [](double v) { return std::round(v * 16.0) / 16.0; };
  for (Market& m : g.markets) {
    for (Resource& r : m.stock) r.amount = units(r.amount);
    for (Resource& r : m.reserve) r.amount = units(r.amount);
    for (double& v : m.production) v = sixteenths(v);
    for (double& v : m.demandRate) v = sixteenths(v);
    for (std::size_t e = 0; e < m.prices.size(); ++e) {
      const int element = static_cast<int>(e);
      const double floor = marketPriceFloor(element);
      const double cap = std::max(marketPriceCap(element), floor);
      m.prices[e] = std::clamp(sixteenths(m.prices[e]), floor, cap);
    }
  }
}

// Writes the text to the file and checks that it reads back and loads.
bool writeSeed(const std::string& file, const std::string& text) {
  saveworld::writeFile(file, text);
  if (saveworld::readFile(file) != text) {
    std::fprintf(stderr, "cannot write %s\n", file.c_str());
    return false;
  }
  // Each seed must load, or the fuzzer would start from refusals only.
  Game check;
  if (!check.loadFromFile(file)) {
    std::fprintf(stderr, "%s does not load: %s\n", file.c_str(), check.statusText.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "cannot make %s: %s\n", folder.c_str(), error.message().c_str());
    return 1;
  }
  Game g;
  fuzzworld::build(g);
  const std::string text = saveworld::saveText(g);
  const Ship& ship = g.agents[g.playerAgent].ship;
  for (int version = 14; version <= 21; ++version) {
    const std::string file = (folder / ("v" + std::to_string(version) + ".save")).string();
    if (!writeSeed(file, saveworld::olderFile(text, version, ship.containmentLevel, ship.platingLevel))) return 1;
  }
  Game many;
  saveworld::buildRichWorld(many, fuzzworld::MANY_STARS);
  shortenMarketFigures(many);
  const std::string manyFile = (folder / fuzzworld::MANY_STARS_SEED).string();
  const std::string manyText = saveworld::saveText(many);
  if (manyText.size() > fuzzworld::SEED_BYTES_READ) {
    std::fprintf(stderr, "%s would be cut short: %zu bytes\n", manyFile.c_str(), manyText.size());
    return 1;
  }
  if (!writeSeed(manyFile, manyText)) return 1;
  // The reason for this seed: its markets must be read in pieces.
  Game staged;
  std::mt19937 engine;
  SaveReader in{std::string_view(manyText)};
  const SaveReadResult read = readSaveText(in, staged, engine);
  if (read.marketsInPieces + 1 != many.markets.size()) {
    std::fprintf(stderr, "%s: only %zu of its %zu markets were read in pieces\n", manyFile.c_str(),
                 read.marketsInPieces, many.markets.size());
    return 1;
  }
  return 0;
}
