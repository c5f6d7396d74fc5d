/*
 * Picks and starts music tracks and loads them from disk. Tracks are the regular .mp3 files of one
 * folder, in byte order of their names, and that order is the index the playlist uses.
 * nextMusicTrack deals a shuffled bag of every index, reshuffling when the bag runs out. pumpMusic
 * starts the next track whenever the mixer is idle and the sound is on.
 */
#include "app/music.h"

#include <dirent.h>

#include <SDL.h>

#include <algorithm>
#include <random>

#include "app/paths.h"
#include "game/game.h"
#include "text/regular_file.h"

namespace Shell {

int nextMusicTrack(MusicState& state, int trackCount, uint64_t counter) {
  if (trackCount <= 0) return -1;
  // A zero seed is taken from the counter with its low bit set, so it never reads as unseeded
  // again.
  if (state.rngSeed == 0) state.rngSeed = static_cast<uint32_t>(counter) | 1U;
  int track = 0;
  // The bag only reshuffles once position reaches the end of order.
  if (state.position < state.order.size()) {
    track = state.order[state.position];
    ++state.position;
  } else {
    const int n = trackCount;
    state.order.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) state.order[static_cast<std::size_t>(i)] = i;
    std::mt19937 engine(state.rngSeed);
    // The seed moves on, so the next bag is shuffled differently.
    state.rngSeed = engine();
    if (n > 1) {
      for (int i = n - 1; i >= 1; --i) {
        const int j = randomer(engine, i);
        std::swap(state.order[static_cast<std::size_t>(i)], state.order[static_cast<std::size_t>(j)]);
      }
      // Keeps a track from playing twice across a reshuffle. Example: last played 2 and a new
      // order 2, 0, 1 becomes 1, 0, 2.
      if (state.order.front() == state.lastPlayed) std::swap(state.order.front(), state.order.back());
    }
    track = state.order.front();
    state.position = 1;
  }
  state.lastPlayed = track;
  return track;
}

void pumpMusic(MusicState& state, const std::vector<Mix_Music*>& tracks, bool enabled) {
  // Only acts when nothing is playing, so calling it every frame starts one track after another.
  if (!enabled || tracks.empty() || Mix_PlayingMusic()) return;
  const int track = nextMusicTrack(state, static_cast<int>(tracks.size()), SDL_GetPerformanceCounter());
  // A track that fails to start is passed over by the next call.
  Mix_PlayMusic(tracks[static_cast<std::size_t>(track)], 1);
}

}  // namespace Shell

std::vector<std::string> musicFileNames(std::vector<std::string> entries) {
  std::erase_if(entries, [](const std::string& n) {
    // The suffix check is case-sensitive and a bare ".mp3" is dropped; this also removes the "."
    // and ".." entries.
    return n.size() <= 4 || n.compare(n.size() - 4, 4, ".mp3") != 0;
  });
  std::sort(entries.begin(), entries.end());  // std::string compares bytes
  return entries;
}

bool listFolder(const std::string& folder, std::vector<std::string>& names) {
  names.clear();
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  while (const dirent* e = readdir(dir)) names.emplace_back(e->d_name);
  closedir(dir);
  return true;
}

std::vector<Mix_Music*> loadMusicFiles(const std::string& folder, const std::vector<std::string>& entries) {
  std::vector<Mix_Music*> tracks;
  for (const std::string& name : musicFileNames(entries)) {
    // Only a regular file is played: a FIFO named like a track would block.
    std::FILE* file = openRegularStream(folder + "/" + name);
    // Files that fail to open, or that the mixer rejects, are skipped, so track indices stay
    // dense.
    if (file == nullptr) continue;
    SDL_RWops* source = SDL_RWFromFP(file, SDL_TRUE);
    if (source == nullptr) {
      std::fclose(file);
      continue;
    }
    // The mixer closes the source (and with it the file) when it is done.
    if (Mix_Music* m = Mix_LoadMUSType_RW(source, MUS_MP3, SDL_TRUE)) tracks.push_back(m);
  }
  return tracks;
}

std::vector<Mix_Music*> loadMusicTracks() {
  const std::string bare = "music/processed";
  std::string folder = assetPath(bare);
  std::vector<std::string> entries;
  if (!listFolder(folder, entries)) {
    // Falls back to the bare relative folder only when assetPath gave a different path.
    if (folder == bare) return {};
    folder = bare;
    if (!listFolder(folder, entries)) return {};
  }
  return loadMusicFiles(folder, entries);
}
