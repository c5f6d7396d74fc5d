// The music listing and the playlist shuffle, without audio.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/music.h"

namespace fs = std::filesystem;

namespace {

TEST(MusicListing, Mp3NamesInByteOrder) {
  using V = std::vector<std::string>;
  EXPECT_EQ(musicFileNames(V{"a.mp3", "B.mp3", "x.MP3", ".mp3"}), (V{"B.mp3", "a.mp3"}));
  EXPECT_EQ(musicFileNames(V{".", "..", "notes.txt", "song.mp3.bak", "mp3", "z.mp3", "Z.mp3", "_.mp3"}),
            (V{"Z.mp3", "_.mp3", "z.mp3"}));
  EXPECT_TRUE(musicFileNames(V{}).empty());
}

TEST(MusicListing, ReadsAFolderAndRefusesAMissingOne) {
  const fs::path dir = fs::temp_directory_path() / ("vantorellis_music_" + std::to_string(static_cast<long long>(::getpid())));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const char* n : {"a.mp3", "B.mp3", "x.MP3", ".mp3"}) {
    std::FILE* f = std::fopen((dir / n).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  std::vector<std::string> names;
  ASSERT_TRUE(listFolder(dir.string(), names));
  EXPECT_EQ(musicFileNames(names), (std::vector<std::string>{"B.mp3", "a.mp3"}));
  fs::remove_all(dir);
  EXPECT_FALSE(listFolder(dir.string(), names));
  EXPECT_TRUE(names.empty());
}

TEST(MusicPlaylist, OneTrackRepeats) {
  Shell::MusicState s;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Shell::nextMusicTrack(s, 1, 12345), 0);
  EXPECT_EQ(s.lastPlayed, 0);
}

TEST(MusicPlaylist, EveryOrderIsAPermutationWithoutRepeatAtTheSeam) {
  for (int n : {2, 3, 7}) {
    for (uint64_t counter : {0ULL, 1ULL, 8277617ULL, 0xFFFFFFFFFFULL}) {
      SCOPED_TRACE(std::to_string(n) + " tracks, counter " + std::to_string(counter));
      Shell::MusicState s;
      int previous = -1;
      for (int round = 0; round < 40; ++round) {
        std::vector<int> played;
        for (int k = 0; k < n; ++k) {
          const int t = Shell::nextMusicTrack(s, n, counter);
          ASSERT_NE(t, previous);  // never the same track twice in a row
          played.push_back(t);
          previous = t;
        }
        std::sort(played.begin(), played.end());
        for (int k = 0; k < n; ++k) ASSERT_EQ(played[static_cast<std::size_t>(k)], k);
      }
      EXPECT_NE(s.rngSeed, 0U);
    }
  }
}

TEST(MusicPlaylist, ShuffleSeedComesFromTheCounterOnce) {
  Shell::MusicState a, b;
  Shell::nextMusicTrack(a, 5, 100);
  Shell::nextMusicTrack(b, 5, 101);  // the lowest bit is forced to 1: the same seed
  EXPECT_EQ(a.order, b.order);
  // Later shuffles derive from the stored seed, not the counter.
  for (int i = 0; i < 4; ++i) {
    Shell::nextMusicTrack(a, 5, 100);
    Shell::nextMusicTrack(b, 5, 999999);
  }
  Shell::nextMusicTrack(a, 5, 100);
  Shell::nextMusicTrack(b, 5, 999999);
  EXPECT_EQ(a.order, b.order);
  EXPECT_EQ(a.rngSeed, b.rngSeed);
}

TEST(MusicPlaylist, PumpStartsNothingWhenSilentAndMovesOnWhenOn) {
  // No audio device is open: nothing ever plays, so each enabled call
  // starts (and fails to start) the next track of the order.
  const std::vector<Mix_Music*> tracks(3, nullptr);
  Shell::MusicState s;
  Shell::pumpMusic(s, tracks, false);
  Shell::pumpMusic(s, {}, true);
  EXPECT_TRUE(s.order.empty());
  EXPECT_EQ(s.lastPlayed, -1);
  EXPECT_EQ(s.rngSeed, 0U);

  Shell::pumpMusic(s, tracks, true);
  ASSERT_EQ(s.order.size(), 3U);
  EXPECT_EQ(s.position, 1U);
  EXPECT_EQ(s.lastPlayed, s.order[0]);
  // Switched off and on again: the stopped track is not resumed, the next one starts.
  Shell::pumpMusic(s, tracks, false);
  EXPECT_EQ(s.position, 1U);
  Shell::pumpMusic(s, tracks, true);
  EXPECT_EQ(s.position, 2U);
  EXPECT_EQ(s.lastPlayed, s.order[1]);
}

}  // namespace
