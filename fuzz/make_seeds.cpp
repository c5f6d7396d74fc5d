// Writes the save loader's seed corpus into the folder given: one save file of
// each version from 14 to 21, all of one small world that holds a record in
// every section, so that the fuzzer starts from files that load and one
// execution stays well under a millisecond.
#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_world.h"
#include "game/game.h"
#include "tests/game/save_versions.h"
#include "tests/game/save_world.h"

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
    const std::string older = saveworld::olderFile(text, version, ship.containmentLevel, ship.platingLevel);
    saveworld::writeFile(file, older);
    if (saveworld::readFile(file) != older) {
      std::fprintf(stderr, "cannot write %s\n", file.c_str());
      return 1;
    }
    // Each seed must load, or the fuzzer would start from refusals only.
    Game check;
    if (!check.loadFromFile(file)) {
      std::fprintf(stderr, "%s does not load: %s\n", file.c_str(), check.statusText.c_str());
      return 1;
    }
  }
  return 0;
}
