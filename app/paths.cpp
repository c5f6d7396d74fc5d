#include "app/paths.h"

#include <SDL.h>

#include <sys/stat.h>
#include <unistd.h>

std::string assetPathUnder(const std::string& base, const std::string& name) {
  if (base.empty()) return name;
  // The base path already ends with a separator: plain concatenation.
  const std::string candidate = base + name;
  // Asked without opening it: a file or a folder there counts, anything else
  // (a FIFO would block an open) does not.
  struct stat info {};
  if (::stat(candidate.c_str(), &info) == 0 && (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) &&
      ::access(candidate.c_str(), R_OK) == 0) {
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
