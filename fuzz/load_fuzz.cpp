// Fuzzing the save loader: every input is loaded into one running game, as a
// player's F9 loads a file over the game in play. A load that fails must
// leave that game exactly as it was (its state and rng, with only the status
// text changed, and the market price level). A game that loaded plays a few
// ticks of 0.1 years, so that every value the loader let through is used as
// the simulation uses it, and must then save again (into memory): a value
// that stopped being a number fails the save and the run. Then the load is
// undone so that the next input starts from the same game.
//
// VANTORELLIS_FUZZ_TICKS=n in the environment sets the number of ticks
// (DEFAULT_TICKS without it); longer runs find slower poisons.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

#include "fuzz/fuzz_world.h"
#include "game/game.h"
#include "game/save_codec.h"
#include "game/save_file.h"
#include "tests/game/world_state_hash.h"
#include "text/i18n.h"
#include "world/market.h"

namespace {

constexpr int DEFAULT_TICKS = 5;

uint64_t stateHash(const Game& g) {
  worldhash::HashOptions o;
  o.statusText = false;
  return worldhash::worldStateHash(g, o);  // rng included
}

struct Fixture {
  Game running;
  Game original;
  std::mt19937 engine;  // rng as the original left it
  double priceLevel = 0.0;
  uint64_t hash = 0;
  std::uint32_t names = 0;  // the translator's proper-noun generation
  int ticks = DEFAULT_TICKS;

  Fixture() {
    fuzzworld::build(running);
    original = running;
    engine = rng;
    priceLevel = marketClusterLevel();
    hash = stateHash(running);
    names = I18N::registryGeneration();
    if (const char* t = std::getenv("VANTORELLIS_FUZZ_TICKS")) ticks = std::atoi(t);
  }

  // Puts the original game back in place of the one a load gave.
  void restore() {
    running = original;
    rng = engine;
    marketSetClusterLevel(priceLevel);
    I18N::clearProperNouns();
    running.cluster.registerNames();
    names = I18N::registryGeneration();
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

[[noreturn]] void fault(const char* what, const Game& g) {
  std::fprintf(stderr, "load_fuzz: a failed load %s (status \"%s\")\n", what, g.statusText.c_str());
  std::abort();
}

// The first line of a save text that holds a value that is no number.
std::string firstLineWithNoNumber(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    if (line.find("inf") != std::string_view::npos || line.find("nan") != std::string_view::npos) {
      return std::string(line.substr(0, 200));
    }
    start = end + 1;
  }
  return "";
}

// The loaded game plays its ticks and saves into memory.
void playAndSave(Game& g, int ticks) {
  for (int i = 0; i < ticks; ++i) g.update(0.1);
  SaveWriter out;
  writeSaveText(g, out);
  if (out.good()) return;
  std::fprintf(stderr, "load_fuzz: a loaded game could not be saved after %d ticks: %s\n", ticks,
               firstLineWithNoNumber(out.text()).c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fixture();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fixture& f = fixture();
  SaveReader in(std::string_view(reinterpret_cast<const char*>(data), size));
  if (f.running.loadFromReader(in, "fuzz.save")) {
    playAndSave(f.running, f.ticks);
    f.restore();
    return 0;
  }
  if (f.running.statusText.rfind("load failed", 0) != 0) fault("set no failure message", f.running);
  if (marketClusterLevel() != f.priceLevel) fault("changed the market price level", f.running);
  if (stateHash(f.running) != f.hash) fault("changed the running game or rng", f.running);
  if (I18N::registryGeneration() != f.names) fault("touched the translator's star names", f.running);
  f.running.statusText = f.original.statusText;
  return 0;
}
