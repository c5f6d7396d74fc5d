#include "app/paths.h"

#include <SDL.h>

#include <cstdio>

std::string assetPathUnder(const std::string& base, const std::string& name) {
  if (base.empty()) return name;
  // The base path already ends with a separator: plain concatenation.
  const std::string candidate = base + name;
  if (std::FILE* f = std::fopen(candidate.c_str(), "rb")) {
    std::fclose(f);
    return candidate;
  }
  return name;
}

std::string savePathIn(const char* prefFolder) {
  if (prefFolder == nullptr) return SAVE_FILE_NAME;
  return std::string(prefFolder) + SAVE_FILE_NAME;
}

std::string assetPath(const std::string& name) {
  static std::string base;
  static bool baseResolved = false;
  if (!baseResolved) {
    baseResolved = true;  // a failed answer is not asked again
    if (char* p = SDL_GetBasePath()) {
      base = p;
      SDL_free(p);
    }
  }
  return assetPathUnder(base, name);
}

std::string savePath() {
  static std::string path;
  static bool resolved = false;
  if (!resolved) {
    resolved = true;
    char* folder = SDL_GetPrefPath("vantorellis", "Vantorellis");
    path = savePathIn(folder);
    if (folder != nullptr) SDL_free(folder);
  }
  return path;
}
