// Fuzzing the save loader: every input is loaded into one running game, as a
// player's F9 loads a file over the game in play. A load that fails must
// leave that game exactly as it was (its state and rng, with only the status
// text changed, and the market price level); one that succeeds is undone so
// that the next input starts from the same game.
//
// With VANTORELLIS_FUZZ_TICKS=n in the environment, a game that loaded also
// runs n ticks of 0.1 years before it is undone, so that a loaded value the
// loader let through is used as the simulation uses it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

#include "fuzz/fuzz_world.h"
#include "game/game.h"
#include "game/save_codec.h"
#include "tests/game/world_state_hash.h"
#include "text/i18n.h"
#include "world/market.h"

namespace {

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
  int ticks = 0;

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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fixture();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fixture& f = fixture();
  SaveReader in(std::string_view(reinterpret_cast<const char*>(data), size));
  if (f.running.loadFromReader(in, "fuzz.save")) {
    for (int i = 0; i < f.ticks; ++i) f.running.update(0.1);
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
