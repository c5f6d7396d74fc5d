// Fuzzing the save loader: every input is loaded into one running game, as a
// player's F9 loads a file over the game in play. A load that fails must
// leave that game exactly as it was (its state and rng, with only the status
// text changed, and the market price level). A game that loaded takes a
// short run of the player's commands (tests/game/player_commands.h, the list
// the walls test plays), then plays a few ticks of 0.1 years, so that every
// value the loader let through is used as the commands and the simulation use
// it, and must then save again (into memory): a game a file holds never
// leaves its ranges, so a refused save fails the run, naming the commands, the
// first of them after which the game could no longer be saved (or the
// ticks), and the part refused. Then the load is undone so that the next
// input starts from the same game.
//
// The commands are chosen by a hash of the whole input: each one, and the
// point of its arguments, is drawn from a small generator seeded with it.
// So every input, each seed of the corpus and each mutation of it, plays a
// run of its own from the first execution, a mutation anywhere in the file
// reaches another run, and a finding replays from its file alone. (Trailing
// bytes would let the fuzzer steer the run apart from the file, but the
// seeds, saves as the game writes them, carry none.)
//
// VANTORELLIS_FUZZ_TICKS=n in the environment sets the number of ticks
// (DEFAULT_TICKS without it), VANTORELLIS_FUZZ_COMMANDS=n the number of
// commands (DEFAULT_COMMANDS); longer runs find slower poisons.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_world.h"
#include "game/game.h"
#include "game/save_codec.h"
#include "game/save_file.h"
#include "tests/game/player_commands.h"
#include "tests/game/world_state_hash.h"
#include "text/i18n.h"
#include "world/market.h"

namespace {

constexpr int DEFAULT_TICKS = 5;
constexpr int DEFAULT_COMMANDS = 8;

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
  int commands = DEFAULT_COMMANDS;

  Fixture() {
    fuzzworld::build(running);
    original = running;
    engine = rng;
    priceLevel = marketClusterLevel();
    hash = stateHash(running);
    names = I18N::registryGeneration();
    if (const char* t = std::getenv("VANTORELLIS_FUZZ_TICKS")) ticks = std::atoi(t);
    if (const char* c = std::getenv("VANTORELLIS_FUZZ_COMMANDS")) commands = std::atoi(c);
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

// ---- the player's commands ----

// A command of the list and a point of its arguments.
using Pick = std::pair<std::size_t, int>;

// The commands an input plays: `count` picks from a generator (splitmix64)
// seeded with the input's FNV-1a hash.
std::vector<Pick> commandsFor(const std::uint8_t* data, std::size_t size, int count) {
  std::uint64_t state = 0xcbf29ce484222325ull;
  for (std::size_t i = 0; i < size; ++i) state = (state ^ data[i]) * 0x100000001b3ull;
  const auto next = [&state] {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  };
  const std::vector<playercommands::Command>& list = playercommands::commands();
  std::vector<Pick> picks;
  for (int k = 0; k < count; ++k) {
    const std::size_t c = static_cast<std::size_t>(next() % list.size());
    const int point = static_cast<int>(next() % static_cast<std::uint64_t>(playercommands::pointCount(list[c])));
    picks.emplace_back(c, point);
  }
  return picks;
}

std::string pickText(const Pick& p) { return playercommands::describe(playercommands::commands()[p.first], p.second); }

void play(Game& g, const Pick& p) { playercommands::playAt(g, playercommands::commands()[p.first], p.second); }

// The part a save of the game refuses, or null; `text` holds what it wrote.
const char* refusedPart(Game& g, std::string& text) {
  SaveWriter out;
  writeSaveText(g, out);
  text = std::string(out.text());
  return out.good() ? nullptr : out.failedPart() != nullptr ? out.failedPart() : "(no part)";
}

// A save refused after the run and the ticks: the input is loaded again and
// the run replayed, a save tried after each command, to name the first
// command after which the game could no longer be saved.
[[noreturn]] void refusedAfterRun(const std::uint8_t* data, std::size_t size, const std::vector<Pick>& picks,
                                  int ticks, const char* part, const std::string& text) {
  std::string run;
  for (const Pick& p : picks) run += (run.empty() ? "" : "; ") + pickText(p);
  std::string first = "the ticks";
  Game g;
  SaveReader in(std::string_view(reinterpret_cast<const char*>(data), size));
  if (g.loadFromReader(in, "fuzz.save")) {
    std::string scratch;
    for (const Pick& p : picks) {
      play(g, p);
      if (refusedPart(g, scratch) != nullptr) {
        first = pickText(p);
        break;
      }
    }
  }
  std::fprintf(stderr,
               "load_fuzz: a loaded game could not be saved after the commands [%s] and %d ticks: save failed: %s "
               "(first refused after %s) %s\n",
               run.c_str(), ticks, part, first.c_str(), firstLineWithNoNumber(text).c_str());
  std::abort();
}

// The loaded game takes its commands, plays its ticks and saves into memory.
void playAndSave(Game& g, const std::uint8_t* data, std::size_t size, int commands, int ticks) {
  const std::vector<Pick> picks = commandsFor(data, size, commands);
  for (const Pick& p : picks) play(g, p);
  for (int i = 0; i < ticks; ++i) g.update(0.1);
  std::string text;
  if (const char* part = refusedPart(g, text)) refusedAfterRun(data, size, picks, ticks, part, text);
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
    playAndSave(f.running, data, size, f.commands, f.ticks);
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
