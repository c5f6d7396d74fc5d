#pragma once
// Seed-42 worlds of 8192 stars saved at a given game year, made on first
// use (world setup, then yearly steps: a few minutes for year 2000) and kept
// in the temporary folder as "vantorellis-replay-y<year>.save", so that the
// benchmarks of a late game start from the same world each run.
#include <filesystem>
#include <string>

#include "game/game.h"

// The path of the saved world of that year; empty when it cannot be made.
inline std::string savedWorldOfYear(int year) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("vantorellis-replay-y" + std::to_string(year) + ".save")).string();
  std::error_code error;
  if (std::filesystem::exists(path, error)) return path;
  Game g;
  g.seed = 42;
  g.init(8192);
  for (int y = 0; y < year; ++y) g.update(1.0);
  const std::string partial = path + ".part";
  if (!g.saveToFile(partial)) return std::string();
  std::filesystem::rename(partial, path, error);
  return error ? std::string() : path;
}
