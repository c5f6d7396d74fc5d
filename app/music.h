#pragma once
// The music playlist: every ".mp3" of the music folder, played one after
// another in a shuffled order for as long as the program runs.
#include <SDL_mixer.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Shell {

// The playlist cursor, shared by the title shell and the main loop.
struct MusicState {
  std::vector<int> order;  // the current permutation of track indices
  std::size_t position = 0;  // index into order of the next track
  int lastPlayed = -1;       // the track started last, -1 before the first
  uint32_t rngSeed = 0;      // seed of the next shuffle; 0 = not yet seeded
};

// The track to start next out of trackCount (> 0), advancing the cursor:
// the next of the current order, or the first of a new shuffled order that
// does not begin with the track just played. counter seeds the first shuffle.
int nextMusicTrack(MusicState& state, int trackCount, uint64_t counter);

// Once a frame: when sound is on, there are tracks and none is playing,
// starts the next track once.
void pumpMusic(MusicState& state, const std::vector<Mix_Music*>& tracks, bool enabled);

}  // namespace Shell

// The music files among a folder's entry names: longer than 4 bytes and
// ending in ".mp3" (case-sensitive), in ascending byte order.
std::vector<std::string> musicFileNames(std::vector<std::string> entries);
// The entry names of a folder; false when it cannot be opened.
bool listFolder(const std::string& folder, std::vector<std::string>& names);
// Loads the music files among a folder's entry names (musicFileNames), in
// that order; an entry that is not a regular file or does not load is
// skipped.
std::vector<Mix_Music*> loadMusicFiles(const std::string& folder, const std::vector<std::string>& entries);
// Loads the music of assetPath("music/processed"), or of the bare relative
// folder when that one does not open. Tracks that fail to load are skipped.
std::vector<Mix_Music*> loadMusicTracks();
